#!/usr/bin/env python3
"""Serves the browser build (build/web) on a local port, with the types browsers insist on for
WebAssembly and the manifest. make web-serve starts it; the tests start it on a free port."""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A page that changes with every build: the service worker decides what is kept.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--dir", default="build/web")
    p.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    p.add_argument("--bind", default="0.0.0.0")
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer((a.bind, a.port), functools.partial(Handler, directory=a.dir))
    server.verbose = not a.quiet
    port = server.server_address[1]
    print(f"serving {a.dir} on port {port}", flush=True)
    if not a.quiet:
        try:
            host = socket.gethostbyname(socket.gethostname())
        except OSError:
            host = "this machine's address"
        print(f"  on this machine: http://localhost:{port}/", flush=True)
        print(f"  a phone on the same network: http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
