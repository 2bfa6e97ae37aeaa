#!/usr/bin/env python3
"""Writes the item icons (assets/Resources/Icons) and the interface sprites
(assets/Resources/UI) as 128x128 RGBA PNG files, and the game's own icon for the web
page's manifest (platform/web/icons: 192 and 512 pixels, and a maskable 512).

Shapes are signed distance functions in pixels (negative inside); a pixel's coverage is
how far its centre lies inside the edge, which anti-aliases every outline for free.
Standard library only; the same script gives the same files every run.

    python3 tools/gen_icons.py [--out DIR] [--web-out DIR]
        (DIR is the Resources folder; the web icons' folder is platform/web/icons)
"""
import argparse
import math
import os
import struct
import zlib

SIZE = 128


# Distance functions: each takes a point (x, y) and returns a signed distance.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but close enough near the edge for anti-aliasing.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def box(cx, cy, hw, hh, r=0.0, angle=0.0):
    """A rectangle of half sizes (hw, hh) with corner radius r, turned by `angle` degrees."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        px, py = x - cx, y - cy
        px, py = c * px + s * py, -s * px + c * py
        qx, qy = abs(px) - hw + r, abs(py) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def segment(ax, ay, bx, by, r):
    """A capsule: all points within r of the segment from a to b."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(points):
    """Exact distance to a closed polygon; inside by the crossing rule."""
    pts = list(points)

    def d(x, y):
        best = float("inf")
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[j], pts[i]
            ex, ey = ax - bx, ay - by
            wx, wy = x - bx, y - by
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (by > y) != (ay > y) and x < (ax - bx) * (y - by) / (ay - by) + bx:
                inside = not inside
            j = i
        return -best if inside else best
    return d


def arc(cx, cy, r, half_angle, width):
    """A stroke of `width` along a circle's arc centred on +x, with round ends."""
    h = math.radians(half_angle)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (-h, h)]

    def d(x, y):
        if abs(math.atan2(y - cy, x - cx)) <= h:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2.0
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2.0
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def grow(shape, r):
    """The shape widened by r: used for outlines and rounded polygons."""
    return lambda x, y: shape(x, y) - r


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2.0


def half_plane(nx, ny, offset):
    """Points where (x, y) . n > offset count as inside."""
    return lambda x, y: offset - (x * nx + y * ny)


# Colours are (r, g, b) in 0..255 or (r, g, b, a) with a in 0..1.

def shade(colour, factor):
    return tuple(max(0, min(255, c * factor)) for c in colour[:3])


def vertical(top, bottom, y0, y1):
    """A gradient from `top` at y0 to `bottom` at y1."""
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


class Canvas:
    """Shapes are given in a SIZE-unit square whatever the canvas's size in pixels."""

    def __init__(self, size=SIZE):
        self.size = size
        self.unit = size / SIZE  # pixels per unit
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, shape, colour, alpha=1.0, soft=0.0):
        """Paints `shape` over what is there. `colour` is a colour or a function of the
        point; `soft` spreads the edge over that many pixels (shadows and glows)."""
        n, unit = self.size, self.unit
        soft *= unit
        for y in range(n):
            for x in range(n):
                px, py = (x + 0.5) / unit, (y + 0.5) / unit
                d = shape(px, py) * unit
                if soft > 0.0:
                    t = max(0.0, min(1.0, 0.5 - d / (2.0 * soft)))
                    cover = t * t * (3.0 - 2.0 * t)
                else:
                    cover = max(0.0, min(1.0, 0.5 - d))
                if cover <= 0.0:
                    continue
                c = colour(px, py) if callable(colour) else colour
                a = cover * alpha * (c[3] if len(c) > 3 else 1.0)
                dst = self.px[y * n + x]
                out_a = a + dst[3] * (1.0 - a)
                if out_a <= 0.0:
                    continue
                for k in range(3):
                    dst[k] = (c[k] / 255.0 * a + dst[k] * dst[3] * (1.0 - a)) / out_a
                dst[3] = out_a

    def outlined(self, shape, fill, outline, width=4.0):
        """The common icon look: a dark rim, then the fill inside it."""
        self.fill(grow(shape, width), outline)
        self.fill(shape, fill)

    def shadow(self, shape, dx=3.0, dy=5.0, alpha=0.3):
        self.fill(lambda x, y: shape(x - dx, y - dy), (0, 0, 0), alpha=alpha, soft=4.0)

    def png(self):
        n = self.size
        rows = bytearray()
        for y in range(n):
            rows.append(0)  # no filter
            for x in range(n):
                r, g, b, a = self.px[y * n + x]
                rows.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data +
                    struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
        header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# Item icons: each has its own colour, a dark rim and a soft shadow, and reads at 48 px.

