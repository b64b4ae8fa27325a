// The page's benchmark in headless chromium on software WebGL (SwiftShader), beside the desktop
// build's drawn ride when its figures are handed in:
//   - page open to the first drawn splash frame (a fresh browser profile each round: nothing
//     cached, the WebAssembly compiled afresh), served from a local server;
//   - the download, every file the page fetched, compressed as a server would send it (gzip -9);
//   - a 1280×720 autoplay ride on the highway (endless): drawn frames a second, and the game's own
//     time per frame (from the end of one wait for the browser to the start of the next).
//
//   node bench/web/page_bench.mjs --site DIR [--rounds N] [--seconds S] [--chromium PATH]
//                                 [--desktop FILE]   (google-benchmark JSON of BM_AutoplayDrawn)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import * as P from "../../tests/web/page.mjs";

const argv = process.argv.slice(2);
const opt = { site: "build/web", rounds: 3, seconds: 10, chromium: "/usr/bin/chromium", desktop: "" };
for (let k = 0; k < argv.length; ++k) {
  const a = argv[k], v = argv[++k];
  if (a === "--site") opt.site = path.resolve(v);
  else if (a === "--rounds") opt.rounds = Number(v);
  else if (a === "--seconds") opt.seconds = Number(v);
  else if (a === "--chromium") opt.chromium = v;
  else if (a === "--desktop") opt.desktop = v;
  else throw new Error("unknown argument " + a);
}
const sleep = ms => new Promise(r => setTimeout(r, ms));
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

function readIn(page, p) {
  return page.evaluate(p => {
    if (!window.Module || !Module.calledRun || !Module._lsWebRead) return null;
    const a = allocateUTF8(p);
    try { return JSON.parse(UTF8ToString(Module._lsWebRead(a))); } finally { _free(a); }
  }, p);
}

async function withBrowser(work) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lanesplitter-web-bench-"));
  const browser = await P.launch(opt.chromium, profile);
  try {
    return await work(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const server = await P.serve(opt.site, {});
const rows = [];
try {
  // Page open to the first drawn frame of the splash.
  const firsts = [];
  let fetched = [];
  for (let r = 0; r < opt.rounds; ++r) {
    await withBrowser(async browser => {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
      // Polled from inside the page, so the figure does not wait for the protocol's round trips.
      await page.evaluateOnNewDocument(() => {
        const poll = setInterval(() => {
          if (!window.Module || !Module.calledRun || !Module._lsWebRead) return;
          const a = allocateUTF8("time.frameCount");
          const frames = Number(UTF8ToString(Module._lsWebRead(a)));
          _free(a);
          if (frames >= 1) { window.lsFirstFrame = performance.now(); clearInterval(poll); }
        }, 2);
      });
      server.requests.length = 0;
      await page.goto(`${server.origin}/index.html?nosw=1`, { waitUntil: "load" });
      await page.waitForFunction(() => window.lsFirstFrame, { timeout: 120000, polling: 50 });
      // performance.now() counts from the start of the page's navigation.
      const t = await page.evaluate(() => window.lsFirstFrame);
      const scene = await readIn(page, "scene.name");
      if (scene !== "splash") throw new Error(`the first frame was drawn in ${scene}, not the splash`);
      firsts.push(t);
      fetched = [...new Set(server.requests)];
    });
  }
  rows.push(["page open to the first splash frame", `${median(firsts).toFixed(0)} ms`,
    `(${firsts.map(v => v.toFixed(0)).join(", ")})`, "goal <= 3000 ms", median(firsts) <= 3000]);

  // What the page fetched, as a server compresses it.
  let raw = 0, gz = 0;
  const parts = [];
  for (const p of fetched) {
    const file = path.join(opt.site, p === "/" ? "index.html" : p);
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) continue;
    const body = fs.readFileSync(file);
    const z = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gz += z;
    parts.push(`${path.basename(file)} ${(z / 1e6).toFixed(2)}`);
  }
  rows.push(["download, gzip -9", `${(gz / 1e6).toFixed(2)} MB`, `of ${(raw / 1e6).toFixed(2)} MB: ${parts.join(", ")}`,
    "goal <= 8 MB", gz <= 8e6]);

  // The autoplay ride.
  await withBrowser(async browser => {
    const page = await P.openPage(browser, server.origin,
      { query: "nosw=1", args: ["--autoplay", "--env", "0", "--mode", "endless"], viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } });
    const end = Date.now() + 120000;
    while (Date.now() < end && (await readIn(page, "scene.name")) !== "highwayEndless") await sleep(200);
    await sleep(3000);  // past the first frames' uploads and shader builds
    const work = () => page.evaluate(reset => JSON.parse(UTF8ToString(Module._lsWebFrameWork(reset))), 1);
    await work();
    const f0 = await readIn(page, "time.frameCount"), t0 = Date.now();
    await sleep(opt.seconds * 1000);
    const f1 = await readIn(page, "time.frameCount"), t1 = Date.now();
    const w = await work();
    const fps = (f1 - f0) / ((t1 - t0) / 1000);
    const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
    rows.push([`autoplay ride ${canvas[0]}x${canvas[1]}, drawn frames/s`, fps.toFixed(1), `(${f1 - f0} frames in ${((t1 - t0) / 1000).toFixed(1)} s)`,
      "goal >= 60", fps >= 60]);
    rows.push(["the game's own time per frame", `${w.median_ms.toFixed(2)} ms median`, `mean ${w.mean_ms.toFixed(2)}, p99 ${w.p99_ms.toFixed(2)} ms over ${w.frames} frames`, "", null]);
    if (opt.desktop && fs.existsSync(opt.desktop)) {
      const d = JSON.parse(fs.readFileSync(opt.desktop, "utf8")).benchmarks.find(b => b.name.startsWith("BM_AutoplayDrawn"));
      if (d) {
        rows.push(["desktop, the same ride on llvmpipe: frames/s", d.frames_per_s.toFixed(1), `page/desktop ${(fps / d.frames_per_s).toFixed(2)} (uncapped; the page follows the display's 60)`,
          "goal: page within 2x", fps * 2 >= Math.min(60, d.frames_per_s)]);
        rows.push(["desktop, its time per frame", `${d.median_ms.toFixed(2)} ms median`, `page/desktop ${(w.median_ms / d.median_ms).toFixed(2)}`,
          "goal: page within 1.5x", w.median_ms <= 1.5 * d.median_ms]);
      }
    }
  });
} finally {
  await server.close();
}
for (const [what, figure, detail, goal, ok] of rows)
  console.log(`${what.padEnd(46)} ${figure.padStart(14)}  ${goal.padEnd(22)} ${ok === null ? "" : ok ? "met" : "NOT MET"}  ${detail}`);
