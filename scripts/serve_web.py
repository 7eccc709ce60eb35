"""Serves a folder on 127.0.0.1 as a static host would, sending a browser the file's
precompressed copy (FILE.br or FILE.gz beside it) with its Content-Encoding when the
request accepts that encoding, and the file itself otherwise.

Use: python3 scripts/serve_web.py FOLDER PORT, or --check PORT to learn only whether the
port can be had. A port that cannot gets one line and status 1.
"""
import functools
import http.server
import os
import sys

# Best first: brotli is the smaller where the browser takes it.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows ("gzip, br;q=0" allows gzip only)."""
    allowed = set()
    for item in header.split(","):
        name, *parameters = [part.strip() for part in item.split(";")]
        quality = next((part[2:] for part in parameters if part.startswith("q=")), "1")
        try:
            if name and float(quality) > 0:
                allowed.add(name.lower())
        except ValueError:
            pass  # a quality that is no number allows nothing
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm",
                      ".data": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            allowed = accepted_encodings(self.headers.get("Accept-Encoding", ""))
            for encoding, suffix in ENCODINGS:
                if encoding in allowed and os.path.isfile(path + suffix):
                    return self.send_compressed(path, encoding, path + suffix)
        return super().send_head()

    def send_compressed(self, path, encoding, compressed):
        file = open(compressed, "rb")
        size = os.fstat(file.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(os.path.getmtime(path)))
        self.end_headers()
        return file


def bind(port, folder):
    handler = functools.partial(Handler, directory=folder)
    try:
        return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"serve-web: port {port} on 127.0.0.1: {error.strerror} (choose another with WEB_PORT=N)")


def main():
    if sys.argv[1] == "--check":
        bind(int(sys.argv[2]), None).server_close()
        return
    folder, port = sys.argv[1], int(sys.argv[2])
    with bind(port, folder) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
