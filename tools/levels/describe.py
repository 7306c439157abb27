#!/usr/bin/env python3
"""Writes the level descriptions, content/levels/level_NN.json (01 to 50 the missions, 51 the
survival arena): each mission's name and place (docks, village, compound, warehouse yard,
rooftops, forest, desert outpost, bunker line) by day or by dusk, its layout pieces, the
player's start, the soldiers with their posts, routes and skill, the allies, the objective, the
scripted pieces' places, the sky and the fog.

    python3 tools/levels/describe.py [CONTENT_FOLDER]

The game scene's generator builds the level roots from these files (tools/levels/build.py);
run this one again after changing a place or a table here, then make_game_scene.py, and commit
all three.

How a mission is laid out, seen from the start along the start view (forward, right):

    behind the start   a few pieces of the place (where the player came from)
    the approach       cover to move between, off the straight lines to the first soldiers in
                       the first missions (open sight lines), and a large piece in the middle
                       from mission 3 on: the enemies are reached round either side of it
    the firing line    the cover walls, a man high, a few units short of the soldiers' reach
    the field          the soldiers' posts and patrols, with crates, barrels or rocks between
    the flanks         buildings, towers or stands of trees along both sides
    the back           the place's large buildings (missions 6, 7 and 10 hide three of them)
    the edges          what closes the ground: walls, fences, a tree line, a quay, a parapet

Nothing solid stands within reach of a post, a patrol's way, the start, an ally or a scripted
piece's place; the generator of the scene checks that again and counts each level's objects.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
import pieces  # noqa: E402
import places  # noqa: E402
import mission_allies  # noqa: E402
import mission_soldiers  # noqa: E402
from scene_parts import START, look_angle  # noqa: E402

MISSIONS = 50
SURVIVAL_LEVEL = 51
HALF_GROUND = 100.0
EDGE_MARGIN = 3.0


def enemies(level):
    import make_game_scene
    return make_game_scene.enemies(level)


# --- The places -----------------------------------------------------------------------------------

DAY = {"fogMode": "Linear", "fogColor": "#b8c4cc", "fogStart": 40.0, "fogEnd": 160.0,
       "skyTop": "#4f7fb0", "skyHorizon": "#c8d4dc", "skyGround": "#6a6a5a"}
DUSK = {"fogMode": "Linear", "fogColor": "#a07868", "fogStart": 35.0, "fogEnd": 150.0,
        "skyTop": "#2c3563", "skyHorizon": "#e0905a", "skyGround": "#3a3030"}
# Each place tints the air its own way by day; dusk is dusk everywhere, a little of the place kept.
AIR = {
    "village": {}, "forest": {"fogColor": "#a4b49c", "fogStart": 30.0, "skyHorizon": "#c4d4c0"},
    "compound": {"fogColor": "#c0bcb0"}, "bunker": {"fogColor": "#9ca4a8", "skyTop": "#6a7c8c", "skyHorizon": "#b4bcc0"},
    "docks": {"fogColor": "#a8bccc", "skyHorizon": "#c4d8e4"}, "warehouse": {"fogColor": "#b4b8bc"},
    "rooftops": {"fogColor": "#b8b4ac", "skyHorizon": "#d4ccbc"},
    "desert": {"fogColor": "#dcc8a4", "skyTop": "#5a8cc4", "skyHorizon": "#e8d8b8", "skyGround": "#a08a60"},
}

GROUND = {
    "village": ("#5e7444", "grass"), "forest": ("#4a6036", "grass"), "compound": ("#8a7c62", "gravel"),
    "bunker": ("#6e6e66", "gravel"), "docks": ("#8a8a86", "slabs"), "warehouse": ("#7c7c78", "slabs"),
    "rooftops": ("#55585c", "gravel"), "desert": ("#c8b07c", "gravel"),
}

# The firing line's cover by place: style, colour.
COVER = {
    "village": ("wall", "#8a8070"), "forest": ("hedge", "#3c5a30"), "compound": ("sandbags", "#b09a70"),
    "bunker": ("wall", "#8c8c86"), "docks": ("container", "#9a4a30"), "warehouse": ("crates", "#a07a48"),
    "rooftops": ("wall", "#8a8680"), "desert": ("wall", "#c4a070"),
}

HOUSE_COLORS = ["#d8cbb0", "#c0a080", "#e0d8c8", "#b8a890", "#c8b8a0"]
ADOBE_COLORS = ["#c8a878", "#d0b088", "#b89868"]
CONTAINER_COLORS = ["#9a4a30", "#3a6a8a", "#4a7a4a", "#c08a30", "#6a6a72", "#8a3a3a"]
VEHICLE_COLORS = ["#55603f", "#6a6e60", "#8a7a5a", "#4a5a6a"]


def house(rng, pitched=True, inside=("table", "crate")):
    w, d = rng.choice([(8, 6), (7, 6), (9, 7), (6, 5)])
    return {"kind": "building", "size": [w, d, 3.2], "color": rng.choice(HOUSE_COLORS),
            "roof": "pitched" if pitched else "flat", "roof_color": rng.choice(["#8a3a2a", "#6a4a3a", "#5a5a5a"]),
            "inside": list(inside)}


def adobe(rng):
    w, d = rng.choice([(7, 6), (6, 6), (8, 5)])
    return {"kind": "building", "size": [w, d, 3.0], "color": rng.choice(ADOBE_COLORS), "roof_color": "#a08860",
            "windows": True, "inside": ["table", "crate"]}


def barracks(rng):
    return {"kind": "building", "size": [rng.choice([10, 12]), 6, 3.2], "color": "#7a7a62", "roof_color": "#4a4a40",
            "inside": ["bunk", "table"]}


def bunker(rng, big=False):
    w, d = (12, 8) if big else rng.choice([(8, 6), (7, 6)])
    return {"kind": "building", "size": [w, d, 2.8], "color": "#8c8c86", "texture": "slabs", "windows": False,
            "slit": True, "roof_color": "#7a7a74", "inside": ["crate", "shelf"]}


def shed(rng, big=False):
    w, d, h = (22, 14, 7) if big else rng.choice([(12, 9, 5), (14, 10, 5.5)])
    return {"kind": "warehouse", "size": [w, d, h], "color": rng.choice(["#8a9098", "#9a8a78", "#6a7a86"])}


def container(rng, stacked=None):
    return {"kind": "container", "length": rng.choice([6.0, 12.0]), "color": rng.choice(CONTAINER_COLORS),
            "stacked": rng.random() < 0.4 if stacked is None else stacked, "top_color": rng.choice(CONTAINER_COLORS)}


def small(rng, kinds):
    kind = rng.choice(kinds)
    if kind == "crates":
        return {"kind": "crates", "count": rng.choice([1, 2, 3])}
    if kind == "barrels":
        return {"kind": "barrels", "count": rng.choice([1, 2, 3]), "color": rng.choice(["#3f5a7a", "#7a3a2a", "#4a5a3a"])}
    if kind == "sandbags":
        return {"kind": "sandbags", "size": [rng.choice([2.5, 3.5]), 0.8, 1.0]}
    if kind == "fence":
        return {"kind": "fence", "size": [rng.choice([5.0, 7.0]), 0.3]}
    if kind == "car":
        return {"kind": "vehicle", "type": "car", "color": rng.choice(["#8a2a2a", "#2a4a8a", "#d0d0c8", "#3a3a3a"])}
    if kind in ("truck", "jeep"):
        return {"kind": "vehicle", "type": kind, "color": rng.choice(VEHICLE_COLORS)}
    if kind == "tree":
        return {"kind": "tree", "type": "round", "height": rng.uniform(4.5, 6.5), "color": rng.choice(["#3f6b32", "#4a7a3a"])}
    if kind == "pine":
        return {"kind": "tree", "type": "pine", "height": rng.uniform(6, 9), "color": rng.choice(["#2f5a30", "#3a6438"])}
    if kind == "palm":
        return {"kind": "tree", "type": "palm", "height": rng.uniform(5, 7), "color": "#4a7a3a"}
    if kind == "rock":
        s = rng.uniform(1.6, 3.0)
        return {"kind": "rock", "size": [round(s, 2), round(s * rng.uniform(0.7, 1.0), 2), round(s * 0.7, 2)],
                "color": rng.choice(["#7d7a72", "#8a8278", "#6a6a66"])}
    if kind == "container":
        return container(rng, stacked=False)
    if kind == "roof_unit":
        return {"kind": "roof_unit", "size": [rng.choice([2.0, 3.0]), 1.6, rng.choice([1.2, 1.6])]}
    if kind == "skylight":
        return {"kind": "roof_unit", "size": [3.0, 2.0, 0.8], "color": "#a8c8d8", "fan": False}
    if kind == "hay":
        return {"kind": "hay"}
    if kind == "well":
        return {"kind": "well"}
    if kind == "bollard":
        return {"kind": "bollard"}
    if kind == "tent":
        return {"kind": "tent", "size": [4.0, 5.0], "color": rng.choice(["#b8a070", "#8a8a60"])}
    if kind == "lamp":
        return {"kind": "lamp"}
    raise ValueError(kind)


def tower(rng, color="#6b5a44", stairs=False):
    return {"kind": "tower", "height": rng.choice([4.5, 5.0, 6.0]), "color": color,
            "climb": "stairs" if stairs else "ladder"}


# Per place: the large piece in the middle of the approach, the approach's and the field's small
# pieces, the flanks' and the back's pieces, and what stands behind the start.
PLACES = {
    "village": {
        "middle": lambda r: house(r), "approach": ["hay", "crates", "fence", "tree", "well", "car"],
        "field": ["hay", "crates", "fence", "tree"], "flank": lambda r: r.choice([house(r), house(r), small(r, ["tree"])]),
        "back": lambda r: r.choice([house(r), house(r, True, ("table",)), barracks(r)]), "rear": ["tree", "car", "hay"],
    },
    "forest": {
        "middle": lambda r: r.choice([{"kind": "rock", "size": [7.0, 5.0, 3.4], "color": "#6e6c66"},
                                      house(r, False, ("table", "bunk")), tower(r, stairs=True)]),
        "approach": ["pine", "pine", "tree", "rock", "rock"], "field": ["pine", "rock", "tree"],
        "flank": lambda r: r.choice([small(r, ["pine"]), small(r, ["pine"]), tower(r)]),
        "back": lambda r: r.choice([house(r, False, ("table", "bunk")), small(r, ["pine"]), tower(r)]),
        "rear": ["pine", "tree", "rock"],
    },
    "compound": {
        "middle": lambda r: barracks(r), "approach": ["sandbags", "barrels", "jeep", "crates", "sandbags"],
        "field": ["barrels", "crates", "sandbags"], "flank": lambda r: r.choice([tower(r), barracks(r), small(r, ["truck"])]),
        "back": lambda r: r.choice([barracks(r), tower(r, "#5a5a50", stairs=True), small(r, ["truck"])]),
        "rear": ["jeep", "sandbags", "barrels"],
    },
    "bunker": {
        "middle": lambda r: bunker(r), "approach": ["sandbags", "rock", "barrels", "sandbags"],
        "field": ["sandbags", "barrels", "crates"], "flank": lambda r: r.choice([bunker(r), tower(r, "#5a5a50", True)]),
        "back": lambda r: r.choice([bunker(r, big=True), bunker(r), tower(r, "#5a5a50", True)]),
        "rear": ["truck", "sandbags", "rock"],
    },
    "docks": {
        "middle": lambda r: container(r, stacked=True), "approach": ["container", "crates", "bollard", "barrels"],
        "field": ["crates", "barrels", "bollard"], "flank": lambda r: r.choice([container(r), container(r), shed(r)]),
        "back": lambda r: r.choice([shed(r), shed(r), {"kind": "crane", "height": 16.0}]), "rear": ["truck", "crates", "lamp"],
    },
    "warehouse": {
        "middle": lambda r: shed(r), "approach": ["crates", "crates", "container", "barrels", "truck"],
        "field": ["crates", "barrels"], "flank": lambda r: r.choice([shed(r), container(r)]),
        "back": lambda r: r.choice([shed(r, big=True), shed(r)]), "rear": ["truck", "crates", "lamp"],
    },
    "rooftops": {
        "middle": lambda r: {"kind": "building", "size": [5, 4, 3.0], "color": "#8a8680", "windows": False,
                             "inside": ["crate"], "roof_color": "#6a6a66"},
        "approach": ["roof_unit", "skylight", "roof_unit", "crates"], "field": ["roof_unit", "skylight"],
        "flank": lambda r: r.choice([{"kind": "water_tank", "color": "#7a5a40"}, small(r, ["roof_unit"]),
                                     {"kind": "antenna", "height": 9.0}]),
        "back": lambda r: r.choice([{"kind": "building", "size": [6, 5, 3.0], "color": "#8a8680", "windows": False,
                                     "inside": ["shelf"], "roof_color": "#6a6a66"}, {"kind": "water_tank"}]),
        "rear": ["roof_unit", "skylight"],
    },
    "desert": {
        "middle": lambda r: adobe(r), "approach": ["rock", "palm", "barrels", "tent", "jeep"],
        "field": ["tent", "rock", "crates", "barrels"], "flank": lambda r: r.choice([adobe(r), tower(r, "#8a6a48"), small(r, ["palm"])]),
        "back": lambda r: r.choice([adobe(r), adobe(r), tower(r, "#8a6a48")]), "rear": ["jeep", "rock", "palm"],
    },
}

# The missions' places and light, and their names (the level select shows them).
CAREER = [
    ("Quiet Lane", "village", "day"), ("Orchard Farm", "village", "day"), ("Pine Trail", "forest", "day"),
    ("Gun Emplacement", "compound", "day"), ("Concrete Line", "bunker", "day"), ("Pier Nine", "docks", "day"),
    ("Loading Bay", "warehouse", "day"), ("The General's Camp", "compound", "dusk"), ("High Roofs", "rooftops", "day"),
    ("Sand Fort", "desert", "day"), ("Evening Bells", "village", "dusk"), ("Harbour Courier", "docks", "dusk"),
    ("Birch Hollow", "forest", "day"), ("Night Shift", "warehouse", "dusk"), ("Market Square", "village", "day"),
    ("Dune Watch", "desert", "dusk"), ("Chimney Pots", "rooftops", "dusk"), ("Iron Bunker", "bunker", "day"),
    ("Barracks Row", "compound", "day"), ("Woodcutters", "forest", "dusk"), ("Dry Dock", "docks", "day"),
    ("Pallet Maze", "warehouse", "day"), ("Mill Road", "village", "dusk"), ("Pillbox Hill", "bunker", "dusk"),
    ("Oasis", "desert", "day"), ("Tar and Gravel", "rooftops", "day"), ("Outpost Seven", "compound", "dusk"),
    ("Deep Woods", "forest", "day"), ("Container Yard", "docks", "dusk"), ("Cold Store", "warehouse", "day"),
    ("Hilltop Hamlet", "village", "day"), ("Scorched Wells", "desert", "dusk"), ("Water Towers", "rooftops", "day"),
    ("Blockhouse", "bunker", "day"), ("Timber Line", "forest", "dusk"), ("Motor Pool", "compound", "day"),
    ("Breakwater", "docks", "day"), ("Freight Depot", "warehouse", "dusk"), ("Last Farmstead", "village", "dusk"),
    ("Caravan Stop", "desert", "day"), ("Skyline", "rooftops", "dusk"), ("Command Bunker", "bunker", "day"),
    ("Fenced Yard", "compound", "dusk"), ("Wolf Ridge", "forest", "day"), ("Night Harbour", "docks", "dusk"),
    ("Crate City", "warehouse", "day"), ("Burnt Village", "village", "day"), ("Mirage", "desert", "dusk"),
    ("Antenna Farm", "rooftops", "day"), ("The Bunker", "bunker", "dusk"),
]
SURVIVAL_NAME = "Bottle Range"


# --- Where things may stand -------------------------------------------------------------------------

class Keepout:
    """Points and ways nothing solid may come near: (x, z, radius) and (a, b, radius)."""

    def __init__(self):
        self.points = []
        self.ways = []

    def point(self, p, radius):
        self.points.append((p[0], p[1], radius))

    def way(self, a, b, radius):
        self.ways.append((tuple(a), tuple(b), radius))


def keepout_of(level, soldiers, allies, scripted):
    """What a mission's layout keeps clear: the start, each post and patrol's way, the allies
    and their chain, the scripted pieces' places and the ways they need open."""
    keepout = Keepout()
    keepout.point((START[0], START[2]), 5.0)
    for s in soldiers:
        keepout.point(s["post"], 2.5)
        for a, b in zip(s.get("route", []), s.get("route", [])[1:]):
            keepout.way(a, b, 2.0)
    for spot in mission_allies.spots_of(allies):
        keepout.point(spot, 2.0)
    for a, b in mission_allies.ways_of(allies):
        keepout.way(a, b, 1.5)
    for spot, radius in places.keepout(scripted):
        keepout.point(spot, radius)
    for a, b, radius in places.scripted_ways(level, scripted):
        keepout.way(a, b, radius)
    return keepout


