#!/usr/bin/env python3
"""Makes the soldiers' templates in content/templates/:

    soldier_enemy.json   a soldier of the enemy (faction 2): olive and khaki, a dark helmet
    soldier_ally.json    a soldier of the player's side (faction 1): blue-grey, a white helmet
                         and a red armband on the right arm
    waypoint.json        an empty placement a route points at
    route.json           a WaypointRoute, its waypoints filled in where it is placed
    move_trigger.json    a MoveTrigger: a trigger box 3 x 3 x 3 standing on its origin that
                         leads an ally to a point when the player steps in (its soldier, point
                         and next trigger filled in where it is placed)

    python3 tools/templates/make_soldier_templates.py [CONTENT_FOLDER]

A soldier's origin is his feet, +z his front. Its objects:

    Soldier       CharacterHealth, a trigger capsule (the body the scenario driver stands on its
                  feet and the gun leaves out of its own shots), NavMeshAgent, the Animator
                  ("AnimState" 0 idle, 1 walk, 2 run, 3 attack; "Attack" plays the attack) and
                  NpcGun (the rifle's shots, flash and tracers, and their AudioSource)
                  and the AI (the brain: brain(faction))
      Eye         an empty at the eye height, in the head
      Torso       the body parts: each a solid collider with its HitZone and a kinematic
      Head          Rigidbody of the ragdoll, held to the torso by a joint, and its meshes; the
                    head also carries the voice's AudioSource (head shots are heard there too)
      ArmLeft       under "Mesh"
      ArmRight
      LegLeft
      LegRight
      Rifle       the rifle's model, the muzzle an empty at its tip
      Feet        the footsteps' AudioSource

Writes the same files from the same script; run it again after changing it and commit them.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
from make_game_scene import obj, write  # noqa: E402

# The soldiers' own layer: the player's guns hit every layer, his own body is on layer 8.
SOLDIER_LAYER = 9
EYE_HEIGHT = 1.6
HEIGHT = 1.8
RADIUS = 0.35
HIT_POINTS = 100.0
FACTION_ALLY = 1
FACTION_ENEMY = 2

SKIN = "#c8a07a"
DARK = "#25272a"
UNIFORMS = {
    FACTION_ENEMY: {"cloth": "#55603f", "trousers": "#8a7a55", "helmet": "#3c4430", "band": None},
    FACTION_ALLY: {"cloth": "#6a7a8c", "trousers": "#4e5a68", "helmet": "#e8e8e0", "band": "#c03030"},
}

HEAD_SHOT_SOUND = "sounds/glass_break.ogg"
SHOT_SOUND = "sounds/shot_rifle.ogg"
VOICE = "sounds/voice_contact.ogg"
FOOTSTEP = "sounds/footstep_1.ogg"

# (name, centre above the feet, collider, damage multiplier, mass, joint pivot in the part)
PARTS = [
    ("Torso", [0, 1.17, 0], {"type": "BoxCollider", "fields": {"size": [0.5, 0.6, 0.3]}}, 1.0, 20.0, None),
    ("Head", [0, 1.6, 0], {"type": "SphereCollider", "fields": {"radius": 0.15}}, 4.0, 4.0, [0, -0.15, 0]),
    ("ArmLeft", [-0.1, 1.3, 0.22], {"type": "BoxCollider", "fields": {"size": [0.12, 0.12, 0.45]}}, 0.5, 3.0,
     [0, 0, -0.22]),
    ("ArmRight", [0.24, 1.3, 0.12], {"type": "BoxCollider", "fields": {"size": [0.12, 0.12, 0.45]}}, 0.5, 3.0,
     [0, 0, -0.22]),
    ("LegLeft", [-0.12, 0.44, 0], {"type": "BoxCollider", "fields": {"size": [0.17, 0.86, 0.2]}}, 0.6, 8.0,
     [0, 0.43, 0]),
    ("LegRight", [0.12, 0.44, 0], {"type": "BoxCollider", "fields": {"size": [0.17, 0.86, 0.2]}}, 0.6, 8.0,
     [0, 0.43, 0]),
]


VOICES = {
    "stayFx1": "sounds/voice_ill_stay_here.ogg", "stayFx2": "sounds/voice_holding_position.ogg",
    "followFx1": "sounds/voice_lead_the_way.ogg", "followFx2": "sounds/voice_right_behind_you.ogg",
    "moveToFx1": "sounds/voice_on_my_way.ogg", "moveToFx2": "sounds/voice_moving.ogg",
    "jokeFx": "sounds/voice_joke_camouflage.ogg", "jokeFx2": "sounds/voice_joke_grenade.ogg",
}
TAUNTS = ["sounds/voice_come_get_some.ogg", "sounds/voice_target_down.ogg"]
ALERTS = ["sounds/voice_contact.ogg", "sounds/voice_enemy_spotted.ogg", "sounds/voice_cover_me.ogg"]
FOOTSTEPS = [f"sounds/footstep_{n}.ogg" for n in range(1, 5)]


def brain(faction):
    """The soldier's AI on his root object: his side, his eye at the head, his voice and his
    footsteps (the sources on the head and the feet), and the paces of his walk and run."""
    fields = {
        "factionNum": faction, "eyeHeight": EYE_HEIGHT,
        "vocalFx": "soldier_head", "footstepsFx": "soldier_feet",
        "tauntSnds": TAUNTS, "alertSnds": ALERTS, "footSteps": FOOTSTEPS,
        "walkSpeed": 1.6, "runSpeed": 4.5, "walkStepTime": 0.55, "runStepTime": 0.35,
        "walkAnimSpeed": 1.0, "runAnimSpeed": 1.0,
        # Allies wait for the player's word; enemies never take it.
        "followOnUse": faction == FACTION_ALLY,
    }
    if faction == FACTION_ALLY:
        fields.update(VOICES)
    return [{"type": "AI", "fields": fields}]


def mesh(name, shape, position, scale, color):
    return obj(name, [{"type": "MeshRenderer", "fields": {"shape": shape, "color": color}}],
               layer=SOLDIER_LAYER, position=position, scale=scale)


def part_meshes(name, uniform):
    if name == "Torso":
        return [mesh("Jacket", "Box", [0, 0, 0], [0.5, 0.6, 0.3], uniform["cloth"]),
                mesh("Belt", "Box", [0, -0.26, 0], [0.52, 0.07, 0.32], DARK)]
    if name == "Head":
        return [mesh("Face", "Sphere", [0, 0, 0], [0.26, 0.28, 0.26], SKIN),
                mesh("Helmet", "Sphere", [0, 0.08, -0.01], [0.31, 0.18, 0.33], uniform["helmet"])]
    if name.startswith("Arm"):
        meshes = [mesh("Sleeve", "Box", [0, 0, 0], [0.12, 0.12, 0.45], uniform["cloth"]),
                  mesh("Hand", "Sphere", [0, 0, 0.25], [0.09, 0.09, 0.09], SKIN)]
        if name == "ArmRight" and uniform["band"]:
            meshes.append(mesh("Armband", "Box", [0.01, 0, -0.04], [0.15, 0.15, 0.12], uniform["band"]))
        return meshes
    return [mesh("Trouser", "Box", [0, 0, 0], [0.17, 0.86, 0.2], uniform["trousers"]),
            mesh("Boot", "Box", [0, -0.4, 0.03], [0.18, 0.08, 0.26], DARK)]


def body_part(name, centre, collider, multiplier, mass, pivot, uniform):
    zone = {"character": "soldier", "damageMultiplier": multiplier}
    if name == "Head":
        zone["headShotSound"] = HEAD_SHOT_SOUND
    components = [collider, {"type": "HitZone", "fields": zone},
                  # The limbs of a corpse tremble against their joints' limits for ever at the
                  # default sleep speeds, the head and an arm turning at 2 to 6 rad/s long after
                  # the fall; these let a corpse that has come to rest go to sleep.
                  {"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True, "linearDamping": 0.1,
                                                   "angularDamping": 0.3, "sleepThreshold": 1.6,
                                                   "sleepAngularThreshold": 6.0}}]
    if name == "Head":
        # The voice: taunts, alerts and replies, and the sound of a head shot.
        components.append({"type": "AudioSource", "fields": {"clip": VOICE, "playOnAwake": False,
                                                             "spatialBlend": 1.0}})
    if pivot is not None:
        components.append({"type": "Joint", "fields": {
            "connectedBody": "soldier_torso", "anchor": pivot, "kind": 1, "axis": [0, 1, 0] if name != "Head" else [0, 1, 0],
            "swingLimit": 60.0, "twistLimit": 20.0}})
    return obj(name, components, [obj("Mesh", children=part_meshes(name, uniform), layer=SOLDIER_LAYER)],
               id=f"soldier_{name.lower()}", layer=SOLDIER_LAYER, position=centre)


# The rifle's muzzle above the soldier's feet: the flash and the tracers start there.
MUZZLE = [0.12, 1.36, 0.82]


def gun():
    """The soldier's weapon, on his own object: the rifle, its flash and tracers, and the
    source its shots are heard from."""
    return [
        {"type": "NpcGun", "fields": {"damage": 8.0, "fireRate": 4.0, "range": 80.0, "spreadDegrees": 3.0,
                                      "pellets": 1, "magazineSize": 30, "roundsLeft": 30, "reloadTime": 2.5,
                                      "hitForce": 1.0, "shotSound": SHOT_SOUND}},
        {"type": "ShotEffects", "fields": {"muzzleOffset": MUZZLE}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1.0}},
    ]


def rifle():
    """The rifle's model, held at the right shoulder, the muzzle an empty at its tip."""
    return obj("Rifle", [], [mesh("Stock", "Box", [0, 0, 0], [0.06, 0.09, 0.75], DARK),
                             mesh("Magazine", "Box", [0, -0.09, 0.08], [0.05, 0.12, 0.08], DARK),
                             obj("Muzzle", layer=SOLDIER_LAYER, position=[0, 0, 0.42], id="soldier_muzzle")],
               id="soldier_rifle", layer=SOLDIER_LAYER, position=[0.12, 1.36, 0.4])


