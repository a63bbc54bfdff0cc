#!/usr/bin/env python3
"""Draws the window icon (a page with a link and a check mark) as 16-colour
PNGs of 32 x 32 and 16 x 16 pixels. Run from this directory to regenerate."""
import struct
import zlib

# The 16-colour palette (index -> RGB).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, NAVY, GREY, WHITE, RED, BLUE, TEAL = 13, 4, 8, 15, 9, 12, 6


def draw(size):
    s = size / 32.0
    px = [[TRANSPARENT] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, round(y0 * s)), min(size, round(y1 * s))):
            for x in range(max(0, round(x0 * s)), min(size, round(x1 * s))):
                px[y][x] = c

    def ring(cx, cy, r_out, r_in, c):
        for y in range(size):
            for x in range(size):
                d = ((x + 0.5) / s - cx) ** 2 + ((y + 0.5) / s - cy) ** 2
                if r_in ** 2 <= d <= r_out ** 2:
                    px[y][x] = c

    def line(x0, y0, x1, y1, width, c):
        steps = 200
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            rect(x - width / 2, y - width / 2, x + width / 2, y + width / 2, c)

    rect(4, 1, 25, 31, NAVY)    # page outline
    rect(5, 2, 24, 30, WHITE)   # page
    for y in (6, 10, 14):       # text rows
        rect(8, y, 21, y + 2, GREY)
    ring(12, 22, 5, 3, BLUE)    # two chain links
    ring(18, 22, 5, 3, TEAL)
    line(17, 13, 22, 19, 3.5, RED)  # check mark
    line(22, 19, 30, 6, 3.5, RED)
    return px


def png(px):
    size = len(px)
    raw = b"".join(
        b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2)) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", bytes([255] * TRANSPARENT + [0]))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


for n in (32, 16):
    with open(f"vestrel-{n}.png", "wb") as f:
        f.write(png(draw(n)))
