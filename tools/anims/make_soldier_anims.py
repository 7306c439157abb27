#!/usr/bin/env python3
"""Makes the soldiers' pose clips, content/anims/soldier.json:

    soldier_idle     2 s    breathing: the chest rises and falls, the rifle with it
    soldier_walk     1.1 s  legs swinging from the hips, the arms against them, the body bobbing
    soldier_run      0.7 s  a longer stride, the upper body leaning forward into it
    soldier_attack   0.5 s  the rifle raised to the shoulder and aimed ahead, both hands on it,
                            the head down to the sights and a kick at the start of each pass

    python3 tools/anims/make_soldier_anims.py [CONTENT_FOLDER]

The parts are the soldier template's (tools/templates/make_soldier_templates.py), all children of
the soldier's root: so the upper body's lean and bob are given to the head, the arms and the
rifle as well as to the torso, each turning about the hip point with the torso. Each part turns
about its ragdoll joint's pivot (hip, shoulder, neck), so a posed limb stays on its joint.
Angles are the engine's Euler degrees (yaw y, then pitch x, then roll z; positive x tips the front
down). Writes the same file from the same script; run it again after changing it and commit it.
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "templates"))
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
from make_soldier_templates import PARTS, rifle  # noqa: E402

# Keys per pass of a cycle; the clips loop, so the last key runs back into the first.
CYCLE_KEYS = 16

# --- Rotations as 3 x 3 matrices ----------------------------------------------------------------


def axis_matrix(axis, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    if axis == "x":
        return [[1, 0, 0], [0, c, -s], [0, s, c]]
    if axis == "y":
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def euler(x, y, z):
    """The engine's math::euler: yaw about up, then pitch about right, then roll about forward."""
    return mul(mul(axis_matrix("y", y), axis_matrix("x", x)), axis_matrix("z", z))


