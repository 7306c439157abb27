"""What a level description takes from the scripted pieces and the allies (their places, which
the layout keeps clear), and the survival arena's own layout.

    scripted_places(level)       named ground points of the mission's scripted pieces
    keepout(spots)               (point, radius) pairs nothing solid may come within
    scripted_ways(level, spots)  (a, b, radius): ways that must stay open (a courier's run)
    survival_layout()            the arena's pieces round the bottles' chute
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import mission_scripts  # noqa: E402
from scene_parts import START  # noqa: E402

HIDDEN_BUILDING_LEVELS = (6, 7, 10)

# How much room each scripted piece needs about its place.
ROOM = {"checkpoints": 3.0, "bomb_zone": 3.5, "cut_camera": 2.0, "cut_camera_end": 2.0, "general": 2.0,
        "sentries": 2.5, "use_zone": 3.5, "courier": 2.5, "exit": 4.0, "turret": 2.5, "ceiling_fan": 1.8,
        "standing_fan": 1.2}


def scripted_places(level):
    return mission_scripts.places(level)


def scripted_enemies(level):
    return mission_scripts.scripted_enemies(level)


def objective_line(level, enemies):
    return mission_scripts.objective_line(level, enemies)


def keepout(spots):
    out = []
    for name, value in spots.items():
        points = value if isinstance(value[0], list) else [value]
        out += [(p, ROOM[name]) for p in points]
    return out


def scripted_ways(level, spots):
    ways = []
    if "checkpoints" in spots:
        chain = [[START[0], START[2]]] + spots["checkpoints"]
        ways += [(a, b, 2.0) for a, b in zip(chain, chain[1:])]
    if "courier" in spots:
        ways.append((spots["courier"], spots["exit"], 3.0))
    if "cut_camera" in spots:
        ways.append((spots["cut_camera"], spots["cut_camera_end"], 2.0))
    return ways


def survival_layout():
    """A backyard range: the chute stands before a plank fence with a shed behind it, straw
    bales and a bench to the sides; nothing stands between the start and the bottles' flight
    (the start faces +z, the chute 16 units ahead)."""
    return [
        {"kind": "wall", "name": "BackFence", "at": [0, 2], "yaw": 0, "size": [44, 0.3, 2.6], "color": "#7a5a3a",
         "texture": "crate"},
        {"kind": "warehouse", "name": "Shed", "at": [-6, 14], "yaw": 180, "size": [14, 9, 5.0], "color": "#8a6a4a"},
        {"kind": "building", "name": "Cabin", "at": [16, 12], "yaw": 200, "size": [7, 6, 3.2], "color": "#c8b8a0",
         "roof": "pitched", "roof_color": "#6a3a2a", "inside": ["table"]},
        {"kind": "hay", "name": "Bale1", "at": [-10, -8], "yaw": 20},
        {"kind": "hay", "name": "Bale2", "at": [-11.5, -6.5], "yaw": 80},
        {"kind": "hay", "name": "Bale3", "at": [10.5, -9], "yaw": 10},
        {"kind": "crates", "name": "Crates", "at": [9, -4], "yaw": 15, "count": 3},
        {"kind": "barrels", "name": "Barrels", "at": [-9, -2], "yaw": 0, "count": 3},
        {"kind": "fence", "name": "SideFenceLeft", "at": [-22, -14], "yaw": 90, "size": [30, 0.3]},
        {"kind": "fence", "name": "SideFenceRight", "at": [22, -14], "yaw": 90, "size": [30, 0.3]},
        {"kind": "tree", "name": "Tree1", "at": [-26, 6], "type": "round", "height": 7.0},
        {"kind": "tree", "name": "Tree2", "at": [27, 2], "type": "round", "height": 6.0},
        {"kind": "tree", "name": "Tree3", "at": [-30, -20], "type": "pine", "height": 8.0},
        {"kind": "tree", "name": "Tree4", "at": [30, -24], "type": "pine", "height": 7.5},
        {"kind": "lamp", "name": "Lamp1", "at": [-11, -27]},
        {"kind": "lamp", "name": "Lamp2", "at": [11, -27]},
        {"kind": "vehicle", "name": "Pickup", "at": [-16, -30], "yaw": 75, "type": "jeep", "color": "#8a3a2a"},
    ]
