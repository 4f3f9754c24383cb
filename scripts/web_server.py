#!/usr/bin/env python3
"""A static web server for the page's folder that sends the compressed copies the build writes
beside each file (name.br, name.gz) to browsers that accept them, with the file's own type, and
tells browsers how long they may keep each file.

    python3 scripts/web_server.py [--bind HOST] [--directory DIR] [--idle-timeout S]
                                  [--header-timeout S] [--max-connections N] [PORT]

scripts/serve_web.sh builds the page and runs this. Any static server does for the page; this
one also saves the transfer and keeps a reload to one build (docs/web.md says how other servers
do the same). It serves nothing outside its folder (a symbolic link may point anywhere inside
it), answers single byte ranges, drops a client whose request head takes longer than the header
timeout, and answers 503 beyond its number of connections.
"""
import argparse
import datetime
import email.utils
import functools
import http.server
import io
import os
import re
import socket
import sys
import threading
import time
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


# A byte range as RFC 9110 writes one: "first-last", "first-" or "-suffix".
ONE_RANGE = re.compile(r"([0-9]+)-([0-9]*)|-([0-9]+)", re.ASCII)
UNSATISFIABLE = "unsatisfiable"


def byte_range(header, length):
    """What a Range header asks of a representation of `length` bytes: (start, stop) for one
    range it holds, UNSATISFIABLE when none of the ranges asked for starts inside it, or None to
    send it whole: no header, another unit, a malformed range, several ranges (HTTP lets a
    server answer those with the whole representation), or a suffix of an empty one."""
    if header is None:
        return None
    unit, equals, ranges = header.partition("=")
    if not equals or unit.strip().lower() != "bytes":
        return None
    asked = [text.strip() for text in ranges.split(",")]
    asked = [text for text in asked if text]
    spans = []
    for text in asked:
        m = ONE_RANGE.fullmatch(text)
        if not m:
            return None
        first, last, suffix = m.groups()
        if suffix is not None:
            if int(suffix) > 0:
                if length == 0:
                    return None
                spans.append((max(length - int(suffix), 0), length))
        else:
            if last and int(last) < int(first):
                return None
            if int(first) < length:
                spans.append((int(first), min(int(last) + 1, length) if last else length))
    if not asked:
        return None
    if not spans:
        return UNSATISFIABLE
    return spans[0] if len(asked) == 1 else None


class FileSlice:
    """The bytes start to stop of an open file, read as a file (what copyfile sends)."""

    def __init__(self, f, start, stop):
        f.seek(start)
        self.f, self.left = f, stop - start

    def read(self, n=-1):
        n = self.left if n is None or n < 0 else min(n, self.left)
        data = self.f.read(n)
        self.left -= len(data)
        return data

    def close(self):
        self.f.close()


