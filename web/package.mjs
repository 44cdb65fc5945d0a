// Makes the page's folder from the web build: the program's files under names with their content's
// hash (so they can be cached for good), the page pointing at them, the icons, the web app
// manifest, the service worker that keeps every file for offline play, and a brotli and a gzip
// copy of each file beside it for servers that send them as they are.
//
// usage: node web/package.mjs BUILD_DIR OUT_DIR [STAGE_DIR]
// (icons STAGE_DIR/icon-192.png and icon-512.png are used when there, else a plain one is drawn)
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, deflateSync, gzipSync } from "node:zlib";

const [build, out, stage] = process.argv.slice(2);
if (!build || !out) {
  console.error("usage: node web/package.mjs BUILD_DIR OUT_DIR");
  process.exit(2);
}
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

const files = { sizes: {} };
for (const ext of ["js", "wasm", "data"]) {
  const bytes = readFileSync(join(build, `quorvid.${ext}`));
  const name = `quorvid.${createHash("sha256").update(bytes).digest("hex").slice(0, 12)}.${ext}`;
  writeFileSync(join(out, name), bytes);
  files[ext] = name;
  files.sizes[name] = bytes.length;
}

// ---- icons: the build's own, or else a green blob with an eye on the game's night colour ---------
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}
function png(size, pixel) {
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    for (let x = 0; x < size; x++) raw.set(pixel(x / size, y / size), y * (size * 4 + 1) + 1 + x * 4);
  }
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(raw, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}
function icon(u, v) {
  const inside = (cx, cy, r) => (u - cx) ** 2 + (v - cy) ** 2 <= r * r;
  if (inside(0.6, 0.42, 0.07)) return [29, 26, 43, 255];    // the pupil
  if (inside(0.58, 0.42, 0.14)) return [255, 255, 255, 255];  // the eye
  if (inside(0.5, 0.55, 0.34)) return v > 0.72 ? [63, 143, 42, 255] : [123, 214, 58, 255];  // the body
  return [29, 26, 43, 255];
}
const icons = [];
for (const size of [192, 512]) {
  const made = stage && join(stage, `icon-${size}.png`);
  if (made && existsSync(made)) copyFileSync(made, join(out, `icon-${size}.png`));
  else writeFileSync(join(out, `icon-${size}.png`), png(size, icon));
  icons.push({ src: `icon-${size}.png`, sizes: `${size}x${size}`, type: "image/png", purpose: "any maskable" });
}

writeFileSync(join(out, "manifest.webmanifest"), JSON.stringify({
  name: "Quorvid", short_name: "Quorvid", start_url: "./", scope: "./", display: "fullscreen",
  orientation: "landscape", background_color: "#262a3d", theme_color: "#1d1a2b", icons,
}, null, 2) + "\n");

// ---- the page, pointing at this build's files ---------------------------------------------------
let page = readFileSync(join(build, "quorvid.html"), "utf8");
const marked = /\/\*QV_FILES\*\/[\s\S]*?\/\*QV_FILES_END\*\//;
if (!marked.test(page)) throw new Error("the page has no file list to fill in");
page = page.replace(marked, JSON.stringify(files));
writeFileSync(join(out, "index.html"), page);

// ---- the service worker: every file kept, under a cache named after this build -----------------
const precached = ["./", "index.html", "manifest.webmanifest", ...icons.map((i) => i.src), files.js, files.wasm, files.data];
const version = createHash("sha256").update(page).digest("hex").slice(0, 12);
writeFileSync(join(out, "sw.js"), `// Keeps this build's files for offline play; a new build's worker replaces the old cache.
const CACHE = "quorvid-${version}";
const FILES = ${JSON.stringify(precached)};
self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("quorvid-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener("fetch", (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== location.origin) return;
  // The page itself from the network when there is one (a new build), else the kept copy; the
  // hashed files never change, so the kept copy is always right.
  if (e.request.mode === "navigate") {
    e.respondWith(fetch(e.request).catch(() => caches.match("index.html")));
    return;
  }
  e.respondWith(caches.match(e.request).then((hit) => hit || fetch(e.request)));
});
`);

// ---- brotli and gzip copies ---------------------------------------------------------------------
let plain = 0, br = 0, gz = 0;
for (const name of readdirSync(out)) {
  const bytes = readFileSync(join(out, name));
  plain += bytes.length;
  if (name.endsWith(".png")) {
    br += bytes.length;
    gz += bytes.length;
    continue;
  }
  const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const g = gzipSync(bytes, { level: 9 });
  writeFileSync(join(out, name + ".br"), b);
  writeFileSync(join(out, name + ".gz"), g);
  br += b.length;
  gz += g.length;
}
const mb = (n) => (n / 1e6).toFixed(1) + " MB";
console.log(`page: ${mb(plain)} uncompressed, ${mb(gz)} with gzip, ${mb(br)} with brotli (${statSync(out).isDirectory() ? out : ""})`);
