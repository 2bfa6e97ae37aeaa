"""The four facilities: mine, sawmill, smeltery and forge.

Each is modelled in its template's own frame (the pile and the delivery mat on the -z side,
where the camera looks from), so the model's root goes where the template's root is and the
piles, colliders and item paths stay where they are. The piles' pads and the delivery mats
stay the templates' own flat markers. Moving parts are separate nodes with clips named as
the animator controllers name them.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402


def root(name):
    return lp.empty(name)


def spin(clip, node, turns, axis=0):
    """`turns` whole turns about the node's x (0), y (1) or z (2) axis, at an even speed."""
    end = [0, 0, 0]
    end[axis] = 360.0 * turns
    return clip.rot(node, [(0, (0, 0, 0)), (clip.length, tuple(end))], smooth=False)


# -- mine ---------------------------------------------------------------------------------

def mine():
    top = root("Mine")
    m = lp.Mesh()
    # The hill: a rocky mound over the tunnel, 3.6 m wide and 2.2 m high as today.
    m.sphere((0, 0, 1.05), (1.8, 2.2, 1.45), "Stone", seg=12, rings=7, jitter=0.09, seed=11,
             flatten_bottom=0.0, mats={"top": "StoneLight", "bottom": "Stone"})
    m.sphere((1.3, 0.0, -0.2), (0.45, 0.5, 0.4), "StoneDark", seg=7, rings=4, jitter=0.15, seed=5,
             flatten_bottom=0.0)
    m.sphere((-1.35, 0.0, 0.1), (0.35, 0.35, 0.3), "Stone", seg=6, rings=4, jitter=0.15, seed=8,
             flatten_bottom=0.0)
    # The tunnel mouth: a dark opening in a timber frame.
    m.box((0, 0.55, -0.33), (1.1, 1.1, 0.2), "Coal")
    for s in (-1, 1):
        m.box((s * 0.62, 0.6, -0.45), (0.16, 1.2, 0.2), "Wood")
        m.box((s * 0.62, 0.04, -0.45), (0.2, 0.08, 0.24), "WoodDark")
    m.box((0, 1.25, -0.45), (1.5, 0.16, 0.26), "Wood")
    m.box((0, 1.4, -0.42), (0.5, 0.22, 0.05), "WoodLight")
    # Rails from the tunnel to the pile.
    for x in (-0.22, 0.22):
        m.box((x, 0.05, -0.95), (0.05, 0.04, 1.25), "Iron")
    for i in range(5):
        m.box((0, 0.015, -0.45 - i * 0.26), (0.62, 0.03, 0.1), "WoodDark")
    # A cart of ore parked beside the rails.
    cart = lp.Mesh()
    cart.box((0, 0.32, 0), (0.5, 0.3, 0.7), "Iron", taper=1.12, mats={"top": "Coal"})
    for x in (-0.22, 0.22):
        for z in (-0.22, 0.22):
            cart.cylinder((x, 0.11, z), 0.1, 0.05, "IronDark", seg=6, rot=(0, 0, 90))
    cart.sphere((0, 0.5, 0.05), (0.2, 0.1, 0.26), "Ore", seg=6, rings=3, jitter=0.2, seed=2)
    cart.sphere((0.05, 0.52, -0.15), (0.14, 0.08, 0.14), "OreGlint", seg=5, rings=3, jitter=0.2, seed=4)
    m.extend(cart.transformed(rot=(0, 12, 0), offset=(-1.15, 0, -0.95)))
    # Ore showing through the rock, so the hill reads as a mine from afar.
    for i, (x, y, z, a) in enumerate(((-1.0, 0.9, 0.2, 30), (0.9, 1.3, 0.5, -35), (-0.4, 1.8, 0.6, 10),
                                      (1.35, 0.5, 0.5, -60), (0.4, 2.0, 1.0, -15))):
        m.cone((x, y, z), 0.16, 0.32, "OreGlint" if i % 2 else "Ore", seg=5, rot=(-40, 0, a))
    # The winch post that carries the wheel.
    m.box((0.95, 0.75, -0.55), (0.12, 1.5, 0.12), "WoodDark")
    lp.mesh_object("Body", m, parent=top)
    # The wheel turns as ore is hauled: its own node, facing the camera, turning about z.
    w = lp.Mesh()
    w.cylinder((0, 0, 0), 0.32, 0.06, "Wood", seg=10, rot=(90, 0, 0))
    w.cylinder((0, 0, 0), 0.08, 0.14, "IronDark", seg=6, rot=(90, 0, 0))
    for a in (0, 60, 120):
        w.box((0, 0, -0.045), (0.58, 0.05, 0.03), "WoodLight", rot=(0, 0, a))
    wheel = lp.mesh_object("Wheel", w, parent=top, location=(0.95, 1.45, -0.66))
    lp.add_node_clip(spin(lp.Clip("WheelTurn", 1.0, loop=True), "Wheel", 1, axis=2), {"Wheel": wheel})