def corners(piece, grow=0.0):
    w, d = pieces.footprint(piece)
    w, d = w / 2 + grow, d / 2 + grow
    a = math.radians(piece.get("yaw", 0))
    c, s = math.cos(a), math.sin(a)
    x, z = piece["at"]
    # +z of the piece turned by yaw: local (u, v) goes to (u cos + v sin, -u sin + v cos).
    return [(x + u * c + v * s, z - u * s + v * c) for u, v in ((-w, -d), (w, -d), (w, d), (-w, d))]


def distance_to_box(piece, p):
    """Ground distance from point p to the piece's footprint (0 inside)."""
    w, d = pieces.footprint(piece)
    a = math.radians(piece.get("yaw", 0))
    c, s = math.cos(a), math.sin(a)
    dx, dz = p[0] - piece["at"][0], p[1] - piece["at"][1]
    u, v = dx * c - dz * s, dx * s + dz * c
    return math.hypot(max(abs(u) - w / 2, 0), max(abs(v) - d / 2, 0))


def distance_to_way(piece, a, b):
    """Ground distance from the way a-b to the piece's footprint (sampled along the way)."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    steps = max(1, int(length / 0.5))
    return min(distance_to_box(piece, (a[0] + (b[0] - a[0]) * t / steps, a[1] + (b[1] - a[1]) * t / steps))
               for t in range(steps + 1))


def boxes_apart(a, b):
    """A lower bound on the ground gap between two footprints (corner to box both ways)."""
    return min(min(distance_to_box(b, p) for p in corners(a)), min(distance_to_box(a, p) for p in corners(b)))


def fits(piece, keepout, placed, gap):
    if any(abs(x) > HALF_GROUND - EDGE_MARGIN or abs(z) > HALF_GROUND - EDGE_MARGIN for x, z in corners(piece)):
        return False
    if any(distance_to_box(piece, (x, z)) < r for x, z, r in keepout.points):
        return False
    if any(distance_to_way(piece, a, b) < r for a, b, r in keepout.ways):
        return False
    return all(boxes_apart(piece, other) >= gap for other in placed if other["kind"] not in pieces.FLAT)


# --- A mission -------------------------------------------------------------------------------------

class Frame:
    """The start view's frame: (forward, right) to the level root's ground [x, z]."""

    def __init__(self, level):
        a = math.radians(look_angle(level))
        self.f = (math.sin(a), math.cos(a))
        self.r = (math.cos(a), -math.sin(a))
        self.yaw = look_angle(level)

    def at(self, forward, right):
        return [round(START[0] + self.f[0] * forward + self.r[0] * right, 2),
                round(START[2] + self.f[1] * forward + self.r[1] * right, 2)]


def mesh_count(objects):
    total = 0
    for o in objects:
        total += sum(1 for c in o.get("components", []) if c["type"] == "MeshRenderer")
        total += mesh_count(o.get("children", []))
    return total


# A level's drawn meshes at most, soldiers and scripted pieces included (a phone draws ~300).
MESH_BUDGET = 295
SOLDIER_MESHES, ALLY_MESHES = 14, 15


class Layout:
    def __init__(self, level, rng, keepout, budget):
        self.level, self.rng, self.keepout, self.budget = level, rng, keepout, budget
        self.frame = Frame(level)
        self.placed = []

    def meshes(self, piece):
        return mesh_count([pieces.build(dict(piece, at=[0, 0]))])

    def put(self, piece, forward, right, yaw=None, tries=12, spread=(3.0, 3.0), gap=2.4, role=None):
        """Places `piece` near (forward, right) of the start view, turned `yaw` from the view
        (default: facing the start); False when it fits nowhere near or the budget is spent."""
        cost = self.meshes(piece)
        if cost > self.budget:
            return False
        for attempt in range(tries):
            jf = 0 if attempt == 0 else self.rng.uniform(-spread[0], spread[0])
            jr = 0 if attempt == 0 else self.rng.uniform(-spread[1], spread[1])
            candidate = dict(piece)
            candidate["at"] = self.frame.at(forward + jf, right + jr)
            turn = 180 if yaw is None else yaw
            candidate["yaw"] = round((self.frame.yaw + turn) % 360, 1)
            if fits(candidate, self.keepout, self.placed, gap):
                if role:
                    candidate["role"] = role
                self.placed.append(candidate)
                self.budget -= cost
                return True
        return False


def scripted_meshes(level):
    import mission_scripts
    return mesh_count(mission_scripts.scripted_pieces(level, [], enemies(level)))


def describe_mission(level):
    name, place, light = CAREER[level - 1]
    rng = random.Random(level * 7919)
    theme = PLACES[place]
    frame = Frame(level)
    scripted = places.scripted_places(level)
    soldier_count = enemies(level) - places.scripted_enemies(level)
    soldiers, line = mission_soldiers.plan(level, soldier_count, look_angle(level), START)
    allies = mission_allies.places(level)
    ally_count = sum(1 for o in mission_allies.allies(level, allies) if o.get("template") == mission_allies.ALLY_TEMPLATE)
    reach = mission_soldiers.reach(level)

    keepout = keepout_of(level, soldiers, allies, scripted)
    if level <= 5:
        # The first missions teach: every soldier in plain sight of the start.
        for s in soldiers:
            keepout.way((START[0], START[2]), s["post"], 2.0)

    budget = MESH_BUDGET - 1 - SOLDIER_MESHES * len(soldiers) - ALLY_MESHES * ally_count - scripted_meshes(level)
    layout = Layout(level, rng, keepout, budget)
    put = layout.put

    # The firing line's cover, shifted along the line if something scripted stands there.
    style, color = COVER[place]
    for i, (at, yaw, size) in enumerate(line):
        piece = {"kind": "cover", "style": style, "color": color, "size": [size[0], size[2], size[1]]}
        ahead_, right = project(frame, at)
        put(piece, ahead_, right, yaw=0, tries=10, spread=(0.5, 3.0), gap=1.5)

    # The large piece in the middle of the approach, the enemies reached round either side.
    if level >= 3:
        middle = theme["middle"](rng)
        # A container lies across the view: seen end on, a stack of two reads as a pillar.
        turns = [0, 180] if middle["kind"] == "container" else [0, 90, 180]
        put(middle, rng.uniform(15, reach - 11), rng.uniform(-2, 2), yaw=rng.choice(turns), spread=(2.0, 3.0))

    # The flanks, both sides along the approach and the field.
    for side in (-1, 1):
        for forward in range(6, int(reach + 18), 14):
            put(theme["flank"](rng), forward + rng.uniform(-2, 2), side * rng.uniform(43, 52),
                yaw=90 * side + rng.choice([0, 180]) if rng.random() < 0.5 else -90 * side, spread=(3.0, 4.0))

    # The back: the place's large pieces beyond the field; missions 6, 7 and 10 hide three.
    hidden = places.HIDDEN_BUILDING_LEVELS
    back_line = reach + 24
    count = 0
    for right in (-26, 0, 26, -52, 52):
        piece = theme["back"](rng)
        if level in hidden and count < 3:
            piece = shed(rng) if place in ("docks", "warehouse") else adobe(rng) if place == "desert" else house(rng)
        if put(piece, back_line + rng.uniform(0, 6), right + rng.uniform(-3, 3), yaw=rng.choice([0, 180]),
               spread=(4.0, 4.0), role="hidden" if level in hidden and count < 3 else None):
            count += 1

    # The approach: cover to move between.
    for _ in range(4 + min(level // 6, 6)):
        put(small(rng, theme["approach"]), rng.uniform(9, reach - 7), rng.uniform(-30, 30),
            yaw=rng.uniform(0, 360), spread=(3.0, 5.0))
    # The field: things to stand behind among the posts.
    for _ in range(3 + min(level // 8, 4)):
        put(small(rng, theme["field"]), rng.uniform(reach + 2, reach + 16), rng.uniform(-36, 36),
            yaw=rng.uniform(0, 360), spread=(2.0, 4.0))
    # Behind the start.
    for _ in range(3):
        put(small(rng, theme["rear"]), rng.uniform(-24, -9), rng.uniform(-20, 20), yaw=rng.uniform(0, 360),
            spread=(4.0, 6.0))

    # Fill what the budget leaves with more of the approach's things (trees in a forest).
    extra = {"forest": ["pine", "tree", "pine"], "village": ["tree"], "desert": ["rock", "palm"]}.get(place)
    for _ in range(40 if extra else 0):
        put(small(rng, extra), rng.uniform(-25, reach + 30), rng.uniform(-60, 60), yaw=rng.uniform(0, 360),
            spread=(5.0, 10.0), tries=3)
    layout_pieces = edges(place, level, rng) + layout.placed

    ground_color, ground_texture = GROUND[place]
    air = dict(DUSK) if light == "dusk" else dict(DAY, **AIR[place])
    return {
        "level": level,
        "name": name,
        "theme": place,
        "light": light,
        "sky": air,
        "ground": {"color": ground_color, "texture": ground_texture},
        "start": {"position": list(START), "look": look_angle(level)},
        "objective": places.objective_line(level, enemies(level)),
        "soldiers": soldiers,
        "allies": allies,
        "scripted": scripted,
        "layout": layout_pieces,
    }


def project(frame, at):
    """(forward, right) of a ground point [x, z] in the start view's frame."""
    dx, dz = at[0] - START[0], at[1] - START[2]
    return dx * frame.f[0] + dz * frame.f[1], dx * frame.r[0] + dz * frame.r[1]


