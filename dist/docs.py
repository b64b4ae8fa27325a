#!/usr/bin/env python3
"""Writes the documents the installed game carries, the same on every build of the same source.

  docs.py man PROGRAM CHANGELOG OUT.6.gz   the manual page, from PROGRAM --help
  docs.py gzip IN OUT.gz                   a file compressed for /usr/share/doc

The manual page's date is the newest release's in the changelog, and the compressed files hold
no time stamp or file name, so the package comes out byte for byte the same.
"""
import email.utils
import gzip
import re
import subprocess
import sys

NAME = "lanesplitter"
SUMMARY = "3D motorbike traffic racer"

FILES = r""".TP
.I ../share/games/lanesplitter
the game data, found from the program's own folder
.TP
.I $XDG_CONFIG_HOME/lanesplitter/settings.json
the player's settings (default \fI~/.config/lanesplitter/settings.json\fR)
.TP
.I $XDG_DATA_HOME/lanesplitter/settings.db
the saved progress (default \fI~/.local/share/lanesplitter/settings.db\fR)
.TP
.I $XDG_DATA_HOME/lanesplitter/replays/
the last and the best run of each environment and mode
"""


def roff(text):
    """Plain help text as roff: backslashes and hyphens escaped, no line starting a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def option_head(spec):
    """'--scene NAME|INDEX' as bold option and italic argument."""
    words = spec.split(" ", 1)
    head = "\\fB" + roff(words[0]) + "\\fR"
    if len(words) > 1:
        head += " \\fI" + roff(words[1]) + "\\fR"
    return head


def manual(help_text, date):
    lines = help_text.rstrip("\n").split("\n")
    usage = lines[0].replace("usage: ", "")
    out = [
        f'.TH {NAME.upper()} 6 "{date}" "{NAME}" "Games"',
        ".SH NAME",
        f"{NAME} \\- {SUMMARY}",
        ".SH SYNOPSIS",
        "\\fB" + NAME + "\\fR " + roff(usage[len(NAME):].strip()),
        ".SH DESCRIPTION",
    ]
    k = 1
    paragraph = []
    while k < len(lines) and not (lines[k] and not lines[k].startswith(" ") and k + 1 < len(lines) and lines[k + 1].startswith("  --")):
        if lines[k].strip():
            paragraph.append(lines[k].strip())
        k += 1
    out.append(roff(" ".join(paragraph)))
    out.append("Every option that takes a value also takes it after an equals sign: \\fB\\-\\-seed=5\\fR.")
    out.append(".SH OPTIONS")
    for line in lines[k:]:
        if not line.strip():
            continue
        if not line.startswith(" "):
            if line.startswith("Exit codes"):
                out.append(".SH EXIT STATUS")
                out.append(roff(line.split(":", 1)[1].strip()))
            else:
                out.append(".SS " + roff(line.strip()))
            continue
        m = re.match(r"^  (-\S+(?: [A-Z][A-Z.|]*)*)(?:\s{2,}(.*))?$", line)
        if m:
            out.append(".TP")
            out.append(option_head(m.group(1)))
            if m.group(2):
                out.append(roff(m.group(2)))
        else:
            out.append(roff(line.strip()))
    out.append(".SH FILES")
    out.append(FILES.rstrip("\n"))
    out.append(".SH SEE ALSO")
    out.append("The game's README, in the source tree.")
    return "\n".join(out) + "\n"


def release_date(changelog):
    with open(changelog, encoding="utf-8") as f:
        for line in f:
            if line.startswith(" -- "):
                stamp = email.utils.parsedate_to_datetime(line.split("  ", 1)[1].strip())
                return stamp.strftime("%Y-%m-%d")
    sys.exit(f"{changelog}: no release line")


def write_gzip(data, path):
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write(data)


def main(argv):
    if len(argv) == 5 and argv[1] == "man":
        help_text = subprocess.run([argv[2], "--help"], check=True, capture_output=True, text=True).stdout
        write_gzip(manual(help_text, release_date(argv[3])).encode("utf-8"), argv[4])
    elif len(argv) == 4 and argv[1] == "gzip":
        with open(argv[2], "rb") as f:
            write_gzip(f.read(), argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
