#!/usr/bin/env python3
"""File-access audit: the game, run under strace, writes only in its own folders.

Plays an autoplay ride that saves and records (headless), then, when an X server can be started
(Xvfb and xdotool), opens the game in a window and changes a setting on the settings screen. Every
path a write went to (a file opened for writing or made, renamed, linked, removed, a folder made)
must lie in the saves, config or replays folder, or the temporary folder; the GL driver's own
shader cache (Mesa's, which it keeps under the user's cache folder) is the one write of another's
that is let pass. The windowed run uses the game's default folders under XDG_CONFIG_HOME and
XDG_DATA_HOME. Exit 77 (skipped) where strace is missing or may not trace.

    file_access.py GAME_BINARY
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
WRITE_CALLS = {"mkdir", "mkdirat", "rename", "renameat", "renameat2", "link", "linkat", "symlink", "symlinkat",
               "unlink", "unlinkat", "rmdir", "truncate", "creat", "chmod", "fchmodat", "chown", "fchownat",
               "lchown", "utimensat", "mknod", "mknodat"}
OPEN_CALLS = {"open", "openat", "openat2"}
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
# A call line: [pid] name(args) = result; strace -y writes descriptors as N</path>.
LINE = re.compile(r'^(?:\[pid\s+\d+\]\s+)?(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)')
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
DIRFD = re.compile(r'^(-?\d+|AT_FDCWD)(?:<([^>]*)>)?')


def unescape(s):
    return s.encode("latin-1", "backslashreplace").decode("unicode_escape").encode("latin-1").decode("utf-8", "replace")


def written_paths(trace, cwd):
    """(call, path) of every successful call that wrote somewhere."""
    out = []
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line.strip())
            if not m or int(m.group(3)) < 0:
                continue
            call, args = m.group(1), m.group(2)
            if call in OPEN_CALLS:
                if not any(flag in args for flag in WRITE_FLAGS):
                    continue
            elif call not in WRITE_CALLS:
                continue
            names = [unescape(q) for q in QUOTED.findall(args)]
            if not names:
                continue
            base = cwd
            d = DIRFD.match(args)
            if call.endswith("at") or call in ("openat2", "renameat2", "utimensat"):
                if d and d.group(2):
                    base = d.group(2)
            for name in names[:2] if call.startswith(("rename", "link", "symlink")) else names[:1]:
                if call.startswith("symlink") and name == names[0]:
                    continue  # a link's target text is no write
                out.append((call, os.path.normpath(os.path.join(base, name))))
    return out


def inside(path, folders):
    real = os.path.realpath(path)
    return any(real == f or real.startswith(f + os.sep) for f in folders)


def traced(cmd, trace, env, cwd, timeout):
    return subprocess.Popen(["strace", "-f", "-y", "-qq", "-s", "4096", "-e", "trace=%file", "-o", trace] + cmd,
                            env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def start_x(root):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        return None, None
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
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
        return None, None
    return x, ":" + number.decode().strip()


def xdo(display, *args):
    return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=20).stdout.strip()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    if not shutil.which("strace"):
        print("file-access audit: strace is not installed; skipped")
        return SKIP
    if subprocess.run(["strace", "-qq", "-e", "trace=none", "true"], capture_output=True).returncode != 0:
        print("file-access audit: this machine does not let strace trace; skipped")
        return SKIP
    root = os.path.realpath(tempfile.mkdtemp(prefix="ls-file-audit-"))
    try:
        folders = {k: os.path.join(root, k) for k in ("home", "config", "data", "replays", "tmp", "run")}
        for f in folders.values():
            os.makedirs(f)
        env = dict(os.environ, HOME=folders["home"], XDG_CONFIG_HOME=folders["config"], XDG_DATA_HOME=folders["data"],
                   TMPDIR=folders["tmp"], SDL_AUDIODRIVER="dummy")
        env.pop("XDG_CACHE_HOME", None)
        # The leak checker of a sanitizer build cannot run under strace (it would fail every exit);
        # leaks are the sanitizer suite's business, not this audit's.
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        env.pop("DISPLAY", None)
        saves = os.path.join(folders["data"], "saves.db")
        allowed = [folders[k] for k in ("config", "data", "replays", "tmp")]
        writes, runs = [], []

        # A ride that saves its coins and keeps its recording.
        trace = os.path.join(root, "ride.trace")
        p = traced([game, "--headless", "--autoplay", "--seconds", "20", "--env", "0", "--mode", "endless",
                    "--settings-db", saves, "--record", os.path.join(folders["replays"], "ride.lsr"),
                    "--replays-dir", folders["replays"]], trace, env, folders["run"], 300)
        _, err = p.communicate(timeout=300)
        if p.returncode != 0:
            print("file-access audit: the ride failed:", err.decode(errors="replace")[-2000:])
            return 1
        if not os.path.exists(os.path.join(folders["replays"], "ride.lsr")):
            print("file-access audit: the ride kept no recording")
            return 1
        writes += written_paths(trace, folders["run"])
        runs.append("ride")

        # The settings screen in a window: one change, saved to the settings file.
        x, display = start_x(root)
        if x:
            try:
                wenv = dict(env, DISPLAY=display)
                trace = os.path.join(root, "window.trace")
                p = traced([game, "--scene", "mainMenu"], trace, wenv, folders["run"], 120)
                window = ""
                for _ in range(120):
                    window = xdo(display, "search", "--name", "Lane Splitter").split("\n")[0]
                    if window:
                        break
                    time.sleep(0.5)
                settings = os.path.join(folders["config"], "lanesplitter", "settings.json")
                if window:
                    time.sleep(3)
                    xdo(display, "mousemove", "--window", window, "1059", "424", "click", "1")  # Settings
                    time.sleep(1.5)
                    for _ in range(40):
                        xdo(display, "mousemove", "--window", window, "589", "150", "click", "1")  # music +
                        time.sleep(0.5)
                        if os.path.exists(settings):
                            break
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
                if not os.path.exists(settings):
                    print("file-access audit: the settings change was not saved (window %r)" % window)
                    return 1
                writes += written_paths(trace, folders["run"])
                runs.append("settings screen")
            finally:
                x.kill()
                x.wait()
        else:
            print("file-access audit: no Xvfb and xdotool; the settings screen is not audited")

        def allowed_write(call, path):
            if path.startswith("/dev/"):
                return call in OPEN_CALLS  # opening a device (the GPU, /dev/null) writes no file
            return inside(path, allowed) or "/mesa_shader_cache" in path or path.startswith("/proc/self/")
        bad = sorted({(c, p) for c, p in writes if not allowed_write(c, p)})
        print("file-access audit: %s; %d writes, to %d paths" % (", ".join(runs), len(writes), len({p for _, p in writes})))
        if os.environ.get("LS_AUDIT_VERBOSE"):
            for call, path in sorted(set(writes)):
                print("  %s %s" % (call, path))
        for call, path in bad:
            print("  written outside the game's folders: %s %s" % (call, path))
        return 1 if bad else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