def ore():
    c = Canvas()
    rock = grow(polygon([(22, 84), (28, 50), (54, 26), (88, 28), (108, 54), (104, 90), (74, 104),
                         (40, 102)]), 4)
    base = (118, 134, 160)
    c.shadow(rock)
    c.outlined(rock, vertical(shade(base, 1.15), shade(base, 0.8), 24, 104), shade(base, 0.45))
    # Facets: a lit top face and a darker lower right one give the rock its volume.
    c.fill(intersect(rock, polygon([(30, 52), (54, 30), (86, 32), (74, 56), (44, 62)])),
           shade(base, 1.3))
    c.fill(intersect(rock, polygon([(74, 56), (104, 56), (100, 88), (74, 100), (64, 76)])),
           shade(base, 0.75))
    # Veins of bright mineral.
    for cx, cy, r in ((48, 76, 7), (80, 44, 5), (86, 78, 6), (62, 92, 4), (38, 58, 3.5)):
        c.fill(grow(circle(cx, cy, r), 2), shade(base, 0.5))
        c.fill(circle(cx, cy, r), (150, 215, 255))
        c.fill(circle(cx - r * 0.35, cy - r * 0.35, r * 0.4), (235, 250, 255))
    return c


def wood():
    c = Canvas()
    bark = (122, 74, 40)
    body = box(58, 66, 42, 26, 20, angle=-12)
    end = ellipse(98, 57, 17, 26)
    log = union(body, end)
    c.shadow(log)
    c.fill(grow(log, 4), shade(bark, 0.5))
    c.fill(body, vertical(shade(bark, 1.25), shade(bark, 0.8), 36, 96))
    # Bark lines run along the log.
    for k, offset in enumerate((-14, -4, 7, 16)):
        c.fill(intersect(body, box(52 - 3 * k, 66 + offset, 26 - 3 * k, 1.5, 1.5, angle=-12)),
               shade(bark, 0.65))
    # The sawn end: pale wood with growth rings.
    c.fill(grow(end, 3), shade(bark, 0.55))
    c.fill(end, (226, 186, 132))
    for r in (0.75, 0.5, 0.25):
        c.fill(ring(ellipse(98, 57, 17 * r, 26 * r), 2.0), (184, 134, 84))
    c.fill(ellipse(98, 57, 2.5, 3.5), (170, 120, 72))
    return c


def plank():
    c = Canvas()
    colour = (216, 170, 110)
    angle = -24
    board = box(64, 64, 52, 17, 4, angle=angle)
    c.shadow(board)
    c.outlined(board, vertical(shade(colour, 1.1), shade(colour, 0.9), 30, 98), shade(colour, 0.5))
    # The lower edge of the board in shade, for thickness.
    c.fill(intersect(board, box(64 + 13 * math.sin(math.radians(-angle)),
                                64 + 13 * math.cos(math.radians(-angle)), 60, 4.5, 0, angle=angle)),
           shade(colour, 0.78))
    # Grain: thin wavy lines along the board.
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def grain(offset, phase):
        def d(x, y):
            u = ca * (x - 64) + sa * (y - 64)
            v = -sa * (x - 64) + ca * (y - 64)
            return abs(v - offset - 2.0 * math.sin(u / 9.0 + phase)) - 0.8
        return intersect(board, d)
    for offset, phase in ((-8, 0.0), (-1, 1.7), (6, 3.1)):
        c.fill(grain(offset, phase), shade(colour, 0.72))
    for u in (-42, 42):  # nails near the ends
        nx, ny = 64 + ca * u + sa * 3, 64 + sa * u - ca * 3
        c.fill(circle(nx, ny, 3.2), (90, 90, 100))
        c.fill(circle(nx - 0.8, ny - 0.8, 1.2), (200, 200, 210))
    return c


