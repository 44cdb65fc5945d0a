#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 as a web host should: the brotli or gzip copy of
a file when the browser takes it (Content-Encoding, Vary), the right types, the hashed files cached
for good, the page, its manifest and its service worker always asked for anew.

usage: serve_web.py FOLDER [PORT]   (PORT 0 picks a free one; the first line printed names it)
"""
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json"}
# Files named after their content never change under that name.
IMMUTABLE = (".wasm", ".data", ".js")


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."

    def log_message(self, *args):  # quiet: the page's own console says what matters
        pass

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def serve(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path.lstrip("/"))
        if name.startswith("..") or os.path.isabs(name):
            self.send_error(404)
            return
        file = os.path.join(self.folder, name)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        ext = os.path.splitext(file)[1]
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(file + suffix):
                encoding, file = enc, file + suffix
                break
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        hashed = ext in IMMUTABLE and os.path.basename(name).count(".") >= 2
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if hashed else "no-cache")
        self.end_headers()
        if not head:
            self.wfile.write(body)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    Handler.folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
