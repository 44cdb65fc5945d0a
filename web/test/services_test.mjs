// The browser build as a client of the game-services server that serves it (quorvid-server --web):
// the page signs in on its own origin, plays the day's daily run by touch, posts it and sees it on
// the day's board as the server's replay proved it, saves the profile there; the desktop game,
// given the browser's sign-in, then loads that profile from the server.
// Exit 0 passed, 1 failed, 77 skipped (no web build, no server build or no browser).
//
// usage: node services_test.mjs PAGE_DIR NATIVE_BUILD_DIR DATA_DIR [SCREENSHOT_DIR]
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { findBrowser, launch, skip, tapOn, until, waitOn, watch } from "./page.mjs";

const pageDir = resolve(process.argv[2] ?? "build/web");
const native = resolve(process.argv[3] ?? "build/ci");
const dataDir = resolve(process.argv[4] ?? "data");
const shotDir = process.argv[5] ? resolve(process.argv[5]) : null;
if (!existsSync(join(pageDir, "index.html"))) skip(`no web build in ${pageDir}`);
for (const tool of ["quorvid", "quorvid-server"])
  if (!existsSync(join(native, tool))) skip(`no ${tool} in ${native}`);
const found = await findBrowser();

const work = mkdtempSync(join(tmpdir(), "quorvid-services-web-"));
let failed = false;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failed = true;
}
// The desktop game headless on a save folder, driven by a script.
function desktop(saveDir, script, extra = []) {
  writeFileSync(join(work, "script.qvs"), script);
  const r = spawnSync(join(native, "quorvid"), ["--headless", "--data", dataDir, "--save-dir", saveDir,
    "--script", join(work, "script.qvs"), ...extra], { encoding: "utf8", timeout: 120000 });
  return { ok: r.status === 0, out: (r.stdout ?? "") + (r.stderr ?? "") };
}

// A profile past the first run, with the play time after which the game keeps it on the server:
// made by the desktop game, carried into the page's storage.
const seed = join(work, "seed");
const made = desktop(seed, [
  "frames 5",
  "set DataManager DataManager.tutorial [true, true]",
  "set DataManager DataManager.sumOfPlayTime 1300",
  "click Canvas/StartButton",
  "frames 5",
  "click Canvas/TitlePanel",
  "wait 1",
  ""].join("\n"));
if (!made.ok || !existsSync(join(seed, "prefs.dat"))) {
  console.log(made.out);
  check(false, "the desktop game makes the starting profile");
  process.exit(1);
}

// ---- the server, serving the page and the API on one loopback origin ----------------------------
const server = spawn(join(native, "quorvid-server"), ["--db", join(work, "services.db"), "--listen", "127.0.0.1:0",
  "--web", pageDir, "--data", dataDir, "--access-log", join(work, "access.log")], { stdio: ["ignore", "pipe", "pipe"] });
let serverErr = "";
server.stderr.on("data", (d) => { serverErr += d; });
const url = await new Promise((ok, fail) => {
  let text = "";
  server.stdout.on("data", (d) => { text += d; const m = /listening on ([0-9.]+:[0-9]+)/.exec(text); if (m) ok(`http://${m[1]}`); });
  server.on("exit", (code) => fail(new Error(`the server stopped (${code}): ${serverErr}`)));
});
async function api(method, path, token, body) {
  const r = await fetch(url + path, { method, headers: { ...(token ? { Authorization: `Bearer ${token}` } : {}),
    ...(body ? { "Content-Type": "application/json" } : {}) }, body: body ? JSON.stringify(body) : undefined });
  return { status: r.status, body: await r.json().catch(() => ({})) };
}

