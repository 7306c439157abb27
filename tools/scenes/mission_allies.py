"""The allies of the missions: soldiers of the player's side near his start point, who follow
him when he tells them to ("Use" aimed at one), hold where he tells them and run where he sends
them. Mission 3 also has a chain of move triggers: stepping into each sends its ally on to the
next point, and at the last he turns to the player.

    places(level)          where they stand (ground points of the level root), for its description
    allies(level, spots)   the objects a level root gets, standing at `spots`

Missions 1 to 3 have allies, and a few villages later on; every point lies within 30 units of
the start, and mission 3's chain leads back behind the start view, out of reach of the enemies
ahead (an ally who sees an enemy leaves his way to fight him).
"""

ALLY_TEMPLATE = "soldier_ally"
TRIGGER_TEMPLATE = "move_trigger"

# Missions whose allies stand by at the start: level -> (distance ahead, distance to the right)
# of each ally from the start point, facing the start view.
STANDING = {
    1: [(3, -2.5)],
    2: [(3, -2.5), (3, 2.5)],
    # Later, a squad mate now and then, for the missions that open on a wide field.
    11: [(3, 2.5)],
    23: [(3, -2.5)],
    31: [(3, -2.5), (3, 2.5)],
    39: [(3, 2.5)],
}

# The led mission: where the ally waits, and (trigger, point) pairs along the way, as
# (ahead, right) from the start point.
LED_LEVEL = 3
LED_ALLY = (-2, -3)
# The player's triggers stand beside the ally's way, not on it: a soldier running by can shove
# whoever stands in his path.
CHAIN = [((-5, 0), (-8, -8)), ((-10, -3), (-16, -10)), ((-18, -4), (-24, -9))]


def places(level):
    """Where mission `level`'s allies stand and its move chain runs, as ground points [x, z] of
    the level root: {"standing": [...]} or {"led": ..., "chain": [{"trigger", "point"}, ...]},
    empty for a mission without allies. The level description keeps them."""
    from scene_parts import ahead

    def g(ahead_right):
        p = ahead(level, *ahead_right)
        return [p[0], p[2]]
    if level in STANDING:
        return {"standing": [g(at) for at in STANDING[level]]}
    if level == LED_LEVEL:
        return {"led": g(LED_ALLY), "chain": [{"trigger": g(t), "point": g(p)} for t, p in CHAIN]}
    return {}


def spots_of(spots):
    """Every ground point of `places`' answer, for a layout to keep clear."""
    out = list(spots.get("standing", []))
    if "led" in spots:
        out.append(spots["led"])
    for link in spots.get("chain", []):
        out += [link["trigger"], link["point"]]
    return out


def ways_of(spots):
    """The ways the led ally runs along his chain, from where he waits, for a layout to keep open."""
    if "led" not in spots:
        return []
    stops = [spots["led"]] + [link["point"] for link in spots["chain"]]
    return list(zip(stops, stops[1:]))


def _at(p):
    return [p[0], 0, p[1]]


def _ally(level, index, spot, fields=None):
    import make_game_scene as game
    copy = {"template": ALLY_TEMPLATE, "name": f"Ally{index}", "id": f"ally_{level}_{index}",
            "position": _at(spot), "rotation": [0, game.look_angle(level), 0]}
    if fields:
        copy["overrides"] = [{"type": "AI", "fields": fields}]
    return copy


def _chain(level, ally_id, chain):
    """The move triggers and their points; the triggers all start active (the first is the
    chain's start, the others switch themselves off at their start)."""
    import make_game_scene as game
    objects = []
    for i, link in enumerate(chain, start=1):
        point = game.obj(f"MovePoint{i}", id=f"move_point_{level}_{i}", layer=0, position=_at(link["point"]))
        fields = {"npcToMove": ally_id, "movePosition": point["id"], "isStartTrigger": i == 1}
        if i < len(chain):
            fields["nextTrigger"] = f"move_trigger_{level}_{i + 1}"
        objects.append(point)
        objects.append({"template": TRIGGER_TEMPLATE, "name": f"MoveTrigger{i}", "id": f"move_trigger_{level}_{i}",
                        "position": _at(link["trigger"]), "rotation": [0, game.look_angle(level), 0],
                        "overrides": [{"type": "MoveTrigger", "fields": fields}]})
    return objects


def allies(level, spots=None):
    """The allies' objects of mission `level`, standing where `spots` (see `places`) says."""
    spots = places(level) if spots is None else spots
    if "standing" in spots:
        return [_ally(level, i, at) for i, at in enumerate(spots["standing"], start=1)]
    if "led" in spots:
        return [_ally(level, 1, spots["led"])] + _chain(level, f"ally_{level}_1", spots["chain"])
    return []
