// Plays the browser build in headless Chromium with touches only, served as a web host serves it
// (scripts/serve_web.py): from the title through the lobby into a run, holds and lets go, takes
// screenshots at a phone's size. Along the way: the first tap takes the whole screen and asks for a
// landscape lock, the files come compressed, the heap stays bounded and the log file grows, the
// game keeps its speed when frames come slower or unlimited, a hidden page and the portrait prompt
// pause it and save, a second tab waits and can take over, a language chosen in the settings is
// stored at once and kept by a reload, the profile is kept too, the service worker plays it offline,
// and on phones of 844x390 and 915x412 points the shop, the found-box reveal and the level-up panel
// have finger-sized buttons and readable texts.
// Exit 0 passed, 1 failed, 77 skipped (no web build or no browser).
//
// usage: node browser_test.mjs PAGE_DIR [SCREENSHOT_DIR]
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { findBrowser, launch, pointOn, skip, sleep, statusOf, tapOn, until, waitOn, watch as watchPage } from "./page.mjs";

const pageDir = resolve(process.argv[2] ?? "build/web");
const shotDir = process.argv[3] ? resolve(process.argv[3]) : null;

if (!existsSync(join(pageDir, "index.html"))) skip(`no web build in ${pageDir} (scripts/build-web.sh makes it)`);

const found = await findBrowser();

// ---- the project's own server on loopback, stopped at the end ---------------------------------
const serveScript = resolve(dirname(fileURLToPath(import.meta.url)), "../../scripts/serve_web.py");
const server = spawn("python3", [serveScript, pageDir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok, fail) => {
  let text = "";
  server.stdout.on("data", (d) => { text += d; const m = /http:\/\/[^\s]+/.exec(text); if (m) ok(m[0]); });
  server.on("exit", (code) => fail(new Error(`the server stopped (${code})`)));
});
// The page's list of its files (hashed names and sizes), as the build wrote it.
const files = JSON.parse(readFileSync(join(pageDir, "index.html"), "utf8").match(/const FILES = (\{.*?\});/)[1]);

const profile = mkdtempSync(join(tmpdir(), "quorvid-chromium-"));
const MiB = 1048576;
const browser = await launch(found, profile);

