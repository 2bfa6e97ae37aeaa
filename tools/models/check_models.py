#!/usr/bin/env python3
"""Checks every model in assets/models against what the engine and the templates expect,
from the .glb files alone (no Blender): sizes and pivots, triangle budgets, skins, clip
names and lengths against the animator controllers, palette materials, and nothing the
engine does not read (textures, cameras, lights, extensions, file paths).

    python3 tools/models/check_models.py [--models DIR]

Prints one line per file and a closing "N passed, M failed"; exits 1 on any failure.
docs/art.md explains the rules; MODELS below is the table they are checked against.
"""

import argparse
import json
import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from palette import PALETTE, hex_rgb, srgb_to_linear  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

BUDGETS = {"character": 1500, "facility": 3000, "structure": 3000, "prop": 800, "item": 150}
MAX_JOINTS = 24
MAX_TOTAL_BYTES = 4 * 1024 * 1024

CHARACTER_BONES = ["Root", "Hips", "Spine", "Chest", "Neck", "Head"] + [
    b + "." + s for s in "LR" for b in ("UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot")]


def near(lo, hi, tol):
    """The box of today's primitives, `tol` metres either way on every face: (inside, reach)."""
    return ([a - tol for a in lo], [b + tol for b in hi]), ([a + tol for a in lo], [b - tol for b in hi])


def envelope(inside_lo, inside_hi, reach_lo, reach_hi):
    return (list(inside_lo), list(inside_hi)), (list(reach_lo), list(reach_hi))


# The characters: feet on y = 0, the head's top near today's 1.96 m, no wider than the
# arms of today's capsules.
CHARACTER_BOX = envelope((-0.7, 0, -0.55), (0.7, 2.1, 0.55), (-0.45, 0.02, -0.12), (0.45, 1.85, 0.12))
# A building site is 3.2 m square; today's house is 3.1 m high.
BUILDING_BOX = lambda top: envelope((-1.75, 0, -1.75), (1.75, top, 1.75), (-1.2, 0.02, -1.2), (1.2, 2.4, 1.2))

