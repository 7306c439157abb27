"""The layout pieces a level description places: buildings with doors, windows and a room
inside, walls and fences, crates, containers, vehicles, towers with ladders or stairs, trees,
rocks and the smaller things of each place, built from the renderer's shapes (Box, Sphere,
Cylinder, Capsule, Plane) tinted over the light grey pictures of content/textures.

    footprint(piece)   (width, depth) on the ground, in the piece's own frame (+z its front)
    build(piece, id)   the scene object of a piece, its origin on the ground at "at"

A piece is a dict: {"kind": ..., "at": [x, z], "yaw": degrees, ...}, plus what its kind reads
("size": [w, d, h], "color", "door", ...). Solid parts carry box colliders (so the navigation
mesh goes round them and bullets stop on them); leaves, rails above knee height and far-off
scenery carry none.
"""

import math
import sys
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
from scene_parts import scene_object as obj  # noqa: E402

WALL = 0.3       # wall thickness
DOOR = (1.8, 2.4)  # a doorway's width and height: a soldier and the player pass it easily


def r3(v):
    return [round(a, 3) for a in v]


def mesh(shape, color, texture=None, tiles=None):
    fields = {"shape": shape, "color": color}
    if texture:
        fields["texture"] = f"textures/{texture}.png"
    if tiles:
        fields["textureScale"] = [round(t, 2) for t in tiles]
    return {"type": "MeshRenderer", "fields": fields}


def collider(size=(1, 1, 1), center=None):
    fields = {}
    if tuple(size) != (1, 1, 1):
        fields["size"] = list(size)
    if center is not None:
        fields["center"] = list(center)
    return {"type": "BoxCollider", "fields": fields} if fields else {"type": "BoxCollider"}


def box(name, position, scale, color, texture=None, tiles=None, solid=True, rotation=None):
    components = [mesh("Box", color, texture, tiles)] + ([collider()] if solid else [])
    return obj(name, components, position=r3(position), scale=r3(scale), rotation=rotation)


def shape(name, kind, position, scale, color, solid=False, rotation=None, texture=None, tiles=None):
    """A sphere, cylinder or capsule; a solid one gets a box collider around the shape."""
    components = [mesh(kind, color, texture, tiles)]
    if solid:
        components.append(collider((1, 2, 1) if kind in ("Cylinder", "Capsule") else (1, 1, 1)))
    return obj(name, components, position=r3(position), scale=r3(scale), rotation=rotation)


def blocker(name, position, scale):
    """A collider alone: keeps walkers out where the visible parts leave gaps."""
    return obj(name, [collider()], position=r3(position), scale=r3(scale))


# --- Buildings -----------------------------------------------------------------------------------

def walls_with_door(w, d, h, color, texture, door_width, door_height, windows=True):
    """Four walls round a w x d room, h tall, a doorway in the middle of the front (+z) wall."""
    tex = texture or ("facade" if windows else "bricks")
    tiles_long = (max(1, round(w / 3)), max(1, round(h / 3)))
    tiles_side = (max(1, round(d / 3)), max(1, round(h / 3)))
    side = (w - door_width) / 2
    parts = [
        box("WallBack", (0, h / 2, -d / 2 + WALL / 2), (w, h, WALL), color, tex, tiles_long),
        box("WallLeft", (-w / 2 + WALL / 2, h / 2, 0), (WALL, h, d - 2 * WALL), color, tex, tiles_side),
        box("WallRight", (w / 2 - WALL / 2, h / 2, 0), (WALL, h, d - 2 * WALL), color, tex, tiles_side),
        box("WallFrontLeft", (-(door_width + side) / 2, h / 2, d / 2 - WALL / 2), (side, h, WALL), color, tex,
            (max(1, round(side / 3)), tiles_long[1])),
        box("WallFrontRight", ((door_width + side) / 2, h / 2, d / 2 - WALL / 2), (side, h, WALL), color, tex,
            (max(1, round(side / 3)), tiles_long[1])),
        box("Lintel", (0, (h + door_height) / 2, d / 2 - WALL / 2), (door_width, h - door_height, WALL), color),
    ]
    return parts