let failed = false;
const problems = [];
// A quiet console: errors and warnings of any page count as problems.
const watch = (p) => watchPage(p, problems);
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failed = true;
}

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  watch(page);
  // What the page asks of the screen's orientation, and what the browser answers.
  await page.evaluateOnNewDocument(() => {
    window.orientationLocks = [];
    const o = screen.orientation;
    if (!o || !o.lock) return;
    const real = o.lock.bind(o);
    o.lock = (kind) => {
      const asked = { kind, fullscreen: document.fullscreenElement !== null, answer: "none yet" };
      window.orientationLocks.push(asked);
      return real(kind).then((v) => { asked.answer = "locked"; return v; },
        (e) => { asked.answer = `${e.name}: ${e.message}`; throw e; });
    };
  });
  const responses = [];
  page.on("response", (r) => responses.push({ url: r.url(), headers: r.headers(), fromSW: r.fromServiceWorker() }));

  const status = (p = page) => statusOf(p);
  const waitFor = (what, test, seconds = 60, p = page) => waitOn(p, what, test, seconds);
  const pointOf = (path, on = page) => pointOn(on, path);
  const tap = (path, seconds) => tapOn(page, path, seconds);
  async function shot(name, p = page) {
    const png = await p.screenshot({ type: "png" });
    if (shotDir) {
      mkdirSync(shotDir, { recursive: true });
      writeFileSync(join(shotDir, name), png);
    }
    return png;
  }
  // A blank or one-colour frame compresses to almost nothing; a drawn scene does not.
  const drawn = (png) => png.length > 30000;
  // Game steps per second of the page's clock, over SECONDS.
  async function gameSpeed(seconds, p = page) {
    const a = await status(p), t0 = Date.now();
    await sleep(seconds * 1000);
    const b = await status(p), t = (Date.now() - t0) / 1000;
    return { steps: (b.frame - a.frame) / t, frames: (b.drawn - a.drawn) / t };
  }
  // One driver command on a page's game ("set", "set-static" or "call").
  async function commandOn(p, line) {
    const why = await p.evaluate((l) => Module.ccall("qv_web_command", "string", ["string"], [l]), line);
    if (why) throw new Error(`${line}: ${why}`);
  }
  const logSize = () => page.evaluate(() => FS.stat("/save/quorvid.log").size);
  // The page as hidden (another app in front) or shown again.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);

  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  const first = await waitFor("the title scene", (s) => s.started && s.scene === 0 && s.drawn > 0, 90);
  console.log(`loaded in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  check(first.profileFile === false, "a new browser starts with no profile");
  check(first.language === 0, `the browser's first language (${await page.evaluate(() => navigator.languages.join(" "))}) picks English (${first.language})`);
  check(await page.evaluate(() => getComputedStyle(document.getElementById("loading")).display === "none"),
    "the loading screen is gone once the title is drawn");

  // The big files come compressed under their hashed names, cached for good.
  for (const name of [files.wasm, files.data, files.js]) {
    const r = responses.find((x) => x.url.endsWith("/" + name));
    const sent = r ? +r.headers["content-length"] : NaN;
    const size = files.sizes[name];
    check(r && r.headers["content-encoding"] === "br" && sent < size && /immutable/.test(r.headers["cache-control"] ?? ""),
      `${name}: ${(size / MiB).toFixed(2)} MiB sent as ${r?.headers["content-encoding"]} ${(sent / MiB).toFixed(2)} MiB, ${r?.headers["cache-control"]}`);
  }

  await tap("Canvas/StartButton");
  // The first touch takes the whole screen, then asks for a landscape lock (a desktop browser
  // without a rotating screen refuses the lock; a phone's grants it).
  const full = await until("the whole screen", () => page.evaluate(() => document.fullscreenElement !== null), 5)
    .then(() => true, () => false);
  check(full, "the first tap takes the whole screen");
  await sleep(300);
  const locks = await page.evaluate(() => window.orientationLocks);
  check(locks.length === 1 && locks[0].kind === "landscape" && locks[0].fullscreen,
    `once in full screen it asks for a landscape lock (${locks.map((l) => `${l.kind}: ${l.answer}`).join(", ") || "never asked"})`);
  await page.evaluate(() => document.exitFullscreen()).catch(() => {});
  await waitFor("the game scene", (s) => s.scene === 1);
  await tap("Canvas/TitlePanel");
  await waitFor("ten seconds of play", (s) => s.frame > 11 * 60, 60);
  const inGame = await status();
  check(inGame.heapBytes <= 256 * MiB, `the heap after the game scene loads: ${(inGame.heapBytes / MiB).toFixed(0)} MiB (at most 256)`);
  const log0 = await logSize();

  // A hidden page pauses the game, saves the profile and silences the music; shown, it goes on.
  await setHidden(true);
  const hidden = await waitFor("the pause of a hidden page", (s) => s.away === true, 5);
  await sleep(500);
  const stillHidden = await status();
  check(stillHidden.frame === hidden.frame, `a hidden page does not step the game (${hidden.frame} -> ${stillHidden.frame})`);
  await waitFor("the profile written", (s) => s.profileFile === true, 10);
  check(true, "hiding the page wrote the profile");
  const audio = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
  check(audio === "suspended" || audio === "none", `the sound is paused while hidden (${audio})`);
  await setHidden(false);
  await waitFor("the game going on", (s) => s.away === false, 5);

  const lobby = await shot("web-lobby.png");
  check(drawn(lobby), `the lobby is drawn (${lobby.length} bytes of PNG)`);

  // A new profile meets the first-run tutorial over the lobby: a tap turns its page, its button
  // starts the run, and the next three steps open in the first seconds of play, each closed by touch.
  await tap("Canvas/Tutorial/Step0");
  await tap("Canvas/Tutorial/Step0/StartButton");
  await waitFor("the run to start", (s) => s.gameStart === true, 30);
  check(true, "touch alone started a run");
  for (const step of [1, 2, 3]) {
    const path = `Canvas/Tutorial/Step${step}/Panel/OK`;
    await until(`tutorial step ${step}`, async () => (await pointOf(path))?.pressable === true, 30);
    await sleep(800);
    await tap(path);
    await until(`tutorial step ${step} to close`, async () => (await pointOf(path))?.pressable === false, 10);
  }
  check(true, "touch closed the tutorial's three steps in the run");

  // Hold in the middle of the play area, away from the buttons, then let go.
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width * 0.45, y: b.top + b.height * 0.5 }; });
  await page.touchscreen.touchStart(r.x, r.y);
  const held = await waitFor("the hold", (s) => s.held === true, 5);
  check(held.held, "a held finger holds");
  await sleep(1200);
  const run = await shot("web-run.png");
  check(drawn(run), `the run is drawn (${run.length} bytes of PNG)`);
  await page.touchscreen.touchEnd();
  const released = await waitFor("the release", (s) => s.held === false, 5);
  check(!released.held, "letting go releases");
  const asked = await page.evaluate(() => ({ locks: window.orientationLocks.length, full: document.fullscreenElement !== null }));
  check(asked.locks === 1 && !asked.full, "after leaving full screen, later taps do not ask for it again");

  // The game's speed: 60 steps a second at the screen's own rate, and still when every frame
  // takes 40 ms (25 frames a second).
  const a = await status();
  const normal = await gameSpeed(3);
  const b = await status();
  console.log(`frames per second in a run: ${normal.frames.toFixed(1)}, game steps ${normal.steps.toFixed(1)}`);
  check(b.distance > a.distance, `the run goes on (${a.distance.toFixed(1)} m -> ${b.distance.toFixed(1)} m)`);
  check(Math.abs(normal.steps - 60) < 6, `the game steps 60 times a second (${normal.steps.toFixed(1)})`);
  await page.evaluate(() => {
    window.slowFrames = true;
    const slow = () => { const t = performance.now(); while (performance.now() - t < 40); if (window.slowFrames) requestAnimationFrame(slow); };
    requestAnimationFrame(slow);
  });
  const slow = await gameSpeed(3);
  await page.evaluate(() => { window.slowFrames = false; });
  check(slow.frames < 35 && Math.abs(slow.steps - 60) < 6,
    `with slow frames (${slow.frames.toFixed(1)} a second) the game still steps 60 times a second (${slow.steps.toFixed(1)})`);
  const inRun = await status();
  check(inRun.heapBytes <= 256 * MiB, `the heap in a run: ${(inRun.heapBytes / MiB).toFixed(0)} MiB (at most 256)`);
  const log1 = await logSize();
  check(log1 > log0, `the log file grows (${log0} -> ${log1} bytes)`);

  // The turn-your-phone prompt pauses the game.
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, isLandscape: false });
  const turned = await waitFor("the portrait prompt's pause", (s) => s.away === true, 5).catch(() => null);
  check(turned !== null, "the portrait prompt pauses the game");
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  await waitFor("the game going on after turning back", (s) => s.away === false, 5);

  // A second tab waits, saying where the game is, and takes it over on a tap: the first stops.
  const second = await browser.newPage();
  await second.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  watch(second);
  await second.goto(url, { waitUntil: "load" });
  await until("the second tab's notice", () => second.evaluate(() => getComputedStyle(document.getElementById("elsewhere")).display === "flex"), 10);
  const waiting = await status(second);
  check(waiting.started === false, "a second tab does not start the game while the first plays");
  await second.click("#take");
  await waitFor("the second tab's title scene", (s) => s.started && s.scene === 0, 90, second);
  const firstStopped = await page.evaluate(() => getComputedStyle(document.getElementById("elsewhere")).display === "flex");
  const f1 = await status(), f2 = await (async () => { await sleep(500); return status(); })();
  check(firstStopped && f1.frame === f2.frame, "the first tab stops and says the game went to another tab");
  check(f2.profileFile, "the second tab has the profile the first one saved");
  await page.close();

  // The site's data cleared while the page is open: the next save opens the storage anew and
  // writes the whole profile to it.
  const storedFiles = () => second.evaluate(() => new Promise((ok) => {
    const open = indexedDB.open("/save");
    open.onerror = () => ok([]);
    open.onupgradeneeded = () => {};
    open.onsuccess = () => {
      const db = open.result;
      try {
        const keys = db.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
        keys.onsuccess = () => { ok(keys.result.map(String)); db.close(); };
        keys.onerror = () => { ok([]); db.close(); };
      } catch { ok([]); db.close(); }
    };
  }));
  await tapOn(second, "Canvas/StartButton");
  await waitFor("the second tab's lobby", (s) => s.scene === 1, 30, second);
  const cdp = await second.createCDPSession();
  await cdp.send("Storage.clearDataForOrigin", { origin: new URL(url).origin, storageTypes: "indexeddb" });
  check(!(await storedFiles()).includes("/save/prefs.dat"), "clearing the site's data empties the storage");
  const setHiddenOn = (p, h) => p.evaluate((hide) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hide });
    document.dispatchEvent(new Event("visibilitychange"));
  }, h);
  await setHiddenOn(second, true);
  await sleep(1500);
  await setHiddenOn(second, false);
  let afterClear = [];
  for (let i = 0; i < 30 && !afterClear.includes("/save/prefs.dat"); i++) { await sleep(100); afterClear = await storedFiles(); }
  check(afterClear.includes("/save/prefs.dat"), `after the site's data was cleared the next save reaches the storage (${afterClear.length} entries)`);

  // A lost drawing context: the page saves and starts again once the context can come back.
  const lost = await second.evaluate(() => {
    const ext = Module.ctx && Module.ctx.getExtension("WEBGL_lose_context");
    if (!ext) return false;
    window.loseContext = ext;
    ext.loseContext();
    return true;
  });
  if (lost) {
    await sleep(500);
    // The page starts again once the context is back: wait for the new page, not the old one.
    const restarted = second.waitForNavigation({ waitUntil: "load", timeout: 30000 }).catch(() => null);
    await second.evaluate(() => window.loseContext.restoreContext()).catch(() => {});
    await restarted;
    const back = await waitFor("the game after a lost context", (s) => s.started && s.drawn > 0, 90, second).catch(() => null);
    check(back !== null, "after a lost drawing context the game draws again");
  } else {
    check(false, "the page draws with WebGL (no context to lose)");
  }

  // A language chosen in the settings panel is in the lasting storage at once (the page neither
  // hidden nor closed), and a reload starts in it although the browser's first language is English.
  const storedText = (path) => second.evaluate((p) => new Promise((ok) => {
    const open = indexedDB.open("/save");
    open.onerror = () => ok(null);
    open.onsuccess = () => {
      const db = open.result;
      try {
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(p);
        get.onsuccess = () => { ok(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null); db.close(); };
        get.onerror = () => { ok(null); db.close(); };
      } catch { ok(null); db.close(); }
    };
  }), path);
  // (The cleared storage took the profile: past the lobby's tutorial again, by a command.)
  await commandOn(second, "set DataManager DataManager.tutorial [true, true]");
  await tapOn(second, "Canvas/StartButton");
  await waitFor("the lobby for the settings", (s) => s.scene === 1, 30, second);
  if ((await pointOf("Canvas/TitlePanel", second))?.pressable) await tapOn(second, "Canvas/TitlePanel");
  await tapOn(second, "Canvas/TopRight/SettingsButton");
  // The cloud line names the browser's storage, not a folder the player cannot open.
  const readCloudLine = () => second.evaluate(() => JSON.parse(Module.ccall("qv_web_layout", "string", ["string"],
    ["Canvas/SettingPanel/Frame/CloudStatus"])).elements?.filter((e) => !e.button).map((e) => e.text).join(" ") ?? "");
  let cloudLine = "";
  for (let i = 0; i < 30 && !cloudLine; i++) { await sleep(100); cloudLine = await readCloudLine(); }
  check(cloudLine !== "" && !cloudLine.includes("/save"), `the settings' cloud line says where the saves are: "${cloudLine}"`);
  await tapOn(second, "Canvas/SettingPanel/Frame/Language/Kor");
  await waitFor("Korean", (s) => s.language === 1, 10, second);
  let settings = null;
  for (let i = 0; i < 30 && !/kor/.test(settings ?? ""); i++) { await sleep(100); settings = await storedText("/save/settings.json"); }
  check(/"language"\s*:\s*"kor"/.test(settings ?? ""), `choosing Korean stores settings.json at once: ${settings?.replace(/\s+/g, " ")}`);

  // A reload keeps the profile and the settings.
  await second.reload({ waitUntil: "load" });
  const again = await waitFor("the title scene after a reload", (s) => s.started && s.scene === 0, 90, second);
  check(again.profileFile === true, "the profile is still there after a reload");
  check(again.language === 1, `the reload starts in the chosen language (${again.language}), not the browser's English`);

  // Offline, the service worker's copy plays.
  await second.evaluate(() => navigator.serviceWorker.ready);
  await second.setOfflineMode(true);
  await second.reload({ waitUntil: "load" });
  const offline = await waitFor("the title scene offline", (s) => s.started && s.scene === 0 && s.drawn > 0, 90, second).catch(() => null);
  check(offline !== null, "the game starts offline from the service worker's copy");
  await second.setOfflineMode(false);
  await second.close();

  // A phone held sideways, at 844x390 and 915x412 points and three device pixels a point: every
  // shown button of the shop's three tabs, the found-box reveal and the level-up panel is at least
  // 44 points a side, every shown text at least 12 points.
  const phone = await browser.newPage();
  watch(phone);
  const phones = [{ width: 844, height: 390, deviceScaleFactor: 3 }, { width: 915, height: 412, deviceScaleFactor: 2.625 }];
  const asPhone = (v) => phone.setViewport({ ...v, isMobile: true, hasTouch: true, isLandscape: true });
  await asPhone(phones[0]);
  await phone.goto(url, { waitUntil: "load" });
  await waitFor("the phone's title scene", (s) => s.started && s.scene === 0 && s.drawn > 0, 90, phone);
  const command = (line) => commandOn(phone, line);
  const press = async (path) => {
    for (let i = 0; i < 100; i++) {
      if (await phone.evaluate((p) => Module.ccall("qv_web_click", "number", ["string"], [p]), path)) return;
      await sleep(100);
    }
    throw new Error(`${path} could not be pressed`);
  };
  // The smallest button side and text size under a path, in CSS pixels of this page.
  const measure = (path) => phone.evaluate((p) => {
    const m = JSON.parse(Module.ccall("qv_web_layout", "string", ["string"], [p]));
    if (!m.found) return null;
    const r = Module.canvas.getBoundingClientRect();
    const k = Math.min(r.width / 1920, r.height / 1080);
    let button = { size: Infinity }, text = { size: Infinity };
    for (const e of m.elements) {
      if (e.button && Math.min(e.w, e.h) * k < button.size) button = { size: Math.min(e.w, e.h) * k, path: e.path };
      if (!e.button && e.fontSize * k < text.size) text = { size: e.fontSize * k, path: e.path, text: e.text };
    }
    return { phoneLayout: m.phoneLayout, button, text, count: m.elements.length };
  }, path);
  const fingerSized = async (what, path, shotName) => {
    for (const v of phones) {
      await asPhone(v);
      await sleep(400);
      const m = await measure(path);
      const size = `${v.width}x${v.height} at ${v.deviceScaleFactor}`;
      if (!m || !m.count) { check(false, `${what} at ${size}: nothing shown at ${path}`); continue; }
      check(m.button.size >= 44 && m.text.size >= 12,
        `${what} at ${size}: smallest button ${m.button.size.toFixed(1)} px (${m.button.path}), smallest text ${m.text.size.toFixed(1)} px (${m.text.path} "${m.text.text}")`);
      if (shotName) await shot(`${shotName}-${v.width}x${v.height}.png`, phone);
    }
    await asPhone(phones[0]);
  };
  await command("set DataManager DataManager.tutorial [true, true]");
  await press("Canvas/StartButton");
  await waitFor("the phone's lobby", (s) => s.scene === 1, 30, phone);
  await sleep(1500);
  if ((await pointOf("Canvas/TitlePanel", phone))?.pressable) await press("Canvas/TitlePanel");
  for (const [tab, name] of [[0, "upgrades"], [1, "hats"], [2, "supply depot"]]) {
    await press(`Canvas/Shop/Tab${tab}`);
    await sleep(300);
    await fingerSized(`the shop's ${name}`, "Canvas/Shop", `web-phone-shop-${tab}`);
  }
  await command("call BoxcardManager BoxcardManager.ShowBox 1 false");
  await press("Canvas/BoxReveal/ShowBoxPanel/Box");
  for (let i = 0; i < 4; i++) await press(`Canvas/BoxReveal/BoxcardPanel/Card${i}`);
  await sleep(1500);
  await fingerSized("the found-box reveal", "Canvas/BoxReveal/BoxcardPanel", "web-phone-reveal");
  await press("Canvas/BoxReveal/BoxcardPanel/Close");
  await sleep(500);
  await press("Canvas/StartGroup/StartButton");
  await waitFor("the phone's run", (s) => s.gameStart === true, 30, phone);
  await sleep(1000);
  await command("set GameManager GameManager.currentExp 10");
  await command("call GameManager GameManager.SetExp");
  // (A start boost from a found item holds the choice back until it ends.)
  await until("the level-up panel", async () => (await measure("Canvas/CardPanel"))?.count > 0, 20);
  await sleep(1200);
  await fingerSized("the level-up panel", "Canvas/CardPanel", "web-phone-cards");
  // A window of a desktop's size keeps the panel's own layout (still touch: a change of that
  // reloads the page).
  await asPhone({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await sleep(400);
  const desk = await measure("Canvas/CardPanel");
  const deskStatus = await status(phone);
  check(desk?.phoneLayout === false, `a 1280x720 window shows the level-up panel's own layout (picture ${deskStatus.heightPoints} points tall, phone layout ${desk?.phoneLayout})`);
  await phone.close();

  check(problems.length === 0, `no errors or warnings on the page${problems.length ? ": " + problems.join(" | ") : ""}`);
} catch (e) {
  check(false, String(e));
  // What each open page showed when it failed.
  if (shotDir)
    for (const [i, p] of (await browser.pages()).entries())
      await p.screenshot({ path: join(shotDir, `web-failure-${i}.png`) }).catch(() => {});
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

// Without a frame-rate limit the screen draws as fast as it can; the game still steps 60 a second.
try {
  const fast = await launch(found, mkdtempSync(join(tmpdir(), "quorvid-chromium-")),
    ["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
  try {
    const page = await fast.newPage();
    await page.setViewport({ width: 844, height: 390 });
    await page.goto(url, { waitUntil: "load" });
    const started = Date.now();
    while (!(await page.evaluate(() => window.quorvidStatus()).catch(() => ({}))).drawn) {
      if (Date.now() - started > 90000) throw new Error("no title scene without a frame-rate limit");
      await sleep(100);
    }
    const s0 = await page.evaluate(() => window.quorvidStatus()), t0 = Date.now();
    await sleep(3000);
    const s1 = await page.evaluate(() => window.quorvidStatus()), t = (Date.now() - t0) / 1000;
    const steps = (s1.frame - s0.frame) / t, frames = (s1.drawn - s0.drawn) / t;
    check(Math.abs(steps - 60) < 6, `without a frame-rate limit (${frames.toFixed(0)} frames drawn a second) the game steps ${steps.toFixed(1)} times a second`);
    // A mouse click (a desktop browser) leaves the window as it is.
    await page.mouse.click(422, 195);
    await sleep(300);
    check(await page.evaluate(() => document.fullscreenElement === null), "a mouse click does not take the whole screen");
  } finally {
    await fast.close();
  }
} catch (e) {
  check(false, String(e));
} finally {
  server.kill();
}
process.exit(failed ? 1 : 0);
