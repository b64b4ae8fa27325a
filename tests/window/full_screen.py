#!/usr/bin/env python3
"""Full screen and back: F11 in a window under a bare X server and, where one is installed, under a
window manager.

On each X server the game opens in a 1280x720 window on a 1920x1080 screen; F11 must make the
window cover the screen, the next F11 give back the window as it was (its size, on the screen),
and so on, twice over. The frame the game draws must agree with the window each time: the last
frame, written as a PNG when the game quits, has the window's size. Without a window manager no one
acts on the desktop's full-screen request, so the game covers the screen itself.

    full_screen.py GAME_BINARY
Exit 77 (skipped) without Xvfb and xdotool.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
SCREEN = (1920, 1080)
WINDOW = (1280, 720)
# Window managers tried when installed; none is needed for the bare server's half of the test.
MANAGERS = [["openbox"], ["xfwm4", "--compositor=off"]]


def start_x():
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.time() + 10
    while time.time() < deadline and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        x.kill()
        x.wait()
        return None, None
    return x, ":" + number.decode().strip()


def xdo(display, *args):
    return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=20).stdout.strip()


def geometry(display, window):
    """The window's position and size as the X server has them (a frame a manager adds left out)."""
    out = xdo(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    try:
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


def settle(display, window, want, seconds=8):
    """Waits until the window has the size `want`; returns the last geometry seen."""
    g = None
    deadline = time.time() + seconds
    while time.time() < deadline:
        g = geometry(display, window)
        if g and (g[2], g[3]) == want:
            time.sleep(0.5)  # a manager may move it once more after sizing it
            return geometry(display, window)
        time.sleep(0.2)
    return g


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def trial(game, root, display, label):
    """F11 four times; returns a list of faults (empty: all well)."""
    faults = []
    shot = os.path.join(root, label + ".png")
    env = dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=os.path.join(root, "config"),
               XDG_DATA_HOME=os.path.join(root, "data"), SDL_AUDIODRIVER="dummy")
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    p = subprocess.Popen([game, "--scene", "mainMenu", "--settings-db", os.path.join(root, label + ".db"),
                          "--replays-dir", os.path.join(root, "replays"), "--screenshot", shot],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = ""
        for _ in range(120):
            window = xdo(display, "search", "--name", "Lane Splitter").split("\n")[0]
            if window:
                break
            time.sleep(0.5)
        if not window:
            return ["%s: the game's window never showed" % label]
        start = settle(display, window, WINDOW)
        if not start or (start[2], start[3]) != WINDOW:
            return ["%s: the window opened at %s, not %dx%d" % (label, start, WINDOW[0], WINDOW[1])]
        time.sleep(1)
        for press in range(4):
            full = press % 2 == 0
            xdo(display, "windowfocus", "--sync", window)
            xdo(display, "key", "--window", window, "F11")
            want = SCREEN if full else WINDOW
            g = settle(display, window, want)
            what = "press %d (%s)" % (press + 1, "full screen" if full else "back to the window")
            if not g or (g[2], g[3]) != want:
                faults.append("%s, %s: the window is %s, not %dx%d" % (label, what, g, want[0], want[1]))
                break
            if full and (g[0], g[1]) != (0, 0):
                faults.append("%s, %s: the full-screen window sits at %d,%d, not at the corner" % (label, what, g[0], g[1]))
            if not full and (g[0] < 0 or g[1] < 0 or g[0] + g[2] > SCREEN[0] or g[1] + g[3] > SCREEN[1]):
                faults.append("%s, %s: the window at %s leaves the screen" % (label, what, g))
        # Quit in full screen: the last frame is drawn at the size the window has then.
        if not faults:
            xdo(display, "key", "--window", window, "F11")
            settle(display, window, SCREEN)
            time.sleep(1.5)
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            _, err = p.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            _, err = p.communicate()
    if not faults:
        size = png_size(shot) if os.path.exists(shot) else None
        if size != SCREEN:
            faults.append("%s: the game drew its last frame at %s in a %dx%d window" % (label, size, SCREEN[0], SCREEN[1]))
    if p.returncode not in (0, -signal.SIGTERM):
        faults.append("%s: the game ended with %s: %s" % (label, p.returncode, err.decode(errors="replace")[-1500:]))
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("full screen: no Xvfb and xdotool; skipped")
        return SKIP
    root = tempfile.mkdtemp(prefix="ls-full-screen-")
    faults, tried = [], []
    try:
        setups = [("bare X server", None)] + [(m[0], m) for m in MANAGERS if shutil.which(m[0])]
        for label, manager in setups:
            x, display = start_x()
            if not x:
                print("full screen: Xvfb would not start; skipped")
                return SKIP
            wm = None
            try:
                if manager:
                    wm = subprocess.Popen(manager, env=dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home")),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    time.sleep(2)
                faults += trial(game, root, display, label.replace(" ", "-"))
                tried.append(label)
            finally:
                if wm:
                    wm.kill()
                    wm.wait()
                x.kill()
                x.wait()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for f in faults:
        print("full screen: " + f)
    print("full screen: tried under %s; %s" % (", ".join(tried), "all well" if not faults else "%d faults" % len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