def angles(m):
    """Euler degrees [x, y, z] of a rotation, as euler() builds it."""
    x = math.asin(max(-1.0, min(1.0, -m[1][2])))
    y = math.atan2(m[0][2], m[2][2])
    z = math.atan2(m[1][0], m[1][1])
    return [math.degrees(x), math.degrees(y), math.degrees(z)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


IDENTITY = euler(0, 0, 0)

# --- The soldier's parts --------------------------------------------------------------------------

CENTRES = {p[0]: p[1] for p in PARTS}
PIVOTS = {p[0]: p[5] if p[5] is not None else [0, 0, 0] for p in PARTS}
# The torso turns about its bottom, the hips.
PIVOTS["Torso"] = [0, -CENTRES["Torso"][1] + PIVOTS["LegLeft"][1] + CENTRES["LegLeft"][1], 0]
CENTRES["Rifle"] = rifle()["position"]
# The rifle turns about the right hand's grip, behind its middle.
PIVOTS["Rifle"] = [0, 0, -0.2]
HIPS = add(CENTRES["Torso"], PIVOTS["Torso"])
UPPER = ["Head", "ArmLeft", "ArmRight", "Rifle"]
LEG_LENGTH = CENTRES["LegLeft"][1] + PIVOTS["LegLeft"][1]  # hip to sole
ARM_REACH = 0.47  # shoulder to the middle of the hand


class Pose:
    """One part's placement: its own turn about its pivot (a matrix) and an offset."""

    def __init__(self, rotation=IDENTITY, offset=(0, 0, 0)):
        self.rotation = rotation
        self.offset = list(offset)


def carried(name, own, lean, bob):
    """`own` (a Pose about the part's pivot) carried by the upper body's `lean` about the hips and
    raised by `bob`: the part's rotation and offset as its track writes them."""
    c, p = CENTRES[name], PIVOTS[name]
    # Where the part's origin goes: its own turn, then the lean about the hips.
    origin = add(add(c, own.offset), sub(p, apply(own.rotation, p)))
    moved = add(HIPS, apply(lean, sub(origin, HIPS)))
    rotation = mul(lean, own.rotation)
    # The engine places the origin at centre + offset + pivot - rotation * pivot.
    offset = add(sub(sub(moved, c), p), apply(rotation, p))
    return Pose(rotation, add(offset, bob))


def reach(name, hand):
    """The arm `name` turned about its shoulder so that its hand points at `hand` (soldier
    space), and moved along to meet it."""
    shoulder = add(CENTRES[name], PIVOTS[name])
    d = sub(hand, shoulder)
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    rotation = euler(pitch, yaw, 0)
    length = math.sqrt(sum(v * v for v in d))
    along = apply(rotation, [0, 0, length - ARM_REACH])
    return Pose(rotation, along)


# --- Writing -------------------------------------------------------------------------------------


def rounded(v):
    return [round(x, 4) + 0.0 for x in v]


def key(time, pose):
    k = {"time": round(time, 4), "rotation": rounded(angles(pose.rotation))}
    if any(abs(x) > 1e-6 for x in pose.offset):
        k["position"] = rounded(pose.offset)
    return k


def clip(name, length, poses_at, times):
    """A clip of `length` seconds whose keys at `times` come from poses_at(t) -> {part: Pose}."""
    tracks = {}
    for t in times:
        for part, pose in poses_at(t).items():
            tracks.setdefault(part, []).append(key(t, pose))
    return {"name": name, "length": length,
            "tracks": [{"bone": part, "pivot": PIVOTS[part], "keys": keys} for part, keys in tracks.items()]}


def cycle_times(length, count=CYCLE_KEYS):
    return [length * i / count for i in range(count)]


def body(lean_x, lean_y, bob, own=None, legs=(0.0, 0.0)):
    """Every part's Pose: the torso leaning by (lean_x, lean_y) about the hips, the upper parts
    with it (each with its own turn from `own`), the legs swung by `legs` (pitch, left and right:
    negative forward) and the whole body raised by `bob`."""
    own = own or {}
    lean = euler(lean_x, lean_y, 0)
    raise_by = [0, bob, 0]
    # The torso turns about its own pivot, the hips; only the bob moves it.
    poses = {"Torso": Pose(lean, raise_by)}
    for name in UPPER:
        poses[name] = carried(name, own.get(name, Pose()), lean, raise_by)
    poses["LegLeft"] = Pose(euler(legs[0], 0, 0), raise_by)
    poses["LegRight"] = Pose(euler(legs[1], 0, 0), raise_by)
    return poses


def idle():
    length = 2.0

    def at(t):
        breath = math.sin(2 * math.pi * t / length)
        own = {"Head": Pose(euler(0.8 * breath, 0, 0)),
               "ArmLeft": Pose(euler(-0.8 * breath, 0, 0)),
               "ArmRight": Pose(euler(-0.8 * breath, 0, 0))}
        return body(-0.8 * breath, 0, 0.006 * (breath + 1), own)

    return clip("soldier_idle", length, at, cycle_times(length, 8))


def gait(name, length, stride, arm_swing, lean, twist, lift):
    """A walk or run: the legs swing `stride` degrees either way from the hips, the arms
    `arm_swing` against the leg on their side, the shoulders twist `twist` against the hips, the
    upper body leans `lean` forward; `lift` of the drop a straight-legged stride would give is
    kept off (the soles stay on the floor with 1, a run's spring with less)."""

    def at(t):
        phase = 2 * math.pi * t / length
        swing = math.sin(phase)
        left, right = -stride * swing, stride * swing
        # Both legs spread alike: the body drops as far as a straight leg's sole would rise.
        drop = LEG_LENGTH * (1 - math.cos(math.radians(stride * swing)))
        # The feet push off twice a pass: the body bobs at twice the stride's rate.
        bob = -lift * drop
        own = {
            # The arm goes back (hand down) as the leg on its side goes forward.
            "ArmLeft": Pose(euler(arm_swing * -swing, 2.0 * swing, 0)),
            "ArmRight": Pose(euler(arm_swing * swing, 2.0 * swing, 0)),
            # The head keeps looking ahead against the lean and the shoulders' twist.
            "Head": Pose(euler(-0.7 * lean, -twist * swing, 0)),
            "Rifle": Pose(euler(0, 0, 3.0 * swing)),
        }
        return body(lean, twist * swing, bob, own, (left, right))

    return clip(name, length, at, cycle_times(length))


def attack():
    length = 0.5
    rifle_raised = [0, 0.13, -0.05]
    grip = [CENTRES["Rifle"][0] + 0.04, CENTRES["Rifle"][1] + rifle_raised[1] - 0.05, 0.2]
    fore_end = [CENTRES["Rifle"][0] - 0.02, CENTRES["Rifle"][1] + rifle_raised[1] - 0.05, 0.52]

    lean = 3.0

    def at(t):
        # The kick at the start of the pass, settled by a third of it.
        kick = max(0.0, 1.0 - t / (length / 3))
        kick = kick * kick
        # Level along the aim whatever the lean, the muzzle climbing with the kick.
        rifle_pose = Pose(euler(-lean - 4.0 * kick, 0, 0), add(rifle_raised, [0, 0.01 * kick, -0.03 * kick]))
        right = reach("ArmRight", add(grip, [0, 0.01 * kick, -0.03 * kick]))
        left = reach("ArmLeft", add(fore_end, [0, 0.01 * kick, -0.03 * kick]))
        own = {"Rifle": rifle_pose, "ArmRight": right, "ArmLeft": left,
               # Cheek to the stock, eyes down the sights.
               "Head": Pose(euler(6.0, 8.0, 0))}
        return body(lean, 0, 0, own)

    return clip("soldier_attack", length, at, [0, length / 12, length / 6, length / 3, length * 2 / 3])


def write(path, document):
    """The clips with one key a line, so that a change to a clip reads as a short diff."""
    lines = ["{", ' "clips": [']
    for ci, c in enumerate(document["clips"]):
        lines.append(f'  {{"name": {json.dumps(c["name"])}, "length": {json.dumps(c["length"])}, "tracks": [')
        for ti, t in enumerate(c["tracks"]):
            lines.append(f'   {{"bone": {json.dumps(t["bone"])}, "pivot": {json.dumps(t["pivot"])}, "keys": [')
            for ki, k in enumerate(t["keys"]):
                lines.append("    " + json.dumps(k) + ("," if ki + 1 < len(t["keys"]) else ""))
            lines.append("   ]}" + ("," if ti + 1 < len(c["tracks"]) else ""))
        lines.append("  ]}" + ("," if ci + 1 < len(document["clips"]) else ""))
    lines += [" ]", "}", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    json.loads("\n".join(lines))
    print("wrote", os.path.normpath(path))


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "content")
    folder = os.path.join(content, "anims")
    os.makedirs(folder, exist_ok=True)
    # A stride covers 4 x leg length x sin(stride) a pass: the walk's 1.07 m in 1.1 s keeps up with
    # a soldier's walking speed (1 m/s); the run's 2.1 m in 0.7 s is a sprint's look, if not its pace.
    clips = [idle(),
             gait("soldier_walk", 1.1, stride=20.0, arm_swing=14.0, lean=2.0, twist=4.0, lift=1.0),
             gait("soldier_run", 0.7, stride=38.0, arm_swing=22.0, lean=12.0, twist=7.0, lift=0.6),
             attack()]
    write(os.path.join(folder, "soldier.json"), {"clips": clips})


if __name__ == "__main__":
    main()
