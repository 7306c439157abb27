"""The enemy soldiers of each mission, their patrol routes and the cover line they fight from:
what a mission's level description lists of them, and the objects built from that list.

    plan(level, count, look_angle, start)   the soldiers' entries (post, facing, watch or
                                            patrol, route, skill) and the cover line's walls
    objects(level, entries)                 the `soldier_enemy`, `route` and `waypoint` copies

Positions are local to the level root, whose ground is 200 x 200 units with its top at y = 0.

The layout is seen from the start point along the mission's start view: the soldiers stand in a
field of rows beginning a few units beyond the reach at which a soldier notices the player
(`attackRange`), so nobody sees or hears the player where he starts; between him and them runs a
line of cover walls. Each soldier keeps a post in the field: a guard stands watch at it, turned
about toward the start; a patrol walks from it and back, two patrols side by side on diagonals
that cross, an odd one straight on, away from the start. Later missions have more patrols and
soldiers who notice the player from farther off and fire sooner.

Fairness, which tests/game/level/mission_soldiers_test.cpp and the scenarios check in the game:
every post and waypoint lies on the level's navigation mesh, and the level's rounds bring down
every soldier with the pistol, the gun every player has, by body shots alone.
"""

import math
import random

MISSIONS = 50

# How far a soldier notices the player, from the first mission to the last (the template's own
# default is 30); the share of soldiers on patrol rises alongside.
FIRST_REACH, LAST_REACH = 30.0, 38.0
FIRST_PATROLS, LAST_PATROLS = 1 / 3, 2 / 3

# The field of posts, in the start view's frame: up to five posts a row, the rows this far beyond
# the reach, the posts spread evenly across this far to each side of the view's line, each shifted
# a little at random. A mission of few soldiers thus spaces them widely: in the first missions
# a shot at one soldier is not heard by the next, and each can be taken on alone.
ROWS = (4.0, 9.0, 14.0)
POSTS_A_ROW = 5
HALF_WIDTH = 33.0
JITTER = 1.0
# A patrol walks from its post this far straight on, away from the start, and back.
PATROL_LENGTH = 5.0

# The cover walls: across the view, this far short of the reach, one between each two posts of
# the first row (two either side of the view's line when the row holds one post).
COVER_SHORT_OF_REACH = 4.0
COVER_SIZE = [4.0, 2.4, 0.6]


def reach(level):
    """`attackRange` of the mission's soldiers."""
    return round(FIRST_REACH + (LAST_REACH - FIRST_REACH) * (level - 1) / (MISSIONS - 1), 2)


def patrols(level, count):
    """How many of the mission's `count` soldiers patrol (the others stand watch); at least one."""
    share = FIRST_PATROLS + (LAST_PATROLS - FIRST_PATROLS) * (level - 1) / (MISSIONS - 1)
    return max(1, min(count, round(count * share)))


class View:
    """The start view's frame: a point `forward` units along the view from the start point and
    `right` units to its right, in the level root's coordinates on the ground."""

    def __init__(self, look_angle, start):
        a = math.radians(look_angle)
        self.forward = (math.sin(a), math.cos(a))
        self.right = (math.cos(a), -math.sin(a))
        self.start = (start[0], start[2])
        self.yaw = look_angle

    def at(self, forward, right):
        return [round(self.start[0] + self.forward[0] * forward + self.right[0] * right, 3), 0,
                round(self.start[1] + self.forward[1] * forward + self.right[1] * right, 3)]


def yaw_towards(frm, to):
    """Degrees about the vertical that turn +z at `frm` to face `to`."""
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])) % 360, 2)


def columns(count):
    """Where across the view the posts of a row of a mission of `count` soldiers stand."""
    rows = math.ceil(count / POSTS_A_ROW)
    per_row = math.ceil(count / rows)
    if per_row == 1:
        return [0.0]
    return [-HALF_WIDTH + k * 2 * HALF_WIDTH / (per_row - 1) for k in range(per_row)]


def posts(level, count):
    """The `count` posts of a mission, in the view's frame (forward, right): the first row fills
    first, from the left, each post shifted by the mission's own draw."""
    if count > len(ROWS) * POSTS_A_ROW:
        raise ValueError(f"mission {level}: {count} soldiers, but the field has {len(ROWS) * POSTS_A_ROW} posts")
    rng = random.Random(level)
    slots = [(row, column) for row in ROWS for column in columns(count)]
    return [(reach(level) + row + rng.uniform(-JITTER, JITTER), column + rng.uniform(-JITTER, JITTER))
            for row, column in slots[:count]]


