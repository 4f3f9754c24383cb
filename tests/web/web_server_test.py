#!/usr/bin/env python3
"""scripts/web_server.py over its own sockets, against a folder made here: what it serves and
refuses (the query is the page's, nothing out of the folder), byte ranges, the timeouts that
keep slow clients from holding it, and its connections: a burst all accepted, a cap answered
with 503 that frees up once slow clients are dropped. Needs Python's standard library only.

    python3 tests/web/web_server_test.py -v
"""
import email.utils
import http.client
import os
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "web_server.py")

# The served folder's files: distinct bytes, so a wrong slice cannot pass for the right one.
A_TXT = bytes(range(100))
PAGE_JS = b"// the page's script\n" + bytes(range(32, 127)) * 2
PAGE_JS_GZ = bytes(range(200, 250))    # shorter than PAGE_JS: the sizes cannot be confused
INDEX = b"<!doctype html><title>the page</title>\n"
SECRET = b"outside the served folder\n"


def make_folder(top):
    """top/root, the served folder, and top/outside, which must never be served, with links
    from the one into the other and within the first."""
    root, outside = os.path.join(top, "root"), os.path.join(top, "outside")
    os.makedirs(os.path.join(root, "sub"))
    os.makedirs(outside)
    files = {
        "root/a.txt": A_TXT, "root/index.html": INDEX, "root/sub/index.html": INDEX,
        "root/page.js": PAGE_JS, "root/page.js.gz": PAGE_JS_GZ, "root/b.js": PAGE_JS,
        "outside/secret.txt": SECRET, "outside/b.js.gz": SECRET,
    }
    for name, data in files.items():
        with open(os.path.join(top, name), "wb") as f:
            f.write(data)
    links = {
        "root/leak.txt": "../outside/secret.txt",   # a file out of the folder
        "root/away": "../outside",                  # a folder out of it
        "root/b.js.gz": "../outside/b.js.gz",       # a compressed copy out of it
        "root/in.txt": "a.txt",                     # a file inside
        "root/sub/up.txt": "../a.txt",              # inside, by way of ..
        "root/insub": "sub",                        # a folder inside
    }
    for name, target in links.items():
        os.symlink(target, os.path.join(top, name))
    return root


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Served:
    """The server on a free port of 127.0.0.1 with the given options, until stop()."""

    def __init__(self, root, *options):
        self.port = free_port()
        self.proc = subprocess.Popen(
            [sys.executable, SERVER, "--directory", root, *options, str(self.port)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        raise RuntimeError("scripts/web_server.py did not answer")

    def get(self, path, headers=None, method="GET"):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            conn.request(method, path, headers=headers or {})
            r = conn.getresponse()
            return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
        finally:
            conn.close()

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=5)

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Folder(unittest.TestCase):
    """A server started once for the class, with a header timeout of 1 s and an idle timeout of
    3 s, so each timeout is seen apart and quickly."""

    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.TemporaryDirectory(prefix="rotavex-served-")
        cls.root = make_folder(cls.top.name)
        cls.server = Served(cls.root, "--header-timeout", "1", "--idle-timeout", "3")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.top.cleanup()


class WhatIsServed(Folder):
    def test_paths(self):
        gzip = {"Accept-Encoding": "gzip"}
        # what, path, request headers, status, the body expected (None: not checked)
        rows = [
            ("a NUL in the query reaches the page", "/?keys=%00", {}, 200, INDEX),
            ("a NUL in the query of a file", "/a.txt?x=%00&y=1", {}, 200, A_TXT),
            ("a NUL in the path", "/a%00.txt", {}, 400, None),
            ("a NUL in the path before a query", "/%00?keys=1", {}, 400, None),
            ("a link to a file out of the folder", "/leak.txt", {}, 404, None),
            ("a file in a linked folder out of it", "/away/secret.txt", {}, 404, None),
            ("a linked folder out of it, no slash", "/away", {}, 404, None),
            ("a linked folder out of it, slash", "/away/", {}, 404, None),
            ("out by ..", "/../outside/secret.txt", {}, 404, None),
            ("out by an encoded ..", "/%2e%2e/outside/secret.txt", {}, 404, None),
            ("a link to a file inside", "/in.txt", {}, 200, A_TXT),
            ("a link inside by way of ..", "/sub/up.txt", {}, 200, A_TXT),
            ("a file in a linked folder inside", "/insub/index.html", {}, 200, INDEX),
            ("a linked folder inside, with its slash", "/insub/", {}, 200, INDEX),
            ("a copy linked out of the folder is no copy", "/b.js", gzip, 200, PAGE_JS),
            ("a copy inside is sent", "/page.js", gzip, 200, PAGE_JS_GZ),
        ]
        for what, path, headers, status, body in rows:
            with self.subTest(what, path=path):
                got, h, data = self.server.get(path, headers)
                self.assertEqual(got, status)
                self.assertNotIn(SECRET.strip(), data)
                if body is not None:
                    self.assertEqual(data, body)
                self.assertEqual(h.get("x-content-type-options"), "nosniff")
        # The copy out of the folder is not a copy: the file is sent as it is, without Vary.
        _, h, _ = self.server.get("/b.js", gzip)
        self.assertNotIn("content-encoding", h)
        self.assertNotIn("vary", h)

    def test_a_linked_folder_inside_without_its_slash_is_redirected(self):
        status, h, _ = self.server.get("/insub?x=1")
        self.assertEqual((status, h.get("location")), (301, "/insub/?x=1"))


class Ranges(Folder):
    def test_ranges(self):
        a_modified = email.utils.formatdate(int(os.path.getmtime(os.path.join(self.root, "a.txt"))),
                                            usegmt=True)
        earlier = "Sat, 01 Jan 2000 00:00:00 GMT"
        later = email.utils.formatdate(time.time() + 86400, usegmt=True)
        n, gz = len(A_TXT), len(PAGE_JS_GZ)
        # what, path, request headers, method, status, Content-Range, body, Content-Encoding
        rows = [
            ("none", "/a.txt", {}, "GET", 200, None, A_TXT, None),
            ("a middle", "/a.txt", {"Range": "bytes=10-19"}, "GET", 206, f"bytes 10-19/{n}",
             A_TXT[10:20], None),
            ("one byte, the unit in capitals", "/a.txt", {"Range": "BYTES=0-0"}, "GET", 206,
             f"bytes 0-0/{n}", A_TXT[:1], None),
            ("to the end", "/a.txt", {"Range": "bytes=90-"}, "GET", 206, f"bytes 90-99/{n}",
             A_TXT[90:], None),
            ("past the end", "/a.txt", {"Range": "bytes=95-1000"}, "GET", 206,
             f"bytes 95-99/{n}", A_TXT[95:], None),
            ("a suffix", "/a.txt", {"Range": "bytes=-5"}, "GET", 206, f"bytes 95-99/{n}",
             A_TXT[-5:], None),
            ("a suffix longer than the file", "/a.txt", {"Range": "bytes=-500"}, "GET", 206,
             f"bytes 0-99/{n}", A_TXT, None),
            ("from the end", "/a.txt", {"Range": "bytes=100-"}, "GET", 416, f"bytes */{n}",
             b"", None),
            ("an empty suffix", "/a.txt", {"Range": "bytes=-0"}, "GET", 416, f"bytes */{n}",
             b"", None),
            ("several, none inside", "/a.txt", {"Range": "bytes=200-300, 400-"}, "GET", 416,
             f"bytes */{n}", b"", None),
            ("several: the whole file", "/a.txt", {"Range": "bytes=0-1, 5-6"}, "GET", 200, None,
             A_TXT, None),
            ("last before first: ignored", "/a.txt", {"Range": "bytes=5-2"}, "GET", 200, None,
             A_TXT, None),
            ("not a number: ignored", "/a.txt", {"Range": "bytes=x-"}, "GET", 200, None, A_TXT,
             None),
            ("another unit: ignored", "/a.txt", {"Range": "items=0-1"}, "GET", 200, None, A_TXT,
             None),
            ("with HEAD: ignored", "/a.txt", {"Range": "bytes=0-1"}, "HEAD", 200, None, b"",
             None),
            ("If-Range the file's date", "/a.txt", {"Range": "bytes=1-2", "If-Range": a_modified},
             "GET", 206, f"bytes 1-2/{n}", A_TXT[1:3], None),
            ("If-Range another date: the whole file", "/a.txt",
             {"Range": "bytes=1-2", "If-Range": earlier}, "GET", 200, None, A_TXT, None),
            ("If-Range a tag (none is sent): the whole file", "/a.txt",
             {"Range": "bytes=1-2", "If-Range": '"abc"'}, "GET", 200, None, A_TXT, None),
            ("not modified comes before the range", "/a.txt",
             {"Range": "bytes=1-2", "If-Modified-Since": later}, "GET", 304, None, b"", None),
            ("of the compressed copy sent", "/page.js", {"Range": "bytes=2-5", "Accept-Encoding": "gzip"},
             "GET", 206, f"bytes 2-5/{gz}", PAGE_JS_GZ[2:6], "gzip"),
            ("past the copy, inside the file", "/page.js",
             {"Range": f"bytes={gz}-", "Accept-Encoding": "gzip"}, "GET", 416, f"bytes */{gz}",
             b"", None),
            ("of the file when no copy is taken", "/page.js", {"Range": f"bytes={gz}-"}, "GET",
             206, f"bytes {gz}-{len(PAGE_JS) - 1}/{len(PAGE_JS)}", PAGE_JS[gz:], None),
        ]
        for what, path, headers, method, status, content_range, body, encoding in rows:
            with self.subTest(what, headers=headers, method=method):
                got, h, data = self.server.get(path, headers, method)
                self.assertEqual(got, status)
                self.assertEqual(h.get("content-range"), content_range)
                self.assertEqual(data, body)
                self.assertEqual(h.get("content-encoding"), encoding)
                if status in (200, 206):
                    self.assertEqual(h.get("accept-ranges"), "bytes")
                    if method == "GET":
                        self.assertEqual(int(h["content-length"]), len(data))
                # Caching stays as it is: the file is revalidated, by its date.
                self.assertEqual(h.get("cache-control"), "no-cache")


def run_client(port, steps, result):
    """Connects, then sends each (delay, bytes) step after its delay, watching the connection
    meanwhile; records in `result` when the first byte went, the answer's first line, and when
    the server closed the connection (None if it never did within the steps and 6 s more)."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=5)
    result.update(connected=time.monotonic(), first_byte=None, answer=b"", closed=None)

    def watch(seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if not select.select([sock], [], [], left)[0]:
                continue
            try:
                data = sock.recv(4096)
            except OSError:
                data = b""
            if not data:
                result["closed"] = time.monotonic()
                return False
            result["answer"] += data
        return True

    try:
        for delay, data in steps:
            if not watch(delay):
                return
            try:
                sock.sendall(data)
            except OSError:
                result["closed"] = time.monotonic()
                return
            if result["first_byte"] is None:
                result["first_byte"] = time.monotonic()
        watch(6)
    finally:
        sock.close()


def trickle(data, every):
    return [(every, data[i:i + 1]) for i in range(len(data))]


HEAD = b"GET /a.txt HTTP/1.0\r\nHost: here\r\nAccept: */*\r\n\r\n"
HEADERS_EVERY_02 = [(0, b"GET /a.txt HTTP/1.0\r\n")] + \
    [(0.2, b"X-Line-%d: a whole line\r\n" % i) for i in range(40)]


class SlowClients(Folder):
    def test_slow_clients_are_dropped_while_others_are_served(self):
        # what, the client's steps, what the server does: ("dropped", from, at least, at most
        # seconds after it) or ("answered", status line)
        rows = [
            ("the request line a byte at a time", trickle(HEAD[:20], 0.1) * 3,
             ("dropped", "first_byte", 0.8, 2.4)),
            ("a header line every 0.2 s", HEADERS_EVERY_02, ("dropped", "first_byte", 0.8, 2.4)),
            ("silent: the idle timeout", [], ("dropped", "connected", 2.7, 5.0)),
            ("the head in pieces within the header timeout",
             [(0, HEAD[:10]), (0.25, HEAD[10:30]), (0.25, HEAD[30:])],
             ("answered", b"HTTP/1.0 200 ")),
            ("silent longer than the header timeout, then the head at once", [(1.6, HEAD)],
             ("answered", b"HTTP/1.0 200 ")),
        ]
        rows += [(f"one of many trickling clients ({i})", HEADERS_EVERY_02,
                  ("dropped", "first_byte", 0.8, 2.4)) for i in range(8)]
        results = [{} for _ in rows]
        threads = [threading.Thread(target=run_client, args=(self.server.port, steps, result))
                   for (_, steps, _), result in zip(rows, results)]
        for t in threads:
            t.start()
        try:
            # Meanwhile other clients are served, each at once.
            time.sleep(0.3)
            for i in range(5):
                with self.subTest("another client while they trickle", i=i):
                    t0 = time.monotonic()
                    status, _, body = self.server.get("/a.txt")
                    self.assertEqual((status, body), (200, A_TXT))
                    self.assertLess(time.monotonic() - t0, 0.9)
                time.sleep(0.2)
        finally:
            for t in threads:
                t.join(15)
        for (what, _, expected), result in zip(rows, results):
            with self.subTest(what):
                if expected[0] == "dropped":
                    _, since, least, most = expected
                    self.assertEqual(result["answer"], b"")
                    self.assertIsNotNone(result["closed"], "never closed")
                    held = result["closed"] - result[since]
                    self.assertGreaterEqual(held, least)
                    self.assertLessEqual(held, most)
                else:
                    self.assertTrue(result["answer"].startswith(expected[1]), result["answer"][:40])


class Connections(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.TemporaryDirectory(prefix="rotavex-served-")
        cls.root = make_folder(cls.top.name)

    @classmethod
    def tearDownClass(cls):
        cls.top.cleanup()

    def test_a_burst_of_connections_is_all_accepted(self):
        """With the server stopped, the system completes as many connections as the listen
        queue holds and drops the others' SYNs (their clients retry after a second): every one
        of the burst completes at once, and is answered once the server goes on."""
        try:
            with open("/proc/sys/net/core/somaxconn") as f:
                system_cap = int(f.read())
        except (OSError, ValueError):
            system_cap = 4096
        count = min(150, system_cap)
        server = Served(self.root)
        socks = []
        try:
            os.kill(server.proc.pid, signal.SIGSTOP)
            try:
                for _ in range(count):
                    s = socket.socket()
                    s.setblocking(False)
                    s.connect_ex(("127.0.0.1", server.port))
                    socks.append(s)
                pending, deadline = set(socks), time.monotonic() + 0.5
                while pending and (left := deadline - time.monotonic()) > 0:
                    pending -= set(select.select([], list(pending), [], left)[1])
                completed = [s for s in socks if s not in pending and
                             s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0]
                self.assertEqual(len(completed), count)
            finally:
                os.kill(server.proc.pid, signal.SIGCONT)
            for i, s in enumerate(socks):
                s.setblocking(True)
                s.settimeout(5)
                s.sendall(b"GET /a.txt HTTP/1.0\r\n\r\n")
            for i, s in enumerate(socks):
                with self.subTest(connection=i):
                    answer = b""
                    while chunk := s.recv(65536):
                        answer += chunk
                    self.assertTrue(answer.startswith(b"HTTP/1.0 200 "), answer[:40])
                    self.assertTrue(answer.endswith(A_TXT))
        finally:
            for s in socks:
                s.close()
            server.stop()

    def test_beyond_the_cap_503_until_slow_clients_are_dropped(self):
        server = Served(self.root, "--max-connections", "3", "--header-timeout", "2",
                        "--idle-timeout", "3")
        holders = []
        try:
            # Three clients begin a request and go no further: each holds a slot until the
            # header timeout drops it. They are connected and the fourth right after them from
            # this thread, so the server takes them in that order however loaded the machine
            # is. A holder answered at once found a slot still held by an earlier connection
            # (the server's start-up probe): then all of them go and the round is tried again.
            time.sleep(0.3)
            for attempt in range(20):
                holders = [socket.create_connection(("127.0.0.1", server.port), timeout=15)
                           for _ in range(3)]
                for s in holders:
                    s.sendall(b"GET /a.txt HTTP/1.0\r\n")
                # All three slots are held: one more is told so at once, and closed.
                with server.connect() as s:
                    answer = b""
                    while chunk := s.recv(4096):
                        answer += chunk
                if not select.select(holders, [], [], 0)[0]:
                    break
                for s in holders:
                    s.close()
                holders = []
                time.sleep(0.1)
            self.assertTrue(holders, "a slot stayed held by a connection that had gone")
            self.assertTrue(answer.startswith(b"HTTP/1.1 503 "), answer)
            self.assertIn(b"Retry-After: 1\r\n", answer)
            # The holders are dropped by the header timeout without an answer.
            for i, s in enumerate(holders):
                with self.subTest("dropped", holder=i):
                    self.assertEqual(s.recv(4096), b"")
            # Dropped, they gave their slots back: more requests than slots, one after another,
            # are all served. (A slot comes back just after its connection closes: a request
            # that races it may get 503 and try again; a slot never given back would stay lost.)
            for i in range(6):
                with self.subTest("one after another", i=i):
                    for _ in range(20):
                        status = server.get("/a.txt")[0]
                        if status != 503:
                            break
                        time.sleep(0.05)
                    self.assertEqual(status, 200)
        finally:
            for s in holders:
                s.close()
            server.stop()


if __name__ == "__main__":
    unittest.main()