def roof(w, d, h, style, color):
    if style == "pitched":
        rise = min(w, d) * 0.3
        half = math.hypot(w / 2, rise) + 0.3
        pitch = math.degrees(math.atan2(rise, w / 2))
        return [
            box("RoofLeft", (-w / 4, h + rise / 2, 0), (half, 0.2, d + 0.6), color, "roof", (2, 3), solid=False,
                rotation=[0, 0, round(pitch, 2)]),
            box("RoofRight", (w / 4, h + rise / 2, 0), (half, 0.2, d + 0.6), color, "roof", (2, 3), solid=False,
                rotation=[0, 0, round(-pitch, 2)]),
            # The flat ceiling under the pitch is what stops a shot or a fall.
            blocker("Ceiling", (0, h + 0.1, 0), (w, 0.2, d)),
        ]
    return [box("Roof", (0, h + 0.15, 0), (w + 0.4, 0.3, d + 0.4), color, "gravel", (2, 2))]


def furniture(w, d, inside):
    """What stands in a room: a table and a crate or a bunk, clear of the doorway."""
    parts = []
    if "table" in inside:
        parts.append(box("Table", (-w / 4, 0.4, -d / 4), (1.4, 0.8, 0.8), "#6b4a2c", solid=True))
    if "crate" in inside:
        parts.append(box("Crate", (w / 4, 0.5, -d / 4), (1, 1, 1), "#a07a48", "crate"))
    if "bunk" in inside:
        parts.append(box("Bunk", (w / 2 - 1.2, 0.35, 0), (1.0, 0.7, min(2.2, d - 1.5)), "#55603f"))
    if "shelf" in inside:
        parts.append(box("Shelf", (0, 1.0, -d / 2 + 0.7), (min(w - 2, 4), 2.0, 0.6), "#7a6a58", "crate", (2, 1)))
    return parts


def building(p):
    """A house, barracks, shed or bunker: a room behind a doorway, with windows (or a bunker's
    slit), a flat or pitched roof and its furniture."""
    w, d, h = p["size"]
    door_width = p.get("door_width", DOOR[0])
    door_height = min(p.get("door_height", DOOR[1]), h - 0.4)
    parts = walls_with_door(w, d, h, p["color"], p.get("texture"), door_width, door_height,
                            p.get("windows", True))
    parts += roof(w, d, h, p.get("roof", "flat"), p.get("roof_color", "#5a4a40"))
    if p.get("slit"):
        parts.append(box("Slit", (0, h * 0.7, d / 2 + 0.01), (w * 0.7, 0.25, 0.04), "#101010", solid=False))
    parts += furniture(w, d, p.get("inside", []))
    return parts


def warehouse(p):
    """A large shed of ribbed metal: a wide doorway, a shallow roof, racks of crates inside."""
    w, d, h = p["size"]
    parts = walls_with_door(w, d, h, p["color"], "ribs", p.get("door_width", 5.0), min(4.5, h - 1), False)
    parts += [box("Roof", (0, h + 0.2, 0), (w + 0.6, 0.4, d + 0.6), p.get("roof_color", "#6a6e72"), "ribs", (4, 4))]
    parts += [box(f"Rack{i + 1}", (x, 1.2, -d / 4), (1.2, 2.4, d / 3), "#a07a48", "crate", (1, 2))
              for i, x in enumerate((-w / 3, w / 3))]
    return parts


# --- Walls, fences, cover -------------------------------------------------------------------------

def wall(p):
    w, d, h = p["size"]
    return [box("Wall", (0, h / 2, 0), (w, h, d), p["color"], p.get("texture", "bricks"),
                (max(1, round(w / 2)), max(1, round(h / 2))))]


def fence(p):
    """A rail fence at knee and chest height: seen and shot through, stepped over by nobody."""
    w = p["size"][0]
    color = p.get("color", "#6b5a44")
    parts = [box("RailLow", (0, 0.45, 0), (w, 0.12, 0.08), color, solid=False),
             box("RailHigh", (0, 1.05, 0), (w, 0.12, 0.08), color, solid=False),
             box("PostLeft", (-w / 2, 0.65, 0), (0.14, 1.3, 0.14), color),
             box("PostRight", (w / 2, 0.65, 0), (0.14, 1.3, 0.14), color),
             blocker("Bar", (0, 0.5, 0), (w, 1.0, 0.1))]
    return parts


def sandbags(p):
    w, d, h = p.get("size", [3.0, 0.8, 1.0])
    return [box("Sandbags", (0, h / 2, 0), (w, h, d), p.get("color", "#b09a70"), "sandbags", (max(1, w / 1.2), 1))]


def cover(p):
    """The cover of the firing line: a wall, a stack of crates or a heap of sandbags, a man high."""
    w, d, h = p["size"]
    style = p.get("style", "wall")
    texture = {"wall": "bricks", "crates": "crate", "sandbags": "sandbags", "container": "ribs",
               "hedge": "grass", "rock": "gravel"}[style]
    tiles = (max(1, round(w / (h if style == "crates" else 1.2))), max(1, round(h / 1.2)) if style != "crates" else 1)
    return [box("Cover", (0, h / 2, 0), (w, h, d), p["color"], texture, tiles)]


