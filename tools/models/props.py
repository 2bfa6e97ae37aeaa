"""Scenery: the meadow's and the canyon's trees, rocks, bushes and the rest, and the sky's
clouds and birds. Sizes are today's templates'; each stands on y = 0 at its origin (clouds
and birds are centred, as they fly)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402


def trunk(m, h, r, colour="Wood"):
    m.cylinder((0, h / 2, 0), r, h, colour, seg=6, top_radius=r * 0.75)


def tiers(m, tiers_, colours, seg=7, seed=1):
    """Stacked cones: (base y, radius, height) from the bottom up."""
    for i, (y, r, h) in enumerate(tiers_):
        m.cone((0, y, 0), r, h, colours[i % len(colours)], seg=seg, phase=0.5 * (i % 2))


# -- meadow -------------------------------------------------------------------------------

def pine():
    m = lp.Mesh()
    trunk(m, 0.7, 0.14)
    tiers(m, [(0.45, 0.8, 1.1), (1.05, 0.64, 0.95), (1.6, 0.46, 1.15)], ["PineNeedle", "PineLight"])
    lp.mesh_object("Pine", m)


def oak():
    m = lp.Mesh()
    trunk(m, 1.3, 0.17)
    m.box((0.2, 1.1, 0), (0.4, 0.08, 0.08), "Wood", rot=(0, 0, 35))
    m.sphere((0, 1.8, 0), (0.95, 0.8, 0.95), "Leaf", seg=9, rings=5, jitter=0.1, seed=3)
    m.sphere((0.4, 2.3, 0.2), (0.55, 0.45, 0.55), "LeafLight", seg=7, rings=4, jitter=0.1, seed=4)
    m.sphere((-0.45, 2.15, -0.25), (0.45, 0.4, 0.45), "LeafLight", seg=7, rings=4, jitter=0.1, seed=5)
    lp.mesh_object("Oak", m)


def bush():
    m = lp.Mesh()
    m.sphere((0, 0.3, 0), (0.55, 0.35, 0.45), "Leaf", seg=8, rings=4, jitter=0.12, seed=7, flatten_bottom=-0.3)
    m.sphere((0.25, 0.42, 0.1), (0.32, 0.22, 0.3), "LeafLight", seg=6, rings=4, jitter=0.1, seed=8)
    for p in ((0.3, 0.55, -0.3), (-0.25, 0.5, 0.3), (0.0, 0.62, 0.0), (-0.4, 0.35, -0.2)):
        m.sphere(p, 0.06, "Berry", seg=4, rings=3)
    lp.mesh_object("Bush", m)


def rock():
    m = lp.Mesh()
    m.sphere((0, 0.2, 0), (0.5, 0.28, 0.4), "Stone", seg=8, rings=4, jitter=0.18, seed=9, flatten_bottom=-0.2,
             mats={"top": "StoneLight"})
    m.sphere((0.55, 0.08, 0.3), (0.18, 0.1, 0.15), "StoneLight", seg=6, rings=3, jitter=0.2, seed=10,
             flatten_bottom=-0.08)
    lp.mesh_object("Rock", m)


def fence():
    m = lp.Mesh()
    for x in (-1.2, 0, 1.2):
        m.box((x, 0.4, 0), (0.12, 0.8, 0.12), "Wood")
        m.cone((x, 0.8, 0), (0.085, 0.085), 0.08, "Wood", seg=4, phase=0.5)
    for y in (0.3, 0.58):
        m.box((0, y, 0.0), (2.6, 0.08, 0.05), "WoodLight")
    lp.mesh_object("Fence", m)


def flowers():
    m = lp.Mesh()
    m.cylinder((0, 0.01, 0), (0.7, 0.5), 0.02, "Grass", seg=8)
    rnd = lp.Rand(5)
    colours = ["BloomYellow", "BloomPink", "White"]
    for i in range(9):
        x, z = rnd.range(-0.55, 0.55), rnd.range(-0.38, 0.38)
        h = rnd.range(0.1, 0.18)
        m.box((x, h / 2, z), (0.02, h, 0.02), "Leaf")
        m.cone((x, h - 0.01, z), 0.06, 0.05, colours[i % 3], seg=5)
    lp.mesh_object("Flowers", m)


# -- canyon -------------------------------------------------------------------------------

def autumn_tree():
    m = lp.Mesh()
    trunk(m, 0.8, 0.14)
    m.sphere((0, 1.5, 0), (0.8, 0.7, 0.8), "Autumn", seg=8, rings=5, jitter=0.1, seed=12)
    m.sphere((0.15, 2.2, 0.05), (0.55, 0.55, 0.55), "AutumnLight", seg=7, rings=4, jitter=0.1, seed=13)
    lp.mesh_object("AutumnTree", m)


def cactus():
    m = lp.Mesh()
    m.loft([((0, 0, 0), 0.2), ((0, 1.5, 0), 0.2), ((0, 1.78, 0), 0.1)], "Cactus", seg=8, cap_start=False)
    m.loft([((-0.1, 0.85, 0), 0.1), ((-0.55, 0.85, 0), 0.1), ((-0.6, 1.3, 0), 0.1), ((-0.6, 1.5, 0), 0.06)],
           "CactusLight", seg=6)
    m.loft([((0.1, 1.1, 0), 0.09), ((0.45, 1.1, 0), 0.09), ((0.5, 1.45, 0), 0.09), ((0.5, 1.65, 0), 0.05)],
           "CactusLight", seg=6)
    m.sphere((0, 1.8, 0), 0.06, "BloomPink", seg=5, rings=3)
    lp.mesh_object("Cactus", m)


def dry_bush():
    # A low tuft with dry blades sticking out all round it.
    m = lp.Mesh()
    m.sphere((0.05, 0.14, 0.05), (0.4, 0.2, 0.33), "DryGrass", seg=7, rings=4, jitter=0.2, seed=22,
             flatten_bottom=-0.13)
    rnd = lp.Rand(21)
    for i in range(11):
        a = 360.0 * i / 11 + rnd.range(-12, 12)
        tilt = rnd.range(30, 60)
        h = rnd.range(0.35, 0.5)
        m.cone((0.05, 0.08, 0.05), (0.04, 0.04), h, "DryGrassLight" if i % 2 else "DryGrass", seg=3,
               rot=(tilt, a, 0))
    lp.mesh_object("DryBush", m)


def red_rock():
    m = lp.Mesh()
    m.sphere((0, 0.22, 0), (0.55, 0.3, 0.45), "RedRock", seg=7, rings=4, jitter=0.2, seed=31, flatten_bottom=-0.22,
             mats={"top": "RedRockLight"})
    m.box((0.6, 0.125, -0.2), (0.35, 0.2, 0.35), "RedRockLight", rot=(0, 25, 8), taper=0.7)
    lp.mesh_object("RedRock", m)


def mesa():
    m = lp.Mesh()
    m.cylinder((0, 0.9, 0), (1.2, 1.0), 1.8, "Mesa", seg=9, top_radius=(1.05, 0.88))
    m.cylinder((0, 1.9, 0), (1.02, 0.86), 0.24, "MesaBand", seg=9, top_radius=(0.95, 0.8))
    m.cylinder((0, 2.2, 0), (0.88, 0.74), 0.5, "MesaCap", seg=9, top_radius=(0.8, 0.68),
               mats={"top": "MesaBand"})
    m.sphere((0.95, 0.15, -0.55), (0.3, 0.2, 0.25), "MesaCap", seg=6, rings=3, jitter=0.2, seed=51,
             flatten_bottom=-0.15)
    m.sphere((-0.9, 0.1, 0.6), (0.2, 0.14, 0.18), "MesaBand", seg=5, rings=3, jitter=0.2, seed=52,
             flatten_bottom=-0.1)
    lp.mesh_object("Mesa", m)


def bones():
    m = lp.Mesh()
    m.sphere((0, 0.14, 0), (0.17, 0.14, 0.19), "Bone", seg=7, rings=4, flatten_bottom=-0.13)
    for s in (-1, 1):
        m.box((s * 0.07, 0.14, 0.16), (0.07, 0.06, 0.03), "Coal")
    for i, z in enumerate((0.1, -0.12)):
        m.loft([((0.15, 0.04, z), 0.03), ((0.4, 0.07, z + 0.02), 0.03), ((0.66, 0.04, z), 0.03)], "Bone", seg=4)
    lp.mesh_object("Bones", m)


# -- sky ----------------------------------------------------------------------------------

def cloud():
    m = lp.Mesh()
    m.sphere((0, 0, 0), (1.2, 0.55, 0.8), "Cloud", seg=9, rings=5, seed=41, jitter=0.05,
             mats={"bottom": "CloudShade"})
    m.sphere((1.3, 0.2, 0.2), (0.9, 0.5, 0.65), "Cloud", seg=8, rings=4, seed=42, jitter=0.05,
             mats={"bottom": "CloudShade"})
    m.sphere((-1.2, 0.15, -0.1), (0.8, 0.45, 0.6), "Cloud", seg=8, rings=4, seed=43, jitter=0.05,
             mats={"bottom": "CloudShade"})
    lp.mesh_object("Cloud", m)


def bird():
    top = lp.empty("Bird")
    b = lp.Mesh()
    b.sphere((0, 0, 0), (0.1, 0.09, 0.22), "Feather", seg=6, rings=4)
    b.sphere((0, 0.05, 0.2), 0.08, "Feather", seg=6, rings=3)
    b.cone((0, 0.05, 0.27), (0.03, 0.025), 0.08, "Beak", seg=4, rot=(90, 0, 0))
    b.box((0, 0.0, -0.26), (0.14, 0.02, 0.12), "FeatherLight", taper=1.0)
    lp.mesh_object("Body", b, parent=top)
    wings = {}
    for name, s in (("WingL", 1), ("WingR", -1)):
        w = lp.Mesh()
        # A flat wing from the shoulder out to a swept tip, thicker at the root.
        pts = [(0, 0.02, 0.1), (s * 0.5, 0.0, -0.02), (s * 0.45, 0.0, -0.12), (0, 0.02, -0.1)]
        top_i = [w.vert((x, y + 0.012, z)) for x, y, z in pts]
        bot_i = [w.vert((x, y - 0.012, z)) for x, y, z in pts]
        if s < 0:  # mirrored, so the outline runs the other way round
            top_i, bot_i = top_i[::-1], bot_i[::-1]
        w.face(tuple(top_i), "FeatherLight")
        w.face(tuple(reversed(bot_i)), "Feather")
        for j in range(len(pts)):
            k = (j + 1) % len(pts)
            w.face((bot_i[j], bot_i[k], top_i[k], top_i[j]), "Feather")
        wings[name] = lp.mesh_object(name, w, parent=top, location=(s * 0.07, 0.03, 0))
    fly = lp.Clip("Fly", 0.5, loop=True)
    fly.rot("WingL", [(0, (0, 0, 35)), (0.25, (0, 0, -30)), (0.5, (0, 0, 35))])
    fly.rot("WingR", [(0, (0, 0, -35)), (0.25, (0, 0, 30)), (0.5, (0, 0, -35))])
    lp.add_node_clip(fly, wings)


if __name__ == "__main__":
    lp.run({
        "Pine": pine, "Oak": oak, "Bush": bush, "Rock": rock, "Fence": fence, "Flowers": flowers,
        "AutumnTree": autumn_tree, "Cactus": cactus, "DryBush": dry_bush, "RedRock": red_rock,
        "Mesa": mesa, "Bones": bones, "Cloud": cloud, "Bird": bird,
    })