def ingot():
    c = Canvas()
    gold = (240, 160, 40)
    top = [(40, 44), (88, 44), (104, 66), (24, 66)]
    front = [(24, 66), (104, 66), (112, 92), (16, 92)]
    bar = grow(polygon([(40, 44), (88, 44), (104, 66), (112, 92), (16, 92), (24, 66)]), 2)
    c.shadow(bar)
    c.fill(grow(bar, 4), shade(gold, 0.5))
    c.fill(grow(polygon(front), 1.5), vertical(shade(gold, 0.95), shade(gold, 0.75), 66, 92))
    c.fill(grow(polygon(top), 1.5), vertical((255, 224, 120), (250, 196, 80), 44, 66))
    c.fill(ring(polygon(top), 1.6), shade(gold, 0.7))
    # A glint on the top face.
    c.fill(segment(46, 50, 66, 50, 2.5), (255, 248, 210))
    c.fill(circle(74, 50, 2.5), (255, 248, 210))
    return c


def sword():
    c = Canvas()
    # Built along an axis from the hilt (bottom left) to the tip (top right).
    ux, uy = math.cos(math.radians(-45)), math.sin(math.radians(-45))
    vx, vy = -uy, ux
    ox, oy = 60, 68

    def at(u, v):
        return ox + u * ux + v * vx, oy + u * uy + v * vy

    blade = polygon([at(-8, -8), at(40, -8), at(56, 0), at(40, 8), at(-8, 8)])
    guard = box(*at(-12, 0), 5, 22, 3.5, angle=-45)
    grip = box(*at(-26, 0), 11, 5, 2.5, angle=-45)
    pommel = circle(*at(-41, 0), 7)
    whole = union(blade, guard, grip, pommel)
    c.shadow(whole)
    c.fill(grow(whole, 4), (50, 44, 46))
    c.fill(blade, (206, 214, 226))
    c.fill(intersect(blade, half_plane(vx, vy, ox * vx + oy * vy)), (168, 178, 194))  # the far bevel
    c.fill(segment(*at(-6, 0), *at(44, 0), 1.0), (240, 244, 250))  # the ridge
    c.fill(grip, (126, 74, 38))
    for u in (-32, -26, -20):  # leather wrap
        c.fill(intersect(grip, segment(*at(u, -6), *at(u + 3, 6), 0.9)), (88, 50, 26))
    c.fill(guard, (150, 96, 48))
    c.fill(pommel, (150, 96, 48))
    c.fill(circle(*at(-42, -2), 2.2), (200, 150, 90))
    return c


