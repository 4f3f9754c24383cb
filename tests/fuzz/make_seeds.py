#!/usr/bin/env python3
"""Writes the graphics fuzzer's seed inputs into tests/fuzz/corpus.

Each seed is a short program in the harness's input format (tests/fuzz/graphics_fuzz.cpp):
one byte of run options, two bytes for the first InitGraph, then calls. The seeds only give the
fuzzer a start in each mode with every kind of call; it finds the rest itself.

Files of the corpus named found_* are inputs the fuzzer found faults with, kept as they came so
that every run tries them again; this script leaves them alone.
"""
import os

CALLS = {"init": 0, "close": 1, "viewport": 2, "clear": 3, "setting": 4, "pixel": 6,
         "line": 7, "rect": 8, "bar": 9, "ellipse": 10, "text": 12, "get": 13, "put": 15,
         "release": 16, "console": 17}


def coord(v):
    """A coordinate near the screen (-80 .. 719), in the harness's 'near a screen' form."""
    v += 80
    return [1, v & 0xFF, v >> 8]


def edge(i):
    """Entry i of the harness's table of edge values."""
    return [i << 2]


def raw_text(data):
    """Text characters given as raw bytes."""
    out = []
    for c in data:
        out += [0, c]
    return out


def seed(options, *calls):
    out = [options, 0, 0]
    for name, args in calls:
        out.append(CALLS[name])
        out.extend(args)
    return bytes(out)


def xy(*vs):
    out = []
    for v in vs:
        out += coord(v)
    return out


SEEDS = {
    "vga_shapes": seed(
        0x00,
        ("setting", [0, 7]),                          # SetColor(14)
        ("bar", xy(10, 10, 100, 60)),
        ("line", xy(0, 0, 639, 479)),
        ("setting", [4, 0, 0, 2]),                     # thick lines
        ("rect", xy(20, 20, 200, 120)),
        ("ellipse", [0] + xy(320, 240, 100)),          # Circle
        ("ellipse", [1] + xy(320, 240, 0, 90, 150, 60)),
        ("ellipse", [2] + xy(100, 300, 60, 30)),       # FillEllipse
        ("text", [1, 1, 3, 0, 1, 1, 1, 10] + [1, 7] * 10 + xy(50, 400)),   # Triplex 4, centred
    ),
    "vga_images": seed(
        0x04,                                          # traced
        ("bar", xy(10, 10, 40, 30)),
        ("get", xy(5, 5, 50, 35) + [0]),               # into a heap block
        ("put", [1, 1, 0, 1]),                         # xor, back where it was taken
        ("get", xy(0, 0, 77, 9) + [3]),                # into our memory
        ("put", [0, 1, 1, 0] + xy(300, 200)),
        ("put", [0, 1, 0, 1]),
        ("release", [0]),
    ),
    "vga_wrapped": seed(
        0x00,
        ("ellipse", [0] + xy(320, 240, 200)),
        ("get", xy(0, 0, 639, 479) + [0]),             # the size wraps past 16 bits
        ("clear", []),
        ("put", [0, 1, 0, 1]),
        ("get", edge(0) + edge(0) + edge(1) + edge(1) + [2, 3]),
        ("put", [1, 1, 1, 0] + xy(0, 0)),
    ),
    "ega_viewport": seed(
        0x01,
        ("viewport", [1, 100, 0, 50, 0, 200, 0, 150, 0, 1]),
        ("bar", xy(-20, -20, 700, 700)),
        ("line", edge(0) + edge(0) + edge(1) + edge(1)),
        ("text", [0, 0, 8] + raw_text(b"A\xe9\x7f\x00\xff Ab") + xy(0, 0)),
        ("viewport", [0] + edge(5) + edge(5) + edge(6) + edge(6) + [0]),
        ("clear", []),
    ),
    "cga_mixed": seed(
        0x02,
        ("setting", [3, 0, 2]),                        # SetFillStyle(1, 2)
        ("bar", xy(0, 0, 319, 199)),
        ("ellipse", [1] + xy(160, 100, 270, 90, 80, 80)),
        ("get", xy(100, 50, 220, 150) + [1]),          # heap block with a canary
        ("put", [1, 1, 0, 1]),
        ("pixel", xy(5, 5) + [3]),
        ("console", [0, 2]),
        ("close", [0]),
        ("init", [7, 0]),
    ),
    "thick_arc_huge": seed(                            # a thick arc of the largest radii
        0x00,
        ("setting", [4, 0, 0, 2]),
        ("ellipse", [1] + xy(320, 240, 0, 45) + edge(1) + edge(1)),
    ),
    "heap_limit": seed(
        0x10,                                          # 70000-byte heap
        ("get", xy(0, 0, 300, 200) + [0]),
        ("get", xy(0, 0, 300, 200) + [0]),
        ("get", xy(0, 0, 300, 200) + [0]),
    ),
}

if __name__ == "__main__":
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(here, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)
