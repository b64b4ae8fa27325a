// Drives the browser build (build/web) in the system's headless chromium: the page loads and
// reaches the main menu, and game scenarios run inside the page while real touch, device
// orientation and reloads come from the browser's side. Used by tests/web/run (the suite) and by
// bench/web (the benchmark).
//
import http from "node:http";
import fs from "node:fs";
import fsp from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const require = createRequire(path.join(root, "web", "package.json"));
const puppeteer = require("puppeteer-core");

export function parseArgs(argv) {
  const o = { site: path.join(root, "build/web"), cases: [], shots: "", chromium: "/usr/bin/chromium", native: "" };
  for (let k = 0; k < argv.length; ++k) {
    const a = argv[k];
    if (a === "--site") o.site = path.resolve(argv[++k]);
    else if (a === "--case") o.cases.push(argv[++k]);
    else if (a === "--shots") o.shots = path.resolve(argv[++k]);
    else if (a === "--chromium") o.chromium = argv[++k];
    else if (a === "--native") o.native = path.resolve(argv[++k]);
    else throw new Error("unknown argument " + a);
  }
  return o;
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".data": "application/octet-stream" };

// A static server for the page plus /scenario/<name>: the scenarios (and other files: `files`, text
// or bytes) a case hands the page. Counts the bytes it sends. `offline` makes every request fail as a dropped network would.
export async function serve(site, scenarios = {}) {
  const state = { offline: false, bytes: 0, requests: [], files: scenarios };
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://x");
    state.requests.push(url.pathname);
    if (state.offline) { req.socket.destroy(); return; }
    if (url.pathname.startsWith("/scenario/")) {
      const text = state.files[decodeURIComponent(url.pathname.slice(10))];
      if (text === undefined) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": "application/json", "Cache-Control": "no-store" });
      res.end(text);
      return;
    }
    const file = path.join(site, path.normalize(url.pathname === "/" ? "/index.html" : url.pathname));
    if (!file.startsWith(site + path.sep)) { res.writeHead(403); res.end(); return; }
    try {
      const body = await fsp.readFile(file);
      state.bytes += body.length;
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  state.origin = `http://127.0.0.1:${server.address().port}`;
  state.close = () => new Promise(resolve => { server.closeAllConnections?.(); server.close(resolve); });
  return state;
}

export async function launch(chromium, profile) {
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--no-first-run",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--autoplay-policy=no-user-gesture-required", "--ignore-gpu-blocklist"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
    protocolTimeout: 120000, defaultViewport: null });
}

// Opens the page with the game's arguments; the console goes to `log`. Resolves once the game runs.
export async function openPage(browser, origin, { args = [], scenario = "", replay = "", viewport, log = [], query = "" } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport || { width: 1280, height: 720, deviceScaleFactor: 1 });
  page.on("console", m => log.push(m.text()));
  page.on("pageerror", e => log.push("page error: " + e.message));
  const q = new URLSearchParams(query);
  for (const a of args) q.append("arg", a);
  if (scenario) q.set("scenario", "/scenario/" + scenario);
  if (replay) q.set("replay", "/scenario/" + replay);
  await page.goto(`${origin}/index.html?${q}`, { waitUntil: "load" });
  return page;
}

export async function waitForExit(page, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const code = await page.evaluate(() => window.lsExitCode);
    if (code !== undefined && code !== null) return code;
    await new Promise(r => setTimeout(r, 250));
  }
  throw new Error(`the game did not end within ${seconds} s`);
}

// The outcome line of a scenario ("N passed, M failed") from the console.
export function scenarioLine(log) {
  return log.filter(l => /\d+ passed, \d+ failed/.test(l)).pop() || "";
}

// Touches through the browser's own input pipeline (the protocol's touch events), in CSS pixels.
// One protocol session a page: the browser keeps the fingers down per session. Points are
// [x, y, id]: a touchStart puts down the points it lists, a touchEnd lifts the ones it lists (an
// empty touchEnd lifts every finger), whatever the others do.
export async function cdpOf(page) {
  if (!page.lsCdp) page.lsCdp = await page.createCDPSession();
  return page.lsCdp;
}
export async function touch(page, type, points) {
  const cdp = await cdpOf(page);
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, k) => ({ x: p[0], y: p[1], id: p[2] ?? k })) });
}
export async function tapAt(page, x, y) {
  await touch(page, "touchStart", [[x, y]]);
  await new Promise(r => setTimeout(r, 80));
  await touch(page, "touchEnd", []);
}

// Forgets what the page keeps in the browser's storage (saves, settings, replays) for `origin`;
// the service worker and its kept files stay.
export async function clearSaves(browser, origin) {
  const page = await browser.newPage();
  try {
    const cdp = await page.createCDPSession();
    await cdp.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
  } finally {
    await page.close();
  }
}
