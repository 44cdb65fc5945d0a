// What the browser tests share: puppeteer and a Chromium (or the test is skipped), the options
// Chromium starts with, a page whose errors and warnings are collected, and the game on a page: its
// status, waits on it, where an interface element is and a finger's tap on it.
import { existsSync } from "node:fs";
import { delimiter, join } from "node:path";

export const SKIP = 77;
export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
export function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}

// puppeteer-core and the Chromium to drive; the test is skipped without either.
export async function findBrowser() {
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    skip("puppeteer-core is not installed (scripts/setup-debian.sh --web installs it)");
  }
  let chromium = process.env.QV_CHROMIUM ?? null;
  for (const dir of (process.env.PATH ?? "").split(delimiter))
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
      if (!chromium && dir && existsSync(join(dir, name))) chromium = join(dir, name);
  if (!chromium) skip("no Chromium on PATH (set QV_CHROMIUM, or install Debian's chromium)");
  return { puppeteer, chromium };
}

// Headless, quiet, drawn by the CPU, sound without a gesture, a phone's landscape window.
export const chromiumArgs = ["--headless=new", "--no-first-run", "--disable-quic", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
  "--autoplay-policy=no-user-gesture-required", "--window-size=844,390",
  ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];
export function launch({ puppeteer, chromium }, userDataDir, extraArgs = []) {
  return puppeteer.launch({ executablePath: chromium, args: [...chromiumArgs, ...extraArgs], userDataDir, headless: true });
}

// The page's errors and warnings go into `problems`, but for those `expected(message)` passes over.
export function watch(page, problems, expected = () => false) {
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => {
    // Chromium's own note on the audio node SDL's sound output uses is the browser's, not the game's.
    if (/ScriptProcessorNode is deprecated/.test(m.text()) || expected(m)) return;
    if (m.type() === "error" || m.type() === "warn" || m.type() === "warning") problems.push(`${m.type()}: ${m.text()}`);
  });
}

// The game's status on a page (window.quorvidStatus()), and waits until it or a probe holds.
export const statusOf = (page) => page.evaluate(() => window.quorvidStatus());
export async function waitOn(page, what, test, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const s = await statusOf(page).catch(() => ({}));
    if (test(s)) return s;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await sleep(100);
  }
}
// The probe's first true answer.
export async function until(what, probe, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The page point of an interface element: the 16:9 picture is centred with bars around it.
export function pointOn(page, path) {
  return page.evaluate((p) => {
    const where = JSON.parse(Module.ccall("qv_web_locate", "string", ["string"], [p]));
    if (!where.found) return null;
    const r = Module.canvas.getBoundingClientRect();
    const scale = Math.min(r.width / 1920, r.height / 1080);
    const ox = r.left + (r.width - 1920 * scale) / 2, oy = r.top + (r.height - 1080 * scale) / 2;
    return { x: ox + where.x * scale, y: oy + (1080 - where.y) * scale, pressable: where.pressable };
  }, path);
}
// A finger rests on the glass for a few frames, as a real tap does, once the element can be pressed.
export async function tapOn(page, path, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const p = await pointOn(page, path);
    if (p && p.pressable) {
      await page.touchscreen.touchStart(p.x, p.y);
      await sleep(80);
      await page.touchscreen.touchEnd();
      return;
    }
    if (Date.now() > deadline) throw new Error(`${path} never became pressable`);
    await sleep(100);
  }
}
