#!/usr/bin/env python3
"""Writes the program's icon for the desktop menu (platform/desktop/forgeland.png,
128x128 RGBA): the game's sword over an ingot on a rounded tile. Drawn with the shapes
and the item drawings of gen_icons.py; the same file every run.

    python3 tools/gen_app_icon.py [--out FILE]
"""
import argparse
import os

import gen_icons as g


def app_icon():
    c = g.Canvas()
    tile = g.box(64, 64, 60, 60, 24)
    c.fill(tile, g.vertical((58, 122, 140), (28, 64, 86), 4, 124))
    c.fill(g.ring(tile, 3), (16, 36, 50))
    for item in (g.ingot(), g.sword()):
        for i, (r, gr, b, a) in enumerate(item.px):
            if a <= 0.0:
                continue
            dst = c.px[i]
            out = a + dst[3] * (1.0 - a)
            for k, v in enumerate((r, gr, b)):
                dst[k] = (v * a + dst[k] * dst[3] * (1.0 - a)) / out
            dst[3] = out
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "platform", "desktop", "forgeland.png"))
    out = parser.parse_args().out
    with open(out, "wb") as f:
        f.write(app_icon().png())


if __name__ == "__main__":
    main()