# -- sawmill ------------------------------------------------------------------------------

def saw_blade(teeth=14, r=0.45, tooth=0.05):
    m = lp.Mesh()
    import math
    ring_f, ring_b = [], []
    for i in range(teeth * 2):
        a = 2 * math.pi * i / (teeth * 2)
        rr = r if i % 2 == 0 else r - tooth
        y, z = math.cos(a) * rr, math.sin(a) * rr
        ring_f.append(m.vert((0.012, y, z)))
        ring_b.append(m.vert((-0.012, y, z)))
    n = len(ring_f)
    m.face(tuple(ring_f), "Steel")
    m.face(tuple(reversed(ring_b)), "Steel")
    for j in range(n):
        k = (j + 1) % n
        m.face((ring_b[j], ring_b[k], ring_f[k], ring_f[j]), "SteelDark")
    m.cylinder((0, 0, 0), 0.09, 0.06, "IronDark", seg=6, rot=(0, 0, 90))
    return m


def sawmill():
    top = root("Sawmill")
    m = lp.Mesh()
    # Plank floor, 3.0 x 2.4.
    for i in range(6):
        m.box((-1.25 + i * 0.5, 0.05, 0.6), (0.48, 0.1, 2.4), "Plank" if i % 2 else "WoodLight")
    # The bench: a top on four legs, with the log waiting on it.
    m.box((0, 0.74, 0.6), (2.4, 0.12, 0.8), "Wood")
    for x in (-1.1, 1.1):
        for z in (0.28, 0.92):
            m.box((x, 0.42, z), (0.12, 0.64, 0.12), "WoodDark")
    m.box((0, 0.3, 0.6), (2.2, 0.08, 0.08), "WoodDark")
    m.cylinder((-0.6, 0.98, 0.6), 0.175, 1.2, "Log", seg=8, rot=(0, 0, 90),
               mats={"top": "Plank", "bottom": "Plank"})
    # The saw's housing behind the blade.
    m.box((0.3, 0.95, 1.02), (0.18, 0.3, 0.12), "Iron")
    # Posts and a lean-to roof over the back half only, so the game's camera, looking down
    # from the front, still sees the bench and the blade.
    for x, z, h in ((-1.4, 1.7, 2.2), (1.4, 1.7, 2.2), (-1.4, -0.5, 1.9), (1.4, -0.5, 1.9)):
        m.box((x, h / 2, z), (0.15, h, 0.15), "WoodDark")
    m.box((0, 1.9, -0.5), (3.0, 0.12, 0.15), "WoodDark")
    m.box((0, 2.0, 0.6), (3.0, 0.12, 0.15), "WoodDark")
    m.box((0, 2.2, 1.2), (3.3, 0.1, 1.6), "Roof", rot=(25, 0, 0), mats={"bottom": "RoofDark"})
    for i in range(3):
        m.box((0, 2.25 - i * 0.22, 0.6 + i * 0.48 + 0.1), (3.34, 0.06, 0.08), "RoofDark", rot=(25, 0, 0))
    # Cut planks waiting by the outfeed.
    for i in range(3):
        m.box((1.05, 0.14 + i * 0.08, 1.3), (0.25, 0.08, 0.6), "Plank", rot=(0, 4 * i, 0))
    lp.mesh_object("Body", m, parent=top)
    blade = lp.mesh_object("Blade", saw_blade(), parent=top, location=(0.3, 1.05, 0.6))
    lp.add_node_clip(spin(lp.Clip("SawIdle", 1.0, loop=True), "Blade", 1), {"Blade": blade})
    lp.add_node_clip(spin(lp.Clip("SawCut", 1.0, loop=False), "Blade", 4), {"Blade": blade})


