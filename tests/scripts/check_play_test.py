#!/usr/bin/env python3
"""scripts/check-play on reports and pictures made here, sound and faulty."""
import json
import pathlib
import random
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/check-play").resolve()


def png(width, height, pixel, filters=(0, 1, 2, 3, 4)):
    """An 8-bit RGB PNG whose rows take the five filter types in turn, so a
    reader that gets one of them wrong sees other colours."""
    raw = bytearray()
    previous = bytes(width * 3)
    for y in range(height):
        line = bytes(channel for x in range(width) for channel in pixel(x, y))
        kind = filters[y % len(filters)]
        raw.append(kind)
        for i, value in enumerate(line):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            guess = {0: 0, 1: left, 2: up, 3: (left + up) // 2,
                     4: paeth(left, up, corner)}[kind]
            raw.append((value - guess) & 0xFF)
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw)))
            + chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def colourful(x, y):
    return (x * 3 % 256, y * 5 % 256, (x * y) % 256)


def noise():
    rng = random.Random(7)
    return lambda x, y: (rng.randrange(256), rng.randrange(256), rng.randrange(256))


def report(**changes):
    value = {"frames": 2400, "gameSeconds": 20.0000010, "wallSeconds": 0.8,
             "prefs": {"Money": "100", "cashh": 0, "Level": 1}}
    value.update(changes)
    return json.dumps(value)


class CheckPlayTest(unittest.TestCase):
    def run_check(self, kind, content, *extra):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "out"
            path.write_bytes(content if isinstance(content, bytes) else content.encode())
            return subprocess.run([SCRIPT, kind, path, *extra], capture_output=True, text=True)

    def test_a_drawn_picture_passes_and_a_blank_small_or_damaged_one_fails(self):
        drawn = png(640, 360, colourful)
        cases = [
            ("drawn", drawn, 0, "screenshot: 640x360"),
            ("noise", png(640, 400, noise()), 0, "screenshot: 640x400"),
            ("one colour", png(640, 360, lambda x, y: (30, 30, 30)), 1, "only 1 colours"),
            ("mostly one colour", png(640, 360, lambda x, y: colourful(x, y) if y < 20 else (0, 0, 0)),
             1, "one colour covers"),
            ("too small", png(320, 200, noise()), 1, "smaller than 640x360"),
            ("cut short", drawn[: len(drawn) // 2], 1, "cut short or damaged"),
            ("not a PNG", b"GIF89a", 1, "not a PNG file"),
        ]
        for name, content, code, text in cases:
            with self.subTest(name):
                result = self.run_check("png", content)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(text, result.stdout + result.stderr)

    def test_a_report_of_the_asked_run_passes_and_a_wrong_one_fails(self):
        cases = [
            ("sound", report(), 0, "report: 2400 frames"),
            ("frames short", report(frames=2399), 1, "frames is 2399, expected 2400"),
            ("game time long", report(gameSeconds=21.0), 1, "gameSeconds is 21.0"),
            ("no wallet", report(prefs={"cashh": 0}), 1, "'Money' is missing"),
            ("no bundles", report(prefs={"Money": "100"}), 1, "'cashh' is missing"),
            ("wallet not a number", report(prefs={"Money": "lots", "cashh": 0}), 1, "not a whole amount"),
            ("not JSON", "frames: 2400", 1, "not a JSON report"),
        ]
        for name, content, code, text in cases:
            with self.subTest(name):
                result = self.run_check("report", content, "20")
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(text, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
