// The page's tests (tests/web/run builds the page first): each case opens the page in headless
// chromium, plays it through the browser's own input (touch, device orientation, reloads, a
// dropped network) and reads the game's values by path through the page's probe (lsWebRead).
// Game scenarios also run inside the page and must pass. Prints one line a case; exit 1 if any
// failed.
//
//   node tests/web/page_test.mjs --site DIR [--case NAME]... [--shots DIR] [--chromium PATH]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import * as P from "./page.mjs";

const opts = P.parseArgs(process.argv.slice(2));
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The game's own scenarios that run inside the page as they run on the desktop.
const GAME_SCENARIOS = ["garage_from_main_menu", "input_tilt_keys", "highway_pause_resume"];
const scenarios = {};
for (const name of GAME_SCENARIOS)
  scenarios[name + ".json"] = fs.readFileSync(path.join(root, "tests/scenarios", name + ".json"), "utf8");
for (const f of fs.readdirSync(path.join(root, "tests/web")).filter(f => f.endsWith(".json")))
  scenarios[f] = fs.readFileSync(path.join(root, "tests/web", f), "utf8");

async function read(page, p) {
  const text = await page.evaluate(p => {
    if (!window.Module || !Module.calledRun || window.lsExitCode !== undefined) return '{"error":"not running"}';
    // (Called directly: ccall waits for the game's own suspended frame when Asyncify is in use.)
    const arg = allocateUTF8(p);
    try { return UTF8ToString(Module._lsWebRead(arg)); } finally { _free(arg); }
  }, p);
  return JSON.parse(text);
}
async function until(page, p, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let v;
  while (Date.now() < end) {
    v = await read(page, p);
    if (test(v)) return v;
    await sleep(250);
  }
  throw new Error(`${what || p}: still ${JSON.stringify(v)} after ${seconds} s`);
}
const sceneIs = name => v => v === name;
function expect(ok, what) { if (!ok) throw new Error(what); }

// Page positions of the buttons, as fractions of the 16:9 view the scenes are laid out for.
const at = (page, fx, fy) => { const v = page.viewport(); return [fx * v.width, fy * v.height]; };
const MENU_PLAY = [0.5, 0.454], MENU_GARAGE = [0.172, 0.587];
const PHONE = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };

