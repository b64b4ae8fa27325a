// The page's tests (tests/web/run builds the page first): each case opens the page in headless
// chromium, plays it through the browser's own input (touch, device orientation, reloads, a
// dropped network) and reads the game's values by path through the page's probe (lsWebRead).
// Game scenarios also run inside the page and must pass. Prints one line a case; exit 1 if any
// failed.
//
//   node tests/web/page_test.mjs --site DIR [--case NAME]... [--shots DIR] [--chromium PATH]
//                                [--native PATH]   (the desktop build: the cases that compare with it)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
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

// A phone held sideways: 19.5:9 at three device pixels to the CSS pixel, with a touch screen.
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// Where the game sees an object, in the page's CSS pixels (the game counts drawn pixels from the
// bottom left); null while it cannot be seen.
async function pagePointOf(page, object) {
  const p = await read(page, "screen:" + object);
  if (!Array.isArray(p)) return null;
  const c = await page.evaluate(() => {
    const el = document.getElementById("canvas"), r = el.getBoundingClientRect();
    return { w: el.width, h: el.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height };
  });
  return [c.left + p[0] * c.cssW / c.w, c.top + (c.h - p[1]) * c.cssH / c.h];
}
// Waits until the button is shown and has stopped moving (panels slide in), then touches it
// there: the browser's own touch events, as a finger would.
async function tapOn(page, object, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last = null, seen = "";
  while (Date.now() < end) {
    const p = (await read(page, object + ".active")) === true ? await pagePointOf(page, object) : null;
    if (p && last && Math.hypot(p[0] - last[0], p[1] - last[1]) < 0.5) {
      await P.tapAt(page, ...p);
      return p;
    }
    seen = p ? `at ${p.map(v => v.toFixed(1))}` : "not shown";
    last = p;
    await sleep(200);
  }
  throw new Error(`${object}: ${seen} after ${seconds} s`);
}

// The desktop's reference frame of the highway (tests/app/ReferenceFrameTest.cpp): the same run,
// the same quarter-size comparison and the same tolerance.
const REFERENCE_RUN = ["--offscreen", "--autoplay", "--seed", "3", "--frames", "300", "--env", "0", "--mode", "timed",
  "--level", "1", "--screenshot", "/tmp/highway.png", "--settings-db", "/tmp/reference-saves.db"];
scenarios["highway_frame.png"] = fs.readFileSync(path.join(root, "tests/data/highway_frame.png"));