def edges(place, level, rng):
    """What closes a place's ground at its four edges, and what lies beyond (flat or far off)."""
    e = HALF_GROUND - 1.0
    sides = [((0, e), 0), ((0, -e), 0), ((e, 0), 90), ((-e, 0), 90)]
    out = []
    if place in ("compound", "bunker", "warehouse", "desert"):
        color = {"compound": "#8a8272", "bunker": "#7a7a74", "warehouse": "#7a8088", "desert": "#c0a070"}[place]
        for i, (at, yaw) in enumerate(sides):
            out.append({"kind": "wall", "name": f"Perimeter{i + 1}", "at": list(at), "yaw": yaw,
                        "size": [2 * HALF_GROUND, 0.5, 3.0], "color": color,
                        "texture": "slabs" if place == "bunker" else "bricks"})
    elif place == "village" or place == "forest":
        color = "#3a5a2e" if place == "forest" else "#4a6a36"
        for i, (at, yaw) in enumerate(sides):
            out.append({"kind": "wall", "name": f"TreeLine{i + 1}", "at": list(at), "yaw": yaw,
                        "size": [2 * HALF_GROUND, 2.0, 7.0 if place == "forest" else 2.2], "color": color,
                        "texture": "grass"})
    elif place == "rooftops":
        for i, (at, yaw) in enumerate(sides):
            out.append({"kind": "wall", "name": f"Parapet{i + 1}", "at": list(at), "yaw": yaw,
                        "size": [2 * HALF_GROUND, 0.6, 1.1], "color": "#8a8680", "texture": "bricks"})
        # The neighbouring roofs: lower blocks all round, beyond the parapet.
        for i in range(8):
            a = i * math.pi / 4 + rng.uniform(-0.2, 0.2)
            out.append({"kind": "backdrop", "name": f"Neighbour{i + 1}", "solid": False,
                        "at": [round(math.sin(a) * 128, 1), round(math.cos(a) * 128, 1)], "yaw": round(math.degrees(a), 1),
                        "y": -rng.choice([8, 14, 20]), "size": [rng.choice([50, 70]), 40, rng.choice([16, 30, 40])],
                        "color": rng.choice(["#9a8e80", "#a0a4a8", "#8a7a6a"])})
    elif place == "docks":
        out.append({"kind": "patch", "name": "Water", "at": [0, 0], "y": -1.6, "size": [600, 600], "color": "#2a4a62"})
        for i, (at, yaw) in enumerate(sides):
            out.append({"kind": "wall", "name": f"QuayEdge{i + 1}", "at": list(at), "yaw": yaw,
                        "size": [2 * HALF_GROUND, 0.6, 0.5], "color": "#5a5a56", "texture": "slabs"})
        out.append({"kind": "ship", "name": "Freighter", "at": [130, rng.uniform(-40, 40)], "yaw": 0, "y": -1.5,
                    "length": 70.0, "color": rng.choice(["#7a2a22", "#2a3a5a", "#3a4a3a"])})
    for piece in out:
        piece["role"] = "edge"
    return out


def describe_survival():
    """The arena: a backyard range at dusk with a shed behind the bottles' chute."""
    return {
        "level": SURVIVAL_LEVEL, "name": SURVIVAL_NAME, "theme": "range", "light": "dusk",
        "sky": dict(DUSK, fogStart=45.0, fogEnd=170.0),
        "ground": {"color": "#5a6a40", "texture": "grass"},
        "start": {"position": list(START), "look": 0},
        "objective": "Shoot the bottles before they land",
        "layout": places.survival_layout(),
    }


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "content")
    folder = os.path.join(content, "levels")
    os.makedirs(folder, exist_ok=True)
    for level in range(1, SURVIVAL_LEVEL + 1):
        description = describe_survival() if level == SURVIVAL_LEVEL else describe_mission(level)
        path = os.path.join(folder, f"level_{level:02d}.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(description, f, indent=1)
            f.write("\n")
    print("wrote", os.path.normpath(folder), f"level_01.json to level_{SURVIVAL_LEVEL}.json")


if __name__ == "__main__":
    main()