const cases = {
  // The page loads, shows its start screen's progress, the splash, then the main menu.
  async loads(ctx) {
    const page = await ctx.open({ query: "nosw=1" });
    await until(page, "scene.name", sceneIs("splash"), 60, "the splash");
    await until(page, "scene.name", sceneIs("mainMenu"), 60, "the main menu");
    await ctx.shot(page, "main-menu");
  },

  // Game scenarios run inside the page and pass, as on the desktop.
  async scenarios(ctx) {
    for (const name of GAME_SCENARIOS) {
      const log = [];
      const page = await ctx.open({ scenario: name + ".json", log, query: "nosw=1" });
      const code = await P.waitForExit(page, 240).catch(e => `none (${e.message})`);
      const line = P.scenarioLine(log);
      expect(code === 0 && / 0 failed/.test(line), `${name}: exit ${code}, "${line}"\n  ${log.slice(-8).join("\n  ")}`);
      await page.close();
    }
  },

  // From the splash to a ride by touch taps on the real buttons.
  async "menu-journey"(ctx) {
    const page = await ctx.open({ query: "nosw=1" });
    await until(page, "scene.name", sceneIs("mainMenu"), 90, "the main menu");
    await sleep(1500);
    await P.tapAt(page, ...at(page, ...MENU_GARAGE));
    await until(page, "scene.name", sceneIs("garage"), 30, "the garage after tapping Garage");
    await ctx.shot(page, "garage");
  },

  // A ride steered by tilt alone: the screen turned either way round (landscape left and right),
  // the device tilted with its right-hand side down steers right, the other way left.
  async tilt(ctx) {
    const page = await ctx.open({ scenario: "tilt_ride.json", query: "nosw=1", viewport: PHONE });
    const cdp = await P.cdpOf(page);
    await until(page, "time.timeScale", v => v === 1, 60, "the ride");
    await sleep(1000);
    // beta tilts about the device's x axis (top edge up is positive): with the screen turned by
    // 90° the screen's right is the device's top, turned by 270° its bottom.
    for (const [angle, type, rightDown] of [[90, "landscapePrimary", -25], [270, "landscapeSecondary", 25]]) {
      await cdp.send("Emulation.setDeviceMetricsOverride", { width: PHONE.width, height: PHONE.height, deviceScaleFactor: 1,
        mobile: true, screenOrientation: { type, angle } });
      for (const [beta, sign] of [[rightDown, 1], [-rightDown, -1]]) {
        await cdp.send("DeviceOrientation.setDeviceOrientationOverride", { alpha: 0, beta, gamma: 0 });
        const a = await until(page, "input.acceleration", v => Array.isArray(v) && v[0] * sign > 0.2, 10,
          `the acceleration at ${angle}° with beta ${beta}`);
        const x0 = (await read(page, "Player.position"))[0];
        await sleep(700);
        const x1 = (await read(page, "Player.position"))[0];
        expect((x1 - x0) * sign > 0.3, `at ${angle}° beta ${beta} (acceleration ${a}) the bike went from x ${x0} to ${x1}`);
      }
    }
    await ctx.shot(page, "tilt-ride");
  },

  // Coins spent on a bike in one visit are still spent, and the bike still owned, after a reload.
  async "reload-keeps-coins"(ctx) {
    const log = [];
    const db = "/home/web_user/.local/share/lanesplitter/settings.db";
    const page = await ctx.open({ scenario: "buy_bike_saved.json", args: ["--settings-db", db], log, query: "nosw=1" });
    const code = await P.waitForExit(page, 120);
    expect(code === 0, `the purchase: exit ${code}, "${P.scenarioLine(log)}"`);
    await page.goto(ctx.server.origin + "/index.html?nosw=1", { waitUntil: "load" });
    await until(page, "scene.name", sceneIs("mainMenu"), 90, "the main menu after the reload");
    const coins = await read(page, "store:TotalCoins"), bike = await read(page, "store:isBIKE1Purchased");
    expect(coins === 0 && bike === 1, `after the reload: TotalCoins ${JSON.stringify(coins)}, isBIKE1Purchased ${JSON.stringify(bike)}`);
  },

  // Once loaded, the page plays with the network gone: a reload comes from the service worker.
  async offline(ctx) {
    const page = await ctx.open({});
    await until(page, "scene.name", sceneIs("mainMenu"), 90, "the main menu");
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller === null
      ? navigator.serviceWorker.ready.then(() => true) : true, { timeout: 60000 });
    // The first visit fetched everything before the worker ran: a second, controlled visit keeps it.
    await page.reload({ waitUntil: "load" });
    await until(page, "scene.name", sceneIs("mainMenu"), 90, "the main menu, controlled by the worker");
    expect(await page.evaluate(() => !!navigator.serviceWorker.controller), "no service worker controls the page");
    ctx.server.offline = true;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await until(page, "scene.name", sceneIs("mainMenu"), 90, "the main menu offline");
    await ctx.shot(page, "offline-main-menu");
  },
};

const wanted = opts.cases.length ? opts.cases : Object.keys(cases);
const server = await P.serve(opts.site, scenarios);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lanesplitter-web-"));
const browser = await P.launch(opts.chromium, profile);
let failed = 0;
try {
  for (const name of wanted) {
    const started = Date.now();
    const pages = [];
    const ctx = {
      server,
      open: async o => { const p = await P.openPage(browser, server.origin, o); pages.push(p); return p; },
      shot: async (page, n) => { if (opts.shots) await page.screenshot({ path: path.join(opts.shots, n + ".png") }); },
    };
    try {
      await cases[name](ctx);
      console.log(`web.page ${name}: passed (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`web.page ${name}: FAILED: ${e.message}`);
    }
    for (const p of pages) await p.close().catch(() => {});
  }
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`web.page: ${wanted.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