def crates(p):
    """One crate, or a stack of two beside each other with one on top."""
    s = p.get("crate", 1.2)
    color = p.get("color", "#a07a48")
    count = p.get("count", 1)
    parts = [box("Crate1", (0, s / 2, 0), (s, s, s), color, "crate")]
    if count > 1:
        parts.append(box("Crate2", (s * 1.05, s / 2, 0.1), (s, s, s), color, "crate", rotation=[0, 8, 0]))
    if count > 2:
        parts.append(box("Crate3", (s * 0.5, s * 1.5, 0), (s, s, s), color, "crate", rotation=[0, -6, 0]))
    return parts


def barrels(p):
    color = p.get("color", "#3f5a7a")
    spots = [(0, 0), (0.75, 0.2), (0.3, -0.7)][:p.get("count", 2)]
    return [shape(f"Barrel{i + 1}", "Cylinder", (x, 0.55, z), (0.7, 0.55, 0.7), color, solid=True)
            for i, (x, z) in enumerate(spots)]


def container(p):
    w = p.get("length", 6.0)
    parts = [box("Container", (0, 1.3, 0), (w, 2.6, 2.4), p["color"], "ribs", (w / 1.5, 1))]
    if p.get("stacked"):
        parts.append(box("ContainerTop", (0.4, 3.9, 0), (w, 2.6, 2.4), p.get("top_color", "#6a7a8a"), "ribs",
                         (w / 1.5, 1)))
    return parts


# --- Vehicles -----------------------------------------------------------------------------------------

def vehicle(p):
    """A truck, a car or a jeep: body, cab and wheels (an axle's pair as one dark cylinder)."""
    kind = p.get("type", "truck")
    color = p.get("color", "#55603f")
    dims = {"truck": (2.4, 7.0, 1.6), "car": (1.8, 4.2, 0.9), "jeep": (1.9, 4.0, 1.0)}[kind]
    w, length, body_h = dims
    wheel = 0.45 if kind == "truck" else 0.35
    parts = [box("Body", (0, wheel + body_h / 2, -0.4 if kind == "truck" else 0), (w, body_h, length * (0.72 if kind == "truck" else 1)),
                 color, "ribs" if kind == "truck" else None, (3, 1) if kind == "truck" else None)]
    if kind == "truck":
        parts.append(box("Cab", (0, wheel + 1.0, length / 2 - 0.9), (w, 2.0, 1.8), color))
        parts.append(box("Windscreen", (0, wheel + 1.45, length / 2 + 0.01), (w * 0.8, 0.6, 0.04), "#202a30", solid=False))
    else:
        parts.append(box("Cabin", (0, wheel + body_h + 0.35, -0.2), (w * 0.9, 0.7, length * 0.5), "#2a3238"))
    for i, z in enumerate((-length * 0.32, length * 0.32)):
        parts.append(shape(f"Axle{i + 1}", "Cylinder", (0, wheel, z), (wheel * 2, w / 2 + 0.05, wheel * 2), "#1c1c1c",
                           rotation=[0, 0, 90]))
    return parts


# --- Towers ---------------------------------------------------------------------------------------------