# name: kind, the (inside, reach) boxes in the file's frame, the controller whose states
# name its clips, further clips {name: (seconds, loop)}, nodes that must exist, whether it
# stands on y = 0.
MODELS = {
    "Player": dict(kind="character", box=CHARACTER_BOX, controller="Character.json",
                   clips={"CarryRun": (0.44, True), "Cheer": (1.2, True)}, nodes=["BagSocket"]),
    "IntroMock": dict(kind="character", box=CHARACTER_BOX, controller="IntroMock.json"),
    # Both armies share one armature name, so Fighter.json's clip paths fit either.
    "Warrior": dict(kind="character", box=CHARACTER_BOX, controller="Fighter.json", armature="Fighter",
                    clips={"Cheer": (1.2, True)}, nodes=["SwordSocket"]),
    "Enemy": dict(kind="character", box=CHARACTER_BOX, controller="Fighter.json", armature="Fighter",
                  clips={"Cheer": (1.2, True)}, nodes=["SwordSocket"]),
    # Facilities, in their templates' frames (boxes from today's primitives).
    "Mine": dict(kind="facility", box=near((-1.8, 0, -1.55), (1.8, 2.2, 2.5), 0.25),
                 controller="Mine.json", nodes=["Wheel"]),
    "Sawmill": dict(kind="facility", box=near((-1.65, 0, -0.75), (1.65, 2.35, 1.95), 0.3),
                    controller="Sawmill.json", nodes=["Blade"]),
    "Smeltery": dict(kind="facility", box=near((-0.48, 0, -0.65), (1.27, 3.0, 1.88), 0.25),
                     controller="Smeltery.json", nodes=["Furnace", "Door", "Glow"]),
    "Forge": dict(kind="facility", box=near((-2.15, 0, 0.35), (0.45, 3.1, 1.55), 0.25),
                  controller="Forge.json", nodes=["Hammer"]),
    # The buildings sites reveal.
    "House": dict(kind="structure", box=BUILDING_BOX(3.4)),
    "Mill": dict(kind="structure", box=BUILDING_BOX(5.0), controller="Mill.json", nodes=["Sails"]),
    "Farmhouse": dict(kind="structure", box=BUILDING_BOX(3.6)),
    "Barn": dict(kind="structure", box=BUILDING_BOX(3.4)),
    "Watchtower": dict(kind="structure", box=BUILDING_BOX(5.6)),
    "Cabin": dict(kind="structure", box=BUILDING_BOX(3.6)),
    "Granary": dict(kind="structure", box=BUILDING_BOX(4.5)),
    "Armoury": dict(kind="structure", box=BUILDING_BOX(3.0)),
    "Lighthouse": dict(kind="structure", box=BUILDING_BOX(6.5)),
    "Fort": dict(kind="structure", box=BUILDING_BOX(3.6)),
    # Merchant, stash, arenas and the ship, in their templates' frames.
    "Merchant": dict(kind="structure", box=near((-1.5, 0, 1.8), (1.5, 2.68, 3.4), 0.3)),
    "Stash": dict(kind="structure", box=near((-0.85, 0, 1.45), (0.85, 1.15, 2.55), 0.15), nodes=["Lid"]),
    "ArenaWallSmall": dict(kind="structure", box=envelope((-5.3, 0, 1.4), (5.3, 2.6, 2.1), (-5.0, 0, 1.7), (5.0, 1.9, 1.9))),
    "ArenaWall": dict(kind="structure", box=envelope((-7.3, 0, 1.4), (7.3, 2.6, 2.1), (-7.0, 0, 1.7), (7.0, 1.9, 1.9))),
    "ArenaWallLarge": dict(kind="structure", box=envelope((-8.3, 0, 1.4), (8.3, 2.6, 2.1), (-8.0, 0, 1.7), (8.0, 1.9, 1.9))),
    "ArenaFenceSmall": dict(kind="structure", box=near((-5.2, 0, 2.0), (5.2, 0.8, 12.2), 0.15)),
    "ArenaFence": dict(kind="structure", box=near((-7.2, 0, 2.0), (7.2, 0.8, 14.2), 0.15)),
    "ArenaFenceLarge": dict(kind="structure", box=near((-8.2, 0, 2.0), (8.2, 0.8, 15.2), 0.15)),
    "SwordRack": dict(kind="prop", box=near((-0.15, 0, -0.8), (0.15, 1.0, 0.8), 0.1)),
    "Ship": dict(kind="structure", box=near((-1.1, 0, -2.5), (1.1, 4.14, 3.7), 0.3)),
    # Scenery.
    "Pine": dict(kind="prop", box=near((-0.8, 0, -0.8), (0.8, 2.75, 0.8), 0.2)),
    "Oak": dict(kind="prop", box=near((-0.95, 0, -0.95), (0.95, 2.75, 0.95), 0.25)),
    "Bush": dict(kind="prop", box=near((-0.55, 0, -0.45), (0.55, 0.65, 0.45), 0.15)),
    "Rock": dict(kind="prop", box=near((-0.5, 0, -0.4), (0.73, 0.46, 0.45), 0.15)),
    "Fence": dict(kind="prop", box=near((-1.3, 0, -0.06), (1.3, 0.8, 0.06), 0.1)),
    "Flowers": dict(kind="prop", box=near((-0.7, 0, -0.5), (0.7, 0.21, 0.5), 0.1)),
    "AutumnTree": dict(kind="prop", box=near((-0.8, 0, -0.8), (0.8, 2.75, 0.8), 0.25)),
    "Cactus": dict(kind="prop", box=near((-0.7, 0, -0.22), (0.62, 1.8, 0.22), 0.15)),
    "DryBush": dict(kind="prop", box=near((-0.5, 0, -0.4), (0.6, 0.6, 0.5), 0.2)),
    "RedRock": dict(kind="prop", box=near((-0.55, 0, -0.45), (0.8, 0.5, 0.45), 0.15)),
    "Mesa": dict(kind="prop", box=near((-1.2, 0, -1.0), (1.2, 2.45, 1.0), 0.2)),
    "Bones": dict(kind="prop", box=near((-0.18, 0, -0.21), (0.68, 0.29, 0.21), 0.1)),
    # Sky: centred on their origin, as they fly.
    "Cloud": dict(kind="prop", ground=False, box=near((-2.0, -0.55, -0.8), (2.2, 0.75, 0.85), 0.25)),
    "Bird": dict(kind="prop", ground=False,
                 box=envelope((-0.6, -0.15, -0.4), (0.6, 0.2, 0.4), (-0.45, -0.05, -0.15), (0.45, 0.05, 0.15)),
                 controller="Bird.json", nodes=["WingL", "WingR"]),
    # Items: centred, the size the piles lay them out by (the templates' dimensions).
    "Ore": dict(kind="item", ground=False, box=near((-0.175, -0.125, -0.175), (0.175, 0.125, 0.175), 0.035)),
    "Plank": dict(kind="item", ground=False, box=near((-0.3, -0.04, -0.125), (0.3, 0.04, 0.125), 0.01)),
    "Ingot": dict(kind="item", ground=False, box=near((-0.2, -0.06, -0.1), (0.2, 0.06, 0.1), 0.01)),
    "Sword": dict(kind="item", ground=False, box=near((-0.45, -0.03, -0.07), (0.45, 0.03, 0.07), 0.01)),
    "Wood": dict(kind="item", ground=False, box=near((-0.3, -0.1, -0.1), (0.3, 0.1, 0.1), 0.01)),
}

