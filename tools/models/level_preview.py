"""Renders a level's layout with the models in place of the templates they stand for, from
the game's camera, to judge the models in context at phone size before the engine loads
them. Not a game screenshot: the level's own flat primitives (ground, paths, water) are
drawn as plain shapes, and everything else the game shows (the player, counters, piles)
is left out.

    blender -b --factory-startup --python tools/models/level_preview.py -- OUT.png LEVEL.json [options]

Options: --at X,Z (where the camera looks, the player's place; default 0,-4.5),
--size WxH (default 540x960, a phone held upright), --far (twice as far, to see more).
"""

import json
import math
import os
import sys

import bpy
import mathutils
import numpy

if not hasattr(numpy, "bool"):  # Debian's importer still says np.bool
    numpy.bool = bool

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
sys.path.insert(0, HERE)
from palette import hex_rgb, srgb_to_linear  # noqa: E402

# Templates that a model replaces, by file; a building site shows the building its
# instance is named after.
SIMPLE = {
    "facilities/Mine.json": "Mine", "facilities/Sawmill.json": "Sawmill",
    "facilities/Smeltery.json": "Smeltery", "facilities/Forge.json": "Forge",
    "merchant/Merchant.json": "Merchant", "stash/Stash.json": "Stash",
    "battle/Warrior.json": "Warrior", "battle/Enemy.json": "Enemy",
    "props/Cloud.json": "Cloud", "props/Bird.json": "Bird",
}
ARENAS = {"battle/Arena.json": "", "battle/ArenaSmall.json": "Small", "battle/ArenaLarge.json": "Large"}
BUILDINGS = {"House", "Mill", "Farmhouse", "Barn", "Watchtower", "Cabin", "Granary", "Armoury", "Lighthouse", "Fort"}


def euler_matrix(e):
    """The engine's Euler order (z, then x, then y) as a game-space 3x3."""
    x, y, z = (math.radians(a) for a in e)
    rx = mathutils.Matrix.Rotation(x, 3, "X")
    ry = mathutils.Matrix.Rotation(y, 3, "Y")
    rz = mathutils.Matrix.Rotation(z, 3, "Z")
    return ry @ rx @ rz


def local(obj):
    t = obj.get("transform", {})
    pos = mathutils.Vector(t.get("position", [0, 0, 0]))
    rot = t.get("rotation", [0, 0, 0])
    r = euler_matrix(rot) if len(rot) == 3 else mathutils.Quaternion((rot[3], rot[0], rot[1], rot[2])).to_matrix()
    s = t.get("scale", 1)
    s = s if isinstance(s, list) else [s, s, s]
    m = r.to_4x4() @ mathutils.Matrix.Diagonal((s[0], s[1], s[2], 1))
    m.translation = pos
    return m


G2B = mathutils.Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))  # game -> Blender


def place_model(name, m):
    path = os.path.join(MODELS, name + ".glb")
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    for o in new:
        if o.animation_data:
            o.animation_data.action = None
    for o in new:
        if o.parent is None:
            o.matrix_world = G2B @ m @ G2B.inverted() @ o.matrix_world


def material(colour):
    h = colour if isinstance(colour, str) else "#%02x%02x%02x" % tuple(int(c * 255) for c in colour[:3])
    mat = bpy.data.materials.get(h)
    if mat is None:
        mat = bpy.data.materials.new(h)
        r, g, b = (srgb_to_linear(c) for c in hex_rgb(h[:7]))
        mat.diffuse_color = (r, g, b, 1)
    return mat


def place_primitive(kind, colour, m):
    if kind == "Plane":
        bpy.ops.mesh.primitive_plane_add(size=10)
    elif kind == "Box":
        bpy.ops.mesh.primitive_cube_add(size=1)
    else:
        return  # only the level's flat ground shapes; the rest are models now
    o = bpy.context.object
    # Blender's primitives are z-up; turn them into game space before the placement.
    o.matrix_world = G2B @ m @ G2B.inverted()
    o.data.materials.append(material(colour))


