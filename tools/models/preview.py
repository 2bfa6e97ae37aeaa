"""Renders exported models to PNGs, read back from the .glb files (so a preview shows what
the game gets, not what the script meant).

    blender -b --factory-startup --python tools/models/preview.py -- OUT.png [options] FILE.glb[@CLIP[:SECONDS]] ...

Options: --attach SOCKET=FILE.glb (a copy of FILE at every node named SOCKET, as the game
will hold a sword at SwordSocket), --size WxH (default 640x480), --game-view (look from the game's camera: from -z,
48 degrees down; the default is a three-quarter view of the model's front, +z), --lineup
(all files side by side in rows of --per-row, default 8, with their names under them; a
FILE ending in "!" faces -z and is turned to show that side; with --game-view all are; a
"/" among the files starts a new row; FILE~DEG turns a model DEG degrees about y),
--side (with --lineup: each model turned to show its right side).
Workbench, flat lit, in the models' own colours.
"""

import math
import os
import sys

import bpy
import mathutils
import numpy

# Debian's Blender importer still says np.bool, which this numpy no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool


def parse():
    argv = sys.argv[sys.argv.index("--") + 1:]
    opts = {"size": (640, 480), "game": False, "side": False, "lineup": False, "per_row": 8, "files": [], "attach": []}
    out = argv.pop(0)
    while argv:
        a = argv.pop(0)
        if a == "--size":
            w, h = argv.pop(0).split("x")
            opts["size"] = (int(w), int(h))
        elif a == "--game-view":
            opts["game"] = True
        elif a == "--side":
            opts["side"] = True
        elif a == "--lineup":
            opts["lineup"] = True
        elif a == "--attach":
            socket, _, path = argv.pop(0).partition("=")
            opts["attach"].append((socket, path))
        elif a == "--per-row":
            opts["per_row"] = int(argv.pop(0))
        else:
            opts["files"].append(a)
    return out, opts


ATTACH = []


def load(item):
    """Imports one file and poses it at CLIP:SECONDS; returns its top objects."""
    path, _, pose = item.partition("@")
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    objs = [o for o in bpy.data.objects if o not in before]
    clip, _, secs = pose.partition(":")
    for o in objs:
        if o.animation_data:
            o.animation_data.action = None
            for t in list(o.animation_data.nla_tracks):
                o.animation_data.nla_tracks.remove(t)
    if not clip:
        # No clip: the rest pose the skin was bound in.
        for o in objs:
            if o.type == "ARMATURE":
                for pb in o.pose.bones:
                    pb.rotation_quaternion = (1, 0, 0, 0)
                    pb.location = (0, 0, 0)
                    pb.scale = (1, 1, 1)
    if clip:
        fps = bpy.context.scene.render.fps
        for o in objs:
            if o.animation_data is None:
                continue
            # The importer names a node's action "<clip>_<node>".
            for act in bpy.data.actions:
                if act.name == clip or act.name.startswith(clip + "_"):
                    if act.name == clip or act.name == "%s_%s" % (clip, o.name):
                        o.animation_data.action = act
        bpy.context.scene.frame_set(int(round(float(secs or 0) * fps)))
        # Keep the pose and let go of the action, so later files set other frames freely.
        for o in objs:
            if o.animation_data:
                o.animation_data.action = None
    for socket_name, extra in ATTACH:
        for sock in [o for o in objs if o.name.split(".")[0] == socket_name]:
            before_extra = set(bpy.data.objects)
            bpy.ops.import_scene.gltf(filepath=extra)
            added = [o for o in bpy.data.objects if o not in before_extra]
            for o in added:
                if o.parent is None:
                    o.parent = sock
                    o.matrix_parent_inverse.identity()
                    o.location = (0, 0, 0)
                    o.rotation_mode = "QUATERNION"
                    o.rotation_quaternion = (1, 0, 0, 0)
            objs = objs + added
    tops = [o for o in objs if o.parent is None or o.parent not in objs]
    name = os.path.splitext(os.path.basename(path))[0]
    return name + (" %s %s" % (clip, secs or 0) if clip else ""), objs, tops


def bounds(objs):
    bpy.context.view_layer.update()
    deps = bpy.context.evaluated_depsgraph_get()
    lo = mathutils.Vector((1e9, 1e9, 1e9))
    hi = -lo
    for o in objs:
        if o.type not in ("MESH", "FONT"):
            continue
        ev = o.evaluated_get(deps)
        mesh = ev.to_mesh()
        for v in mesh.vertices:
            p = ev.matrix_world @ v.co
            lo = mathutils.Vector(map(min, lo, p))
            hi = mathutils.Vector(map(max, hi, p))
        ev.to_mesh_clear()
    return lo, hi


