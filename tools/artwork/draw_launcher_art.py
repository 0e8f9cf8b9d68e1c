#!/usr/bin/env python3
"""Draws the launcher's window icon and background picture from plain shapes.

    tools/artwork/draw_launcher_art.py assets/

Writes launcher_icon.png (256 x 256) and launcher_background.png (1280 x 625), 8-bit RGBA.
Only the standard library is used: a few shape rasterisers with 4x4 supersampled coverage and a
PNG writer over zlib.
"""
import math
import struct
import sys
import zlib
from pathlib import Path


class Canvas:
    def __init__(self, w, h, rgba=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(rgba) for _ in range(w * h)]

    def blend(self, x, y, rgba, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        p = self.px[y * self.w + x]
        a = rgba[3] / 255.0 * cover
        for i in range(3):
            p[i] = p[i] * (1 - a) + rgba[i] * a
        p[3] = min(255.0, p[3] + (255 - p[3]) * a)

    def shape(self, inside, box, rgba):
        """Fills the points where inside(x, y) holds, 16 samples per pixel, within box."""
        x0, y0, x1, y1 = (max(0, int(box[0])), max(0, int(box[1])),
                          min(self.w, int(math.ceil(box[2]))), min(self.h, int(math.ceil(box[3]))))
        offs = [(i + 0.5) / 4 for i in range(4)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                n = sum(1 for oy in offs for ox in offs if inside(x + ox, y + oy))
                if n:
                    self.blend(x, y, rgba, n / 16)

    def circle(self, cx, cy, r, rgba):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r + 1, cy + r + 1), rgba)

    def ring(self, cx, cy, r, width, rgba):
        lo, hi = (r - width / 2) ** 2, (r + width / 2) ** 2
        self.shape(lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi,
                   (cx - r - width, cy - r - width, cx + r + width + 1, cy + r + width + 1), rgba)

    def polygon(self, pts, rgba):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]

        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        self.shape(inside, (min(xs), min(ys), max(xs) + 1, max(ys) + 1), rgba)

    def line(self, a, b, width, rgba):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln * width / 2, dx / ln * width / 2
        self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], rgba)

    def png(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(int(round(max(0, min(255, c)))) for c in self.px[y * self.w + x])
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
        Path(path).write_bytes(data)


def ball(c, cx, cy, r):
    c.circle(cx, cy, r + r * 0.04, (20, 24, 32, 255))
    c.circle(cx, cy, r, (245, 245, 240, 255))
    # A central pentagon with five spokes to the rim and partial patches round it.
    penta = [(cx + r * 0.36 * math.sin(2 * math.pi * k / 5), cy - r * 0.36 * math.cos(2 * math.pi * k / 5))
             for k in range(5)]
    c.polygon(penta, (25, 28, 36, 255))
    for k in range(5):
        a = 2 * math.pi * k / 5
        px, py = penta[k]
        ex, ey = cx + r * 0.78 * math.sin(a), cy - r * 0.78 * math.cos(a)
        c.line((px, py), (ex, ey), r * 0.06, (40, 44, 52, 255))
        side = [(ex + r * 0.2 * math.sin(a + d), ey - r * 0.2 * math.cos(a + d)) for d in (-1.2, 0, 1.2)]
        c.polygon([(cx + r * 1.02 * math.sin(a - 0.32), cy - r * 1.02 * math.cos(a - 0.32))] + side +
                  [(cx + r * 1.02 * math.sin(a + 0.32), cy - r * 1.02 * math.cos(a + 0.32))], (25, 28, 36, 255))
    c.ring(cx, cy, r, r * 0.05, (20, 24, 32, 255))


def icon(path):
    c = Canvas(256, 256)
    c.circle(128, 128, 124, (18, 96, 52, 255))
    c.ring(128, 128, 118, 6, (240, 200, 70, 255))
    ball(c, 128, 128, 86)
    c.png(path)


def background(path):
    w, h = 1280, 625
    c = Canvas(w, h, (8, 12, 28, 255))
    for y in range(h):  # night sky fading to the stands
        t = y / h
        for x in range(w):
            p = c.px[y * w + x]
            p[0], p[1], p[2] = 8 + 20 * t, 12 + 26 * t, 28 + 44 * t
    horizon = 250
    # Stands: a dark band with rows of lights.
    c.polygon([(0, 170), (w, 170), (w, horizon + 10), (0, horizon + 10)], (22, 26, 44, 255))
    for row in range(4):
        y = 182 + row * 18
        for k in range(0, w, 23):
            c.circle(k + (row % 2) * 11, y, 1.6, (200, 210, 255, 110))
    # Floodlight towers with their glow.
    for fx in (120, w - 120):
        c.line((fx, 60), (fx, horizon), 7, (60, 64, 80, 255))
        for g in range(10, 0, -1):
            c.circle(fx, 58, 6 * g, (255, 245, 200, 10))
        c.polygon([(fx - 34, 40), (fx + 34, 40), (fx + 34, 68), (fx - 34, 68)], (250, 248, 230, 255))
    # The pitch in perspective, with mown stripes.
    top_l, top_r, bot_l, bot_r = (300, horizon), (w - 300, horizon), (-260, h), (w + 260, h)
    c.polygon([top_l, top_r, bot_r, bot_l], (34, 128, 58, 255))
    stripes = 9
    for i in range(0, stripes, 2):
        y0 = horizon + (h - horizon) * (i / stripes) ** 1.6
        y1 = horizon + (h - horizon) * ((i + 1) / stripes) ** 1.6
        lerp = lambda y, a, b: a + (b - a) * (y - horizon) / (h - horizon)
        c.polygon([(lerp(y0, top_l[0], bot_l[0]), y0), (lerp(y0, top_r[0], bot_r[0]), y0),
                   (lerp(y1, top_r[0], bot_r[0]), y1), (lerp(y1, top_l[0], bot_l[0]), y1)], (44, 146, 68, 255))
    white = (235, 240, 235, 230)
    c.line(top_l, top_r, 3, white)
    c.line(top_l, (-60, h * 0.86), 3, white)
    c.line(top_r, (w + 60, h * 0.86), 3, white)
    c.line((w / 2, horizon), (w / 2, h), 3, white)
    # Centre circle as a flattened ellipse.
    cx, cy, rx, ry = w / 2, horizon + (h - horizon) * 0.42, 190, 58
    c.shape(lambda x, y: abs(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 - 1) < 0.035,
            (cx - rx - 4, cy - ry - 4, cx + rx + 4, cy + ry + 4), white)
    c.circle(cx, cy, 5, white)
    # Goal at the far end.
    gx0, gx1, gy = w / 2 - 70, w / 2 + 70, horizon
    c.line((gx0, gy), (gx0, gy - 40), 4, white)
    c.line((gx1, gy), (gx1, gy - 40), 4, white)
    c.line((gx0, gy - 40), (gx1, gy - 40), 4, white)
    ball(c, w / 2 + 230, h - 120, 54)
    c.png(path)


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    out.mkdir(parents=True, exist_ok=True)
    icon(out / "launcher_icon.png")
    background(out / "launcher_background.png")