def tower(p):
    """A watchtower: four legs, a floor with a parapet, a roof, and a ladder or a stair up its front."""
    h = p.get("height", 5.0)
    s = p.get("width", 3.0)
    color = p.get("color", "#6b5a44")
    parts = [box(f"Leg{i + 1}", (x * (s / 2 - 0.15), h / 2, z * (s / 2 - 0.15)), (0.25, h, 0.25), color)
             for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    parts += [box("Floor", (0, h, 0), (s + 0.4, 0.25, s + 0.4), color, "crate", (2, 2)),
              box("Parapet", (0, h + 0.6, 0), (s + 0.4, 1.0, s + 0.4), color, "crate", (3, 1), solid=False),
              box("Roof", (0, h + 2.3, 0), (s + 0.8, 0.2, s + 0.8), p.get("roof_color", "#4a4038"), solid=False)]
    if p.get("climb", "ladder") == "stairs":
        run = h * 1.4
        slope = math.degrees(math.atan2(h, run))
        parts.append(box("Stairs", (0, h / 2, s / 2 + run / 2), (1.2, 0.25, math.hypot(h, run)), color, "ladder",
                         (1, 6), rotation=[round(slope, 2), 0, 0]))
    else:
        parts.append(box("Ladder", (0, h / 2, s / 2 + 0.25), (0.7, h, 0.08), "#5a4a38", "ladder",
                         (1, round(h / 1.2)), solid=False))
    return parts


def crane(p):
    """A dock crane: a lattice tower (one tall box of ribs) and its jib, out of reach."""
    h = p.get("height", 16.0)
    color = p.get("color", "#d0a020")
    return [box("Mast", (0, h / 2, 0), (1.6, h, 1.6), color, "ladder", (1, h / 2)),
            box("Jib", (0, h + 0.5, 5), (1.0, 1.0, 16), color, "ladder", (1, 8), solid=False),
            box("Counterweight", (0, h, -3.5), (2.2, 1.6, 2.2), "#3a3a3a", solid=False)]


# --- Nature ---------------------------------------------------------------------------------------------

def tree(p):
    kind = p.get("type", "round")
    h = p.get("height", 5.0)
    leaves = p.get("color", "#3f6b32")
    parts = [shape("Trunk", "Cylinder", (0, h * 0.3, 0), (0.4, h * 0.3, 0.4), "#5a4030", solid=True)]
    if kind == "pine":
        parts += [shape("Crown", "Capsule", (0, h * 0.65, 0), (h * 0.4, h * 0.3, h * 0.4), leaves)]
    elif kind == "palm":
        parts = [shape("Trunk", "Cylinder", (0, h / 2, 0), (0.35, h / 2, 0.35), "#8a6a48", solid=True),
                 shape("Fronds", "Sphere", (0, h, 0), (3.4, 0.7, 3.4), leaves)]
    else:
        parts += [shape("Crown", "Sphere", (0, h * 0.7, 0), (h * 0.55, h * 0.5, h * 0.55), leaves)]
    return parts


def rock(p):
    w, d, h = p.get("size", [2.0, 1.6, 1.2])
    return [shape("Rock", "Sphere", (0, h * 0.35, 0), (w, h, d), p.get("color", "#7d7a72"), texture="gravel"),
            blocker("Bulk", (0, h * 0.35, 0), (w * 0.75, h * 0.7, d * 0.75))]


def hay(p):
    return [shape("Bale", "Cylinder", (0, 0.6, 0), (1.2, 0.7, 1.2), "#c8a850", solid=True, rotation=[0, 0, 90])]


def well(p):
    return [shape("Ring", "Cylinder", (0, 0.45, 0), (1.6, 0.45, 1.6), "#8a8478", solid=True, texture="bricks", tiles=(4, 1)),
            box("Beam", (0, 2.0, 0), (2.0, 0.15, 0.15), "#5a4030", solid=False)]


def tent(p):
    w, d = p.get("size", [4.0, 5.0])[:2]
    color = p.get("color", "#b8a070")
    rise = 2.2
    slope = math.degrees(math.atan2(rise, w / 2))
    half = math.hypot(w / 2, rise)
    return [box("SideLeft", (-w / 4, rise / 2, 0), (half, 0.08, d), color, solid=False, rotation=[0, 0, round(slope, 2)]),
            box("SideRight", (w / 4, rise / 2, 0), (half, 0.08, d), color, solid=False, rotation=[0, 0, round(-slope, 2)]),
            blocker("Inside", (0, 0.8, 0), (w * 0.6, 1.6, d))]


# --- Rooftops and the docks -------------------------------------------------------------------------

def roof_unit(p):
    """An air-conditioning unit or a stair hut on a roof."""
    w, d, h = p.get("size", [2.0, 1.4, 1.2])
    parts = [box("Unit", (0, h / 2, 0), (w, h, d), p.get("color", "#9aa0a4"), "ribs", (2, 1))]
    if p.get("fan", True):
        parts.append(shape("Fan", "Cylinder", (0, h + 0.05, 0), (min(w, d) * 0.7, 0.05, min(w, d) * 0.7), "#303438"))
    return parts


def water_tank(p):
    h = p.get("height", 3.0)
    return [box(f"Leg{i + 1}", (x, h / 4, z), (0.2, h / 2, 0.2), "#4a3a30") for i, (x, z) in
            enumerate(((-0.9, -0.9), (0.9, -0.9), (-0.9, 0.9), (0.9, 0.9)))] + [
        shape("Tank", "Cylinder", (0, h * 0.75, 0), (2.4, h / 4, 2.4), p.get("color", "#7a5a40"), texture="crate",
              tiles=(4, 1))]


def bollard(p):
    return [shape("Bollard", "Cylinder", (0, 0.4, 0), (0.5, 0.4, 0.5), "#2a2a2a", solid=True)]


def ship(p):
    """A freighter moored off the quay: scenery only, beyond the level's ground."""
    length = p.get("length", 60.0)
    return [box("Hull", (0, 2.0, 0), (12, 8, length), p.get("color", "#7a2a22"), "ribs", (1, 8), solid=False),
            box("Deckhouse", (0, 8.5, -length / 3), (10, 6, 8), "#e0e0d8", "facade", (3, 2), solid=False),
            shape("Funnel", "Cylinder", (0, 13, -length / 3 - 1), (2.4, 2.5, 2.4), "#2a2a2a")]


def lamp(p):
    return [shape("Pole", "Cylinder", (0, 2.5, 0), (0.15, 2.5, 0.15), "#3a3a3a", solid=True),
            shape("Lamp", "Sphere", (0, 5.1, 0), (0.5, 0.35, 0.5), "#f0e0a0")]


def antenna(p):
    h = p.get("height", 8.0)
    return [shape("Mast", "Cylinder", (0, h / 2, 0), (0.2, h / 2, 0.2), "#b0b0b0", solid=True),
            shape("Dish", "Sphere", (0, h * 0.7, 0.3), (1.4, 1.4, 0.3), "#d0d0d0")]


def ground_patch(p):
    """A flat patch laid on the ground (a road, a quay's edge, a field): looks only."""
    w, d = p["size"][:2]
    return [box("Patch", (0, 0.02, 0), (w, 0.04, d), p["color"], p.get("texture"),
                (max(1, w / 4), max(1, d / 4)), solid=False)]


def backdrop(p):
    """A building far off, beyond the ground's edge or behind the play: scenery, or one of the
    buildings a mission's script switches off."""
    w, d, h = p["size"]
    return [box("Block", (0, h / 2, 0), (w, h, d), p["color"], p.get("texture", "facade"),
                (max(1, round(w / 3)), max(1, round(h / 3))), solid=p.get("solid", True))]


BUILDERS = {
    "building": building, "warehouse": warehouse, "wall": wall, "fence": fence, "sandbags": sandbags,
    "cover": cover, "crates": crates, "barrels": barrels, "container": container, "vehicle": vehicle,
    "tower": tower, "crane": crane, "tree": tree, "rock": rock, "hay": hay, "well": well, "tent": tent,
    "roof_unit": roof_unit, "water_tank": water_tank, "bollard": bollard, "ship": ship, "lamp": lamp,
    "antenna": antenna, "patch": ground_patch, "backdrop": backdrop,
}

# Pieces that stand in nobody's way: the layout checks only the solid ones against the posts.
FLAT = {"patch", "ship"}


def footprint(p):
    """(width, depth) a piece covers on the ground, in its own frame."""
    kind = p["kind"]
    if "size" in p:
        return p["size"][0], p["size"][1]
    if kind == "crates":
        s = p.get("crate", 1.2)
        return (s * 2.2, s * 1.2) if p.get("count", 1) > 1 else (s, s)
    if kind == "barrels":
        return 1.6, 1.6
    if kind == "container":
        return p.get("length", 6.0), 2.4
    if kind == "vehicle":
        return {"truck": (2.4, 7.0), "car": (1.8, 4.2), "jeep": (1.9, 4.0)}[p.get("type", "truck")]
    if kind == "tower":
        s = p.get("width", 3.0) + 0.8
        extra = p.get("height", 5.0) * 1.4 if p.get("climb") == "stairs" else 0.6
        return s, s + 2 * extra
    if kind == "crane":
        return 2.2, 2.2
    if kind == "tree":
        return (1.0, 1.0) if p.get("type") != "pine" else (1.2, 1.2)
    if kind in ("hay", "bollard"):
        return 1.4, 1.4
    if kind == "well":
        return 2.0, 2.0
    if kind == "water_tank":
        return 2.6, 2.6
    if kind in ("lamp", "antenna"):
        return 0.6, 0.6
    if kind == "ship":
        return 12, p.get("length", 60.0)
    return 1.0, 1.0


def build(p, id=None, name=None):
    parts = BUILDERS[p["kind"]](p)
    x, z = p["at"]
    return obj(name or p.get("name", p["kind"].title()), children=parts, id=id or p.get("id"),
               position=[round(x, 3), p.get("y", 0), round(z, 3)], rotation=[0, round(p.get("yaw", 0) % 360, 2), 0])
