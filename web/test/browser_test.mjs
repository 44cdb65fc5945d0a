// Plays the browser build in headless Chromium with touches only: from the title through the
// lobby into a run, holds and lets go, takes screenshots at a phone's size, then reloads the page
// and finds the profile kept. Exit 0 passed, 1 failed, 77 skipped (no web build or no browser).
//
// usage: node browser_test.mjs PAGE_DIR [SCREENSHOT_DIR]
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, extname, join, resolve } from "node:path";

const SKIP = 77;
const pageDir = resolve(process.argv[2] ?? "build/web");
const shotDir = process.argv[3] ? resolve(process.argv[3]) : null;

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}
if (!existsSync(join(pageDir, "index.html"))) skip(`no web build in ${pageDir} (scripts/build-web.sh makes it)`);

let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch {
  skip("puppeteer-core is not installed (scripts/setup-debian.sh --web installs it)");
}
function findChromium() {
  if (process.env.QV_CHROMIUM) return process.env.QV_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter))
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}
const chromium = findChromium();
if (!chromium) skip("no Chromium on PATH (set QV_CHROMIUM, or install Debian's chromium)");

// ---- a static server on loopback --------------------------------------------------------------
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = join(pageDir, name === "/" ? "index.html" : name);
  if (!file.startsWith(pageDir) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), "quorvid-chromium-"));
const args = ["--headless=new", "--no-first-run", "--disable-quic", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
  "--autoplay-policy=no-user-gesture-required", "--window-size=844,390"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile, headless: true });

let failed = false;
const problems = [];
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failed = true;
}

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => { if (/abort|exception|error/i.test(m.text())) problems.push(m.text()); });

  const status = () => page.evaluate(() => window.quorvidStatus());
  async function waitFor(what, test, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const s = await status().catch(() => ({}));
      if (test(s)) return s;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
  async function until(what, probe, seconds) {
    const deadline = Date.now() + seconds * 1000;
    while (!(await probe())) {
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
  // The page point of an interface element: the 16:9 picture is centred with bars around it.
  async function pointOf(path) {
    return page.evaluate((p) => {
      const where = JSON.parse(Module.ccall("qv_web_locate", "string", ["string"], [p]));
      if (!where.found) return null;
      const r = Module.canvas.getBoundingClientRect();
      const scale = Math.min(r.width / 1920, r.height / 1080);
      const ox = r.left + (r.width - 1920 * scale) / 2, oy = r.top + (r.height - 1080 * scale) / 2;
      return { x: ox + where.x * scale, y: oy + (1080 - where.y) * scale, pressable: where.pressable };
    }, path);
  }
  // A finger rests on the glass for a few frames, as a real tap does.
  async function tap(path, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const p = await pointOf(path);
      if (p && p.pressable) {
        await page.touchscreen.touchStart(p.x, p.y);
        await new Promise((ok) => setTimeout(ok, 80));
        await page.touchscreen.touchEnd();
        return;
      }
      if (Date.now() > until) throw new Error(`${path} never became pressable`);
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
  async function shot(name) {
    const png = await page.screenshot({ type: "png" });
    if (shotDir) {
      mkdirSync(shotDir, { recursive: true });
      writeFileSync(join(shotDir, name), png);
    }
    return png;
  }
  // A blank or one-colour frame compresses to almost nothing; a drawn scene does not.
  const drawn = (png) => png.length > 30000;

  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  const first = await waitFor("the title scene", (s) => s.started && s.scene === 0, 90);
  console.log(`loaded in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  check(first.profileFile === false, "a new browser starts with no profile");

  await tap("Canvas/StartButton");
  await waitFor("the game scene", (s) => s.scene === 1);
  await tap("Canvas/TitlePanel");
  // Leaving the page in the lobby saves the whole profile, as a phone does when put away (once the
  // game has run ten seconds: earlier pauses are the start-up's own).
  await waitFor("ten seconds of play", (s) => s.frame > 11 * 60, 60);
  await page.evaluate(() => { window.dispatchEvent(new Event("blur")); });
  await new Promise((ok) => setTimeout(ok, 500));
  await page.evaluate(() => { window.dispatchEvent(new Event("focus")); });
  await waitFor("the profile written", (s) => s.profileFile === true, 10);
  check(true, "the lobby's pause wrote the profile");
  const lobby = await shot("web-lobby.png");
  check(drawn(lobby), `the lobby is drawn (${lobby.length} bytes of PNG)`);

  // A new profile meets the first-run tutorial over the lobby: a tap turns its page, its button
  // starts the run, and the next three steps open in the first seconds of play, each closed by touch.
  await tap("Canvas/Tutorial/Step0");
  await tap("Canvas/Tutorial/Step0/StartButton");
  await waitFor("the run to start", (s) => s.gameStart === true, 30);
  check(true, "touch alone started a run");
  // Each step pops in; a player taps its button once it stands still, as the tap below does.
  for (const step of [1, 2, 3]) {
    const path = `Canvas/Tutorial/Step${step}/Panel/OK`;
    await until(`tutorial step ${step}`, async () => (await pointOf(path))?.pressable === true, 30);
    await new Promise((ok) => setTimeout(ok, 800));
    await tap(path);
    await until(`tutorial step ${step} to close`, async () => (await pointOf(path))?.pressable === false, 10);
  }
  check(true, "touch closed the tutorial's three steps in the run");

  // Hold in the middle of the play area, away from the buttons, then let go.
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width * 0.45, y: b.top + b.height * 0.5 }; });
  await page.touchscreen.touchStart(r.x, r.y);
  const held = await waitFor("the hold", (s) => s.held === true, 5);
  check(held.held, "a held finger holds");
  await new Promise((ok) => setTimeout(ok, 1200));
  const run = await shot("web-run.png");
  check(drawn(run), `the run is drawn (${run.length} bytes of PNG)`);
  await page.touchscreen.touchEnd();
  const released = await waitFor("the release", (s) => s.held === false, 5);
  check(!released.held, "letting go releases");

  // Frames per second the page keeps during the run.
  const a = await status();
  await new Promise((ok) => setTimeout(ok, 3000));
  const b = await status();
  const fps = (b.frame - a.frame) / 3;
  console.log(`frames per second in a run: ${fps.toFixed(1)}`);
  check(b.distance > a.distance, `the run goes on (${a.distance.toFixed(1)} m -> ${b.distance.toFixed(1)} m)`);

  await page.reload({ waitUntil: "load" });
  const again = await waitFor("the title scene after a reload", (s) => s.started && s.scene === 0, 90);
  check(again.profileFile === true, "the profile is still there after a reload");
  check(problems.length === 0, `no errors on the page${problems.length ? ": " + problems.join(" | ") : ""}`);
} catch (e) {
  check(false, String(e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