# How quickly a soldier who sees the player opens fire, from the first mission to the last: his
# aim's settling time and the most his shots wait at random (the template's own in the first).
FIRST_DELAY, LAST_DELAY = 0.35, 0.25
FIRST_RANDOM_DELAY, LAST_RANDOM_DELAY = 0.75, 0.55
# Patrols side by side in a row walk diagonals that cross: each ends this far past the middle
# between their posts, this far on.
CROSS_PAST_MIDDLE, CROSS_LENGTH = 3.0, 6.0


def skill(level):
    """The fields of the AI that grow with the mission number."""
    t = (level - 1) / (MISSIONS - 1)
    return {"attackRange": reach(level),
            "delayShootTime": round(FIRST_DELAY + (LAST_DELAY - FIRST_DELAY) * t, 3),
            "randShotDelay": round(FIRST_RANDOM_DELAY + (LAST_RANDOM_DELAY - FIRST_RANDOM_DELAY) * t, 3)}


def ground_point(p):
    return [p[0], p[2]]


def plan(level, count, look_angle, start):
    """Mission `level`'s soldiers as its level description lists them: per soldier his name, his
    post [x, z], the way he faces, whether he stands watch, his route (patrols: [x, z] points,
    the first his post) and his skill. Also the cover line: (position [x, z], yaw, size)."""
    view = View(look_angle, start)
    start_ground = [start[0], 0, start[2]]
    field = posts(level, count)
    patrolling = set(range(count - patrols(level, count), count))
    # Patrols in the same row beside each other pair off and cross; the odd one out walks on
    # away from the start and back.
    ends = {}
    ordered = sorted(patrolling)
    k = 0
    while k < len(ordered):
        a = ordered[k]
        b = ordered[k + 1] if k + 1 < len(ordered) else None
        if b is not None and abs(field[a][0] - field[b][0]) < 2 * JITTER + 0.5:
            fa, ra = field[a]
            fb, rb = field[b]
            middle = (ra + rb) / 2
            step = CROSS_PAST_MIDDLE if rb > ra else -CROSS_PAST_MIDDLE
            ends[a] = (fa + CROSS_LENGTH, middle + step)
            ends[b] = (fb + CROSS_LENGTH, middle - step)
            k += 2
        else:
            ends[a] = (field[a][0] + PATROL_LENGTH, field[a][1])
            k += 1
    entries = []
    for k, (forward, right) in enumerate(field):
        post = view.at(forward, right)
        entry = {"name": f"Soldier{k + 1}", "post": ground_point(post)}
        if k in patrolling:
            far = view.at(*ends[k])
            entry.update({"yaw": yaw_towards(post, far), "watch": False, "route": [ground_point(post), ground_point(far)]})
        else:
            # Turned about toward the start, but not straight at it: some can be crept up on.
            entry.update({"yaw": round((yaw_towards(post, start_ground)
                                        + random.Random(level * 100 + k + 1).uniform(-60, 60)) % 360, 2),
                          "watch": True})
        entry["skill"] = skill(level)
        entries.append(entry)
    across = columns(count)
    gaps = [(a + b) / 2 for a, b in zip(across, across[1:])] or [-6.0, 6.0]
    line = [(ground_point(view.at(reach(level) - COVER_SHORT_OF_REACH, right)), view.yaw, list(COVER_SIZE))
            for right in gaps]
    return entries, line


def soldier(level, i, position, yaw, brain):

    return {"template": "soldier_enemy", "name": f"Soldier{i}", "id": f"level_{level}_soldier_{i}",
            "position": position, "rotation": [0, yaw, 0], "overrides": [{"type": "AI", "fields": brain}]}


def waypoint(level, i, j, position):
    return {"template": "waypoint", "name": f"Waypoint{i}{'ab'[j]}", "id": f"level_{level}_waypoint_{i}_{j}",
            "position": position}


def route(level, i, waypoint_ids):
    return {"template": "route", "name": f"Route{i}", "id": f"level_{level}_route_{i}",
            "overrides": [{"type": "WaypointRoute", "fields": {"waypoints": waypoint_ids}}]}


def objects(level, entries):
    """The template copies of a mission's soldiers as `plan` lists them (positions [x, z] on the
    level root's ground): each soldier, and for a patrol his waypoints and route."""
    made = []
    for k, entry in enumerate(entries):
        i = k + 1
        brain = dict(entry["skill"])
        if entry.get("route"):
            ids = [f"level_{level}_waypoint_{i}_{j}" for j in range(len(entry["route"]))]
            made += [waypoint(level, i, j, [x, 0, z]) for j, (x, z) in enumerate(entry["route"])]
            made.append(route(level, i, ids))
            brain.update({"waypointRoute": f"level_{level}_route_{i}", "firstWaypoint": 1, "standWatch": False,
                          "walkOnPatrol": True})
        else:
            brain["standWatch"] = True
        x, z = entry["post"]
        made.append(soldier(level, i, [x, 0, z], entry["yaw"], brain))
    return made