# What gives a machine's path away, in the JSON or in the binary chunk: an absolute path of
# two names or more, a drive letter's path, a file URI. Any absolute folder, not a list of
# likely ones.
PATH_PATTERN = re.compile(rb"(?<![A-Za-z0-9_.-])/[A-Za-z0-9_.-]{2,}/[A-Za-z0-9_.-]+|[A-Za-z]:\\\\|file:")

COMPONENTS = {5126: ("f", 4), 5125: ("I", 4), 5123: ("H", 2), 5121: ("B", 1)}
WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class Glb:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.raw = f.read()
        magic, version, length = struct.unpack_from("<III", self.raw, 0)
        if magic != 0x46546C67 or version != 2 or length != len(self.raw):
            raise ValueError("not a glTF 2.0 binary (bad header)")
        off, self.doc, self.bin = 12, None, b""
        while off < length:
            clen, ctype = struct.unpack_from("<II", self.raw, off)
            chunk = self.raw[off + 8:off + 8 + clen]
            if ctype == 0x4E4F534A:
                self.json_text = chunk
                self.doc = json.loads(chunk.decode("utf-8"))
            elif ctype == 0x004E4942:
                self.bin = chunk
            off += 8 + clen
        if self.doc is None:
            raise ValueError("no JSON chunk")

    def read(self, acc_i):
        acc = self.doc["accessors"][acc_i]
        view = self.doc["bufferViews"][acc["bufferView"]]
        fmt, size = COMPONENTS[acc["componentType"]]
        width = WIDTHS[acc["type"]]
        stride = view.get("byteStride", size * width)
        base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        return [struct.unpack_from("<%d%s" % (width, fmt), self.bin, base + i * stride) for i in range(acc["count"])]


# -- small maths --------------------------------------------------------------------------

def quat_mat(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def node_matrix(node):
    if "matrix" in node:
        m = node["matrix"]
        return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
    t = node.get("translation", [0, 0, 0])
    r = quat_mat(node.get("rotation", [0, 0, 0, 1]))
    s = node.get("scale", [1, 1, 1])
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], t[i]] for i in range(3)] + [[0, 0, 0, 1]]


