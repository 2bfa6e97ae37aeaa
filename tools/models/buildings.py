"""The buildings that building sites reveal. Every site is the same 3.2 m square (its
foundation 3 m), so each building stands on its origin within 1.7 m of it in x and z, its
door on the -z side that the camera sees; they differ in height and shape."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402


def gable(m, cx, cz, width, depth, y0, rise, colour, overhang=0.2, thick=0.1, end="Plaster"):
    """A pitched roof along x over a width x depth block whose walls end at y0, with its
    gable ends filled in `end`."""
    w, d = width / 2 + overhang, depth / 2 + overhang
    slope = math.degrees(math.atan2(rise, d))
    half = math.hypot(d, rise)
    for s in (-1, 1):
        m.box((cx, y0 + rise / 2 + thick / 2, cz + s * d / 2), (2 * w, thick, half + 0.05), colour,
              rot=(s * slope, 0, 0))
    for x in (cx - width / 2, cx + width / 2):
        tri = [m.vert((x, y0, cz - depth / 2)), m.vert((x, y0, cz + depth / 2)), m.vert((x, y0 + rise * 0.97, cz))]
        m.face(tuple(tri) if x < cx else tuple(reversed(tri)), end)
    m.box((cx, y0 + rise + 0.03, cz), (2 * w + 0.05, 0.08, 0.12), colour)


def door(m, x, y0, z, w=0.6, h=1.2, colour="WoodDark"):
    m.box((x, y0 + h / 2, z - 0.03), (w, h, 0.06), colour)
    m.box((x, y0 + h + 0.05, z - 0.04), (w + 0.14, 0.1, 0.08), "WoodLight")
    m.box((x + w * 0.3, y0 + h * 0.5, z - 0.07), (0.05, 0.05, 0.03), "Gold")


def window(m, x, y, z, w=0.45, h=0.45, facing=-1):
    m.box((x, y, z + facing * 0.03), (w, h, 0.05), "Glass")
    m.box((x, y, z + facing * 0.05), (w + 0.1, 0.06, 0.05), "White")
    m.box((x, y, z + facing * 0.055), (0.05, h, 0.04), "White")
    m.box((x, y - h / 2 - 0.04, z + facing * 0.06), (w + 0.14, 0.06, 0.1), "WoodLight")


def house():
    m = lp.Mesh()
    m.box((0, 0.08, 0), (2.8, 0.16, 2.6), "StoneDark")
    m.box((0, 1.0, 0), (2.6, 1.7, 2.4), "Plaster")
    for x in (-1.27, 1.27):
        m.box((x, 1.0, -1.17), (0.1, 1.7, 0.1), "Wood")
    door(m, 0, 0.16, -1.2)
    window(m, -0.85, 1.1, -1.2)
    window(m, 0.85, 1.1, -1.2)
    gable(m, 0, 0, 2.6, 2.4, 1.85, 1.1, "Roof")
    m.box((0.8, 2.6, 0.5), (0.3, 0.9, 0.3), "Brick", mats={"top": "Coal"})
    lp.mesh_object("House", m)


def mill():
    # A windmill: an eight-sided tower that narrows, a cap, and sails facing the camera.
    top = lp.empty("Mill")
    m = lp.Mesh()
    m.cylinder((0, 0.1, 0), 1.4, 0.2, "StoneDark", seg=8, phase=0.5)
    m.cylinder((0, 1.7, 0), 1.25, 3.0, "Plaster", seg=8, top_radius=0.85, phase=0.5)
    m.cylinder((0, 3.25, 0), 0.92, 0.1, "Wood", seg=8, phase=0.5)
    m.cone((0, 3.3, 0), 1.0, 1.1, "Roof", seg=8, phase=0.5)
    door(m, 0, 0.2, -1.17, w=0.55, h=1.1)
    window(m, 0, 2.2, -0.98, w=0.35, h=0.4)
    m.box((0, 3.1, -0.95), (0.2, 0.2, 0.3), "WoodDark")
    lp.mesh_object("Tower", m, parent=top)
    s = lp.Mesh()
    s.cylinder((0, 0, 0), 0.12, 0.12, "IronDark", seg=6, rot=(90, 0, 0))
    for i in range(4):
        a = 90 * i + 45
        arm = lp.Mesh()
        arm.box((0, 0.78, 0), (0.07, 1.45, 0.05), "WoodDark")
        arm.box((0.15, 0.9, 0.02), (0.26, 1.05, 0.02), "Sail")
        s.extend(arm.transformed(rot=(0, 0, a)))
    sails = lp.mesh_object("Sails", s, parent=top, location=(0, 3.1, -1.15))
    turn = lp.Clip("SailsTurn", 4.0, loop=True)
    turn.rot("Sails", [(0, (0, 0, 0)), (4.0, (0, 0, -360))], smooth=False)
    lp.add_node_clip(turn, {"Sails": sails})


def farmhouse():
    m = lp.Mesh()
    m.box((0, 0.08, 0.1), (3.2, 0.16, 2.8), "StoneDark")
    m.box((-0.3, 1.0, 0.3), (2.4, 1.7, 2.2), "Plaster")
    m.box((1.05, 0.75, 0.3), (0.9, 1.2, 2.0), "WoodLight")
    gable(m, -0.3, 0.3, 2.4, 2.2, 1.85, 1.0, "RoofDark")
    gable(m, 1.05, 0.3, 0.9, 2.0, 1.35, 0.6, "Roof", overhang=0.12, end="WoodLight")
    # A porch over the door.
    m.box((-0.3, 1.6, -1.15), (1.6, 0.08, 0.7), "Roof", rot=(-12, 0, 0))
    for x in (-1.0, 0.4):
        m.box((x, 0.8, -1.4), (0.08, 1.6, 0.08), "Wood")
    door(m, -0.3, 0.16, -0.8)
    window(m, -1.05, 1.1, -0.8)
    window(m, 1.05, 0.9, -0.7, w=0.35, h=0.35)
    m.box((-1.0, 2.6, 0.6), (0.3, 0.8, 0.3), "Brick", mats={"top": "Coal"})
    lp.mesh_object("Farmhouse", m)


def barn():
    m = lp.Mesh()
    m.box((0, 0.05, 0), (3.1, 0.1, 3.0), "StoneDark")
    m.box((0, 1.05, 0), (2.8, 1.9, 2.8), "Canvas")
    # A gambrel roof: steep lower slopes, shallow upper ones.
    for s in (-1, 1):
        m.box((0, 2.3, s * 1.1), (3.0, 0.1, 0.8), "RoofDark", rot=(s * 58, 0, 0))
        m.box((0, 2.85, s * 0.5), (3.0, 0.1, 0.95), "Roof", rot=(s * 22, 0, 0))
    for x in (-1.4, 1.4):
        prof = [(-1.4, 2.0), (-0.8, 2.6), (0, 3.05), (0.8, 2.6), (1.4, 2.0)]
        idx = [m.vert((x, y, z)) for z, y in prof]
        m.face(tuple(idx) if x > 0 else tuple(reversed(idx)), "Canvas")
    # The big doors with their white cross braces.
    m.box((0, 0.85, -1.43), (1.4, 1.6, 0.06), "RoofDark")
    for r in (35, -35):
        m.box((0, 0.85, -1.47), (0.08, 1.9, 0.04), "White", rot=(0, 0, r))
    m.box((0, 1.7, -1.47), (1.55, 0.1, 0.05), "White")
    m.box((0, 2.35, -1.43), (0.5, 0.4, 0.05), "Plank")
    for x in (-1.38, 1.38):
        m.box((x, 1.05, -1.42), (0.08, 1.9, 0.08), "White")
    lp.mesh_object("Barn", m)


def watchtower():
    m = lp.Mesh()
    # Four splayed legs, braces, a platform at 3 m with a rail, and a pointed roof.
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.loft([((sx * 1.2, 0.02, sz * 1.2), 0.12), ((sx * 0.85, 3.0, sz * 0.85), 0.1),
                    ((sx * 0.85, 4.3, sz * 0.85), 0.08)], "Log", seg=5)
    for y in (1.0, 2.0):
        for s in (-1, 1):
            k = 1.2 - 0.35 * y / 3.0
            m.box((0, y, s * k), (2 * k, 0.1, 0.1), "WoodDark")
            m.box((s * k, y, 0), (0.1, 0.1, 2 * k), "WoodDark")
    m.box((0, 3.05, 0), (2.1, 0.14, 2.1), "Plank")
    for s in (-1, 1):
        m.box((0, 3.55, s * 1.0), (2.1, 0.5, 0.06), "Wood")
        m.box((s * 1.0, 3.55, 0), (0.06, 0.5, 2.1), "Wood")
    m.cone((0, 4.3, 0), (1.45, 1.45), 1.2, "Roof", seg=4, phase=0.5)
    # A ladder up the front.
    for x in (-0.25, 0.25):
        m.box((x, 1.5, -1.15), (0.06, 3.0, 0.06), "WoodLight", rot=(-8, 0, 0))
    for i in range(8):
        m.box((0, 0.3 + i * 0.36, -1.17 + i * 0.05), (0.5, 0.05, 0.05), "WoodLight")
    m.box((0, 4.7, -0.82), (0.4, 0.3, 0.04), "Flag")
    lp.mesh_object("Watchtower", m)


def cabin():
    m = lp.Mesh()
    m.box((0, 0.06, 0), (3.0, 0.12, 2.7), "StoneDark")
    # Walls of stacked logs, ends crossing at the corners.
    for i in range(7):
        y = 0.22 + i * 0.24
        for s in (-1, 1):
            m.cylinder((0, y, s * 1.1), 0.12, 2.9, "Log" if i % 2 else "Wood", seg=6, rot=(0, 0, 90),
                       mats={"top": "Plank", "bottom": "Plank"})
            m.cylinder((s * 1.3, y + 0.12, 0), 0.12, 2.5, "Wood" if i % 2 else "Log", seg=6, rot=(90, 0, 0),
                       mats={"top": "Plank", "bottom": "Plank"})
    m.box((0, 0.95, -1.2), (0.7, 1.3, 0.1), "WoodDark")
    m.box((0.35 - 0.15, 0.95, -1.27), (0.05, 0.05, 0.03), "Gold")
    window(m, 0.85, 1.1, -1.22, w=0.4, h=0.35)
    gable(m, 0, 0, 2.6, 2.2, 1.9, 1.0, "RoofDark", end="Wood")
    m.box((-0.9, 2.6, 0.4), (0.35, 0.9, 0.35), "Stone", mats={"top": "Coal"})
    lp.mesh_object("Cabin", m)


def granary():
    m = lp.Mesh()
    # A round silo beside a low shed.
    m.cylinder((0.45, 0.1, 0.35), 1.1, 0.2, "StoneDark", seg=10)
    for i in range(4):
        m.cylinder((0.45, 0.45 + i * 0.7, 0.35), 1.0, 0.7, "Plank" if i % 2 else "WoodLight", seg=10)
    m.cone((0.45, 3.25, 0.35), 1.15, 1.1, "Roof", seg=10)
    m.box((-0.9, 0.7, -0.6), (1.4, 1.4, 1.6), "Wood")
    gable(m, -0.9, -0.6, 1.4, 1.6, 1.4, 0.6, "RoofDark", overhang=0.1, end="Wood")
    door(m, -0.9, 0.0, -1.4, w=0.6, h=1.0)
    for i in range(3):
        m.sphere((0.2 + 0.4 * i, 0.2, -1.2 + 0.1 * i), (0.22, 0.22, 0.2), "Cloth", seg=6, rings=4,
                 flatten_bottom=-0.2)
    lp.mesh_object("Granary", m)


def armoury():
    m = lp.Mesh()
    m.box((0, 0.1, 0), (3.1, 0.2, 2.8), "StoneDark")
    m.box((0, 1.15, 0), (2.8, 1.9, 2.5), "Stone")
    for x in (-1.35, 1.35):
        m.box((x, 1.15, -1.2), (0.2, 1.9, 0.2), "StoneDark")
    # Battlements along the top.
    for i in range(6):
        x = -1.2 + i * 0.48
        for z in (-1.15, 1.15):
            m.box((x, 2.25, z), (0.3, 0.3, 0.3), "StoneLight")
    m.box((0, 2.12, 0), (2.8, 0.1, 2.5), "StoneDark")
    door(m, 0, 0.2, -1.25, w=0.8, h=1.3, colour="IronDark")
    # The armourer's sign: a blue shield with crossed swords.
    m.cylinder((0, 1.75, -1.3), 0.3, 0.06, "TunicBlue", seg=8, rot=(90, 0, 0), mats={"bottom": "TunicBlue"})
    m.cylinder((0, 1.75, -1.34), 0.08, 0.03, "Gold", seg=6, rot=(90, 0, 0))
    for r in (40, -40):
        m.box((0, 1.75, -1.38), (0.05, 0.8, 0.02), "Steel", rot=(0, 0, r))
    for x in (-0.95, 0.95):
        m.box((x, 1.3, -1.27), (0.2, 0.5, 0.04), "Coal")
    lp.mesh_object("Armoury", m)


def lighthouse():
    m = lp.Mesh()
    m.cylinder((0, 0.15, 0), 1.5, 0.3, "StoneDark", seg=10)
    # A striped tower that narrows, the lamp room and its cap.
    for i in range(5):
        r0 = 1.1 - 0.11 * i
        m.cylinder((0, 0.3 + 0.45 + i * 0.9, 0), r0, 0.9, "White" if i % 2 == 0 else "EnemyRed", seg=10,
                   top_radius=r0 - 0.11)
    m.cylinder((0, 4.9, 0), 0.75, 0.12, "IronDark", seg=10)
    m.cylinder((0, 5.25, 0), 0.45, 0.6, "Ember", seg=8)
    for i in range(8):
        a = 2 * math.pi * (i + 0.5) / 8
        m.box((math.cos(a) * 0.5, 5.25, math.sin(a) * 0.5), (0.05, 0.6, 0.05), "IronDark")
    m.cylinder((0, 5.6, 0), 0.6, 0.1, "IronDark", seg=10)
    m.cone((0, 5.65, 0), 0.55, 0.6, "EnemyRed", seg=10)
    door(m, 0, 0.3, -1.07, w=0.5, h=1.0)
    window(m, 0, 2.3, -0.86, w=0.25, h=0.35)
    lp.mesh_object("Lighthouse", m)


def fort():
    m = lp.Mesh()
    # A square palisade with corner towers and a gate in the front wall.
    m.box((0, 0.05, 0), (3.2, 0.1, 3.2), "Sand")
    for i in range(10):
        t = -1.35 + i * 0.3
        for (x, z) in ((t, 1.35), (-1.35, t), (1.35, t)):
            m.cylinder((x, 0.9, z), 0.14, 1.8, "Log" if i % 2 else "Wood", seg=5)
            m.cone((x, 1.8, z), 0.14, 0.25, "WoodLight", seg=5, base=False)
        if abs(t) > 0.45:
            m.cylinder((t, 0.9, -1.35), 0.14, 1.8, "Log" if i % 2 else "Wood", seg=5)
            m.cone((t, 1.8, -1.35), 0.14, 0.25, "WoodLight", seg=5, base=False)
    m.box((0, 0.7, -1.35), (0.8, 1.4, 0.1), "Plank")
    m.box((0, 1.6, -1.38), (1.1, 0.2, 0.2), "WoodDark")
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.box((sx * 1.35, 1.3, sz * 1.35), (0.6, 2.6, 0.6), "WoodDark")
            m.cone((sx * 1.35, 2.6, sz * 1.35), 0.5, 0.6, "Roof", seg=4, phase=0.5)
    m.cylinder((0, 2.5, 0.5), 0.04, 1.9, "WoodDark", seg=5)
    m.box((0.25, 3.25, 0.5), (0.5, 0.3, 0.02), "TunicBlue")
    m.box((0, 1.2, 0.6), (1.4, 1.1, 1.0), "Wood", mats={"top": "RoofDark"})
    lp.mesh_object("Fort", m)


if __name__ == "__main__":
    lp.run({"House": house, "Mill": mill, "Farmhouse": farmhouse, "Barn": barn, "Watchtower": watchtower,
            "Cabin": cabin, "Granary": granary, "Armoury": armoury, "Lighthouse": lighthouse, "Fort": fort})
