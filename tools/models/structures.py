"""The structures the regions are built around: the merchant's stall, the stash chest, the
arenas' walls and fences in three sizes, the sword rack of their supply zones, and the ship.

Each is modelled in the frame of the template object it stands for (the merchant's, the
stash's and the arena's roots, the ship's Hull), so it goes in at the template's origin."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402

# Arena sizes from the templates: half the wall's length and the back fence's z.
ARENAS = {"ArenaSmall": (5.2, 12.0), "Arena": (7.2, 14.0), "ArenaLarge": (8.2, 15.0)}


def merchant():
    top = lp.empty("Merchant")
    m = lp.Mesh()
    # The counter, 2.6 wide, its front at z = 2.0; the trader stands behind it.
    m.box((0, 0.5, 2.4), (2.6, 1.0, 0.8), "Wood", mats={"top": "WoodLight"})
    for x in (-0.9, 0, 0.9):
        m.box((x, 0.5, 1.99), (0.7, 0.8, 0.02), "WoodLight")
    m.box((0, 0.06, 1.99), (2.6, 0.12, 0.04), "WoodDark")
    for x in (-1.2, 1.2):
        m.cylinder((x, 1.25, 2.7), 0.06, 2.5, "WoodDark", seg=6)
        m.cylinder((x, 1.0, 2.05), 0.05, 2.0, "WoodDark", seg=6)
    # A striped awning sloping towards the customer.
    stripes = 6
    for i in range(stripes):
        x0 = -1.5 + 3.0 * i / stripes
        m.box((x0 + 1.5 / stripes, 2.45, 2.45), (3.0 / stripes, 0.08, 1.5),
              "Canvas" if i % 2 == 0 else "White", rot=(-14, 0, 0))
    for i in range(stripes):
        x0 = -1.5 + 3.0 * i / stripes
        m.cone((x0 + 1.5 / stripes, 2.25, 1.7), (1.5 / stripes, 0.02), 0.18, "Canvas" if i % 2 == 0 else "White",
               seg=3, rot=(180, 0, 0), phase=0.25)
    # Wares: a crate, a sack, a stack of coins, a small shield.
    m.box((-0.8, 1.15, 2.4), (0.4, 0.3, 0.35), "WoodLight", mats={"top": "Wood"})
    m.sphere((-0.3, 1.15, 2.45), (0.2, 0.18, 0.18), "Cloth", seg=6, rings=4, flatten_bottom=-0.14)
    for i in range(3):
        m.cylinder((0.35, 1.03 + i * 0.04, 2.35), 0.08, 0.035, "Gold", seg=6)
    m.cylinder((0.85, 1.2, 2.5), 0.16, 0.04, "TunicBlue", seg=8, rot=(70, 0, 0), mats={"top": "Gold"})
    # The trader: a static figure behind the counter, apron and cap.
    m.loft([((0, 0.4, 3.1), (0.28, 0.22)), ((0, 1.1, 3.1), (0.3, 0.24)), ((0, 1.55, 3.1), (0.22, 0.18))],
           "Shirt", seg=8, mats=["Shirt", "Shirt"])
    m.box((0, 1.1, 2.85), (0.4, 0.5, 0.04), "Cloth")
    m.sphere((0, 1.82, 3.1), 0.22, "Skin", seg=8, rings=5)
    m.cylinder((0, 2.0, 3.1), 0.23, 0.12, "Canvas", seg=8, top_radius=0.2)
    for s in (-1, 1):
        m.box((s * 0.08, 1.85, 2.89), (0.04, 0.06, 0.02), "Eye")
        m.loft([((s * 0.3, 1.45, 3.05), 0.07), ((s * 0.38, 1.15, 2.85), 0.06)], "Shirt", seg=5)
    m.box((0, 1.7, 2.9), (0.18, 0.05, 0.03), "Hair")
    lp.mesh_object("Stand", m, parent=top)


def stash():
    top = lp.empty("Stash")
    m = lp.Mesh()
    # A big chest, 1.6 x 0.9 x 1.0, behind the two pads.
    m.box((0, 0.45, 2.0), (1.6, 0.9, 1.0), "Wood")
    for x in (-0.6, 0.6):
        m.box((x, 0.45, 2.0), (0.1, 0.92, 1.02), "IronDark")
    lp.mesh_object("Chest", m, parent=top)
    lid = lp.Mesh()
    # The lid, hinged at its back edge (its node's origin), so it can swing open.
    lid.box((0, 0.08, -0.55), (1.7, 0.16, 1.1), "WoodDark", mats={"top": "Wood"})
    lid.cylinder((0, 0.12, -0.55), (0.15, 0.55), 1.7, "Wood", seg=8, rot=(0, 0, 90))
    for x in (-0.6, 0.6):
        lid.box((x, 0.15, -0.55), (0.1, 0.3, 1.12), "IronDark")
    lid.box((0, -0.1, -1.1), (0.2, 0.26, 0.06), "Gold")
    lp.mesh_object("Lid", lid, parent=top, location=(0, 0.9, 2.55))


def palisade(m, x0, x1, z, height, r=0.15, gate=None):
    """Pointed logs from x0 to x1 at z; `gate` is (centre, width) left open."""
    n = int(round((x1 - x0) / (2 * r)))
    for i in range(n):
        x = x0 + (i + 0.5) * (x1 - x0) / n
        if gate and abs(x - gate[0]) < gate[1] / 2:
            continue
        h = height - (0.12 if i % 3 == 1 else 0.0)
        m.cylinder((x, (h - 0.25) / 2, z), r, h - 0.25, "Log" if i % 2 else "Wood", seg=5)
        m.cone((x, h - 0.25, z), r, 0.25, "WoodLight", seg=5, base=False)


def arena_wall(name):
    half, _ = ARENAS[name]

    def build():
        top = lp.empty(name.replace("Arena", "ArenaWall") if name != "Arena" else "ArenaWall")
        m = lp.Mesh()
        # The palisade closes the arena's front (z = 1.65 to 1.95) until the battle, with a
        # gate in the middle.
        palisade(m, -half, half, 1.82, 2.0, gate=(0, 1.6))
        m.box((0, 1.6, 1.62), (2 * half, 0.2, 0.08), "WoodDark")
        m.box((0, 0.5, 1.62), (2 * half, 0.14, 0.06), "WoodDark")
        for s in (-1, 1):
            # The gate's two leaves, banded in iron, and the posts they hang on.
            m.box((s * 0.4, 0.9, 1.8), (0.78, 1.8, 0.14), "Plank")
            for y in (0.4, 1.4):
                m.box((s * 0.4, y, 1.72), (0.78, 0.1, 0.04), "IronDark")
            m.box((s * 0.88, 1.15, 1.8), (0.18, 2.3, 0.26), "WoodDark")
        m.box((0, 2.35, 1.8), (2.0, 0.18, 0.26), "WoodDark")
        m.box((0, 2.1, 1.66), (0.8, 0.3, 0.04), "Gold")
        m.cylinder((0, 2.1, 1.64), 0.1, 0.03, "EnemyRed", seg=6, rot=(90, 0, 0))
        lp.mesh_object("Wall", m, parent=top)
    return build


def arena_fence(name):
    half, back = ARENAS[name]

    def build():
        top = lp.empty(name.replace("Arena", "ArenaFence") if name != "Arena" else "ArenaFence")
        m = lp.Mesh()
        # Low rails round the sides and back, 0.8 m high, where today's fence boxes are.
        sides = [((-half + 0.1, 2.0), (-half + 0.1, back + 0.1)), ((half - 0.1, 2.0), (half - 0.1, back + 0.1)),
                 ((-half + 0.1, back + 0.1), (half - 0.1, back + 0.1))]
        for (xa, za), (xb, zb) in sides:
            length = math.hypot(xb - xa, zb - za)
            n = max(2, int(round(length / 1.5)))
            along_x = abs(xb - xa) > abs(zb - za)
            for i in range(n + 1):
                t = i / n
                x, z = xa + (xb - xa) * t, za + (zb - za) * t
                m.box((x, 0.42, z), (0.14, 0.84, 0.14), "Wood")
            for y in (0.35, 0.68):
                cx, cz = (xa + xb) / 2, (za + zb) / 2
                size = (length, 0.08, 0.06) if along_x else (0.06, 0.08, length)
                m.box((cx, y, cz), size, "WoodLight")
        lp.mesh_object("Fence", m, parent=top)
    return build


def sword_rack():
    # 0.3 wide, 1.0 high, 1.6 long (along z), standing on its origin: a frame with swords.
    top = lp.empty("SwordRack")
    m = lp.Mesh()
    for z in (-0.75, 0.75):
        m.box((0, 0.5, z), (0.12, 1.0, 0.1), "WoodDark")
    m.box((0, 0.95, 0), (0.14, 0.08, 1.6), "Wood")
    m.box((0, 0.2, 0), (0.3, 0.06, 1.6), "Wood")
    for i in range(4):
        z = -0.5 + i * 0.33
        m.box((0.0, 0.6, z), (0.02, 0.62, 0.06), "Steel")
        m.box((0.0, 0.93, z), (0.04, 0.03, 0.14), "Gold")
    lp.mesh_object("Rack", m, parent=top)


# [Units: degrees] how far the yards are turned about the mast, from square across.
SAIL_BRACE = 35


def ship():
    top = lp.empty("Ship")
    m = lp.Mesh()
    # The hull: stations from the stern (z = -2.5) to the bow (3.7), a rounded U each.
    stations = [(-2.5, 0.72, 0.2), (-1.6, 0.8, 0.05), (0.0, 0.82, 0.0), (1.4, 0.78, 0.02), (2.6, 0.5, 0.12),
                (3.7, 0.05, 0.45)]
    profile = [(-1.0, 1.0), (-0.97, 0.5), (-0.65, 0.12), (0.0, 0.0), (0.65, 0.12), (0.97, 0.5), (1.0, 1.0)]
    rings = []
    for z, w, keel in stations:
        ring = []
        for px, py in profile:
            y = keel + (0.95 - keel) * py if py < 1.0 else 1.0
            ring.append(m.vert((px * w, y, z)))
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        for j in range(len(profile) - 1):
            colour = "WoodDark" if j in (0, 5) else "Log"
            m.face((a[j], a[j + 1], b[j + 1], b[j]), colour)
    m.face(tuple(reversed(rings[0])), "WoodDark")
    deck = [r[0] for r in rings] + [r[-1] for r in reversed(rings)]
    m.face(tuple(deck), "Plank")
    # Rails, the cabin at the stern, mast, sail and flag.
    for s in (-1, 1):
        m.box((s * 0.78, 1.1, -0.3), (0.06, 0.2, 4.2), "WoodDark")
    m.box((0, 1.3, -1.9), (1.4, 0.6, 1.0), "Wood", mats={"top": "Roof"})
    m.box((0, 1.3, -1.39), (0.3, 0.4, 0.02), "WoodDark")
    m.cylinder((0, 2.4, 0.3), 0.08, 3.0, "WoodDark", seg=6, top_radius=0.06)
    # Yards and sail are braced round the mast, as a ship under way trims them: square
    # across the hull they would show only their edge to the camera when the ship lies
    # broadside to it, which is how it fires.
    brace = math.radians(SAIL_BRACE)

    def braced(p):
        x, y, z = p[0], p[1], p[2] - 0.3
        return (x * math.cos(brace) + z * math.sin(brace), y, 0.3 - x * math.sin(brace) + z * math.cos(brace))

    for y in (3.55, 1.85):
        m.box(braced((0, y, 0.34)), (2.3, 0.07, 0.07), "WoodDark", rot=(0, SAIL_BRACE, 0))
    # The sail, bellied forward: two skins a centimetre apart, one facing each way.
    cols, rows_ = 4, 3
    for side, dz in ((1, 0.006), (-1, -0.006)):
        grid = [[m.vert(braced((-1.1 + 2.2 * i / cols, 1.85 + 1.7 * j / rows_,
                                0.42 + dz + 0.28 * math.sin(math.pi * i / cols) * math.sin(math.pi * (0.25 + 0.75 * j / rows_)))))
                 for i in range(cols + 1)] for j in range(rows_ + 1)]
        for j in range(rows_):
            for i in range(cols):
                quad = (grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i])
                m.face(quad if side > 0 else tuple(reversed(quad)), "Flag" if j == 1 else "Sail")
    m.box((0.25, 3.98, 0.3), (0.46, 0.26, 0.02), "Flag")
    # Three cannons out of the starboard (+x) side, where the ship fires from.
    for z in (-1.1, 0.1, 1.3):
        m.cylinder((0.85, 0.62, z), 0.11, 0.6, "Coal", seg=6, rot=(0, 0, 90), top_radius=0.09)
        m.box((0.8, 0.62, z), (0.04, 0.3, 0.3), "WoodDark")
    m.box((0, 0.75, 2.9), (0.06, 0.06, 1.4), "WoodDark", rot=(-20, 0, 0))
    lp.mesh_object("Hull", m, parent=top)


if __name__ == "__main__":
    builders = {"Merchant": merchant, "Stash": stash, "SwordRack": sword_rack, "Ship": ship}
    for arena in ARENAS:
        builders[arena.replace("Arena", "ArenaWall")] = arena_wall(arena)
        builders[arena.replace("Arena", "ArenaFence")] = arena_fence(arena)
    lp.run(builders)
