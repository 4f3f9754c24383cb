#!/usr/bin/env python3
"""A static web server for the page's folder that sends the compressed copies the build writes
beside each file (name.br, name.gz) to browsers that accept them, with the file's own type, and
tells browsers how long they may keep each file.

    python3 scripts/web_server.py [--bind HOST] [--directory DIR] [--idle-timeout S] [PORT]

scripts/serve_web.sh builds the page and runs this. Any static server does for the page; this
one also saves the transfer and keeps a reload to one build (docs/web.md says how other servers
do the same).
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import urllib.parse

# Encodings in the order they are preferred, with the suffix of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))

# The script and the program are named by their contents' hash, so a name never changes
# meaning: browsers may keep them a year without asking. Everything else (the page, the service
# worker, the manifest, the icons) keeps its name from build to build and is revalidated at
# each use, so a reload gets the page of the latest build, which names its own script and
# program.
VERSIONED = re.compile(r"rotavex-[0-9a-f]{16}\.(js|wasm)")
KEEP_VERSIONED = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"

# A weight as HTTP writes it: 0 to 1 with at most three decimals.
QVALUE = re.compile(r"(0(\.[0-9]{0,3})?|1(\.0{0,3})?)")


def accepted(header):
    """The encodings an Accept-Encoding header allows: named with a weight above 0, or covered
    by a "*" above 0 and not named. Names and parameters go in any case; a malformed weight
    refuses its encoding."""
    weights = {}
    for part in (header or "").split(","):
        name, *params = (p.strip() for p in part.split(";"))
        if not name:
            continue
        q = 1.0
        for param in params:
            key, _, value = param.partition("=")
            if key.strip().lower() == "q":
                value = value.strip()
                q = float(value) if QVALUE.fullmatch(value) else 0.0
        weights[name.lower()] = q
    named = {name for name, q in weights.items() if q > 0}
    if weights.get("*", 0) > 0:
        named |= {name for name, _ in ENCODINGS if name not in weights}
    return named


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }
    timeout = 30           # seconds a connection may stay silent (--idle-timeout)
    cache_control = None   # of the file being answered
    vary = False           # whether it has compressed copies

    def guess_type(self, path):
        # A compressed copy asked for by its own name is sent as the file it is, not as what it
        # holds (it has no Content-Encoding then).
        if path.endswith(".gz"):
            return "application/gzip"
        if path.endswith(".br"):
            return "application/octet-stream"
        return super().guess_type(path)

    def end_headers(self):
        if self.cache_control:
            self.send_header("Cache-Control", self.cache_control)
        if self.vary:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        self.cache_control, self.vary = None, False
        if "\0" in urllib.parse.unquote(self.path):   # no file has one; open() would throw
            self.send_error(http.HTTPStatus.BAD_REQUEST, "NUL in the path")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            # A folder without its slash would break the page's relative addresses: the parent
            # class sends the address with it; a folder without index.html is not listed.
            if not self.path.split("?", 1)[0].endswith("/") or \
               not os.path.isfile(os.path.join(path, "index.html")):
                return super().send_head()
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            self.cache_control = KEEP_VERSIONED if VERSIONED.fullmatch(os.path.basename(path)) \
                else REVALIDATE
            self.vary = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
            allowed = accepted(self.headers.get("Accept-Encoding"))
            for encoding, suffix in ENCODINGS:
                if encoding in allowed and os.path.isfile(path + suffix):
                    return self.send_compressed(path, path + suffix, encoding)
        return super().send_head()

    def list_directory(self, path):
        self.send_error(http.HTTPStatus.NOT_FOUND, "No such file")
        return None

    def not_modified(self, path):
        """Whether the request's If-Modified-Since covers the file (If-None-Match, which this
        server sends no tags for, overrides it, as in the parent class)."""
        since = self.headers.get("If-Modified-Since")
        if not since or "If-None-Match" in self.headers:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return when.tzinfo is not None and int(os.path.getmtime(path)) <= when.timestamp()

    def send_compressed(self, original, copy, encoding):
        if self.not_modified(original):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.end_headers()
            return None
        f = open(copy, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(original))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(original))))
        self.end_headers()
        return f


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default=os.getcwd())
    parser.add_argument("--idle-timeout", type=float, default=Handler.timeout,
                        help="seconds a connection may stay silent before it is closed")
    parser.add_argument("port", type=int, nargs="?", default=8000)
    args = parser.parse_args()
    Handler.timeout = args.idle_timeout
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
