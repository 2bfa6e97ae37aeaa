"""The items that facilities make and the character carries: ore, plank, ingot, sword and
wood. Each is centred on its own middle, as the item templates' meshes are, and its size
is the `dimensions` its template gives the piles (x along its length, y its thickness)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402


def ore():
    # 0.35 x 0.25 x 0.35: a lumpy stone with a few bright facets.
    m = lp.Mesh().sphere((0, 0, 0), (0.175, 0.125, 0.175), "Ore", seg=7, rings=4, jitter=0.12, seed=3)
    for i, (f, _) in enumerate(m.faces):
        if i % 5 == 2:
            m.faces[i] = (f, "OreGlint")
    lp.mesh_object("Ore", m)


def plank():
    # 0.6 x 0.08 x 0.25: a board with bevelled edges and darker ends.
    h, w, b = 0.04, 0.125, 0.015
    profile = [(-w + b, -h), (w - b, -h), (w, -h + b), (w, h - b), (w - b, h), (-w + b, h), (-w, h - b), (-w, -h + b)]
    m = lp.Mesh()
    rings = []
    for x in (-0.3, 0.3):
        rings.append([m.vert((x, y, z)) for z, y in reversed(profile)])
    n = len(profile)
    for j in range(n):
        k = (j + 1) % n
        m.face((rings[0][j], rings[0][k], rings[1][k], rings[1][j]), "Plank")
    m.face(tuple(reversed(rings[0])), "WoodLight")
    m.face(tuple(rings[1]), "WoodLight")
    lp.mesh_object("Plank", m)


def ingot():
    # 0.4 x 0.12 x 0.2: a trapezoid bar, narrower on top as a cast bar is.
    m = lp.Mesh().box((0, 0, 0), (0.4, 0.12, 0.2), "Ingot", taper=0.78)
    lp.mesh_object("Ingot", m)


def sword():
    # 0.9 x 0.06 x 0.14, lying flat, blade towards +x: pommel, grip, guard, blade, tip.
    m = lp.Mesh()
    m.box((-0.43, 0, 0), (0.04, 0.05, 0.05), "Gold")
    m.cylinder((-0.34, 0, 0), 0.022, 0.14, "Leather", seg=6, rot=(0, 0, 90))
    m.box((-0.255, 0, 0), (0.03, 0.05, 0.14), "Gold")
    # The blade: a flat diamond section from the guard to the point.
    t, w = 0.012, 0.038
    section = [(-w, 0), (0, t), (w, 0), (0, -t)]
    base = [m.vert((-0.24, y, z)) for z, y in section]
    shoulder = [m.vert((0.33, y, z)) for z, y in section]
    tip = m.vert((0.45, 0, 0))
    for j in range(4):
        k = (j + 1) % 4
        m.face((base[j], base[k], shoulder[k], shoulder[j]), "Steel")
        m.face((shoulder[j], shoulder[k], tip), "Steel")
    m.face(tuple(reversed(base)), "SteelDark")
    # "Blade", not "Sword": a warrior's hidden sword is the object named "Sword" that holds
    # this model, and the swords enabler gathers its swords by that name.
    lp.mesh_object("Blade", m)


def wood():
    # 0.6 x 0.2 x 0.2: a log along x with pale cut ends.
    m = lp.Mesh().cylinder((0, 0, 0), 0.1, 0.6, "Log", seg=7, rot=(0, 0, 90),
                           mats={"top": "Plank", "bottom": "Plank"})
    lp.mesh_object("Wood", m)


if __name__ == "__main__":
    lp.run({"Ore": ore, "Plank": plank, "Ingot": ingot, "Sword": sword, "Wood": wood})