// Both pictures decoded by the browser, the page's shrunk to a quarter by 4×4 averages; the mean
// difference per channel and the share of blocks off by more than a faint shade.
function compareInPage(shotBytes, referenceUrl) {
  const decode = async bytes => {
    const bmp = await createImageBitmap(new Blob([bytes], { type: "image/png" }), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const c = new OffscreenCanvas(bmp.width, bmp.height), g = c.getContext("2d");
    g.drawImage(bmp, 0, 0);
    return { w: bmp.width, h: bmp.height, px: g.getImageData(0, 0, bmp.width, bmp.height).data };
  };
  return (async () => {
    const shot = await decode(new Uint8Array(shotBytes));
    const ref = await decode(new Uint8Array(await (await fetch(referenceUrl)).arrayBuffer()));
    const s = 4, w = Math.floor(shot.w / s), h = Math.floor(shot.h / s);
    if (w !== ref.w || h !== ref.h) return { error: `the page drew ${shot.w}x${shot.h}, the reference is ${ref.w}x${ref.h} at a quarter` };
    let sum = 0, off = 0;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) {
          let v = 0;
          for (let dy = 0; dy < s; ++dy)
            for (let dx = 0; dx < s; ++dx) v += shot.px[((y * s + dy) * shot.w + x * s + dx) * 4 + c];
          const d = Math.abs(v / (s * s) - ref.px[(y * w + x) * 4 + c]);
          sum += d;
          worst = Math.max(worst, d);
        }
        if (worst > 24) ++off;
      }
    return { mean: sum / (w * h * 3), share: off / (w * h), off, blocks: w * h };
  })();
}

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

  // From the splash to a ride and back to the main menu by touch taps on the real buttons, on a
  // phone held sideways: the garage on the way, then a level chosen through the panels, the ride
  // started from its intro, paused, and left for the main menu.
  async "menu-journey"(ctx) {
    const page = await ctx.open({ query: "nosw=1", viewport: PHONE });
    await until(page, "scene.name", sceneIs("splash"), 60, "the splash");
    await ctx.shot(page, "phone-splash");
    // Near the left edge, where the main menu has no button: the splash may move on by itself
    // just before the tap, and the tap must not then choose anything.
    const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
    await P.tapAt(page, w * 0.03, h * 0.35);
    await until(page, "scene.name", sceneIs("mainMenu"), 10, "the main menu after a tap on the splash");
    await until(page, "Canvas/MainPanel.active", v => v === true, 10);
    await sleep(1500);
    await ctx.shot(page, "phone-main-menu");
    await tapOn(page, "Canvas/MainPanel/Garage");
    await until(page, "scene.name", sceneIs("garage"), 30, "the garage after tapping Garage");
    await sleep(1000);
    await ctx.shot(page, "phone-garage");
    await tapOn(page, "GarageUI/MainItems/Column/Quit");
    await until(page, "scene.name", sceneIs("mainMenu"), 30, "the main menu after the garage's Quit");
    for (const button of ["Canvas/MainPanel/PlaySlide/Play", "Canvas/QuadPanel/Select", "Canvas/EnviroPanel/Env0Slide/Env0",
      "Canvas/ModePanel/Mode0Slide/Mode0", "Canvas/LevelPanel/LevelInnerPenal/Level1"])
      await tapOn(page, button);
    // A level loads 6 s after it is chosen.
    await until(page, "scene.name", sceneIs("highway"), 20, "the highway after choosing level 1");
    await until(page, "MainMenu::CurrentLevel", v => v === 1, 1);
    await tapOn(page, "Canvas/IntroPanel/StartButton");
    await until(page, "time.timeScale", v => v === 1, 10, "the ride after the intro's start");
    const z0 = (await read(page, "Player.position"))[2];
    await sleep(2000);
    const z1 = (await read(page, "Player.position"))[2];
    expect(z1 > z0 + 5, `the bike rode from z ${z0} to ${z1} in 2 s`);
    await ctx.shot(page, "phone-ride");
    await tapOn(page, "UIWorld/Controls/pauseIngame");
    await until(page, "UIWorld/PauseMenu.active", v => v === true, 10, "the pause menu");
    expect(await read(page, "time.timeScale") === 0, "the ride is not paused under the pause menu");
    await sleep(500);
    await ctx.shot(page, "phone-pause");
    await tapOn(page, "UIWorld/PauseMenu/mainmenu");
    await until(page, "scene.name", sceneIs("mainMenu"), 20, "the main menu after the pause menu's main-menu button");
    await until(page, "Canvas/MainPanel.active", v => v === true, 10);
    expect(await read(page, "time.timeScale") === 1, "the main menu runs paused");
  },

  // Two thumbs at once: with the steering set to the on-screen buttons (by touch, in the pause
  // menu's settings), one finger holds the brake while the other holds "steer right"; lifting the
  // brake's finger lets go of the brake alone.
  async "two-fingers"(ctx) {
    const page = await ctx.open({ query: "nosw=1", viewport: PHONE, args: ["--env", "0", "--mode", "endless"] });
    await until(page, "scene.name", sceneIs("highwayEndless"), 60, "the ride");
    await tapOn(page, "Canvas/IntroPanel/StartButton");
    await until(page, "time.timeScale", v => v === 1, 10, "the ride after the intro's start");
    await tapOn(page, "UIWorld/Controls/pauseIngame");
    await tapOn(page, "UIWorld/PauseMenu/settings");
    const steering = "Canvas/SettingsPanel/Rows/steering/Value:Text.text";
    const tilt = await until(page, steering, v => typeof v === "string" && v.length > 0, 10, "the steering setting");
    await tapOn(page, "Canvas/SettingsPanel/Rows/steering/Plus");
    await until(page, steering, v => typeof v === "string" && v !== tilt, 5, "the steering setting after Plus");
    await tapOn(page, "Canvas/SettingsPanel/Back");
    await tapOn(page, "UIWorld/PauseMenu/resume");
    await until(page, "time.timeScale", v => v === 1, 10, "the ride after resuming");
    const steer = "UIWorld/RideControls/SteerButtons/SteerRight", brake = "UIWorld/RideControls/BrakeButton";
    await until(page, steer + ".active", v => v === true, 5, "the steering buttons");
    await sleep(500);
    const s = await pagePointOf(page, steer), b = await pagePointOf(page, brake);
    expect(s && b, `steer right at ${s}, the brake at ${b}`);
    const x0 = (await read(page, "Player.position"))[0];
    // The brake's thumb first: the in-ride 3D buttons follow the first finger down (the primary
    // pointer), the steering buttons every finger. (Software WebGL at three pixels to the CSS
    // pixel draws a few frames a second: every check waits for its frames.)
    await P.touch(page, "touchStart", [[...b, 1]]);
    await until(page, "GameDesign::isBrakesOn", v => v === true, 10, "the brake under the first finger");
    await P.touch(page, "touchStart", [[...s, 2]]);
    await until(page, "input.acceleration", v => Array.isArray(v) && v[0] > 0.9, 10, "the lean under the second finger");
    await until(page, "Player:playerBIKEControl.brakeSpeed", v => v >= 2, 10, "the brake's speed with both fingers down");
    await until(page, "Player.position", v => Array.isArray(v) && v[0] > x0 + 1, 10, `the bike's way right of x ${x0}`);
    expect(await read(page, "GameDesign::isBrakesOn") === true, "the brake let go while both fingers were down");
    await ctx.shot(page, "phone-two-fingers");
    // The brake's finger comes up; the steering finger stays.
    await P.touch(page, "touchEnd", [[...b, 1]]);
    await until(page, "GameDesign::isBrakesOn", v => v === false, 10, "the brake after its finger came up");
    const lean = (await read(page, "input.acceleration"))[0];
    expect(lean > 0.9, `the lean let go with the brake's finger: ${lean}`);
    await P.touch(page, "touchEnd", [[...s, 2]]);
    await until(page, "input.acceleration", v => Array.isArray(v) && Math.abs(v[0]) < 0.05, 10, "the lean with no finger down");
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
      await cdp.send("Emulation.setDeviceMetricsOverride", { width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.deviceScaleFactor,
        mobile: true, screenOrientation: { type, angle } });
      for (const [beta, sign] of [[rightDown, 1], [-rightDown, -1]]) {
        await cdp.send("DeviceOrientation.setDeviceOrientationOverride", { alpha: 0, beta, gamma: 0 });
        const a = await until(page, "input.acceleration", v => Array.isArray(v) && v[0] * sign > 0.2, 10,
          `the acceleration at ${angle}° with beta ${beta}`);
        const x0 = (await read(page, "Player.position"))[0];
        // (Waited for in frames drawn, not in time: software WebGL at three pixels to the CSS
        // pixel draws a few a second.)
        await until(page, "Player.position", v => Array.isArray(v) && (v[0] - x0) * sign > 0.3, 15,
          `the bike's way from x ${x0} at ${angle}° with beta ${beta} (acceleration ${a})`);
      }
    }
    await ctx.shot(page, "tilt-ride");
  },

  // The fixed highway frame, drawn by the page on WebGL2, against the desktop's reference picture.
  async "reference-frame"(ctx) {
    const log = [];
    const page = await ctx.open({ query: "nosw=1", args: REFERENCE_RUN, log });
    const code = await P.waitForExit(page, 240);
    expect(code === 0, `the run: exit ${code}\n  ${log.slice(-6).join("\n  ")}`);
    const bytes = await page.evaluate(() => Array.from(FS.readFile("/tmp/highway.png")));
    if (opts.shots) fs.writeFileSync(path.join(opts.shots, "reference-frame.png"), Buffer.from(bytes));
    const r = await page.evaluate(compareInPage, bytes, "/scenario/highway_frame.png");
    expect(!r.error, r.error);
    console.log(`web.page reference-frame: mean difference ${r.mean.toFixed(3)} per channel, ${r.off} of ${r.blocks} blocks off`);
    expect(r.mean < 1.0 && r.share < 0.001,
      `the page's frame differs from the desktop's reference: mean ${r.mean.toFixed(3)} (under 1.0 wanted), ${r.off} of ${r.blocks} blocks off (under 0.1 %)`);
  },

  // Rides recorded by the desktop build, one in each environment, play to the same final state
  // inside the page.
  async "native-replay"(ctx) {
    if (!opts.native) throw new Error("no desktop build to record with (--native PATH)");
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lanesplitter-web-replay-"));
    try {
      for (const env of ["0", "1", "2", "3"]) {
        const file = path.join(dir, `ride${env}.lsr`);
        execFileSync(opts.native, ["--headless", "--autoplay", "--seed", "4", "--env", env, "--mode", "endless", "--seconds", "40",
          "--record", file, "--settings-db", path.join(dir, `saves${env}.db`)], { stdio: "pipe" });
        const native = execFileSync(opts.native, ["--headless", "--replay", file], { encoding: "utf8" }).trim().split("\n").pop();
        expect(/the same as recorded/.test(native), `environment ${env}, the desktop's own replay: "${native}"`);
        ctx.server.files[`ride${env}.lsr`] = fs.readFileSync(file);
        const log = [];
        const page = await ctx.open({ query: "nosw=1", args: ["--headless"], replay: `ride${env}.lsr`, log });
        const code = await P.waitForExit(page, 240);
        const line = log.filter(l => /^replay: /.test(l)).pop() || "";
        expect(code === 0 && /the same as recorded/.test(line),
          `environment ${env}, the page's replay: exit ${code}, "${line}"; the desktop's: "${native}"\n  ${log.slice(-6).join("\n  ")}`);
        console.log(`web.page native-replay: environment ${env}: ${line.replace(/^replay: \S+ /, "")}`);
        await page.close();
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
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
if (opts.shots) fs.mkdirSync(opts.shots, { recursive: true });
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
      // Every case starts from no saves and no player settings (the profile is shared).
      await P.clearSaves(browser, server.origin);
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