# -- smeltery -----------------------------------------------------------------------------

def smeltery():
    top = root("Smeltery")
    furnace = lp.empty("Furnace", parent=top, location=(0.4, 0, 1))
    m = lp.Mesh()
    # A brick kiln 1.6 wide and 1.8 high, in courses, with an iron rim and a hopper funnel.
    for i, (y0, y1) in enumerate(((0, 0.45), (0.45, 0.9), (0.9, 1.35), (1.35, 1.8))):
        r0 = 0.82 - 0.04 * i
        m.cylinder((0, (y0 + y1) / 2, 0), r0, y1 - y0, "Brick" if i % 2 == 0 else "BrickDark", seg=10,
                   top_radius=r0 - 0.04)
    m.cylinder((0, 1.83, 0), 0.72, 0.1, "Iron", seg=10)
    m.cylinder((0, 2.15, 0), 0.18, 0.6, "Iron", seg=10, top_radius=0.5, mats={"top": "Coal"})
    m.cylinder((0.45, 2.3, 0.35), 0.16, 1.1, "StoneDark", seg=6, mats={"top": "Coal"})
    # The fire window's frame; the glow behind it and the door in front are nodes.
    m.box((0, 0.5, -0.72), (0.74, 0.54, 0.14), "IronDark")
    lp.mesh_object("Body", m, parent=furnace)
    g = lp.Mesh().box((0, 0, 0), (0.6, 0.4, 0.06), "Ember")
    glow = lp.mesh_object("Glow", g, parent=furnace, location=(0, 0.5, -0.79))
    d = lp.Mesh()
    d.box((0.3, 0, -0.02), (0.6, 0.42, 0.04), "Iron")
    d.box((0.5, 0, -0.06), (0.06, 0.1, 0.04), "Gold")
    door = lp.mesh_object("Door", d, parent=furnace, location=(-0.3, 0.5, -0.82))
    # Spout and tray, where the ingot slides out (the template's Spout and Tray points).
    s = lp.Mesh()
    s.box((0.4, 0.55, 0.05), (0.25, 0.15, 0.4), "Iron", mats={"top": "Ember"})
    s.box((0.9, 0.05, -0.45), (0.5, 0.1, 0.4), "IronDark", mats={"top": "Iron"})
    lp.mesh_object("Spout", s, parent=top)
    idle = lp.Clip("FurnaceIdle", 1.0, loop=True)
    idle.scale("Glow", [(0, (1, 1, 1)), (0.5, (1.0, 1.12, 1.0)), (1.0, (1, 1, 1))])
    lp.add_node_clip(idle, {"Glow": glow})
    smelt = lp.Clip("FurnaceSmelt", 1.333, loop=False)
    smelt.rot("Door", [(0, (0, 0, 0)), (0.3, (0, 105, 0)), (1.0, (0, 105, 0)), (1.333, (0, 0, 0))])
    smelt.scale("Glow", [(0, (1, 1, 1)), (0.3, (1.15, 1.3, 1.0)), (0.7, (1.05, 1.15, 1.0)),
                         (1.0, (1.15, 1.3, 1.0)), (1.333, (1, 1, 1))])
    lp.add_node_clip(smelt, {"Door": door, "Glow": glow})