# The states AnimState 0, 1 and 2 play.
MOVES = ["Idle", "Walk", "Run"]


def animator():
    # Each state poses the parts through its clip (content/anims/soldier.json, made by
    # tools/anims/make_soldier_anims.py). The rifle comes up quickly and goes down slowly.
    return {"type": "Animator", "fields": {
        "parameters": ["int AnimState = 0", "trigger Attack"],
        "states": [
            "Idle length=2 loop clip=soldier_idle default",
            "Walk length=1.1 loop clip=soldier_walk",
            "Run length=0.7 loop clip=soldier_run",
            "Attack length=0.5 loop clip=soldier_attack",
        ],
        # The attack plays to the end of its pass before AnimState takes the soldier back.
        "transitions": ["any -> Attack when Attack blend=0.1", "any -> Attack when AnimState == 3 blend=0.1"]
        + [f"{a} -> {b} when AnimState == {n}" for a in MOVES for n, b in enumerate(MOVES) if a != b]
        + [f"Attack -> {b} exit=0.99 when AnimState == {n} blend=0.25" for n, b in enumerate(MOVES)]}}


def soldier(faction):
    uniform = UNIFORMS[faction]
    parts = [body_part(*p, uniform) for p in PARTS]
    components = [
        {"type": "CharacterHealth", "fields": {"hitPoints": HIT_POINTS, "deathImpulse": 3.0,
                                               "ragdollBodies": [f"soldier_{p[0].lower()}" for p in PARTS]}},
        {"type": "CapsuleCollider", "fields": {"isTrigger": True, "radius": RADIUS, "height": HEIGHT,
                                               "center": [0, HEIGHT / 2, 0]}},
        {"type": "NavMeshAgent", "fields": {"speed": 3.5, "angularSpeed": 360.0, "acceleration": 8.0,
                                            "stoppingDistance": 0.5, "radius": RADIUS, "height": HEIGHT,
                                            "baseOffset": 0.0}},
        animator(),
    ] + gun() + brain(faction)
    eye = obj("Eye", layer=SOLDIER_LAYER, position=[0, EYE_HEIGHT, 0.1], id="soldier_eye")
    feet = obj("Feet", [{"type": "AudioSource", "fields": {"clip": FOOTSTEP, "playOnAwake": False,
                                                           "spatialBlend": 1.0, "volume": 0.6}}],
               id="soldier_feet", layer=SOLDIER_LAYER)
    return obj("Soldier", components, [eye] + parts + [rifle(), feet], id="soldier", layer=SOLDIER_LAYER)


