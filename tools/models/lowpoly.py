"""Shared style and plumbing for the model scripts.

Every script describes its models in game coordinates (metres, y up, +z the front of a
character) with the helpers here, and `export_glb` turns the result into a .glb the same
way every time. Kept in one place so that one palette, one shading and one set of export
settings hold for every model.

Runs inside Blender's Python (bpy, mathutils); the mesh and clip maths are plain Python so
that a script's geometry does not depend on the order Blender happens to create things in.
"""

import json
import math
import os
import struct
import sys

import bpy
import mathutils

from palette import PALETTE, hex_rgb, srgb_to_linear  # noqa: F401  (re-exported for scripts)

# Clips are keyed at this many samples a second and stretched so the last key lands on the
# clip's exact length (see Clip); the engine samples them linearly.
SAMPLE_RATE = 30


# ---------------------------------------------------------------------------------------
# Maths in game coordinates. Rotations are Euler degrees applied as the engine applies
# them: z, then x, then y (R = Ry * Rx * Rz), so numbers from the animator files carry over.

def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(m, v):
    return tuple(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] for i in range(3))


def rot_x(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def rot_y(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def rot_z(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def euler(e):
    x, y, z = e
    return mat_mul(rot_y(y), mat_mul(rot_x(x), rot_z(z)))


IDENTITY = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale3(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def lerp3(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def norm(a):
    n = math.sqrt(sum(c * c for c in a))
    return scale3(a, 1.0 / n)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def to_blender(p):
    """Game (x, y up, z front) to Blender (x, -y front, z up); the exporter turns it back."""
    return (p[0], -p[2], p[1])


class Rand:
    """A tiny seeded generator, so a rock's jitter is the same on every run and machine."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def range(self, lo, hi):
        return lo + (hi - lo) * self.next()


# ---------------------------------------------------------------------------------------
# Mesh building: faces carry a palette name; vertices may carry bone weights.

class Mesh:
    def __init__(self):
        self.verts = []
        self.weights = []
        self.faces = []

    def vert(self, p, weights=None):
        self.verts.append(tuple(float(c) for c in p))
        self.weights.append(dict(weights) if weights else {})
        return len(self.verts) - 1

    def face(self, idx, mat):
        if mat not in PALETTE:
            raise KeyError("colour %r is not in the palette" % mat)
        self.faces.append((tuple(idx), mat))

    def triangles(self):
        return sum(len(f) - 2 for f, _ in self.faces)

    def extend(self, other):
        base = len(self.verts)
        self.verts += other.verts
        self.weights += other.weights
        self.faces += [(tuple(i + base for i in f), m) for f, m in other.faces]
        return self

    def transformed(self, rot=None, offset=(0, 0, 0), scale=None):
        out = Mesh()
        r = euler(rot) if rot is not None and not isinstance(rot[0], list) else (rot or IDENTITY)
        for p, w in zip(self.verts, self.weights):
            q = p if scale is None else (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
            out.vert(add(mat_vec(r, q), offset), w)
        out.faces = list(self.faces)
        return out

    def recolor(self, mapping):
        self.faces = [(f, mapping.get(m, m)) for f, m in self.faces]
        return self

    def bounds(self):
        lo = tuple(min(v[i] for v in self.verts) for i in range(3))
        hi = tuple(max(v[i] for v in self.verts) for i in range(3))
        return lo, hi

    # -- primitives -----------------------------------------------------------------------

    def box(self, center, size, mat, rot=None, weights=None, taper=1.0, mats=None):
        """A box; `taper` shrinks the top face (x and z) for wedges and plinths. `mats` may
        colour faces apart: {"top": ..., "bottom": ..., "side": ...}."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        r = euler(rot) if rot else IDENTITY
        corners = []
        for y in (-hy, hy):
            t = taper if y > 0 else 1.0
            for x, z in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
                corners.append(self.vert(add(center, mat_vec(r, (x * t, y, z * t))), weights))
        b0, b1, b2, b3, t0, t1, t2, t3 = corners
        mats = mats or {}
        top, bottom, side = mats.get("top", mat), mats.get("bottom", mat), mats.get("side", mat)
        self.face((t0, t3, t2, t1), top)
        self.face((b0, b1, b2, b3), bottom)
        self.face((b0, t0, t1, b1), side)
        self.face((b1, t1, t2, b2), side)
        self.face((b2, t2, t3, b3), side)
        self.face((b3, t3, t0, b0), side)
        return self

    def ring(self, center, axis_u, axis_v, ru, rv, seg, weights=None, phase=0.0):
        idx = []
        for i in range(seg):
            a = 2 * math.pi * (i + phase) / seg
            p = add(center, add(scale3(axis_u, math.cos(a) * ru), scale3(axis_v, math.sin(a) * rv)))
            idx.append(self.vert(p, weights))
        return idx

    def loft(self, rings, mat, seg=6, cap_start=True, cap_end=True, mats=None, phase=0.5):
        """A tube through `rings`: (center, radius or (ru, rv), weights) along any path. The
        ring planes are perpendicular to the path; `mats` colours each band apart."""
        pts = [r[0] for r in rings]
        loops = []
        for i, ring in enumerate(rings):
            c, rad, w = ring[0], ring[1], ring[2] if len(ring) > 2 else None
            ru, rv = (rad, rad) if not isinstance(rad, (tuple, list)) else rad
            d = norm(sub(pts[min(i + 1, len(pts) - 1)], pts[max(i - 1, 0)]))
            ref = (0, 0, 1) if abs(d[2]) < 0.9 else (1, 0, 0)
            u = norm(cross(ref, d))
            v = cross(d, u)
            if abs(d[1]) > 0.7:  # upright tubes: keep u along x so left and right match
                u = (1, 0, 0)
                v = norm(cross(d, u))
            loops.append(self.ring(c, u, v, ru, rv, seg, w, phase))
        for i in range(len(loops) - 1):
            a, b = loops[i], loops[i + 1]
            m = mats[i] if mats else mat
            for j in range(seg):
                k = (j + 1) % seg
                self.face((a[j], a[k], b[k], b[j]), m)
        if cap_start:
            self.face(tuple(reversed(loops[0])), mats[0] if mats else mat)
        if cap_end:
            self.face(tuple(loops[-1]), mats[-1] if mats else mat)
        return self

    def cylinder(self, center, radius, height, mat, seg=8, rot=None, weights=None, top_radius=None,
                 mats=None, phase=0.5):
        """Upright (along y) before `rot`; `center` is its middle."""
        r = euler(rot) if rot else IDENTITY
        top_radius = radius if top_radius is None else top_radius
        rr = radius if not isinstance(radius, (tuple, list)) else radius
        tr = top_radius if not isinstance(top_radius, (tuple, list)) else top_radius
        ru0, rv0 = (rr, rr) if not isinstance(rr, (tuple, list)) else rr
        ru1, rv1 = (tr, tr) if not isinstance(tr, (tuple, list)) else tr
        loops = []
        for y, ru, rv in ((-height / 2, ru0, rv0), (height / 2, ru1, rv1)):
            idx = []
            for i in range(seg):
                a = 2 * math.pi * (i + phase) / seg
                idx.append(self.vert(add(center, mat_vec(r, (math.cos(a) * ru, y, -math.sin(a) * rv))), weights))
            loops.append(idx)
        mats = mats or {}
        side, top, bottom = mats.get("side", mat), mats.get("top", mat), mats.get("bottom", mat)
        a, b = loops
        for j in range(seg):
            k = (j + 1) % seg
            self.face((a[j], a[k], b[k], b[j]), side)
        self.face(tuple(reversed(a)), bottom)
        self.face(tuple(b), top)
        return self

    def cone(self, center, radius, height, mat, seg=8, rot=None, weights=None, phase=0.5, base=True):
        """Base centred at `center`, apex `height` above it (before `rot`)."""
        r = euler(rot) if rot else IDENTITY
        ru, rv = (radius, radius) if not isinstance(radius, (tuple, list)) else radius
        ring = []
        for i in range(seg):
            a = 2 * math.pi * (i + phase) / seg
            ring.append(self.vert(add(center, mat_vec(r, (math.cos(a) * ru, 0, -math.sin(a) * rv))), weights))
        apex = self.vert(add(center, mat_vec(r, (0, height, 0))), weights)
        for j in range(seg):
            self.face((ring[j], ring[(j + 1) % seg], apex), mat)
        if base:
            self.face(tuple(reversed(ring)), mat)
        return self

    def sphere(self, center, radius, mat, seg=8, rings=4, rot=None, weights=None, jitter=0.0,
               seed=1, flatten_bottom=None, mats=None):
        """A faceted ellipsoid; `jitter` pushes vertices in and out (rocks, bushes), and
        `flatten_bottom` clips it at that local y so it sits flat on the ground."""
        r = euler(rot) if rot else IDENTITY
        rx, ry, rz = (radius, radius, radius) if not isinstance(radius, (tuple, list)) else radius
        rnd = Rand(seed)
        grid = []
        for i in range(1, rings):
            phi = math.pi * i / rings
            row = []
            for j in range(seg):
                th = 2 * math.pi * (j + 0.5 * (i % 2)) / seg
                k = 1.0 + (rnd.range(-jitter, jitter) if jitter else 0.0)
                y = math.cos(phi) * ry * k
                if flatten_bottom is not None:
                    y = max(y, flatten_bottom)
                p = (math.sin(phi) * math.cos(th) * rx * k, y, -math.sin(phi) * math.sin(th) * rz * k)
                row.append(self.vert(add(center, mat_vec(r, p)), weights))
            grid.append(row)
        top_y = ry
        bottom_y = -ry if flatten_bottom is None else max(-ry, flatten_bottom)
        top = self.vert(add(center, mat_vec(r, (0, top_y, 0))), weights)
        bottom = self.vert(add(center, mat_vec(r, (0, bottom_y, 0))), weights)
        mats = mats or {}
        for j in range(seg):
            k = (j + 1) % seg
            self.face((top, grid[0][j], grid[0][k]), mats.get("top", mat))
        for i in range(len(grid) - 1):
            a, b = grid[i], grid[i + 1]
            m = mats.get("top", mat) if i < (len(grid) - 1) / 2 else mats.get("bottom", mat)
            for j in range(seg):
                k = (j + 1) % seg
                if i % 2 == 0:
                    self.face((a[j], b[j], b[k]), m)
                    self.face((a[j], b[k], a[k]), m)
                else:
                    self.face((a[j], b[(j - 1) % seg], b[j]), m)
                    self.face((a[j], b[j], a[k]), m)
        last = grid[-1]
        for j in range(seg):
            k = (j + 1) % seg
            self.face((bottom, last[k], last[j]), mats.get("bottom", mat))
        return self


# ---------------------------------------------------------------------------------------
# Blender side: a clean scene, palette materials, objects, armatures.

def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = SAMPLE_RATE
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_current = 0
    return scene


_materials = {}


def material(name):
    mat = bpy.data.materials.get(name)
    if mat is None:
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        r, g, b = (srgb_to_linear(c) for c in hex_rgb(PALETTE[name]))
        # glTF colours are linear; the exporter writes this value as baseColorFactor.
        bsdf.inputs["Base Color"].default_value = (r, g, b, 1.0)
        bsdf.inputs["Metallic"].default_value = 0.0
        bsdf.inputs["Roughness"].default_value = 0.9
        mat.diffuse_color = (r, g, b, 1.0)
        # Every model is closed or seen from one side: single-sided lets the engine cull.
        mat.use_backface_culling = True
    return mat


def mesh_object(name, mesh, parent=None, location=(0, 0, 0)):
    """Makes a flat-shaded Blender object of `mesh`, whose vertices are relative to the
    object's origin at game position `location`."""
    data = bpy.data.meshes.new(name)
    data.from_pydata([to_blender(v) for v in mesh.verts], [], [f for f, _ in mesh.faces])
    used = sorted({m for _, m in mesh.faces}, key=list(PALETTE).index)
    for m in used:
        data.materials.append(material(m))
    slot = {m: i for i, m in enumerate(used)}
    for poly, (_, m) in zip(data.polygons, mesh.faces):
        poly.material_index = slot[m]
        poly.use_smooth = False
    data.validate(clean_customdata=False)
    data.update()
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    obj.location = to_blender(location)
    groups = {}
    for i, w in enumerate(mesh.weights):
        for bone, value in sorted(w.items()):
            if bone not in groups:
                groups[bone] = obj.vertex_groups.new(name=bone)
            groups[bone].add([i], value, "REPLACE")
    return obj


def empty(name, parent=None, location=(0, 0, 0)):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    obj.location = to_blender(location)
    return obj


def _to_blender_matrix(rot3):
    """A game-space rotation as a Blender-space 4x4 matrix."""
    c = mathutils.Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))  # game -> blender
    m = mathutils.Matrix(rot3)
    return (c @ m @ c.inverted()).to_4x4()


class Rig:
    """An armature from (name, parent, head, tail) bones in game coordinates. Bones are
    rolled so that their rest frames are what a pose's world-axis turn is measured from;
    `key` takes turns about the game's axes at rest, as the templates' Euler angles are."""

    def __init__(self, name, bones):
        self.bones = bones
        data = bpy.data.armatures.new(name)
        self.obj = bpy.data.objects.new(name, data)
        bpy.context.scene.collection.objects.link(self.obj)
        bpy.context.view_layer.objects.active = self.obj
        bpy.ops.object.mode_set(mode="EDIT")
        for bname, parent, head, tail in bones:
            eb = data.edit_bones.new(bname)
            eb.head = to_blender(head)
            eb.tail = to_blender(tail)
            eb.roll = 0.0
            if parent:
                eb.parent = data.edit_bones[parent]
                eb.use_connect = False
        bpy.ops.object.mode_set(mode="OBJECT")
        for pb in self.obj.pose.bones:
            pb.rotation_mode = "QUATERNION"
        self.rest = {b.name: b.matrix_local.to_3x3() for b in data.bones}

    def skin(self, obj):
        obj.parent = self.obj
        mod = obj.modifiers.new("Armature", "ARMATURE")
        mod.object = self.obj

    def socket(self, name, bone, location, rot=None):
        """A node under `bone` at game position `location` (armature rest space), turned by
        Euler `rot` (game axes) or a 3x3 game-space matrix from the world axes."""
        obj = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(obj)
        obj.parent = self.obj
        obj.parent_type = "BONE"
        obj.parent_bone = bone
        bpy.context.view_layer.update()
        m = _to_blender_matrix(rot if isinstance(rot, list) else euler(rot) if rot else IDENTITY)
        m.translation = mathutils.Vector(to_blender(location))
        obj.matrix_world = m
        return obj

    def pose_basis(self, bone, rot_game):
        """The pose-bone quaternion that turns `bone` by `rot_game` about the game's axes
        as they lie at the bone's rest."""
        b = self.rest[bone]
        r = _to_blender_matrix(rot_game).to_3x3()
        return (b.inverted() @ r @ b).to_quaternion()

    def pose_offset(self, bone, move_game):
        b = self.rest[bone]
        return b.inverted() @ mathutils.Vector(to_blender(move_game))


# ---------------------------------------------------------------------------------------
# Clips. A clip is a length and, per target (a bone or an object), keyed channels with
# "smooth" (eased in and out at every key, as the animator files' "smooth") or "linear"
# interpolation. We evaluate them ourselves at every sample and key Blender linearly, so the
# exported samples are exactly our values and a loop's last sample is its first.

def _interp(keys, t, smooth):
    if t <= keys[0][0]:
        return keys[0][1]
    if t >= keys[-1][0]:
        return keys[-1][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            if smooth:
                u = u * u * (3 - 2 * u)
            return tuple(a + (b - a) * u for a, b in zip(v0, v1))
    return keys[-1][1]


class Clip:
    def __init__(self, name, length, loop):
        self.name = name
        self.length = float(length)
        self.loop = loop
        self.frames = max(1, int(round(self.length * SAMPLE_RATE)))
        self.channels = {}  # (target, "rot"|"move") -> (keys, smooth)

    def rot(self, target, keys, smooth=True):
        """keys: [(time, (x, y, z) Euler degrees about game axes)]."""
        self.channels[(target, "rot")] = (sorted(keys), smooth)
        return self

    def move(self, target, keys, smooth=True):
        """keys: [(time, (dx, dy, dz) metres from the rest position, game axes)]."""
        self.channels[(target, "move")] = (sorted(keys), smooth)
        return self

    def scale(self, target, keys, smooth=True):
        self.channels[(target, "scale")] = (sorted(keys), smooth)
        return self

    def sample_times(self):
        """(frame, time) pairs; a loop's last frame reuses time 0 so it joins exactly."""
        out = []
        for i in range(self.frames + 1):
            t = self.length * i / self.frames
            if self.loop and i == self.frames:
                t = 0.0
            out.append((i, t))
        return out

    def value(self, target, kind, t):
        keys, smooth = self.channels[(target, kind)]
        return _interp(keys, t, smooth)


_clips = {}


def _set_linear(action):
    for fc in action.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"


def add_rig_clip(rig, clip):
    """Keys `clip` on the rig's bones as an action named after the clip. Every bone is
    keyed in every clip (at rest where the clip does not move it), so one clip never
    inherits another's pose."""
    _clips[clip.name] = clip
    arm = rig.obj
    if arm.animation_data is None:
        arm.animation_data_create()
    action = bpy.data.actions.new(clip.name)
    action.use_fake_user = True
    arm.animation_data.action = action
    for bname, _, _, _ in rig.bones:
        pb = arm.pose.bones[bname]
        prev = None
        for frame, t in clip.sample_times():
            rot = clip.value(bname, "rot", t) if (bname, "rot") in clip.channels else (0, 0, 0)
            q = rig.pose_basis(bname, euler(rot))
            if prev is not None and prev.dot(q) < 0:
                q = -q
            prev = q
            pb.rotation_quaternion = q
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=bname)
            mv = clip.value(bname, "move", t) if (bname, "move") in clip.channels else (0, 0, 0)
            pb.location = rig.pose_offset(bname, mv)
            pb.keyframe_insert("location", frame=frame, group=bname)
            pb.scale = (1, 1, 1)
            pb.keyframe_insert("scale", frame=frame, group=bname)
    _set_linear(action)
    action.use_frame_range = True
    action.frame_start = 0
    action.frame_end = clip.frames
    arm.animation_data.action = None
    return action


def add_node_clip(clip, objects):
    """Keys `clip` on plain objects (facility parts, wings) as one NLA track per object,
    all named after the clip, which the exporter joins into one glTF animation."""
    _clips[clip.name] = clip
    targets = sorted({t for t, _ in clip.channels})
    for tname in targets:
        obj = objects[tname]
        if obj.animation_data is None:
            obj.animation_data_create()
        rest_loc = mathutils.Vector(obj.location)
        obj.rotation_mode = "QUATERNION"
        action = bpy.data.actions.new("%s_%s" % (clip.name, tname))
        action.use_fake_user = True
        obj.animation_data.action = action
        prev = None
        for frame, t in clip.sample_times():
            rot = clip.value(tname, "rot", t) if (tname, "rot") in clip.channels else (0, 0, 0)
            q = _to_blender_matrix(euler(rot)).to_quaternion()
            if prev is not None and prev.dot(q) < 0:
                q = -q
            prev = q
            obj.rotation_quaternion = q
            obj.keyframe_insert("rotation_quaternion", frame=frame)
            mv = clip.value(tname, "move", t) if (tname, "move") in clip.channels else (0, 0, 0)
            obj.location = rest_loc + mathutils.Vector(to_blender(mv))
            obj.keyframe_insert("location", frame=frame)
            sc = clip.value(tname, "scale", t) if (tname, "scale") in clip.channels else (1, 1, 1)
            obj.scale = (sc[0], sc[2], sc[1])
            obj.keyframe_insert("scale", frame=frame)
        _set_linear(action)
        action.use_frame_range = True
        action.frame_start = 0
        action.frame_end = clip.frames
        obj.animation_data.action = None
        track = obj.animation_data.nla_tracks.new()
        track.name = clip.name
        track.strips.new(clip.name, 0, action)
        obj.location = rest_loc
        obj.rotation_quaternion = (1, 0, 0, 0)
        obj.scale = (1, 1, 1)


# ---------------------------------------------------------------------------------------
# Export: fixed settings, then a pass over the file that fixes what the exporter leaves
# loose (clip times stretched to the exact lengths, material extensions dropped, one
# JSON layout), so the bytes depend only on the script.

EXPORT_SETTINGS = dict(
    export_format="GLB",
    export_copyright="",
    export_texcoords=False,
    export_normals=True,
    export_tangents=False,
    export_materials="EXPORT",
    export_colors=False,
    export_attributes=False,
    use_mesh_edges=False,
    use_mesh_vertices=False,
    export_cameras=False,
    export_lights=False,
    use_selection=False,
    use_visible=False,
    use_renderable=False,
    use_active_collection=False,
    export_extras=False,
    export_yup=True,
    export_apply=True,
    export_animations=True,
    export_frame_range=False,
    export_frame_step=1,
    export_force_sampling=True,
    export_nla_strips=True,
    export_def_bones=False,
    export_optimize_animation_size=False,
    export_anim_single_armature=True,
    export_reset_pose_bones=True,
    export_current_frame=False,
    export_skins=True,
    export_all_influences=False,
    export_morph=False,
    will_save_settings=False,
)


def _read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    assert magic == 0x46546C67 and version == 2, path
    off = 12
    doc, binary = None, b""
    while off < length:
        clen, ctype = struct.unpack_from("<II", data, off)
        chunk = data[off + 8:off + 8 + clen]
        if ctype == 0x4E4F534A:
            doc = json.loads(chunk.decode("utf-8"))
        elif ctype == 0x004E4942:
            binary = bytearray(chunk)
        off += 8 + clen
    return doc, binary


def _write_glb(path, doc, binary):
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode("utf-8")
    text += b" " * ((4 - len(text) % 4) % 4)
    binary = bytes(binary) + b"\0" * ((4 - len(binary) % 4) % 4)
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + (8 + len(binary) if binary else 0))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    if binary:
        out += struct.pack("<II", len(binary), 0x004E4942) + binary
    with open(path, "wb") as f:
        f.write(out)


def _fix_clip_times(doc, binary):
    """The exporter writes sample i at i / SAMPLE_RATE; put it at i * length / frames so a
    clip of 1.33 s ends at 1.33 s, not at 40 / 30 s."""
    done = {}
    for anim in doc.get("animations", []):
        clip = _clips.get(anim["name"])
        if clip is None:
            raise RuntimeError("animation %r was not made by a Clip" % anim["name"])
        for sampler in anim["samplers"]:
            if sampler.get("interpolation", "LINEAR") not in ("LINEAR", "STEP"):
                raise RuntimeError("clip %s: %s interpolation" % (anim["name"], sampler["interpolation"]))
            acc_i = sampler["input"]
            if acc_i in done:
                # The exporter shares one time list between clips of the same samples.
                if done[acc_i] != (clip.length, clip.frames):
                    raise RuntimeError("clip %s shares its times with a clip of another length" % clip.name)
                continue
            done[acc_i] = (clip.length, clip.frames)
            acc = doc["accessors"][acc_i]
            view = doc["bufferViews"][acc["bufferView"]]
            base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
            n = acc["count"]
            if n != clip.frames + 1:
                raise RuntimeError("clip %s: %d samples, expected %d" % (clip.name, n, clip.frames + 1))
            for i in range(n):
                struct.pack_into("<f", binary, base + 4 * i, clip.length * i / clip.frames)
            acc["min"] = [0.0]
            acc["max"] = [struct.unpack("<f", struct.pack("<f", clip.length))[0]]


def _accessor_floats(doc, binary, acc_i):
    acc = doc["accessors"][acc_i]
    view = doc["bufferViews"][acc["bufferView"]]
    width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[acc["type"]]
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    stride = view.get("byteStride", 4 * width)
    return [struct.unpack_from("<%df" % width, binary, base + i * stride) for i in range(acc["count"])]


def _drop_still_channels(doc, binary):
    """A translation or scale that stays at the node's rest pose all clip long says nothing
    (the engine keeps the authored value of what a clip does not key); rotations are kept
    on every joint so each clip poses the whole skeleton."""
    for anim in doc.get("animations", []):
        keep = []
        for ch in anim["channels"]:
            path = ch["target"]["path"]
            if path in ("translation", "scale"):
                node = doc["nodes"][ch["target"]["node"]]
                rest = node.get(path, [0, 0, 0] if path == "translation" else [1, 1, 1])
                values = _accessor_floats(doc, binary, anim["samplers"][ch["sampler"]]["output"])
                if all(max(abs(a - b) for a, b in zip(v, rest)) < 1e-5 for v in values):
                    continue
            keep.append(ch)
        used = sorted({ch["sampler"] for ch in keep})
        remap = {old: new for new, old in enumerate(used)}
        anim["samplers"] = [anim["samplers"][i] for i in used]
        for ch in keep:
            ch["sampler"] = remap[ch["sampler"]]
        anim["channels"] = keep


def _compact(doc, binary):
    """Drops accessors and buffer views nothing refers to any more and packs the buffer."""
    refs = []

    def note(holder, key):
        refs.append((holder, key))

    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for k in prim["attributes"]:
                note(prim["attributes"], k)
            if "indices" in prim:
                note(prim, "indices")
    for skin in doc.get("skins", []):
        if "inverseBindMatrices" in skin:
            note(skin, "inverseBindMatrices")
    for anim in doc.get("animations", []):
        for s in anim["samplers"]:
            note(s, "input")
            note(s, "output")
    used = sorted({h[k] for h, k in refs})
    amap = {old: new for new, old in enumerate(used)}
    for h, k in refs:
        h[k] = amap[h[k]]
    doc["accessors"] = [doc["accessors"][i] for i in used]
    views = sorted({a["bufferView"] for a in doc["accessors"]})
    vmap = {old: new for new, old in enumerate(views)}
    out = bytearray()
    new_views = []
    for old in views:
        v = dict(doc["bufferViews"][old])
        start = v.get("byteOffset", 0)
        chunk = binary[start:start + v["byteLength"]]
        out += b"\0" * ((4 - len(out) % 4) % 4)
        v["byteOffset"] = len(out)
        out += chunk
        new_views.append(v)
    for a in doc["accessors"]:
        a["bufferView"] = vmap[a["bufferView"]]
    doc["bufferViews"] = new_views
    doc["buffers"] = [{"byteLength": len(out)}]
    return out


def _tidy(doc):
    doc["asset"] = {"version": "2.0", "generator": "Forgeland tools/models"}
    for key in ("extensionsUsed", "extensionsRequired", "extras"):
        doc.pop(key, None)
    for mat in doc.get("materials", []):
        mat.pop("extensions", None)
        mat.pop("extras", None)
    for node in doc.get("nodes", []):
        node.pop("extras", None)
    for mesh in doc.get("meshes", []):
        mesh.pop("extras", None)
    for scene in doc.get("scenes", []):
        scene.pop("extras", None)
    # A skinned mesh ignores its parents' transforms, so glTF wants it at the root rather
    # than under the armature (where Blender puts it), lest a reader apply them twice.
    for i, node in enumerate(doc.get("nodes", [])):
        if "skin" in node:
            for parent in doc["nodes"]:
                if i in parent.get("children", []):
                    parent["children"].remove(i)
                    if not parent["children"]:
                        del parent["children"]
                    for scene in doc.get("scenes", []):
                        scene["nodes"].append(i)
    # Names of buffers and images would only repeat the file name, which may be a path.
    for buf in doc.get("buffers", []):
        buf.pop("uri", None)
        buf.pop("name", None)


def export_glb(path):
    path = os.path.abspath(path)
    # Muted tracks leave every node at its own rest while the file's nodes are written; the
    # exporter still bakes each track's action on its own.
    for obj in bpy.data.objects:
        if obj.animation_data:
            for track in obj.animation_data.nla_tracks:
                track.mute = True
    bpy.context.view_layer.update()
    bpy.ops.export_scene.gltf(filepath=path, **EXPORT_SETTINGS)
    doc, binary = _read_glb(path)
    _fix_clip_times(doc, binary)
    _drop_still_channels(doc, binary)
    binary = _compact(doc, binary)
    _tidy(doc)
    _write_glb(path, doc, binary)
    _clips.clear()
    tris = 0
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            tris += doc["accessors"][prim["indices"]]["count"] // 3
    print("MODEL %s %d triangles" % (os.path.basename(path), tris))


def out_dir():
    """The folder given after `--` on Blender's command line."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("usage: blender -b --factory-startup --python SCRIPT -- OUT_DIR [MODEL...]")
    os.makedirs(argv[0], exist_ok=True)
    return argv[0], argv[1:]


def run(builders):
    """Builds each model of a family script into OUT_DIR (all, or those named after the
    folder), one clean scene each."""
    folder, only = out_dir()
    unknown = [n for n in only if n not in builders]
    if unknown:
        raise SystemExit("unknown model(s): %s" % ", ".join(unknown))
    for name in sorted(builders):
        if only and name not in only:
            continue
        reset_scene()
        builders[name]()
        export_glb(os.path.join(folder, name + ".glb"))