def mat4_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def transform(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def world_matrices(doc):
    parents = {}
    for i, n in enumerate(doc.get("nodes", [])):
        for c in n.get("children", []):
            parents[c] = i
    cache = {}

    def world(i):
        if i not in cache:
            local = node_matrix(doc["nodes"][i])
            cache[i] = mat4_mul(world(parents[i]), local) if i in parents else local
        return cache[i]

    return [world(i) for i in range(len(doc.get("nodes", [])))], parents


def same_rotation(a, b, eps=1e-3):
    dot = abs(sum(x * y for x, y in zip(a, b)))
    return dot > 1 - eps


# -- the checks ---------------------------------------------------------------------------

def expected_clips(entry):
    clips = {}
    if "controller" in entry:
        with open(os.path.join(ROOT, "assets", "animators", entry["controller"])) as f:
            ctrl = json.load(f)
        for state in ctrl["states"]:
            clips[state.get("clip", state["name"])] = (state["length"], state.get("loop", False))
    clips.update(entry.get("clips", {}))
    return clips


def check(name, entry, glb):
    """Returns (faults, summary) for one model."""
    faults = []
    doc = glb.doc
    fail = faults.append

    # Nothing the engine does not read, and nothing of the machine that made it.
    for key in ("extensionsUsed", "extensionsRequired", "images", "textures", "samplers", "cameras"):
        if doc.get(key):
            fail("has %s" % key)
    for key in ("materials", "nodes", "meshes"):
        for item in doc.get(key, []):
            if "extensions" in item:
                fail("%s %r has extensions" % (key[:-1], item.get("name")))
    if any("uri" in b for b in doc.get("buffers", [])):
        fail("a buffer points outside the file")
    for chunk, where in ((glb.json_text, "JSON"), (glb.bin, "binary")):
        hit = PATH_PATTERN.search(chunk)
        if hit:
            fail("a file path in the %s chunk: %r" % (where, hit.group(0)))

    # Materials: palette colours, as linear factors, untextured.
    for mat in doc.get("materials", []):
        mname = mat.get("name")
        pbr = mat.get("pbrMetallicRoughness", {})
        if mname not in PALETTE:
            fail("material %r is not a palette colour" % mname)
            continue
        want = [srgb_to_linear(c) for c in hex_rgb(PALETTE[mname])]
        got = pbr.get("baseColorFactor", [1, 1, 1, 1])[:3]
        if max(abs(a - b) for a, b in zip(want, got)) > 1e-4:
            fail("material %s: factor %s is not %s" % (mname, got, PALETTE[mname]))
        if "baseColorTexture" in pbr or "normalTexture" in mat:
            fail("material %s is textured" % mname)

    # Geometry: triangles only, within budget, and the bounds.
    worlds, parents = world_matrices(doc)
    tris, lo, hi = 0, [1e9] * 3, [-1e9] * 3
    skinned_meshes = set()
    for i, node in enumerate(doc.get("nodes", [])):
        if "mesh" not in node:
            continue
        if "skin" in node:
            skinned_meshes.add(node["mesh"])
        for prim in doc["meshes"][node["mesh"]]["primitives"]:
            if prim.get("mode", 4) != 4 or "indices" not in prim:
                fail("mesh of %r: a primitive that is not indexed triangles" % node.get("name"))
                continue
            tris += doc["accessors"][prim["indices"]]["count"] // 3
            attrs = prim["attributes"]
            extra = sorted(set(attrs) - {"POSITION", "NORMAL", "JOINTS_0", "WEIGHTS_0", "COLOR_0"})
            if extra:
                fail("mesh of %r carries %s" % (node.get("name"), ", ".join(extra)))
            # A skinned mesh's vertices are in the skeleton's bind space, which is the
            # file's frame (checked below); a plain mesh goes through its node.
            m = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]] if "skin" in node else worlds[i]
            for p in glb.read(attrs["POSITION"]):
                q = transform(m, p)
                lo = [min(a, b) for a, b in zip(lo, q)]
                hi = [max(a, b) for a, b in zip(hi, q)]
            if "WEIGHTS_0" in attrs:
                for w in glb.read(attrs["WEIGHTS_0"]):
                    if abs(sum(w) - 1) > 1e-3:
                        fail("mesh of %r: weights that do not add up to 1" % node.get("name"))
                        break
    budget = BUDGETS[entry["kind"]]
    if tris == 0:
        fail("no triangles")
    if tris >= budget:
        fail("%d triangles, the %s budget is under %d" % (tris, entry["kind"], budget))
    (in_lo, in_hi), (re_lo, re_hi) = entry["box"]
    axes = "xyz"
    for k in range(3):
        if lo[k] < in_lo[k] - 1e-6 or hi[k] > in_hi[k] + 1e-6:
            fail("%s from %.2f to %.2f leaves %.2f..%.2f" % (axes[k], lo[k], hi[k], in_lo[k], in_hi[k]))
        if lo[k] > re_lo[k] + 1e-6 or hi[k] < re_hi[k] - 1e-6:
            fail("%s from %.2f to %.2f does not reach %.2f..%.2f" % (axes[k], lo[k], hi[k], re_lo[k], re_hi[k]))
    if entry.get("ground", True) and abs(lo[1]) > 0.02:
        fail("stands at y = %.3f, not on the ground (y = 0)" % lo[1])

    # Skins: one skeleton of named joints, bound in the pose the file rests in.
    names = [n.get("name") for n in doc.get("nodes", [])]
    skins = doc.get("skins", [])
    if entry["kind"] == "character":
        if len(skins) != 1 or not skinned_meshes:
            fail("a character needs one skinned mesh")
    for skin in skins:
        joints = skin["joints"]
        if len(joints) > MAX_JOINTS:
            fail("%d joints, at most %d" % (len(joints), MAX_JOINTS))
        jnames = [names[j] for j in joints]
        if entry["kind"] == "character" and sorted(jnames) != sorted(CHARACTER_BONES):
            fail("joints %s are not the character skeleton" % sorted(set(jnames) ^ set(CHARACTER_BONES)))
        ibms = glb.read(skin["inverseBindMatrices"])
        for j, ibm in zip(joints, ibms):
            inv = [[ibm[c * 4 + r] for c in range(4)] for r in range(4)]
            prod = mat4_mul(worlds[j], inv)
            if max(abs(prod[r][c] - (1 if r == c else 0)) for r in range(4) for c in range(4)) > 1e-3:
                fail("joint %s: the bind pose is not the rest pose" % names[j])
                break
        for mesh_i in skinned_meshes:
            for prim in doc["meshes"][mesh_i]["primitives"]:
                for js in glb.read(prim["attributes"]["JOINTS_0"]):
                    if max(js) >= len(joints):
                        fail("a vertex names a joint past the skin's %d" % len(joints))
                        break
    if entry["kind"] == "character" and "Root" in names:
        root = names.index("Root")
        armature = names[parents[root]] if root in parents else None
        if armature != entry.get("armature", name):
            fail("the armature is %r, not %r" % (armature, entry.get("armature", name)))
    for n in entry.get("nodes", []):
        if n not in names:
            fail("no node %r" % n)
    if "SwordSocket" in entry.get("nodes", []) and "SwordSocket" in names:
        if names[parents.get(names.index("SwordSocket"), -1)] != "Hand.R":
            fail("SwordSocket is not under Hand.R")

    # Clips: the controller's names and lengths, sampled evenly, loops that join.
    want = expected_clips(entry)
    anims = {a["name"]: a for a in doc.get("animations", [])}
    if sorted(anims) != sorted(want):
        fail("clips %s, expected %s" % (sorted(anims), sorted(want)))
    joint_nodes = {j for s in skins for j in s["joints"]}
    for cname, (length, loop) in sorted(want.items()):
        anim = anims.get(cname)
        if anim is None:
            continue
        rotated = set()
        for ch in anim["channels"]:
            sampler = anim["samplers"][ch["sampler"]]
            where = "clip %s, %s of %s" % (cname, ch["target"]["path"], names[ch["target"]["node"]])
            if sampler.get("interpolation", "LINEAR") not in ("LINEAR", "STEP"):
                fail("%s: %s interpolation" % (where, sampler["interpolation"]))
            times = [t[0] for t in glb.read(sampler["input"])]
            if abs(times[0]) > 1e-6 or abs(times[-1] - length) > 1e-4:
                fail("%s: runs %.4f to %.4f s, not 0 to %g" % (where, times[0], times[-1], length))
            steps = [b - a for a, b in zip(times, times[1:])]
            if steps and (max(steps) - min(steps) > 1e-4 or not 25 <= 1 / steps[0] <= 35):
                fail("%s: keys not at a steady 25-35 a second" % where)
            if loop:
                values = glb.read(sampler["output"])
                first, last = values[0], values[-1]
                joined = (same_rotation(first, last) if ch["target"]["path"] == "rotation"
                          else max(abs(a - b) for a, b in zip(first, last)) < 1e-4)
                if not joined:
                    fail("%s: a loop whose last key is not its first" % where)
            if ch["target"]["path"] == "rotation":
                rotated.add(ch["target"]["node"])
        if joint_nodes - rotated:
            fail("clip %s leaves joints %s unposed" % (cname, sorted(names[j] for j in joint_nodes - rotated)))

    clips = ", ".join("%s %gs" % (c, want[c][0]) for c in sorted(want)) or "-"
    size = "x".join("%.2f" % (b - a) for a, b in zip(lo, hi))
    summary = "%-16s %-9s %5d/%-5d tris  %-16s %6.1f kB  %s" % (
        name + ".glb", entry["kind"], tris, budget, size, len(glb.raw) / 1024, clips)
    return faults, summary


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--models", default=os.path.join(ROOT, "assets", "models"), help="folder of .glb files")
    args = ap.parse_args()
    files = sorted(f[:-4] for f in os.listdir(args.models) if f.endswith(".glb")) if os.path.isdir(args.models) else []
    passed = failed = 0
    for name in sorted(set(files) | set(MODELS)):
        if name not in MODELS:
            print("FAIL %s.glb: not in the table of models (tools/models/check_models.py)" % name)
            failed += 1
            continue
        if name not in files:
            print("FAIL %s.glb: missing (run tools/models/build.sh)" % name)
            failed += 1
            continue
        try:
            glb = Glb(os.path.join(args.models, name + ".glb"))
            faults, summary = check(name, MODELS[name], glb)
        except (ValueError, KeyError, IndexError, struct.error) as e:
            faults, summary = ["unreadable: %s" % e], name + ".glb"
        if faults:
            failed += 1
            print("FAIL " + summary)
            for f in faults:
                print("     - " + f)
        else:
            passed += 1
            print("ok   " + summary)
    total = sum(os.path.getsize(os.path.join(args.models, f + ".glb")) for f in files)
    if total > MAX_TOTAL_BYTES:
        print("FAIL all models: %.1f MB, more than %.0f MB" % (total / 2 ** 20, MAX_TOTAL_BYTES / 2 ** 20))
        failed += 1
    else:
        print("all models: %d files, %.2f MB" % (len(files), total / 2 ** 20))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
