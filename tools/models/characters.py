"""The characters: the player, the intro's mock player, and the fighters of both armies.

One skeleton for all of them (18 joints), one skinned mesh each, built from lofted tubes
whose rings at the knees and elbows are shared half and half between the two bones, so the
limbs bend there instead of folding. The character's left is +x (it faces +z), so .L bones
lie at +x. Clips are named as the animator controllers' states and last as long.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as lp  # noqa: E402

# Heights follow today's primitive characters: the top of the head near 1.95 m, the
# shoulders at 1.3 m, the hips at 0.68 m.
HIP_Y, KNEE_Y, ANKLE_Y = 0.68, 0.37, 0.1
SHOULDER = (0.34, 1.30, 0.0)
ELBOW = (0.40, 1.05, 0.0)
WRIST = (0.44, 0.82, 0.0)
LEG_X = 0.13


def bones():
    b = [
        ("Root", None, (0, 0, 0), (0, 0.3, 0)),
        ("Hips", "Root", (0, HIP_Y, 0), (0, 0.86, 0)),
        ("Spine", "Hips", (0, 0.86, 0), (0, 1.1, 0)),
        ("Chest", "Spine", (0, 1.1, 0), (0, 1.38, 0)),
        ("Neck", "Chest", (0, 1.38, 0), (0, 1.46, 0)),
        ("Head", "Neck", (0, 1.46, 0), (0, 1.9, 0)),
    ]
    for side, s in (("L", 1), ("R", -1)):
        b += [
            ("UpperArm." + side, "Chest", (s * SHOULDER[0], SHOULDER[1], 0), (s * ELBOW[0], ELBOW[1], 0)),
            ("LowerArm." + side, "UpperArm." + side, (s * ELBOW[0], ELBOW[1], 0), (s * WRIST[0], WRIST[1], 0)),
            ("Hand." + side, "LowerArm." + side, (s * WRIST[0], WRIST[1], 0), (s * 0.455, 0.70, 0)),
            ("UpperLeg." + side, "Hips", (s * LEG_X, HIP_Y - 0.02, 0), (s * LEG_X, KNEE_Y, 0.02)),
            ("LowerLeg." + side, "UpperLeg." + side, (s * LEG_X, KNEE_Y, 0.02), (s * LEG_X, ANKLE_Y, 0)),
            ("Foot." + side, "LowerLeg." + side, (s * LEG_X, ANKLE_Y, 0), (s * LEG_X, 0.03, 0.15)),
        ]
    return b


def w(*pairs):
    return dict(zip(pairs[0::2], pairs[1::2]))


class Look:
    """What sets one character apart: colours, head size and the extras it wears."""

    def __init__(self, skin="Skin", shirt="Shirt", sleeve=None, trousers="Trousers", boots="Boot",
                 belt="Leather", head_r=0.25, torso_r=(0.29, 0.18), extras=()):
        self.skin, self.shirt, self.sleeve = skin, shirt, sleeve or shirt
        self.trousers, self.boots, self.belt = trousers, boots, belt
        self.head_r, self.torso_r, self.extras = head_r, torso_r, extras


def body(look):
    m = lp.Mesh()
    rx, rz = look.torso_r
    # Legs: hip, knee (shared), ankle.
    for side, s in (("L", 1), ("R", -1)):
        up, lo, ft = "UpperLeg." + side, "LowerLeg." + side, "Foot." + side
        x = s * LEG_X
        m.loft([((x, HIP_Y + 0.02, 0), 0.12, w(up, 1.0)),
                ((x, KNEE_Y, 0.015), 0.095, w(up, 0.5, lo, 0.5)),
                ((x, ANKLE_Y + 0.02, 0), 0.08, w(lo, 1.0))], look.trousers, seg=6)
        m.box((x, 0.06, 0.045), (0.17, 0.12, 0.29), look.boots, weights=w(ft, 1.0), taper=0.85)
    # Torso: pelvis to shoulders, a belt band between.
    m.loft([((0, 0.62, 0), (rx * 0.72, rz * 0.85), w("Hips", 1.0)),
            ((0, 0.78, 0), (rx * 0.86, rz * 0.95), w("Hips", 1.0)),
            ((0, 0.86, 0), (rx * 0.9, rz * 0.97), w("Hips", 0.5, "Spine", 0.5)),
            ((0, 1.04, 0), (rx * 0.95, rz), w("Spine", 1.0)),
            ((0, 1.24, 0), (rx, rz * 1.02), w("Chest", 1.0)),
            ((0, 1.39, 0), (rx * 0.7, rz * 0.85), w("Chest", 1.0))],
           look.shirt, seg=8, mats=[look.trousers, look.belt, look.shirt, look.shirt, look.shirt])
    m.cylinder((0, 1.42, 0), 0.08, 0.1, look.skin, seg=6, weights=w("Neck", 1.0))
    # Head.
    hr = look.head_r
    hy = 1.46 + hr * 0.92
    m.sphere((0, hy, 0.01), (hr, hr * 0.95, hr * 0.92), look.skin, seg=10, rings=6, weights=w("Head", 1.0))
    for s in (1, -1):
        m.box((s * hr * 0.36, hy + 0.01, hr * 0.86), (0.045, 0.075, 0.03), "Eye", weights=w("Head", 1.0))
    m.box((0, hy - hr * 0.18, hr * 0.93), (0.05, 0.05, 0.04), "SkinShade", weights=w("Head", 1.0))
    for s in (1, -1):
        m.sphere((s * hr * 0.97, hy - hr * 0.05, 0), (0.035, 0.06, 0.05), look.skin, seg=5, rings=3,
                 weights=w("Head", 1.0))
    # Arms: shoulder, elbow (shared), wrist; a fist.
    for side, s in (("L", 1), ("R", -1)):
        ua, la, hd = "UpperArm." + side, "LowerArm." + side, "Hand." + side
        sh = (s * SHOULDER[0], SHOULDER[1] + 0.02, 0)
        el = (s * ELBOW[0], ELBOW[1], 0)
        wr = (s * WRIST[0], WRIST[1] + 0.02, 0)
        m.loft([(sh, 0.085, w(ua, 1.0)), (el, 0.07, w(ua, 0.5, la, 0.5)), (wr, 0.058, w(la, 1.0))],
               look.sleeve, seg=6, mats=[look.sleeve, look.skin])
        m.sphere((s * 0.45, 0.75, 0.0), (0.07, 0.075, 0.07), look.skin, seg=6, rings=4, weights=w(hd, 1.0))
    for extra in look.extras:
        extra(m, look)
    return m


# -- extras -------------------------------------------------------------------------------

def hair(m, look):
    hr = look.head_r
    hy = 1.46 + hr * 0.92
    # A mop over the top and the back of the head, a swept fringe and a tuft.
    m.sphere((0, hy + hr * 0.2, -hr * 0.1), (hr * 1.07, hr * 0.85, hr * 1.02), "Hair", seg=10, rings=5,
             weights=w("Head", 1.0), flatten_bottom=-hr * 0.3)
    m.sphere((hr * 0.15, hy + hr * 0.55, hr * 0.55), (hr * 0.75, hr * 0.3, hr * 0.4), "Hair", seg=7, rings=3,
             rot=(-20, 0, -12), weights=w("Head", 1.0))
    m.cone((0, hy + hr * 0.95, -hr * 0.1), (hr * 0.3, hr * 0.2), hr * 0.45, "Hair", seg=4, rot=(-30, 0, 0),
           weights=w("Head", 1.0))


def backpack(m, look):
    # Slim, so the carried stack (laid from BagSocket) reads as the load.
    m.box((0, 1.06, -0.27), (0.42, 0.46, 0.16), "Leather", weights=w("Chest", 1.0), taper=0.9)
    m.box((0, 0.86, -0.36), (0.5, 0.08, 0.06), "WoodDark", weights=w("Spine", 1.0))
    for s in (1, -1):
        m.box((s * 0.15, 1.24, 0.0), (0.06, 0.3, 0.4), "Leather", weights=w("Chest", 1.0))


def helmet(m, look):
    hr = look.head_r
    hy = 1.46 + hr * 0.92
    m.sphere((0, hy + hr * 0.2, 0), (hr * 1.12, hr * 0.85, hr * 1.08), "Steel", seg=10, rings=5,
             weights=w("Head", 1.0), flatten_bottom=-hr * 0.15)
    m.box((0, hy - hr * 0.05, hr * 1.02), (0.05, hr * 0.7, 0.04), "Steel", weights=w("Head", 1.0))
    # A blue crest from brow to nape: the warriors' mark at a glance.
    m.box((0, hy + hr * 1.05, -0.02), (0.07, 0.12, hr * 1.7), "TunicBlue", weights=w("Head", 1.0), taper=0.8)


def shield(m, look):
    # A round shield on the left forearm, blue with a gold boss.
    c = (0.5, 0.95, 0.04)
    m.cylinder(c, 0.22, 0.05, "TunicBlueDark", seg=10, rot=(0, 0, 90),
               mats={"top": "TunicBlue", "bottom": "WoodDark"}, weights=w("LowerArm.L", 1.0))
    m.sphere((c[0] + 0.04, c[1], c[2]), 0.06, "Gold", seg=6, rings=3, weights=w("LowerArm.L", 1.0))


def horned_helm(m, look):
    hr = look.head_r
    hy = 1.46 + hr * 0.92
    m.sphere((0, hy + hr * 0.22, -0.01), (hr * 1.1, hr * 0.8, hr * 1.06), "IronDark", seg=8, rings=4,
             weights=w("Head", 1.0), flatten_bottom=-hr * 0.1)
    for s in (1, -1):
        m.loft([((s * hr * 0.85, hy + hr * 0.45, 0), 0.05, w("Head", 1.0)),
                ((s * hr * 1.35, hy + hr * 0.75, 0.02), 0.035, w("Head", 1.0)),
                ((s * hr * 1.5, hy + hr * 1.3, 0.04), 0.012, w("Head", 1.0))], "Bone", seg=5)
        # Pointed ears under the helm.
        m.cone((s * hr * 0.9, hy - hr * 0.05, -0.02), (0.035, 0.06), 0.14, look.skin, seg=4,
               rot=(0, 0, -s * 75), weights=w("Head", 1.0))


def spiked_pads(m, look):
    for side, s in (("L", 1), ("R", -1)):
        c = (s * 0.36, 1.36, 0)
        m.sphere(c, (0.13, 0.08, 0.13), "IronDark", seg=6, rings=3, weights=w("UpperArm." + side, 1.0),
                 flatten_bottom=-0.02)
        m.cone((c[0], c[1] + 0.05, c[2]), 0.04, 0.12, "Bone", seg=4, weights=w("UpperArm." + side, 1.0))


def tunic_skirt(colour):
    def extra(m, look):
        m.loft([((0, 0.86, 0), (look.torso_r[0] * 0.95, look.torso_r[1] * 1.05), w("Hips", 1.0)),
                ((0, 0.6, 0), (look.torso_r[0] * 1.08, look.torso_r[1] * 1.2), w("Hips", 1.0))],
               colour, seg=8, cap_start=False, cap_end=True)
    return extra


PLAYER = Look(extras=(hair, backpack))
WARRIOR = Look(shirt="TunicBlue", sleeve="TunicBlue", trousers="TunicBlueDark", head_r=0.22,
               torso_r=(0.3, 0.2), extras=(helmet, shield, tunic_skirt("TunicBlue")))
ENEMY = Look(skin="GoblinSkin", shirt="EnemyRed", sleeve="EnemyRedDark", trousers="EnemyRedDark",
             boots="IronDark", belt="IronDark", head_r=0.22, torso_r=(0.31, 0.21),
             extras=(horned_helm, spiked_pads, tunic_skirt("EnemyRed")))


# -- clips --------------------------------------------------------------------------------

def idle(name, length, sway=1.0):
    h = length / 2
    c = lp.Clip(name, length, loop=True)
    c.move("Hips", [(0, (0, 0, 0)), (h, (0, -0.012 * sway, 0)), (length, (0, 0, 0))])
    c.rot("Spine", [(0, (1, 0, 0)), (h, (-1.5, 0, 0)), (length, (1, 0, 0))])
    c.rot("Chest", [(0, (0, 0, 0)), (h, (-2.5 * sway, 0, 0)), (length, (0, 0, 0))])
    c.rot("Head", [(0, (0, 0, 0)), (h * 0.5, (2, 4, 0)), (h * 1.5, (-1, -4, 0)), (length, (0, 0, 0))])
    for side, s in (("L", 1), ("R", -1)):
        c.rot("UpperArm." + side, [(0, (0, 0, s * 7)), (h, (3, 0, s * 10)), (length, (0, 0, s * 7))])
        c.rot("LowerArm." + side, [(0, (-15, 0, 0)), (h, (-22, 0, 0)), (length, (-15, 0, 0))])
        c.rot("UpperLeg." + side, [(0, (0, 0, 0)), (h, (-2, 0, 0)), (length, (0, 0, 0))])
        c.rot("LowerLeg." + side, [(0, (0, 0, 0)), (h, (4, 0, 0)), (length, (0, 0, 0))])
        c.rot("Foot." + side, [(0, (0, 0, 0)), (h, (-2, 0, 0)), (length, (0, 0, 0))])
    return c


def stride(c, length, swing, knee, arm, elbow, bob, lean, arm_out=6, arms=True):
    """A run or walk: legs swing opposite, the knee folds as the leg passes under, the
    body bobs twice a cycle."""
    q, h = length / 4, length / 2
    c.move("Hips", [(0, (0, 0, 0)), (q, (0, bob, 0)), (h, (0, 0, 0)), (3 * q, (0, bob, 0)), (length, (0, 0, 0))])
    c.rot("Hips", [(0, (0, 6, 0)), (h, (0, -6, 0)), (length, (0, 6, 0))])
    c.rot("Spine", [(0, (lean, -4, 0)), (h, (lean, 4, 0)), (length, (lean, -4, 0))])
    c.rot("Chest", [(0, (2, -5, 0)), (h, (2, 5, 0)), (length, (2, -5, 0))])
    c.rot("Head", [(0, (-lean * 0.6, 3, 0)), (h, (-lean * 0.6, -3, 0)), (length, (-lean * 0.6, 3, 0))])
    for side, s in (("L", 1), ("R", -1)):
        # Left leg forward (negative x turn) at t = 0.
        f = 1 if side == "L" else -1
        c.rot("UpperLeg." + side, [(0, (-swing * f, 0, 0)), (h, (swing * f, 0, 0)), (length, (-swing * f, 0, 0))])
        k_front, k_back = (knee * 0.35, knee) if f == 1 else (knee, knee * 0.35)
        c.rot("LowerLeg." + side, [(0, (k_front, 0, 0)), (q, (knee * 0.2, 0, 0)), (h, (k_back, 0, 0)),
                                   (3 * q, (knee * 1.1, 0, 0)), (length, (k_front, 0, 0))] if f == 1 else
              [(0, (k_front, 0, 0)), (q, (knee * 1.1, 0, 0)), (h, (k_back, 0, 0)),
               (3 * q, (knee * 0.2, 0, 0)), (length, (k_front, 0, 0))])
        c.rot("Foot." + side, [(0, (-10 * f, 0, 0)), (h, (10 * f, 0, 0)), (length, (-10 * f, 0, 0))])
        if arms:
            c.rot("UpperArm." + side, [(0, (arm * f, 0, s * arm_out)), (h, (-arm * f, 0, s * arm_out)),
                                       (length, (arm * f, 0, s * arm_out))])
            c.rot("LowerArm." + side, [(0, (-elbow, 0, 0)), (h, (-elbow * 1.2, 0, 0)), (length, (-elbow, 0, 0))])
    return c


def player_clips(rig, intro=False):
    if intro:
        # The intro's mock player: it waits, throws both arms up, looks round, and hops.
        wait = idle("Wait", 1.4)
        wait.loop = False
        lp.add_rig_clip(rig, wait)
        c = lp.Clip("Intro", 3.0, loop=False)
        for side, s in (("L", 1), ("R", -1)):
            c.rot("UpperArm." + side, [(0, (0, 0, s * 4)), (0.2, (0, 0, s * 4)), (0.7, (0, 0, s * 160)),
                                       (0.95, (0, 0, s * 160)), (1.25, (0, 0, s * 4)), (2.15, (0, 0, s * 4)),
                                       (2.3, (-25, 0, s * 20)), (2.6, (25, 0, s * 20)), (2.87, (-25, 0, s * 20)),
                                       (3.0, (0, 0, s * 4))])
            c.rot("LowerArm." + side, [(0, (-10, 0, 0)), (0.7, (-25, 0, 0)), (0.95, (-25, 0, 0)),
                                       (1.25, (-10, 0, 0)), (2.15, (-10, 0, 0)), (2.3, (-70, 0, 0)),
                                       (2.87, (-70, 0, 0)), (3.0, (-10, 0, 0))])
        c.rot("Spine", [(0, (0, 0, 0)), (0.2, (0, 0, 0)), (0.7, (-10, 0, 0)), (0.95, (-10, 0, 0)),
                        (1.25, (0, 0, 0)), (1.45, (0, -25, 0)), (1.6, (0, -25, 0)), (1.85, (0, 25, 0)),
                        (2.0, (0, 25, 0)), (2.15, (0, 0, 0)), (3.0, (0, 0, 0))])
        c.rot("Head", [(0, (0, 0, 0)), (0.7, (-15, 0, 0)), (0.95, (-15, 0, 0)), (1.25, (0, 0, 0)),
                       (1.45, (0, -20, 0)), (1.6, (0, -20, 0)), (1.85, (0, 20, 0)), (2.0, (0, 20, 0)),
                       (2.15, (0, 0, 0)), (3.0, (0, 0, 0))])
        c.move("Root", [(0, (0, 0, 0)), (0.7, (0, 0.05, 0)), (0.95, (0, 0.05, 0)), (1.25, (0, 0, 0)),
                        (2.15, (0, 0, 0)), (2.3, (0, 0.08, 0)), (2.45, (0, 0, 0)), (2.6, (0, 0.08, 0)),
                        (2.75, (0, 0, 0)), (2.87, (0, 0.08, 0)), (3.0, (0, 0, 0))])
        for side, t0 in (("L", 2.15), ("R", 2.45)):
            c.rot("UpperLeg." + side, [(0, (0, 0, 0)), (t0, (0, 0, 0)), (t0 + 0.15, (-35, 0, 0)),
                                       (t0 + 0.3, (0, 0, 0)), (3.0, (0, 0, 0))])
            c.rot("LowerLeg." + side, [(0, (0, 0, 0)), (t0, (0, 0, 0)), (t0 + 0.15, (50, 0, 0)),
                                       (t0 + 0.3, (0, 0, 0)), (3.0, (0, 0, 0))])
        lp.add_rig_clip(rig, c)
        return
    lp.add_rig_clip(rig, idle("Idle", 2.4))
    lp.add_rig_clip(rig, stride(lp.Clip("Run", 0.44, True), 0.44, swing=42, knee=75, arm=45, elbow=70,
                                bob=0.05, lean=9))
    # Carrying: a shorter stride, more lean, hands gripping the straps instead of swinging.
    carry = stride(lp.Clip("CarryRun", 0.44, True), 0.44, swing=32, knee=65, arm=0, elbow=0,
                   bob=0.035, lean=16, arms=False)
    for side, s in (("L", 1), ("R", -1)):
        carry.rot("UpperArm." + side, [(0, (-25, 0, s * 8)), (0.22, (-18, 0, s * 8)), (0.44, (-25, 0, s * 8))])
        carry.rot("LowerArm." + side, [(0, (-95, 0, 0)), (0.22, (-100, 0, 0)), (0.44, (-95, 0, 0))])
    lp.add_rig_clip(rig, carry)
    lp.add_rig_clip(rig, cheer("Cheer", 1.2, sword=False))


def cheer(name, length, sword):
    """Two hops with the arms up; a fighter raises its sword arm only."""
    c = lp.Clip(name, length, loop=True)
    h, q = length / 2, length / 4
    c.move("Root", [(0, (0, 0, 0)), (q * 0.9, (0, 0.22, 0)), (h, (0, 0, 0)), (h + q * 0.9, (0, 0.22, 0)),
                    (length, (0, 0, 0))])
    c.move("Hips", [(0, (0, -0.08, 0)), (q * 0.6, (0, 0, 0)), (h, (0, -0.08, 0)), (h + q * 0.6, (0, 0, 0)),
                    (length, (0, -0.08, 0))])
    c.rot("Spine", [(0, (6, 0, 0)), (q, (-6, 0, 0)), (h, (6, 0, 0)), (h + q, (-6, 0, 0)), (length, (6, 0, 0))])
    c.rot("Head", [(0, (5, 0, 0)), (q, (-12, 0, 0)), (h, (5, 0, 0)), (h + q, (-12, 0, 0)), (length, (5, 0, 0))])
    for side, s in (("L", 1), ("R", -1)):
        c.rot("UpperLeg." + side, [(0, (-35, 0, 0)), (q * 0.6, (-5, 0, 0)), (h, (-35, 0, 0)),
                                   (h + q * 0.6, (-5, 0, 0)), (length, (-35, 0, 0))])
        c.rot("LowerLeg." + side, [(0, (65, 0, 0)), (q * 0.6, (10, 0, 0)), (h, (65, 0, 0)),
                                   (h + q * 0.6, (10, 0, 0)), (length, (65, 0, 0))])
        c.rot("Foot." + side, [(0, (-28, 0, 0)), (q * 0.6, (10, 0, 0)), (h, (-28, 0, 0)),
                               (h + q * 0.6, (10, 0, 0)), (length, (-28, 0, 0))])
        up = not sword or side == "R"
        if up:
            c.rot("UpperArm." + side, [(0, (-10, 0, s * 140)), (q, (-10, 0, s * 165)), (h, (-10, 0, s * 140)),
                                       (h + q, (-10, 0, s * 165)), (length, (-10, 0, s * 140))])
            c.rot("LowerArm." + side, [(0, (-30, 0, 0)), (q, (-5, 0, 0)), (h, (-30, 0, 0)), (h + q, (-5, 0, 0)),
                                       (length, (-30, 0, 0))])
        else:
            c.rot("UpperArm." + side, [(0, (-20, 0, s * 20)), (h, (-30, 0, s * 25)), (length, (-20, 0, s * 20))])
            c.rot("LowerArm." + side, [(0, (-60, 0, 0)), (h, (-70, 0, 0)), (length, (-60, 0, 0))])
    return c


def fighter_clips(rig):
    lp.add_rig_clip(rig, idle("Idle", 2.0, sway=1.3))
    walk = stride(lp.Clip("Walk", 0.5, True), 0.5, swing=28, knee=45, arm=22, elbow=25, bob=0.035, lean=4)
    # The sword arm stays half raised on the march.
    walk.rot("UpperArm.R", [(0, (-20, 0, -8)), (0.25, (-5, 0, -8)), (0.5, (-20, 0, -8))])
    walk.rot("LowerArm.R", [(0, (-45, 0, 0)), (0.25, (-40, 0, 0)), (0.5, (-45, 0, 0))])
    lp.add_rig_clip(rig, walk)

    # Attack: wind up with the blade hanging down the back, chop at 0.1 s, follow through
    # to 0.35 s, and wind up again. The wrist does most of the turning of the blade.
    a = lp.Clip("Attack", 0.9, loop=True)
    a.rot("UpperArm.R", [(0, (-165, 0, -15)), (0.1, (-50, 0, -10)), (0.35, (-35, 0, -10)), (0.9, (-165, 0, -15))])
    a.rot("LowerArm.R", [(0, (-45, 0, 0)), (0.1, (-5, 0, 0)), (0.35, (-10, 0, 0)), (0.9, (-45, 0, 0))])
    a.rot("Hand.R", [(0, (45, 0, 0)), (0.1, (110, 0, 0)), (0.35, (120, 0, 0)), (0.9, (45, 0, 0))])
    a.rot("UpperArm.L", [(0, (-35, 0, 25)), (0.1, (20, 0, 15)), (0.9, (-35, 0, 25))])
    a.rot("LowerArm.L", [(0, (-70, 0, 0)), (0.1, (-40, 0, 0)), (0.9, (-70, 0, 0))])
    a.rot("Spine", [(0, (-6, 14, 0)), (0.1, (12, -16, 0)), (0.35, (10, -12, 0)), (0.9, (-6, 14, 0))])
    a.rot("Chest", [(0, (-4, 8, 0)), (0.1, (8, -10, 0)), (0.35, (6, -8, 0)), (0.9, (-4, 8, 0))])
    a.move("Hips", [(0, (0, 0, 0)), (0.1, (0, -0.06, 0.05)), (0.35, (0, -0.05, 0.04)), (0.9, (0, 0, 0))])
    for side, f in (("L", 1), ("R", -1)):
        a.rot("UpperLeg." + side, [(0, (-12 * f, 0, 0)), (0.1, (-25 * f, 0, 0)), (0.9, (-12 * f, 0, 0))])
        a.rot("LowerLeg." + side, [(0, (15, 0, 0)), (0.1, (30, 0, 0)), (0.9, (15, 0, 0))])
    lp.add_rig_clip(rig, a)

    # Death: falls face down by 0.45 s, limbs loose, and lies still until the clip ends.
    d = lp.Clip("Death", 1.2, loop=False)
    d.rot("Root", [(0, (0, 0, 0)), (0.15, (-8, 0, 0)), (0.45, (86, 0, 0)), (0.55, (82, 0, 0)), (0.65, (85, 0, 0)),
                   (1.2, (85, 0, 0))])
    d.move("Root", [(0, (0, 0, 0)), (0.45, (0, 0.12, 0.1)), (1.2, (0, 0.12, 0.1))])
    d.rot("Spine", [(0, (0, 0, 0)), (0.15, (-15, 0, 0)), (0.45, (5, 0, 0)), (1.2, (5, 0, 0))])
    d.rot("Head", [(0, (0, 0, 0)), (0.15, (-25, 0, 0)), (0.45, (-30, 20, 0)), (1.2, (-30, 20, 0))])
    for side, s in (("L", 1), ("R", -1)):
        d.rot("UpperArm." + side, [(0, (0, 0, s * 4)), (0.15, (-40, 0, s * 40)), (0.45, (-150, 0, s * 35)),
                                   (1.2, (-150, 0, s * 35))])
        d.rot("LowerArm." + side, [(0, (-10, 0, 0)), (0.45, (-20, 0, 0)), (1.2, (-20, 0, 0))])
        d.rot("UpperLeg." + side, [(0, (0, 0, 0)), (0.15, (-20, 0, 0)), (0.45, (5, 0, s * 8)), (1.2, (5, 0, s * 8))])
        d.rot("LowerLeg." + side, [(0, (0, 0, 0)), (0.15, (40, 0, 0)), (0.45, (20, 0, 0)), (1.2, (20, 0, 0))])
    lp.add_rig_clip(rig, d)
    lp.add_rig_clip(rig, cheer("Cheer", 1.2, sword=True))


# The sword sits in the right fist, blade along the socket's +x, flat side to the side, so
# Sword.glb (blade along +x, centred) placed at SwordSocket with no turn is held ready, the
# blade up and 35 degrees forward as today's fighters hold it.
def sword_socket(rig):
    import math
    a = math.radians(35)
    blade = (0.0, math.cos(a), math.sin(a))
    flat = (1.0, 0.0, 0.0)
    edge = lp.cross(blade, flat)
    rot = [[blade[i], flat[i], edge[i]] for i in range(3)]
    grip = (-0.455, 0.75, 0.02)
    rig.socket("SwordSocket", "Hand.R", lp.add(grip, lp.scale3(blade, 0.34)), rot)


def character(name, look, clips, sockets=(), armature=None):
    """`armature`: the skeleton's root node, the model's name unless given. Both armies'
    fighters share "Fighter", so one controller's clip paths (Fighter/Root/...) fit either."""
    def build():
        rig = lp.Rig(armature or name, bones())
        obj = lp.mesh_object("Mesh", body(look))
        rig.skin(obj)
        for s in sockets:
            s(rig)
        clips(rig)
    return build


def bag_socket(rig):
    # Where today's bag lays the carried stack: behind the back, at the shoulder blades.
    rig.socket("BagSocket", "Chest", (0, 1.25, -0.42))


if __name__ == "__main__":
    lp.run({
        "Player": character("Player", PLAYER, player_clips, (bag_socket,)),
        "IntroMock": character("IntroMock", PLAYER, lambda rig: player_clips(rig, intro=True)),
        "Warrior": character("Warrior", WARRIOR, fighter_clips, (sword_socket,), armature="Fighter"),
        "Enemy": character("Enemy", ENEMY, fighter_clips, (sword_socket,), armature="Fighter"),
    })
