#!/usr/bin/env python3
"""Serves the built web edition on 127.0.0.1 the way a real host should (scripts/play-web.sh).

    serve.py --directory build-web/web --port 8017

- A file stored beside itself compressed (NAME.br, NAME.gz: host/web/pack_site.py writes them)
  is sent as it is, with Content-Encoding, when the browser takes that encoding; every answer
  says Vary: Accept-Encoding.
- The types browsers check: application/wasm (so the wasm compiles while it streams),
  application/manifest+json, text/javascript.
- Files whose names carry a hash of their bytes are kept by the browser for a year; index.html,
  sw.js and the manifests are asked for afresh each time (no-cache).
- Every answer makes the page cross-origin isolated (Cross-Origin-Opener-Policy: same-origin,
  Cross-Origin-Embedder-Policy: require-corp), so it may share memory with workers and run the
  threaded engine; `--no-isolation` leaves the headers out (the page then runs on one thread).
"""
import argparse
import http.server
import os
import re

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
         ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".svg": "image/svg+xml", ".pack": "application/octet-stream"}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = path, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + ext):
                sent, encoding = path + ext, enc
                break
        f = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        immutable = HASHED.search(os.path.basename(path))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        if self.server.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.end_headers()
        return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--directory", required=True)
    ap.add_argument("--port", type=int, default=8017)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--no-isolation", action="store_true", help="no cross-origin isolation headers: one thread")
    a = ap.parse_args()
    handler = lambda *args, **kw: Handler(*args, directory=a.directory, **kw)  # noqa: E731
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        server.isolated = not a.no_isolation
        server.serve_forever()


if __name__ == "__main__":
    main()