def star(cx, cy, outer, inner, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + k * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def coin():
    c = Canvas()
    gold = (246, 190, 40)
    disc = circle(64, 64, 46)
    c.shadow(disc)
    c.outlined(disc, vertical((255, 222, 90), shade(gold, 0.85), 18, 110), shade(gold, 0.5))
    c.fill(ring(circle(64, 64, 36), 3), shade(gold, 0.7))
    c.fill(grow(star(64, 65, 22, 10), 1.5), shade(gold, 0.7))
    c.fill(star(64, 64, 22, 10), (255, 236, 140))
    c.fill(intersect(ring(circle(64, 64, 41), 3), half_plane(-0.7, -0.7, -80)), (255, 245, 200))
    return c


def stone():
    c = Canvas()
    grey = (176, 170, 160)
    block = box(64, 68, 44, 30, 9)
    c.shadow(block)
    c.outlined(block, shade(grey, 0.85), shade(grey, 0.45))
    c.fill(intersect(block, box(64, 52, 44, 14, 9)), shade(grey, 1.15))  # the lit top
    c.fill(intersect(block, box(64, 66, 44, 1.5)), shade(grey, 0.7))
    # Chips and a crack, so it reads as cut stone rather than a plain box.
    c.fill(segment(44, 72, 52, 84, 1.3), shade(grey, 0.6))
    c.fill(segment(52, 84, 48, 94, 1.3), shade(grey, 0.6))
    c.fill(circle(88, 80, 3), shade(grey, 0.7))
    c.fill(circle(34, 50, 2.5), shade(grey, 1.3))
    c.fill(circle(80, 48, 2), shade(grey, 1.3))
    return c


# Interface sprites: white where scene data may tint them, with dark rims so they
# read on any background.

DARK = (44, 44, 54)


def speaker():
    body = box(38, 64, 12, 15, 3)
    cone = polygon([(44, 50), (70, 28), (70, 100), (44, 78)])
    return grow(union(body, cone), 2)


def sound_on():
    c = Canvas()
    shape = speaker()
    waves = [arc(66, 64, r, 42, 7) for r in (22, 38)]
    whole = union(shape, *waves)
    c.shadow(whole, 2, 3, 0.35)
    c.outlined(whole, (255, 255, 255), DARK)
    return c


def sound_off():
    c = Canvas()
    shape = speaker()
    cross = union(segment(82, 48, 110, 80, 5), segment(82, 80, 110, 48, 5))
    c.shadow(union(shape, cross), 2, 3, 0.35)
    c.outlined(shape, (255, 255, 255), DARK)
    c.outlined(cross, (232, 64, 60), DARK)
    return c


def joystick_base():
    c = Canvas()
    c.fill(circle(64, 64, 61), (0, 0, 0, 0.35))
    c.fill(ring(circle(64, 64, 59), 4), (255, 255, 255, 0.75))
    for angle in (0, 90, 180, 270):  # arrow hints towards the four directions
        a = math.radians(angle)
        ux, uy, vx, vy = math.cos(a), math.sin(a), -math.sin(a), math.cos(a)
        tip = (64 + 50 * ux, 64 + 50 * uy)
        c.fill(grow(polygon([tip, (64 + 41 * ux + 7 * vx, 64 + 41 * uy + 7 * vy),
                             (64 + 41 * ux - 7 * vx, 64 + 41 * uy - 7 * vy)]), 1),
               (255, 255, 255, 0.6))
    return c


def joystick_handle():
    c = Canvas()
    knob = circle(64, 64, 50)
    c.shadow(knob, 0, 4, 0.35)
    c.outlined(knob, vertical((255, 255, 255), (210, 214, 222), 14, 114), (120, 124, 136), 3)
    c.fill(ring(circle(64, 64, 38), 2.5), (190, 194, 204))
    c.fill(ellipse(52, 44, 16, 9), (255, 255, 255, 0.8), soft=3)
    return c


def pointer_arrow():
    """Points up: the pointer turns it towards its target."""
    c = Canvas()
    head = polygon([(64, 12), (108, 60), (80, 60), (80, 112), (48, 112), (48, 60), (20, 60)])
    arrow = grow(head, 3)
    c.shadow(arrow, 2, 3, 0.35)
    c.outlined(arrow, (255, 255, 255), DARK, 5)
    return c


def hand():
    """A pointing hand, finger up and tip near the top centre: the tutorial's swipe hint."""
    c = Canvas()
    finger = segment(58, 18, 58, 66, 10)
    fingers = union(*(segment(x, 60, x, 82, 9) for x in (74, 88)), segment(100, 70, 100, 88, 8))
    palm = box(78, 92, 28, 24, 14)
    thumb = segment(48, 96, 34, 74, 9)
    whole = grow(union(finger, fingers, palm, thumb), 1)
    c.shadow(whole, 2, 3, 0.35)
    c.outlined(whole, (255, 224, 189), DARK, 4)
    return c


def tick():
    """A met requirement: a white check on a green disc, drawn to sit on a counter's icon."""
    c = Canvas()
    disc = circle(64, 64, 54)
    check = union(segment(38, 66, 56, 84, 9), segment(56, 84, 92, 44, 9))
    c.shadow(disc, 2, 3, 0.35)
    c.outlined(disc, vertical((96, 204, 96), (46, 150, 62), 10, 118), DARK, 4)
    c.outlined(check, (255, 255, 255), (30, 100, 40), 2)
    return c


def panel():
    c = Canvas()
    shape = box(64, 64, 62, 62, 22)
    c.fill(shape, (228, 228, 232))
    c.fill(box(64, 64, 58, 58, 18), (255, 255, 255))
    return c


def button():
    c = Canvas()
    c.fill(box(64, 70, 62, 52, 24), (168, 170, 178))  # the lip under the face
    c.fill(box(64, 60, 62, 52, 24), vertical((255, 255, 255), (232, 234, 240), 8, 112))
    c.fill(box(64, 36, 50, 18, 14), (255, 255, 255, 0.6), soft=3)
    return c


def water():
    """Opaque and seamless: every wave has a whole number of periods across the tile, so
    the texture repeats without a seam when a scrolling texture rectangle runs past it."""
    c = Canvas()
    deep, light = (34, 108, 178), (78, 166, 222)
    tau = 2.0 * math.pi / SIZE
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            swell = (0.5 * math.sin(tau * (2 * px + py)) + 0.3 * math.sin(tau * (3 * py - px) + 1.3) +
                     0.2 * math.sin(tau * (5 * px + 2 * py) + 0.7))
            t = 0.5 + 0.5 * swell
            colour = [deep[k] + (light[k] - deep[k]) * t for k in range(3)]
            # Ripple crests: bands across the tile, bent by a wave along it.
            crest = math.sin(tau * 4 * py + 1.6 * math.sin(tau * 2 * px))
            foam = max(0.0, min(1.0, (crest - 0.86) / 0.12)) * 0.7
            c.px[y * SIZE + x] = [(colour[k] + (250 - colour[k]) * foam) / 255.0 for k in range(3)] + [1.0]
    return c


ICONS = {"ore": ore, "wood": wood, "plank": plank, "ingot": ingot, "sword": sword,
         "coin": coin, "stone": stone}
UI = {"sound_on": sound_on, "sound_off": sound_off, "joystick_base": joystick_base,
      "joystick_handle": joystick_handle, "pointer_arrow": pointer_arrow, "hand": hand, "panel": panel,
      "button": button, "water": water, "tick": tick}


# The game's icon, for a phone's home screen: an anvil under a raised hammer, sparks
# flying, on the game's dark slate. The "any" icon is a rounded square; the maskable one
# fills its square and keeps the picture inside the middle circle that every mask shape
# leaves whole (80% of the side), smaller by that much.

def scaled(shape, k):
    """`shape` shrunk by k about the centre."""
    h = SIZE / 2
    return lambda x, y: shape(h + (x - h) / k, h + (y - h) / k) * k


def app_icon(size, maskable):
    c = Canvas(size)
    slate = vertical((64, 68, 100), (36, 38, 58), 0, SIZE)
    if maskable:
        c.fill(box(64, 64, 80, 80), slate)
    else:
        c.fill(box(64, 64, 62, 62, 26), slate)
    k = 0.8 if maskable else 1.0

    def draw(shape, colour, **kw):
        c.fill(scaled(shape, k), colour, **kw)

    draw(circle(60, 66, 34), (255, 150, 60), alpha=0.55, soft=16)  # the forge's glow
    anvil = polygon([(14, 60), (100, 60), (100, 73), (86, 76), (78, 88), (94, 92), (96, 104), (32, 104),
                     (34, 92), (50, 88), (42, 76), (30, 71)])
    draw(lambda x, y: anvil(x - 2, y - 4), (0, 0, 0), alpha=0.35, soft=4)
    draw(grow(anvil, 4), (26, 26, 36))
    draw(anvil, vertical((104, 110, 132), (62, 66, 84), 60, 104))
    draw(intersect(anvil, box(57, 63, 43, 3)), (168, 176, 198))  # the lit face
    # The hammer, its handle down to the left, its head across the top right.
    handle = segment(54, 56, 84, 26, 3.6)
    head = box(88, 22, 17, 8, 2.5, angle=45)
    draw(grow(union(handle, head), 3.5), (26, 26, 36))
    draw(handle, (150, 96, 48))
    draw(head, vertical((200, 206, 220), (132, 138, 156), 8, 36))
    for cx, cy, r in ((34, 40, 7), (48, 30, 4.5), (22, 50, 4), (66, 42, 3.5)):  # sparks
        draw(star(cx, cy, r, r * 0.4, 4), (255, 226, 130))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Resources"))
    parser.add_argument("--web-out", default=os.path.join(here, "..", "platform", "web", "icons"))
    args = parser.parse_args()
    for folder, sprites in (("Icons", ICONS), ("UI", UI)):
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
        for name, draw in sprites.items():
            path = os.path.join(args.out, folder, name + ".png")
            with open(path, "wb") as out:
                out.write(draw().png())
            print("wrote", os.path.relpath(path))
    os.makedirs(args.web_out, exist_ok=True)
    for name, size, maskable in (("icon-192", 192, False), ("icon-512", 512, False),
                                 ("icon-maskable-512", 512, True)):
        path = os.path.join(args.web_out, name + ".png")
        with open(path, "wb") as out:
            out.write(app_icon(size, maskable).png())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
