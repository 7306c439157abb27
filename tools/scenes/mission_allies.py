"""The allies of the missions: soldiers of the player's side near his start point, who follow
him when he tells them to ("Use" aimed at one), hold where he tells them and run where he sends
them. Mission 3 also has a chain of move triggers: stepping into each sends its ally on to the
next point, and at the last he turns to the player.

    allies(level)   the objects a level root gets (positions in the root's own space)

Only the first missions have allies so far; every point lies within 30 units of the start, and
mission 3's chain leads back behind the start view, out of reach of the enemies ahead (an ally
who sees an enemy leaves his way to fight him).
"""

ALLY_TEMPLATE = "soldier_ally"
TRIGGER_TEMPLATE = "move_trigger"

# Missions whose allies stand by at the start: level -> (distance ahead, distance to the right)
# of each ally from the start point, facing the start view.
STANDING = {
    1: [(3, -2.5)],
    2: [(3, -2.5), (3, 2.5)],
}

# The led mission: where the ally waits, and (trigger, point) pairs along the way, as
# (ahead, right) from the start point.
LED_LEVEL = 3
LED_ALLY = (-2, -3)
# The player's triggers stand beside the ally's way, not on it: a soldier running by can shove
# whoever stands in his path.
CHAIN = [((-5, 0), (-8, -8)), ((-10, -3), (-16, -10)), ((-18, -4), (-24, -9))]


def _ally(level, index, ahead_right, fields=None):
    import make_game_scene as game
    from scene_parts import ahead
    copy = {"template": ALLY_TEMPLATE, "name": f"Ally{index}", "id": f"ally_{level}_{index}",
            "position": ahead(level, *ahead_right), "rotation": [0, game.look_angle(level), 0]}
    if fields:
        copy["overrides"] = [{"type": "AI", "fields": fields}]
    return copy


def _chain(level, ally_id):
    """The move triggers and their points; the triggers all start active (the first is the
    chain's start, the others switch themselves off at their start)."""
    import make_game_scene as game
    from scene_parts import ahead
    objects = []
    for i, (trigger_at, point_at) in enumerate(CHAIN, start=1):
        point = game.obj(f"MovePoint{i}", id=f"move_point_{level}_{i}", layer=0,
                         position=ahead(level, *point_at))
        fields = {"npcToMove": ally_id, "movePosition": point["id"], "isStartTrigger": i == 1}
        if i < len(CHAIN):
            fields["nextTrigger"] = f"move_trigger_{level}_{i + 1}"
        objects.append(point)
        objects.append({"template": TRIGGER_TEMPLATE, "name": f"MoveTrigger{i}", "id": f"move_trigger_{level}_{i}",
                        "position": ahead(level, *trigger_at), "rotation": [0, game.look_angle(level), 0],
                        "overrides": [{"type": "MoveTrigger", "fields": fields}]})
    return objects


def allies(level):
    if level in STANDING:
        return [_ally(level, i, at) for i, at in enumerate(STANDING[level], start=1)]
    if level == LED_LEVEL:
        return [_ally(level, 1, LED_ALLY)] + _chain(level, f"ally_{level}_1")
    return []