# -- forge --------------------------------------------------------------------------------

def forge():
    top = root("Forge")
    m = lp.Mesh()
    # The hearth: a stone block with glowing coals under a hood and flue.
    hx, hz = -1.5, 0.9
    m.box((hx, 0.5, hz), (1.2, 1.0, 1.0), "StoneDark", taper=0.95, mats={"top": "Stone"})
    for i, (dx, dz) in enumerate(((-0.3, -0.2), (0.1, -0.25), (0.3, 0.15), (-0.2, 0.2), (0.05, 0.0))):
        m.sphere((hx + dx, 1.02, hz + dz), (0.2, 0.07, 0.18), "Ember" if i % 2 == 0 else "Coal", seg=5,
                 rings=3, jitter=0.2, seed=20 + i)
    for x in (-0.55, 0.55):
        m.box((hx + x, 1.4, hz + 0.4), (0.1, 0.8, 0.1), "Iron")
    m.cone((hx, 1.55, hz), (0.68, 0.58), 0.8, "Soot", seg=4, phase=0.5)
    m.cylinder((hx, 2.6, hz), 0.15, 1.0, "Soot", seg=6, mats={"top": "Coal"})
    # The anvil: a tapered foot and a face with a horn towards +x.
    m.box((0, 0.3, 0.6), (0.5, 0.6, 0.4), "IronDark", taper=0.7)
    m.box((0, 0.7, 0.6), (0.7, 0.2, 0.45), "Iron")
    m.cone((0.35, 0.72, 0.6), (0.16, 0.09), 0.3, "Iron", seg=6, rot=(0, 0, -90))
    m.box((0, 0.02, 0.6), (0.8, 0.04, 0.6), "WoodDark")
    # The trip hammer's post and its axle.
    m.box((0, 0.8, 1.45), (0.14, 1.6, 0.14), "WoodDark")
    m.box((0, 0.05, 1.45), (0.4, 0.1, 0.4), "WoodDark")
    m.cylinder((0, 1.45, 1.45), 0.05, 0.3, "Iron", seg=6, rot=(0, 0, 90))
    # A quench bucket.
    m.cylinder((-0.6, 0.25, 1.3), 0.2, 0.5, "Wood", seg=8, top_radius=0.23, mats={"top": "Glass"})
    lp.mesh_object("Body", m, parent=top)
    # The hammer pivots at the post; at rest its head hangs 0.5 m over the anvil's face.
    h = lp.Mesh()
    h.box((0, 0, -0.45), (0.07, 0.07, 0.95), "Wood")
    h.box((0, 0, -0.85), (0.22, 0.22, 0.32), "Iron", mats={"bottom": "SteelDark"})
    hammer = lp.mesh_object("Hammer", h, parent=top, location=(0, 1.45, 1.45))
    idle = lp.Clip("HammerIdle", 1.0, loop=True)
    idle.rot("Hammer", [(0, (0, 0, 0)), (0.5, (3, 0, 0)), (1.0, (0, 0, 0))])
    lp.add_node_clip(idle, {"Hammer": hammer})
    # Raised, then down on the anvil at 0.8 s (when the sword appears), a bounce, back up.
    strike = lp.Clip("HammerStrike", 1.33, loop=False)
    strike.rot("Hammer", [(0, (0, 0, 0)), (0.6, (24, 0, 0)), (0.8, (-30, 0, 0)), (0.86, (-24, 0, 0)),
                          (0.92, (-30, 0, 0)), (1.0, (-30, 0, 0)), (1.33, (0, 0, 0))])
    lp.add_node_clip(strike, {"Hammer": hammer})


if __name__ == "__main__":
    lp.run({"Mine": mine, "Sawmill": sawmill, "Smeltery": smeltery, "Forge": forge})