const profileDir = mkdtempSync(join(tmpdir(), "quorvid-chromium-"));
const browser = await launch(found, profileDir);
const problems = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  // A saved game not made yet is the API's 404: an answer, not a fault of the page.
  watch(page, problems, (m) => /\/api\/v1\/saves\//.test(m.location()?.url ?? "") && /404/.test(m.text()));
  const waitFor = (what, test, seconds = 60) => waitOn(page, what, test, seconds);
  const tap = (path, seconds) => tapOn(page, path, seconds);
  const readFile = (path) => page.evaluate((p) => { try { return FS.readFile(p, { encoding: "utf8" }); } catch { return null; } }, path);
  // The page signs in on its own origin at once: a device id and secret made in its storage.
  await page.goto(url, { waitUntil: "load" });
  await waitFor("the title scene", (s) => s.started && s.scene === 0 && s.drawn > 0, 90);
  const device = JSON.parse(await until("the browser's sign-in", () => readFile("/save/services-device.json"), 20));
  check(/^browser-/.test(device.device) && device.secret.length >= 64, `the page made its device sign-in (${device.device})`);
  const signin = await api("POST", "/api/v1/signin", null, { device: device.device, secret: device.secret, name: "test" });
  check(signin.status === 200, "the server knows the browser's device");
  const token = signin.body.token, me = signin.body.player?.id;

  // The profile past the first run replaces the new one; the page starts again on it.
  const seedBytes = [...readFileSync(join(seed, "prefs.dat"))];
  await page.evaluate(async (bytes) => {
    Module.ccall("qv_web_stop", null, [], []);
    FS.writeFile("/save/prefs.dat", new Uint8Array(bytes));
    await new Promise((ok) => FS.syncfs(false, ok));
  }, seedBytes);
  await page.reload({ waitUntil: "load" });
  await waitFor("the title scene again", (s) => s.started && s.scene === 0 && s.drawn > 0, 90);

  // The day's daily run, by touch, from the lobby.
  await tap("Canvas/StartButton");
  await waitFor("the lobby", (s) => s.scene === 1);
  await tap("Canvas/TitlePanel");
  await tap("Canvas/StartGroup/DailyButton", 30);
  await waitFor("the daily run to start", (s) => s.gameStart === true && s.distance > 0, 30);
  check(true, "touch started the daily run");
  const run = await waitFor("the daily run to end", (s) => s.gameOver === true, 240);
  const day = new Date().toISOString().slice(0, 10);
  console.log(`the daily run of ${day} ended at ${run.distance.toFixed(1)} m`);

  // Posted with its recording: the server replays it and puts the distance it reaches on the board.
  const board = `daily-${day}`;  // the day's board, as the game names it
  const row = await until("the daily score on the server's board", async () => {
    const b = await api("GET", `/api/v1/boards/${board}?top=10&around=0`, token);
    return b.status === 200 && b.body.me ? b.body.me : null;
  }, 90);
  check(row.player === me && Math.abs(row.score - Math.floor(run.distance)) <= 1,
    `the server's replay put ${row.score} m on ${board} (the page ran ${run.distance.toFixed(1)} m)`);
  const proof = await api("GET", `/api/v1/boards/${board}/recordings/${me}`, token);
  check(proof.status === 200 && /"dataHash"/.test(proof.body.recording ?? "") && Array.isArray(proof.body.track) && proof.body.track.length > 0,
    "the board keeps the run's recording and its ghost track");

  // The profile reaches the server on the game's saving rhythm.
  const save = await until("the profile on the server", async () => {
    const s = await api("GET", "/api/v1/saves", token);
    return s.status === 200 && s.body.saves?.length ? s.body.saves[0] : null;
  }, 90);
  // More play than the profile it started from: this save is the browser's.
  check(save.playedSeconds > 1300, `the browser saved "${save.name}" (${save.playedSeconds} s of play) on the server`);
  if (shotDir) {
    mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: join(shotDir, "web-daily-posted.png") });
  }

  // The desktop game signed in as the browser, on a new save folder: the server's profile is
  // offered and loaded (the game then quits), and started again it plays on it.
  const desk = join(work, "desktop");
  mkdirSync(desk, { recursive: true });
  writeFileSync(join(desk, "services-device.json"), JSON.stringify(device));
  const offered = desktop(desk, [
    "frames 5",
    "wait-until 600 Canvas/SavedGameSelectScreen/Frame/Row0 GameObject.activeSelf == true",
    "click Canvas/SavedGameSelectScreen/Frame/Row0/Load",
    "wait 600",
    ""].join("\n"), ["--services", url]);
  const again = offered.ok && desktop(desk, [
    "frames 2",
    "expect DataManager DataManager.tutorial == [true, true]",
    `expect DataManager DataManager.sumOfPlayTime >= ${Math.floor(save.playedSeconds)}`,
    ""].join("\n"), ["--services", url]);
  check(offered.ok && again.ok, `the desktop game loads the profile the browser saved (${save.playedSeconds} s of play)` +
    (offered.ok ? (again.ok ? "" : ":\n" + again.out) : ":\n" + offered.out));

  check(problems.length === 0, `no errors or warnings on the page${problems.length ? ": " + problems.join(" | ") : ""}`);
  // No token or secret in the access log.
  const log = readFileSync(join(work, "access.log"), "utf8");
  check(!log.includes(device.secret) && !log.includes(token), "the access log holds no secret and no token");
} catch (e) {
  check(false, String(e));
  // What the game and the server said, for the reader of a failure.
  for (const p of await browser.pages()) {
    const log = await p.evaluate(() => { try { return FS.readFile("/save/quorvid.log", { encoding: "utf8" }); } catch { return ""; } }).catch(() => "");
    console.log(log.split("\n").filter((l) => /services|daily|score|sign/i.test(l)).slice(-20).join("\n"));
  }
  if (existsSync(join(work, "access.log"))) console.log(readFileSync(join(work, "access.log"), "utf8").split("\n").slice(-15).join("\n"));
  console.log(serverErr.slice(-2000));
  if (shotDir)
    for (const [i, p] of (await browser.pages()).entries())
      await p.screenshot({ path: join(shotDir, `web-services-failure-${i}.png`) }).catch(() => {});
} finally {
  await browser.close();
  server.kill("SIGTERM");
  rmSync(profileDir, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