def walk(obj, parent, stats):
    m = parent @ local(obj)
    tpl = obj.get("template")
    if isinstance(tpl, str):
        rel = tpl[len("templates/"):] if tpl.startswith("templates/") else tpl
        name = obj.get("name", "")
        if rel in SIMPLE:
            place_model(SIMPLE[rel], m)
        elif rel == "building/BuildingSite.json":
            place_model(name if name in BUILDINGS else "House", m)
        elif rel in ARENAS:
            size = ARENAS[rel]
            place_model("ArenaWall" + size, m)
            place_model("ArenaFence" + size, m)
            with open(os.path.join(ROOT, "assets", tpl)) as f:
                inner = json.load(f)["template"]
            walk_arena(inner, m, stats)
        elif rel == "battle/AttackingShip.json":
            place_model("Ship", m @ mathutils.Matrix.Translation((0, 0, 0)))
        elif rel.startswith("props/") and not rel.endswith("Water.json"):
            place_model(os.path.splitext(os.path.basename(rel))[0], m)
        stats["models"] += 1
    for c in obj.get("components", []):
        if c.get("type") == "MeshRenderer":
            f = c.get("fields", {})
            place_primitive(f.get("primitive", "Box"), f.get("color", "#ffffff"), m)
    for child in obj.get("children", []):
        walk(child, m, stats)


def walk_arena(obj, parent, stats):
    """An arena's fighters (instances or inline ones) and its ground."""
    for child in obj.get("children", []):
        m = parent @ local(child)
        name = child.get("name", "")
        if name.startswith("Warrior") or name.startswith("Enemy"):
            place_model("Warrior" if name.startswith("Warrior") else "Enemy", m)
            continue
        if name == "Ground":
            for c in child.get("components", []):
                if c.get("type") == "MeshRenderer":
                    place_primitive("Box", c["fields"].get("color", "#cdb88a"), m)
        if name in ("Wall", "SupplyZone"):
            continue
        walk_arena(child, m, stats)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    out, level = argv[0], argv[1]
    at, size, far = (0.0, -4.5), (540, 960), False
    rest = argv[2:]
    while rest:
        a = rest.pop(0)
        if a == "--at":
            at = tuple(float(v) for v in rest.pop(0).split(","))
        elif a == "--size":
            size = tuple(int(v) for v in rest.pop(0).split("x"))
        elif a == "--far":
            far = True
    bpy.ops.wm.read_factory_settings(use_empty=True)
    with open(level) as f:
        doc = json.load(f)
    stats = {"models": 0}
    root = doc.get("template") or {"children": doc.get("objects", [])}
    walk(root, mathutils.Matrix.Identity(4), stats)
    scene = bpy.context.scene
    cam_data = bpy.data.cameras.new("Cam")
    cam = bpy.data.objects.new("Cam", cam_data)
    scene.collection.objects.link(cam)
    scene.camera = cam
    # The game's camera (Game.json): 12 up and 9.5 behind the player, 48 degrees down, 50 of
    # vertical field of view.
    k = 2.0 if far else 1.0
    eye = mathutils.Vector((at[0], 12 * k, at[1] - 9.5 * k))
    cam.location = G2B @ eye
    look = G2B.to_3x3() @ mathutils.Vector((0, -math.sin(math.radians(48)), math.cos(math.radians(48))))
    cam.rotation_mode = "QUATERNION"
    cam.rotation_quaternion = look.to_track_quat("-Z", "Y")
    cam_data.sensor_fit = "VERTICAL"
    cam_data.angle = math.radians(50)
    cam_data.clip_end = 300
    scene.render.engine = "BLENDER_WORKBENCH"
    sh = scene.display.shading
    sh.light = "STUDIO"
    sh.color_type = "MATERIAL"
    sh.show_shadows = True
    sh.show_backface_culling = True
    world = bpy.data.worlds.new("W")
    world.color = tuple(srgb_to_linear(c) for c in hex_rgb("#9cc9e8"))
    scene.world = world
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.resolution_percentage = 100
    scene.render.filepath = os.path.abspath(out)
    bpy.ops.render.render(write_still=True)
    print("level_preview: %d template instances drawn" % stats["models"])


main()
