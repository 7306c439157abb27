"""Builds a level root's content from its description, content/levels/level_NN.json (see
describe.py), for the game scene's generator:

    children(level)          the root's objects besides its start point: the ground, the layout
                             pieces, the soldiers with their routes, the allies and the scripted
                             pieces (the survival arena's spawner and bottles)
    render_settings(level)   the level's sky and fog, a RenderSettings for the level root: the
                             renderer takes the first one on an active object, and the level
                             roots come before the scene's shared one

Checks each description as it builds it, and stops with the level and the fault: a solid
piece within reach of a post, a patrol's way, the start or a scripted piece's place, or a
level over the phone's budget of objects and drawn meshes.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
import describe  # noqa: E402
import mission_allies  # noqa: E402
import mission_scripts  # noqa: E402
import mission_soldiers  # noqa: E402
import pieces  # noqa: E402
from scene_parts import START  # noqa: E402
from scene_parts import scene_object as obj  # noqa: E402

CONTENT = os.path.join(HERE, "..", "..", "content")
SURVIVAL_LEVEL = describe.SURVIVAL_LEVEL
MAX_OBJECTS, MAX_MESHES = 1200, 300
# Objects and drawn meshes of the templates a level copies.
TEMPLATE_COST = {}


def description(level):
    with open(os.path.join(CONTENT, "levels", f"level_{level:02d}.json"), encoding="utf-8") as f:
        return json.load(f)


def ground(d):
    g = d["ground"]
    return obj("Ground", [pieces.mesh("Box", g["color"], g.get("texture"), (50, 50)), {"type": "BoxCollider"}],
               position=[0, -0.5, 0], scale=[2 * describe.HALF_GROUND, 1, 2 * describe.HALF_GROUND])


def layout(level, d):
    out = []
    hidden = []
    for i, piece in enumerate(d["layout"]):
        id = None
        if piece.get("role") == "hidden":
            id = f"level_{level}_building_{len(hidden) + 1}"
            hidden.append(id)
        out.append(pieces.build(piece, id=id, name=piece.get("name") or f"{piece['kind'].title()}{i + 1}"))
    return out, hidden


def template_cost(name):
    if name not in TEMPLATE_COST:
        with open(os.path.join(CONTENT, "templates", name + ".json"), encoding="utf-8") as f:
            TEMPLATE_COST[name] = count(json.load(f)["objects"])
    return TEMPLATE_COST[name]


def count(objects):
    """(objects, drawn meshes) of `objects` and everything under them, template copies whole."""
    total, meshes = 0, 0
    for o in objects:
        if "template" in o:
            t, m = template_cost(o["template"])
        else:
            t = 1
            m = sum(1 for c in o.get("components", []) if c["type"] == "MeshRenderer")
        sub = count(o.get("children", []))
        total, meshes = total + t + sub[0], meshes + m + sub[1]
    return total, meshes


def check(level, d):
    """The faults a description must not have (see the module's comment)."""
    if d["start"]["position"] != list(START):
        raise ValueError(f"level {level}: the start is {d['start']['position']}, the game scene's is {START}")
    if level == SURVIVAL_LEVEL:
        return
    keep = describe.keepout_of(level, d["soldiers"], d["allies"], d["scripted"])
    for piece in d["layout"]:
        # The ground's edges stand at its rim and beyond, clear of everything by their place.
        if piece["kind"] in pieces.FLAT or piece.get("role") == "edge":
            continue
        if not describe.fits(piece, keep, [], 0):
            raise ValueError(f"level {level}: {piece['kind']} at {piece['at']} stands in a soldier's, an ally's "
                             f"or a scripted piece's way, or off the ground")


def children(level):
    d = description(level)
    check(level, d)
    made, hidden = layout(level, d)
    made = [ground(d)] + made
    if level == SURVIVAL_LEVEL:
        made = mission_scripts.survival_arena(made)
    else:
        made += mission_soldiers.objects(level, d["soldiers"])
        made += mission_allies.allies(level, d["allies"])
        enemies = describe.enemies(level)
        made += mission_scripts.scripted_pieces(level, made, enemies, d["scripted"], hidden)
    objects, meshes = count(made)
    if objects > MAX_OBJECTS or meshes > MAX_MESHES:
        raise ValueError(f"level {level}: {objects} objects and {meshes} drawn meshes, over the budget of "
                         f"{MAX_OBJECTS} and {MAX_MESHES}")
    return made


def render_settings(level):
    return {"type": "RenderSettings", "fields": dict(description(level)["sky"])}