def label(text, location, size):
    bpy.ops.object.text_add(location=location)
    t = bpy.context.object
    t.data.body = text
    t.data.align_x = "CENTER"
    t.data.size = size
    t.rotation_euler = (math.radians(90), 0, 0)
    mat = bpy.data.materials.new("Label")
    mat.diffuse_color = (0.05, 0.05, 0.08, 1)
    t.data.materials.append(mat)
    return t


def main():
    out, opts = parse()
    ATTACH.extend(opts["attach"])
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    placed = []
    if opts["lineup"]:
        # Rows stacked upwards, the first row at the bottom; each model stands on its row's
        # floor with its name below it.
        items = []
        rows = [[]]
        for item in opts["files"]:
            if item == "/":
                rows.append([])
                continue
            turn = 0.0
            if "~" in item:
                item, _, deg = item.partition("~")
                turn = float(deg)
            back = item.endswith("!")
            name, objs, tops = load(item.rstrip("!"))
            name = " ".join(name.split(" ")[:2])  # the model and its clip; the time is too long
            if turn:
                for o in tops:
                    o.rotation_mode = "XYZ"
                    o.rotation_euler.z += math.radians(turn)
            if back or opts["game"]:
                # A model whose working side is -z (facilities, buildings: the side the
                # game's camera sees) is turned to show it.
                for o in tops:
                    o.rotation_mode = "XYZ"
                    o.rotation_euler.z += math.radians(180)
            if opts["side"]:
                # Turned a quarter so their right side faces the camera and they face
                # right: a stride or a fall shows its shape.
                for o in tops:
                    o.rotation_mode = "XYZ"
                    o.rotation_euler.z += math.radians(90)
            if len(rows[-1]) == opts["per_row"]:
                rows.append([])
            rows[-1].append((name, objs, tops, bounds(objs)))
        rows = [r for r in rows if r]
        floor = 0.0
        for row in reversed(rows):
            x = 0.0
            height = max(hi.z - lo.z for _, _, _, (lo, hi) in row)
            for name, objs, tops, (lo, hi) in row:
                width = max(hi.x - lo.x, 1.2, len(name) * 0.3 * 0.55)
                shift = mathutils.Vector((x + width / 2 - (lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, floor - lo.z))
                for o in tops:
                    o.location += shift
                label(name, (x + width / 2, -(hi.y - lo.y) / 2 - 0.3, floor - 0.6), 0.3)
                x += width + 0.7
                placed += objs
            floor += height + 1.2
    else:
        for item in opts["files"]:
            placed += load(item)[1]
    lo, hi = bounds([o for o in bpy.data.objects if o.type in ("MESH", "FONT")])
    center = (lo + hi) / 2
    size = (hi - lo).length
    cam_data = bpy.data.cameras.new("Cam")
    cam = bpy.data.objects.new("Cam", cam_data)
    scene.collection.objects.link(cam)
    scene.camera = cam
    if opts["lineup"] and opts["game"]:
        cam_data.type = "ORTHO"
        aspect = opts["size"][0] / opts["size"][1]
        cam_data.ortho_scale = max(hi.x - lo.x, (hi.z - lo.z + hi.y - lo.y) * aspect * 0.8) * 1.04
        # Turned, so this looks at what the game's camera sees, 48 degrees down.
        direction = mathutils.Vector((0, 0.67, -0.74))
    elif opts["lineup"]:
        cam_data.type = "ORTHO"
        aspect = opts["size"][0] / opts["size"][1]
        cam_data.ortho_scale = max(hi.x - lo.x, (hi.z - lo.z + 1.0) * aspect) * 1.04
        # Blender -y is the models' +z: the line-up shows their fronts, a little from above.
        direction = mathutils.Vector((0.0, 1.0, -0.3)).normalized()
    elif opts["game"]:
        # The game's camera: from -z (Blender +y), 48 degrees down.
        direction = mathutils.Vector((0, -math.cos(math.radians(48)), -math.sin(math.radians(48))))
    else:
        direction = mathutils.Vector((-0.55, 0.8, -0.45)).normalized()
    cam_data.lens = 50
    dist = size * 1.25 + 1.0
    cam.location = center - direction * dist
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    cam_data.clip_end = dist * 4
    scene.render.engine = "BLENDER_WORKBENCH"
    shading = scene.display.shading
    shading.light = "STUDIO"
    shading.color_type = "MATERIAL"
    shading.show_shadows = True
    shading.show_cavity = False
    shading.show_backface_culling = True
    shading.show_object_outline = False
    scene.display.shadow_focus = 0.8
    world = bpy.data.worlds.new("W")
    world.color = (0.61, 0.79, 0.91)
    scene.world = world
    scene.render.film_transparent = False
    shading.background_type = "VIEWPORT"
    shading.background_color = (0.61, 0.79, 0.91)
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x, scene.render.resolution_y = opts["size"]
    scene.render.resolution_percentage = 100
    scene.render.filepath = os.path.abspath(out)
    bpy.ops.render.render(write_still=True)


main()