def waypoint():
    return obj("Waypoint", layer=0)


def route():
    return obj("Route", [{"type": "WaypointRoute", "fields": {"waypoints": []}}], layer=0)


# What an ally a move trigger leads says as he sets off.
LEAD_REPLIES = ["sounds/voice_this_way.ogg", "sounds/voice_over_here.ogg", "sounds/voice_stay_close.ogg"]
MOVE_TRIGGER_SIZE = 3.0


def move_trigger():
    """A MoveTrigger on a trigger box standing on its origin, not the start of a chain; where it
    is placed it gets its soldier, its point and the next trigger."""
    return obj("MoveTrigger", [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [MOVE_TRIGGER_SIZE] * 3,
                                           "center": [0, MOVE_TRIGGER_SIZE / 2, 0]}},
        {"type": "MoveTrigger", "fields": {"runToPosition": True, "replyFx": LEAD_REPLIES, "replyVolume": 0.9,
                                           "isStartTrigger": False}},
    ], layer=0)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    folder = os.path.join(content, "templates")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "soldier_enemy.json"), {"objects": [soldier(FACTION_ENEMY)]})
    write(os.path.join(folder, "soldier_ally.json"), {"objects": [soldier(FACTION_ALLY)]})
    write(os.path.join(folder, "waypoint.json"), {"objects": [waypoint()]})
    write(os.path.join(folder, "route.json"), {"objects": [route()]})
    write(os.path.join(folder, "move_trigger.json"), {"objects": [move_trigger()]})


if __name__ == "__main__":
    main()
