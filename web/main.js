// The page's side of the game: loading progress, the saves in the browser's storage, the first tap
// (audio, full screen, landscape, the motion sensor's permission), tilt, toasts, new tabs, the
// service worker, and the start screen again after the game quits.
"use strict";

(function () {
  const HOME = "/home/web_user";  // the game keeps its saves, settings and replays under $HOME
  const body = document.body;
  const bar = document.getElementById("bar");
  const statusLine = document.getElementById("status");
  const playButton = document.getElementById("play");
  const toasts = document.getElementById("toasts");
  const params = new URLSearchParams(location.search);

  // ?arg=--autoplay&arg=--frames&arg=600 passes arguments to the game (the tests and benchmarks do).
  const args = params.getAll("arg");

  function setProgress(fraction, text) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text) statusLine.textContent = text;
  }

  // ---- toasts over the page
  function toast(text) {
    const el = document.createElement("div");
    el.className = "toast";
    el.textContent = text;
    toasts.appendChild(el);
    setTimeout(() => { el.style.opacity = "0"; }, 2000);
    setTimeout(() => { el.remove(); }, 2500);
  }

  // ---- the saves: IndexedDB behind $HOME
  let storageReady = false;
  let storageToldFailure = false;
  function syncFiles(populate) {
    return new Promise(resolve => {
      if (!storageReady && !populate) return resolve(2);
      FS.syncfs(populate, err => {
        if (!err) return resolve(0);
        const name = (err && (err.name || (err.target && err.target.error && err.target.error.name))) || "";
        console.warn("saves: the browser's storage failed: " + (name || err));
        resolve(/Quota/i.test(String(name)) ? 1 : 2);
      });
    });
  }
  // The saves store waits for this after each transaction (src/platform/host/WebStorage.cpp); it
  // keeps its values unsaved and retries when the answer is not 0, and tells the player once.
  let syncing = Promise.resolve(0);
  function keepFiles() {
    syncing = syncing.then(() => syncFiles(false));
    return syncing;
  }
  // Replays and settings files are copied too, now and then and when the page is hidden.
  function keepFilesQuietly() {
    if (!storageReady) return;
    keepFiles().then(code => {
      if (code !== 0 && !storageToldFailure) {
        storageToldFailure = true;
        console.warn("saves: kept in memory until the browser's storage works again");
      }
    });
  }
  setInterval(keepFilesQuietly, 10000);
  document.addEventListener("visibilitychange", () => { if (document.hidden) keepFilesQuietly(); });
  addEventListener("pagehide", keepFilesQuietly);

  // ---- tilt: the device's motion along the screen's axes, in m/s², as a resting phone reads it
  let lastMotion = -1e9;
  function screenAngle() {
    const o = screen.orientation;
    const a = o && typeof o.angle === "number" ? o.angle : (typeof window.orientation === "number" ? window.orientation : 0);
    return ((a % 360) + 360) % 360;
  }
  // Device axes (x right, y up the screen in its natural orientation, z out of it) to the screen's
  // axes for its current rotation: a screen turned by the angle counter-clockwise sees the device's
  // axes turned the other way.
  function toScreen(x, y, z) {
    const r = screenAngle() * Math.PI / 180, c = Math.cos(r), s = Math.sin(r);
    return [x * c + y * s, -x * s + y * c, z];
  }
  let lastDevice = null;  // the latest reading along the device's axes
  function sendAcceleration(x, y, z) {
    lastDevice = [x, y, z];
    const v = toScreen(x, y, z);
    if (Module.calledRun && Module._lsWebSetAcceleration) Module._lsWebSetAcceleration(v[0], v[1], v[2]);
  }
  // Turning the screen changes what the same reading means.
  function screenTurned() { if (lastDevice) sendAcceleration(...lastDevice); }
  if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener("change", screenTurned);
  addEventListener("orientationchange", screenTurned);
  addEventListener("devicemotion", e => {
    const g = e.accelerationIncludingGravity;
    if (!g || g.x === null || g.x === undefined) return;
    lastMotion = performance.now();
    sendAcceleration(g.x, g.y, g.z);
  });
  // Where a browser gives only the orientation (or a test overrides it), gravity follows from it.
  addEventListener("deviceorientation", e => {
    if (e.beta === null || e.gamma === null || performance.now() - lastMotion < 500) return;
    const b = e.beta * Math.PI / 180, c = e.gamma * Math.PI / 180, G = 9.80665;
    sendAcceleration(-Math.sin(c) * Math.cos(b) * G, Math.sin(b) * G, Math.cos(b) * Math.cos(c) * G);
  });

  // ---- the first tap: what browsers allow only from a player's gesture
  let tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
    for (const E of [window.DeviceMotionEvent, window.DeviceOrientationEvent])
      if (E && typeof E.requestPermission === "function") E.requestPermission().catch(() => {});
    const el = document.documentElement;
    if (!document.fullscreenElement && el.requestFullscreen && matchMedia("(pointer: coarse)").matches) {
      el.requestFullscreen({ navigationUI: "hide" }).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      }).catch(() => {});
    }
  }
  for (const type of ["pointerdown", "touchend", "keydown"]) addEventListener(type, firstTap, { capture: true });
  // Web Audio can only start after a gesture: later gestures resume it too, should it be suspended.
  addEventListener("pointerdown", () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }, { capture: true });

  // ---- the back gesture does what the back key does
  if (history.pushState) {
    history.pushState({ game: true }, "");
    addEventListener("popstate", () => {
      if (!body.classList.contains("running")) return;
      history.pushState({ game: true }, "");
      const canvas = document.getElementById("canvas");
      for (const type of ["keydown", "keyup"])
        canvas.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true }));
    });
  }

  // ---- the canvas follows the page's size and pixel ratio
  function fit() {
    // SDL's resize handler sizes a resizable window's canvas to the page (times the pixel ratio).
    window.dispatchEvent(new Event("resize"));
  }

  // ---- the game's module
  const canvas = document.getElementById("canvas");
  canvas.addEventListener("webglcontextlost", e => { e.preventDefault(); toast("Graphics were lost: reload the page"); });
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      // ?scenario=URL runs that game scenario inside the page, ?replay=URL plays that recording
      // (the tests hand theirs, and recordings made on the desktop, this way).
      for (const [what, file, flag] of [["scenario", "/tmp/scenario.json", "--scenario"], ["replay", "/tmp/replay.lsr", "--replay"]]) {
        const url = params.get(what);
        if (!url) continue;
        addRunDependency(what);
        fetch(url).then(r => r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))).then(bytes => {
          FS.writeFile(file, new Uint8Array(bytes));
          Module.arguments.push(flag, file);
          removeRunDependency(what);
        }).catch(e => { console.warn("no " + what + " at " + url + ": " + e); removeRunDependency(what); });
      }
      FS.mkdirTree(HOME);
      try {
        FS.mount(IDBFS, {}, HOME);
      } catch (e) {
        console.warn("saves: no browser storage (" + e + "); progress stays in memory");
        return;
      }
      addRunDependency("saves");
      syncFiles(true).then(code => {
        storageReady = code === 0;
        if (!storageReady) console.warn("saves: the browser's storage could not be read; progress stays in memory");
        removeRunDependency("saves");
      });
    }],
    postRun: [function () { fit(); }],
    print: text => console.log(text),
    printErr: text => console.warn(text),
    setStatus: text => {
      // The file packager reports "Downloading data... (done/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) setProgress(Number(m[1]) / Math.max(1, Number(m[2])), "Loading… " + Math.round(Number(m[2]) / 1048576) + " MB");
      else if (text) statusLine.textContent = text;
    },
    monitorRunDependencies: left => { if (left === 0) setProgress(1, "Starting…"); },
    onRuntimeInitialized: () => { body.classList.add("running"); },
    onExit: code => {
      // Quitting the game leaves the page at its start screen; playing again starts afresh.
      keepFilesQuietly();
      body.classList.remove("running");
      setProgress(1, code ? "The game stopped (" + code + ")" : "Thanks for playing");
      playButton.hidden = false;
      window.lsExitCode = code;
    },
    onAbort: what => {
      body.classList.remove("running");
      setProgress(0, "The game could not start: " + what);
      window.lsExitCode = -1;
    },
    lsToast: toast,
    lsOpenTab: url => {
      const w = window.open(url, "_blank");
      if (!w) return false;
      try { w.opener = null; } catch (e) { /* another origin already */ }
      return true;
    },
    lsKeepFiles: keepFiles,
  };
  playButton.addEventListener("click", () => location.reload());
  addEventListener("error", e => setProgress(0, "The game could not start: " + e.message));

  // ---- offline play: the service worker keeps every file of the page
  if ("serviceWorker" in navigator && location.protocol !== "file:" && !params.has("nosw"))
    navigator.serviceWorker.register("sw.js").catch(e => console.warn("offline play unavailable: " + e));
})();
