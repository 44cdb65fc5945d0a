// Screenshots of the browser build as a phone shows it, in English, Korean, Romanian and Chinese
// (the browser's first language picks the game's): the title, the lobby with the shop's three tabs,
// a run and the level-up panel, at 844x390 (landscape) and, in English and Chinese, 390x844
// (portrait, where a phone asks to be turned; drawn here as a desktop window of that size shows the
// game).
//
// usage: node screenshots.mjs PAGE_DIR OUT_DIR
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const [pageDir, outDir] = process.argv.slice(2).map((p) => resolve(p));
if (!pageDir || !outDir) {
  console.error("usage: node screenshots.mjs PAGE_DIR OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const chromium = process.env.QV_CHROMIUM ??
  (process.env.PATH ?? "").split(delimiter).map((d) => join(d, "chromium")).find((p) => existsSync(p));
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const serveScript = resolve(dirname(fileURLToPath(import.meta.url)), "../../scripts/serve_web.py");
const server = spawn("python3", [serveScript, pageDir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => {
  let text = "";
  server.stdout.on("data", (d) => { text += d; const m = /http:\/\/[^\s]+/.exec(text); if (m) ok(m[0]); });
});

const args = ["--headless=new", "--no-first-run", "--disable-quic", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
  "--autoplay-policy=no-user-gesture-required"];
if (process.getuid?.() === 0) args.push("--no-sandbox");

const landscape = { name: "844x390", width: 844, height: 390 };
const portrait = { name: "390x844", width: 390, height: 844 };
try {
  for (const [lang, languages] of [["en", ["en-US", "en"]], ["ko", ["ko-KR", "ko"]], ["ro", ["ro-RO", "ro"]], ["zh", ["zh-CN", "zh"]]]) {
    const sizes = lang === "en" || lang === "zh" ? [landscape, portrait] : [landscape];
    const profile = mkdtempSync(join(tmpdir(), "quorvid-shots-"));
    const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile, headless: true });
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument((l) => { Object.defineProperty(navigator, "languages", { get: () => l }); }, languages);
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2 });
      const status = () => page.evaluate(() => window.quorvidStatus());
      const waitFor = async (test) => { for (let i = 0; i < 900 && !test(await status().catch(() => ({}))); i++) await sleep(100); };
      // Pressed once it can be (panels pop in over a few frames).
      const click = async (path) => {
        for (let i = 0; i < 100; i++) {
          if (await page.evaluate((p) => Module.ccall("qv_web_click", "number", ["string"], [p]), path)) return;
          await sleep(100);
        }
        throw new Error(`${path} could not be pressed`);
      };
      const shoot = async (scene) => {
        for (const s of sizes) {
          await page.setViewport({ width: s.width, height: s.height, deviceScaleFactor: 2 });
          await sleep(600);
          await page.screenshot({ path: join(outDir, `web-${scene}-${lang}-${s.name}.png`) });
        }
        await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2 });
        await sleep(300);
      };
      await page.goto(url, { waitUntil: "load" });
      await waitFor((s) => s.started && s.drawn > 0);
      await sleep(1500);
      await shoot("title");
      const command = async (line) => {
        const why = await page.evaluate((l) => Module.ccall("qv_web_command", "string", ["string"], [l]), line);
        if (why) throw new Error(`${line}: ${why}`);
      };
      // (A resize may cost the drawing context: the page then starts again.)
      await waitFor((s) => s.started && s.drawn > 0);
      await sleep(500);
      // A returning player with some gold, hats and upgrades: the shop as it is used.
      for (const line of ["set DataManager DataManager.tutorial [true, true]", "set DataManager DataManager.currentGold 2480",
        "set DataManager DataManager.upgradeLevel [4, 2, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0]",
        "set DataManager DataManager.getNormalHat[0] true", "set DataManager DataManager.getNormalHat[1] true",
        "set DataManager DataManager.wearHatNumber 1"])
        await command(line);
      await click("Canvas/StartButton");
      await waitFor((s) => s.scene === 1);
      await sleep(1500);
      await click("Canvas/TitlePanel");
      await sleep(1500);
      await shoot("lobby");
      await click("Canvas/Shop/Tab1");
      await shoot("shop-hats");
      await click("Canvas/Shop/Tab2");
      await shoot("shop-supply");
      await click("Canvas/Shop/Tab0");
      await click("Canvas/StartGroup/StartButton");
      await waitFor((s) => s.gameStart);
      await sleep(2500);
      await shoot("run");
      await command("set GameManager GameManager.currentExp 10");
      await command("call GameManager GameManager.SetExp");
      await sleep(1200);
      await shoot("cards");
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  server.kill();
}
console.log(`screenshots in ${outDir}`);