class HeadReader(io.RawIOBase):
    """The connection's bytes for its handler's rfile, read with a deadline for a request's head:
    waiting for a request's first byte may take the idle timeout, but once it has come the whole
    head (request line and headers) must come within the header timeout, however the client
    spreads it. A per-read timeout would let a client that sends a byte now and then hold the
    connection for ever."""

    def __init__(self, handler):
        super().__init__()
        self.handler = handler

    def readable(self):
        return True

    def readinto(self, buffer):
        h = self.handler
        if h.head_deadline is None:
            h.connection.settimeout(h.timeout)
            n = h.connection.recv_into(buffer)
            if n and h.reading_head:
                h.head_deadline = time.monotonic() + h.header_timeout
            return n
        left = h.head_deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("the request's head took longer than the header timeout")
        h.connection.settimeout(left)
        return h.connection.recv_into(buffer)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }
    timeout = 30           # seconds a connection may wait silent for a request (--idle-timeout)
    header_timeout = 5     # seconds a request's head may take once begun (--header-timeout)
    cache_control = None   # of the file being answered
    vary = False           # whether it has compressed copies
    reading_head = False   # whether the request's head is being read
    head_deadline = None   # when it must have come, once its first byte has

    def setup(self):
        super().setup()
        self.rfile.close()   # the parent's reader, replaced by one that bounds a head in time
        self.rfile = io.BufferedReader(HeadReader(self))

    def handle_one_request(self):
        self.reading_head, self.head_deadline = True, None
        super().handle_one_request()

    def parse_request(self):
        try:
            return super().parse_request()
        finally:
            # The head is in: the answer is written with the idle timeout.
            self.reading_head, self.head_deadline = False, None
            self.connection.settimeout(self.timeout)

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

    def inside(self, path):
        """The real path of `path` (every symbolic link followed) if it lies in the served
        folder's real path, else None: a link may point anywhere inside the folder, nowhere
        out of it."""
        try:
            root = os.path.realpath(self.directory)
            real = os.path.realpath(path)
            return real if os.path.commonpath((root, real)) == root else None
        except (OSError, ValueError):
            return None

    def send_head(self):
        self.cache_control, self.vary = None, False
        # The path is the server's to judge, the query the page's: a NUL in the query is the
        # page's to refuse.
        target = self.path.split("?", 1)[0].split("#", 1)[0]
        if "\0" in urllib.parse.unquote(target):   # no file has one; open() would throw
            self.send_error(http.HTTPStatus.BAD_REQUEST, "NUL in the path")
            return None
        path = self.translate_path(self.path)
        real = self.inside(path)
        if real and os.path.isdir(real):
            # A folder without its slash would break the page's relative addresses: the parent
            # class sends the address with it; a folder without index.html is not listed.
            if not target.endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
            real = self.inside(path)
        if not real or path.endswith("/") or not os.path.isfile(real):
            self.send_error(http.HTTPStatus.NOT_FOUND, "No such file")
            return None
        return self.send_file(path, real)

    def list_directory(self, path):
        self.send_error(http.HTTPStatus.NOT_FOUND, "No such file")
        return None

    def not_modified(self, path):
        """Whether the request's If-Modified-Since covers the file (If-None-Match, which this
        server sends no tags for, overrides it, as in the parent class; a date without a zone
        is taken as UTC, as there)."""
        since = self.headers.get("If-Modified-Since")
        if not since or "If-None-Match" in self.headers:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if when.tzinfo is None:
            when = when.replace(tzinfo=datetime.timezone.utc)
        return int(os.path.getmtime(path)) <= when.timestamp()

    def requested_range(self, length, modified):
        """The Range of a GET (other methods have none) for a representation of `length` bytes
        last modified at `modified` (as Last-Modified says it), as byte_range reads it. An
        If-Range that is not that date (this server sends no entity tags) asks for it whole."""
        if self.command != "GET":
            return None
        if "If-Range" in self.headers:
            try:
                when = email.utils.parsedate_to_datetime(self.headers["If-Range"])
            except (TypeError, ValueError, IndexError, OverflowError):
                return None
            if when.tzinfo is None or when.timestamp() != modified:
                return None
        return byte_range(self.headers.get("Range"), length)

    def send_file(self, path, real):
        """Answers with the file asked for as `path`, found at `real`: its compressed copy if
        the browser takes one, the range asked of what is sent (of the copy when a copy is sent),
        or 304 when the browser's copy is as new."""
        self.cache_control = KEEP_VERSIONED if VERSIONED.fullmatch(os.path.basename(path)) \
            else REVALIDATE
        copies = {}
        for encoding, suffix in ENCODINGS:
            copy = self.inside(real + suffix)
            if copy and os.path.isfile(copy):
                copies[encoding] = copy
        self.vary = bool(copies)
        allowed = accepted(self.headers.get("Accept-Encoding"))
        source, encoding = real, None
        for name, _ in ENCODINGS:
            if name in allowed and name in copies:
                source, encoding = copies[name], name
                break
        if self.not_modified(real):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.end_headers()
            return None
        try:
            f = open(source, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND, "No such file")
            return None
        try:
            size = os.fstat(f.fileno()).st_size
            modified = int(os.path.getmtime(real))
            span = self.requested_range(size, modified)
            if span == UNSATISFIABLE:
                f.close()
                self.send_response(http.HTTPStatus.REQUESTED_RANGE_NOT_SATISFIABLE)
                self.send_header("Content-Range", f"bytes */{size}")
                self.send_header("Content-Length", "0")
                self.send_header("Accept-Ranges", "bytes")
                self.end_headers()
                return None
            self.send_response(http.HTTPStatus.PARTIAL_CONTENT if span else http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if span:
                start, stop = span
                self.send_header("Content-Range", f"bytes {start}-{stop - 1}/{size}")
                self.send_header("Content-Length", str(stop - start))
            else:
                self.send_header("Content-Length", str(size))
            self.send_header("Last-Modified", self.date_time_string(modified))
            self.send_header("Accept-Ranges", "bytes")
            self.end_headers()
            return FileSlice(f, *span) if span else f
        except BaseException:
            f.close()
            raise


# What a client beyond the server's number of connections is told before its connection closes.
BUSY = (b"HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n"
        b"Connection: close\r\n\r\n")


class Server(http.server.ThreadingHTTPServer):
    """One thread a connection, up to max_connections at once; a connection beyond them gets
    503 at once rather than a thread. The listen queue is as long as the system allows, so a
    burst of connections waits for accept() rather than for the client's retry of its SYN."""
    request_queue_size = socket.SOMAXCONN

    def __init__(self, address, handler, max_connections):
        self.slots = threading.BoundedSemaphore(max_connections)
        super().__init__(address, handler)

    def verify_request(self, request, client_address):
        if self.slots.acquire(blocking=False):
            return True
        sys.stderr.write(f"{client_address[0]} - - refused: all connections busy (503)\n")
        try:
            request.setblocking(False)
            request.send(BUSY)
            request.recv(65536)   # what the client sent already, lest the close reset the 503
        except OSError:
            pass
        return False

    def process_request(self, request, client_address):
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()   # no thread started to give it back
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


def positive(kind):
    def parse(text):
        value = kind(text)
        if not 0 < value < float("inf"):
            raise argparse.ArgumentTypeError(f"{text} is not a number above 0")
        return value
    return parse


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default=os.getcwd())
    parser.add_argument("--idle-timeout", type=positive(float), default=Handler.timeout,
                        help="seconds a connection may stay silent before it is closed")
    parser.add_argument("--header-timeout", type=positive(float), default=Handler.header_timeout,
                        help="seconds a request's head (request line and headers) may take "
                             "once its first byte has come")
    parser.add_argument("--max-connections", type=positive(int), default=256,
                        help="connections served at once; beyond them a client gets 503")
    parser.add_argument("port", type=int, nargs="?", default=8000)
    args = parser.parse_args()
    Handler.timeout = args.idle_timeout
    Handler.header_timeout = args.header_timeout
    handler = functools.partial(Handler, directory=args.directory)
    with Server((args.bind, args.port), handler, args.max_connections) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
