#!/usr/bin/env python3
"""Makes the game scene, content/scenes/game.json: every mission (levels 1 to 50) and the
survival arena (level 51) as level roots, the level manager with its per-level tables, the
player, the main camera and the HUD with its three panels; and the player rig every scene with
a player places, content/templates/player.json.

    python3 tools/scenes/make_game_scene.py [CONTENT_FOLDER]

Objects, at the root of the scene:

    GameManager   the level manager (GameManager), the music player and the pointer capture
    Player        a copy of the player template, tagged "Player": ShooterPlayer, capsule,
                  InputState, PlayerMotor and SightsController; below it the look pivot
                  (LookController, ViewAnimHolder) with the main camera (CameraControl), below
                  that the weapon inventory with the seven weapons, and the body seen in third
                  person (PlayerAvatar). The scene points it at the HUD's crosshair.
    Levels        51 level roots, all inactive (the level set-up activates the one played);
                  each holds the player's start point, its own sky and fog, and names its
                  content file, content/templates/levels/level_NN.json, built only for the
                  level played from its level description (content/levels/level_NN.json):
                  its place, soldiers (as many enemies as its entry of the enemy table; see
                  Level props), allies and scripted pieces.
    HUDCanvas     UIManager, GamePlayCanvas and the panels' Animator; the HUD items (counters
                  and buttons, the health bar under the time, the hit and kill markers at the
                  crosshair, the red edges of a hurt), the three panels (the fail panel says why,
                  the complete panel gives the mission's figures), and on top of everything the
                  transition overlay

The HUD is laid out for a 1280 x 800 screen (canvas units; +y up, anchors as fractions of the
parent's rect). Panels start hidden in the file as well as at start-up, so that the result
panels' audio hooks do not fire while the scene loads.

Writes the same file from the same script; run it again after changing it and commit both.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import build as level_build  # noqa: E402
from scene_parts import START, call, look_angle, rect, scene_object, stretch, text  # noqa: E402
import orders_hud  # noqa: E402
import options_panels  # noqa: E402
from weapon_models import DARK, HELD_AT, WEAPON_MODELS, weapon_model  # noqa: E402

MISSIONS = 50
SURVIVAL_LEVEL = 51
LEVELS = SURVIVAL_LEVEL
UI_LAYER = 5

# The weapons of the player's inventory, by the index the menu's weapon buttons store.
WEAPONS = [  # name, one round per trigger pull
    ("Pistol", True), ("Shotgun", True), ("Uzi", False), ("AK47", False), ("M16", False),
    ("Sniper", True), ("MiniGun", False)]

# The stored key that says a priced weapon was bought in the shop; the others are free.
OWNERSHIP_KEYS = {"AK47": "BuyAK47", "M16": "BuyM16", "Sniper": "BuySniper", "MiniGun": "BuyMiniGun"}

MUSIC = ["sounds/music_level_loop.ogg"]

# What each gun sounds like. The minigun's clip is a whole burst of rounds, heard whole (not
# restarted on every round) for as long as the gun keeps firing; any gun sounds muffled once
# silenced.
SHOT_SOUNDS = {"Pistol": "shot_pistol", "Shotgun": "shot_sniper", "Uzi": "shot_pistol", "AK47": "shot_rifle",
               "M16": "shot_rifle", "Sniper": "shot_sniper", "MiniGun": "shot_minigun_burst"}
BURST_REPEAT = 1.0
FOOTSTEPS = [f"sounds/footstep_{i}.ogg" for i in range(1, 5)]
CLICK = "sounds/ui_click.ogg"

# Colours.
INK = "#f2f4f7"
ACCENT = "#f0a020"
PANEL = "#141c24e6"
BUTTON = "#2c3e50"
BUTTON_GO = "#27ae60"
BUTTON_HOT = "#c0392b"
DIMMER = "#000000a0"
HEALTH = "#3ec46d"
HURT = "#d0202000"  # shown by the HUD when the player is hurt
DIM_INK = "#9aa7b4"


# --- Level tables ----------------------------------------------------------------------------
# Early missions are short and forgiving, later ones longer with more enemies. Every mission
# leaves a margin of rounds over its enemies (a miss or two each), and more time per enemy at
# the start of the career than at its end.

def enemies(level):
    """3 enemies in the first mission, 14 in the last."""
    return 3 + (level - 1) * 11 // (MISSIONS - 1)


def time_limit(level):
    """90 s for the first mission, 300 s for the last, in steps of 5 s."""
    return 90 + 5 * round((level - 1) * 42 / (MISSIONS - 1))


def rounds(level):
    """Four rounds an enemy and a dozen spare, rounded up to a multiple of 5."""
    return 5 * math.ceil((enemies(level) * 4 + 12) / 5)




def level_origin(level):
    """Missions on a 10 x 5 grid 400 units apart; the survival arena apart from them."""
    if level == SURVIVAL_LEVEL:
        return [0, 0, -1000]
    i = level - 1
    return [(i % 10) * 400 - 1800, 0, (i // 10) * 400]


# The survival arena: no enemy count (the level ends when the player's chances are used up, so
# the level timer has nothing to count and never ends it), and a full gun that refills every
# 50 kills.
SURVIVAL = {"enemies": 0, "time": 0, "rounds": 100, "angle": 0}


def table(fn, survival_value):
    return [fn(level) for level in range(1, MISSIONS + 1)] + [survival_value]


# --- Scene building helpers ------------------------------------------------------------------


def image(color="#ffffff", raycast=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def button(calls):
    return {"type": "Button", "fields": {"onClick": calls}}


def obj(name, components=(), children=(), id=None, active=True, layer=UI_LAYER, tag=None, position=None,
        rotation=None, scale=None):
    """A scene object, on the UI layer unless told."""
    return scene_object(name, components, children, id, active, layer, tag, position, rotation, scale)


def label(value, size=28, color=INK, name="Label", align=(0.5, 0.5), id=None):
    return obj(name, [stretch(), text(value, size, color, align)], id=id)


def text_button(name, caption, calls, pos, size, anchor=(0.5, 0.5), font=30, color=BUTTON, id=None,
                extra=(), children=()):
    components = [rect(pos, size, anchor), image(color), button(calls)] + list(extra)
    return obj(name, components, [label(caption, font)] + list(children), id=id)


def counter(name, caption, text_id, pos, anchor, pivot):
    """A HUD box: a small caption over a number."""
    return obj(name, [rect(pos, (180, 70), anchor, pivot), image(PANEL, raycast=False)], [
        obj("Caption", [rect((0, -4), (180, 24), (0.5, 1), (0.5, 1)), text(caption, 18, ACCENT)]),
        obj("Value", [rect((0, 4), (180, 44), (0.5, 0), (0.5, 0)), text("0", 34)], id=text_id),
    ], id=name.lower())


# --- The scene -------------------------------------------------------------------------------

def game_manager():
    return obj("GameManager", [
        {"type": "GameManager", "fields": {
            "PlayerPosition": "player",
            "Levels": [f"level_{n}" for n in range(1, LEVELS + 1)],
            "LevelPosition": [f"start_{n}" for n in range(1, LEVELS + 1)],
            "LevelRotation": table(look_angle, SURVIVAL["angle"]),
            "TimerPerLevel": table(time_limit, SURVIVAL["time"]),
            "BulletsPerLevel": table(rounds, SURVIVAL["rounds"]),
            "EnemiesCounter": table(enemies, SURVIVAL["enemies"]),
            "EnemyCounterText": "enemies_text",
            "ScoresText": "score_text",
            "ParentAudioSource": "game_manager",
            "ParentAudioClips": MUSIC,
            "AutoFireBtnObj": "auto_fire",
            "MessageLine": "message_text",
        }},
        {"type": "AudioSource", "fields": {"loop": True, "playOnAwake": False, "volume": 0.6, "mixGroup": "Music"}},
        # The pointer is captured for looking while the mission is played with its HUD up. It
        # is the level's, so it stays with the level manager rather than on the player's rig.
        {"type": "PointerCapture", "fields": {"input": "player"}},
    ], id="game_manager", layer=0)


# --- Weapons ---------------------------------------------------------------------------------
# The models are tools/scenes/weapon_models.py's, which the menu's display stand shares.


def weapon(i, name, semi):
    _, muzzle = WEAPON_MODELS[name]
    muzzle_at = [HELD_AT[0], HELD_AT[1], round(HELD_AT[2] + muzzle, 4)]
    # The preset gives each gun its own feel (damage, rate, magazine, spread, range).
    sounds = {"shotSound": f"sounds/{SHOT_SOUNDS[name]}.ogg", "silencedShotSound": "sounds/shot_silenced.ogg",
              "emptySound": "sounds/empty_click.ogg", "reloadSound": "sounds/reload.ogg"}
    if SHOT_SOUNDS[name] == "shot_minigun_burst":
        sounds["shotSoundRepeat"] = BURST_REPEAT
    return obj(name, [{"type": "Firearm", "fields": {"preset": name, "semiAutomatic": semi, **sounds}},
                      {"type": "ShotEffects", "fields": {"muzzleOffset": muzzle_at}},
                      {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.8}}],
               [weapon_model(name)], id=f"weapon_{i}", layer=0)


# The player's own body and head stand on a layer of their own, which neither the camera's
# clearance test nor the auto-fire aid looks at.
PLAYER_LAYER = 8
OLIVE = "#55603f"
DARK_OLIVE = "#3c4430"
SKIN = "#c8a07a"


def avatar():
    """The body seen in third person (hidden in first person), turned with the player."""
    def mesh(name, shape, position, scale, color):
        return obj(name, [{"type": "MeshRenderer", "fields": {"shape": shape, "color": color}}],
                   layer=PLAYER_LAYER, position=position, scale=scale)
    body = obj("PlayerBody", children=[
        mesh("LegLeft", "Box", [-0.11, -0.47, 0], [0.17, 0.86, 0.2], DARK_OLIVE),
        mesh("LegRight", "Box", [0.11, -0.47, 0], [0.17, 0.86, 0.2], DARK_OLIVE),
        mesh("Torso", "Box", [0, 0.2, 0], [0.5, 0.62, 0.3], OLIVE),
        mesh("Head", "Sphere", [0, 0.66, 0], [0.26, 0.28, 0.26], SKIN),
        mesh("Helmet", "Sphere", [0, 0.74, -0.01], [0.31, 0.18, 0.33], DARK_OLIVE),
        mesh("ArmRight", "Box", [0.24, 0.3, 0.2], [0.12, 0.12, 0.45], OLIVE),
        mesh("ArmLeft", "Box", [-0.08, 0.3, 0.3], [0.12, 0.12, 0.45], OLIVE),
        mesh("Rifle", "Box", [0.12, 0.37, 0.45], [0.06, 0.09, 0.75], DARK),
    ], layer=PLAYER_LAYER, id="player_body")
    return obj("Avatar", [{"type": "PlayerAvatar", "fields": {"body": "player_body", "viewModels": "weapons"}}],
               [body], layer=PLAYER_LAYER)


def player():
    weapons = [weapon(i, name, semi) for i, (name, semi) in enumerate(WEAPONS)]
    inventory = obj("Weapons", [{"type": "WeaponInventory", "fields": {
        "weapons": [f"weapon_{i}" for i in range(len(WEAPONS))],
        "ownershipKeys": [OWNERSHIP_KEYS.get(name, "") for name, _ in WEAPONS]}}], weapons, id="weapons", layer=0)
    # The player rig. The origin of "Player" is the centre of the standing capsule (1.8 high,
    # feet 0.9 below). The camera rig (CameraControl) places the look pivot at the eye point in
    # first person and behind the player in third; the motor shifts the pivot sideways when
    # leaning. The camera rides on the look pivot and carries the weapons.
    inventory["components"].append({"type": "WeaponSway"})
    camera = obj("Main Camera", [
        {"type": "Camera", "fields": {"nearClip": 0.05}},
        {"type": "AudioListener"},
        # Third person frames the player from over the right shoulder, a little above the head;
        # the switch back ends at the eyes (0.7 above the origin); scenery on layer 0 pulls the
        # camera in.
        {"type": "CameraControl", "fields": {
            "playerObj": "player", "weaponObj": "weapons", "offset": [-0.55, 1.0], "fpZoomHeadHeight": 0.7,
            "clipMask": 1}},
    ], [inventory], id="main_camera", tag="MainCamera", layer=0)
    # The head collider stays on the body (the motor places it at the eye height and the lean),
    # wherever the camera rig takes the look pivot.
    head = obj("Head", [{"type": "SphereCollider", "fields": {"radius": 0.2}}], id="player_head",
               layer=PLAYER_LAYER, position=[0, 0.7, 0])
    pivot = obj("LookPivot", [{"type": "LookController", "fields": {"input": "player"}},
                              {"type": "ViewAnimHolder", "fields": {"motor": "player"}}],
                [camera], id="look_pivot", layer=0, position=[0, 0.7, 0])
    return obj("Player", [
        # The crosshair is the scene's: each scene names its HUD's (see rig()).
        {"type": "ShooterPlayer", "fields": {"weaponObject": "weapons", "viewOrigin": "main_camera"}},
        # The auto-fire aid starts off; the level set-up switches it by the stored "auto".
        {"type": "ColorCrosshairByTarget", "enabled": False},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},
        {"type": "InputState"},
        {"type": "PlayerMotor", "fields": {
            "leanObject": "look_pivot", "leanCollider": "player_head", "eyeObject": "look_pivot",
            "footstepSounds": FOOTSTEPS}},
        # The player's own sounds (footsteps), heard where he stands.
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "SightsController", "fields": {"weaponObject": "weapons"}},
    ], [pivot, head, avatar()], id="player", tag="Player", layer=PLAYER_LAYER, position=[0, 1, 0])


# The rig is one template, content/templates/player.json, that every scene with a player places.
PLAYER_TEMPLATE = "player"
WEAPONS_PATH = "LookPivot/Main Camera/Weapons"


def rig(position=(0, 1, 0), yaw=0, crosshair="crosshair", overrides=()):
    """The player rig placed in a scene as a copy of the template: "Player" (id "player") with
    its origin at `position` (the capsule's centre, 0.9 above the feet), facing `yaw` degrees
    from +z. The scene's HUD crosshair is the player's; the camera rig's player and weapons are
    written in the scene too, so that anything that comes alive before the camera's set-up finds
    them through the main camera. `overrides` adds the scene's own."""
    return {"template": PLAYER_TEMPLATE, "name": "Player", "id": "player", "position": list(position),
            "rotation": [0, yaw, 0], "overrides": [
                {"type": "ShooterPlayer", "fields": {"crosshair": crosshair}},
                {"child": "LookPivot/Main Camera", "type": "CameraControl",
                 "fields": {"playerObj": "player", "weaponObj": "/Player/" + WEAPONS_PATH}},
            ] + list(overrides)}


# --- Level props ------------------------------------------------------------------------------
# Each level's root holds its start point and what its level description lays out
# (content/levels/level_NN.json, built by tools/levels/build.py): the ground and the place's
# pieces, the soldiers with their routes, the allies and the scripted pieces; and its own sky
# and fog.

def level_props(n):
    return level_build.children(n)


def levels():
    """The level roots of the scene, each holding its start point and naming its content file,
    and the content files themselves: {file name: document}. Only the played level's content is
    built (LevelContent), so the scene loads one level, not fifty-one."""
    roots, contents = [], {}
    for n in range(1, LEVELS + 1):
        name = "Survival" if n == SURVIVAL_LEVEL else f"Level{n}"
        start = obj("StartPoint", id=f"start_{n}", layer=0, position=START)
        children = [start] + level_props(n)
        content = level_content_file(n)
        contents[content] = {"name": name, "objects": children[1:]}
        roots.append(obj(name, [{"type": "LevelContent", "fields": {"Template": content}},
                                level_build.render_settings(n)], children=[start],
                         id=f"level_{n}", active=False, layer=0, position=level_origin(n)))
    return obj("Levels", children=roots, layer=0), contents


def level_content_file(n):
    return f"levels/level_{n:02d}"


def scene_paths(objects, prefix=""):
    """{id: "/Root/Child" path} of every object with an id."""
    paths = {}
    for o in objects:
        path = f"{prefix}/{o['name']}"
        if "id" in o:
            paths[o["id"]] = path
        paths.update(scene_paths(o.get("children", []), path))
    return paths


def point_outside_by_path(document, outside):
    """A level's content names the scene's objects (the HUD, its crosshair) by their paths: the
    content is built later, into the loaded scene, where the scene file's ids are gone."""
    inside = scene_paths(document["objects"])

    def rewrite(value):
        if isinstance(value, str):
            return outside[value] if value in outside and value not in inside else value
        if isinstance(value, list):
            return [rewrite(v) for v in value]
        if isinstance(value, dict):
            return {k: rewrite(v) for k, v in value.items()}
        return value

    def walk(o):
        for c in o.get("components", []) + o.get("overrides", []):
            if "fields" in c:
                c["fields"] = rewrite(c["fields"])
        for child in o.get("children", []):
            walk(child)

    for o in document["objects"]:
        walk(o)


def hud_items():
    return [
        counter("Rounds", "ROUNDS", "rounds_text", (24, -24), (0, 1), (0, 1)),
        counter("Time", "TIME", "timer_text", (0, -24), (0.5, 1), (0.5, 1)),
        counter("Enemies", "ENEMIES", "enemies_text", (-128, -24), (1, 1), (1, 1)),
        counter("Score", "SCORE", "score_text", (-128, -104), (1, 1), (1, 1)),
        text_button("PauseButton", "II", [call("hud", "Game_Paused")], (-24, -24), (80, 70), anchor=(1, 1),
                    id="pause_button", extra=[]),
        text_button("SoundOffButton", "Sound off", [call("game_manager", "SoundOff")], (24, -110), (180, 50),
                    anchor=(0, 1), font=22, id="sound_off"),
        text_button("SoundOnButton", "Sound on", [call("game_manager", "SoundOn")], (24, -170), (180, 50),
                    anchor=(0, 1), font=22, id="sound_on"),
        # Child 1 is the on-indicator of the auto-fire aid. It sits with the sound toggles, clear of
        # the phone's fire button and the other on-screen controls at the bottom.
        text_button("AutoFireButton", "AUTO", [call("game_manager", "UseAutoFire")], (24, -240), (140, 80),
                    anchor=(0, 1), font=26, id="auto_fire",
                    children=[obj("Indicator", [rect((0, -6), (100, 8), (0.5, 1), (0.5, 1)), image(ACCENT, False)],
                                  active=False)]),
        # A short word to the player ("No spare rounds") under the health bar at the top, clear of
        # the on-screen controls; empty while there is none.
        obj("MessageLine", [rect((0, -160), (480, 40), (0.5, 1), (0.5, 1)), text("", 26, ACCENT)], id="message_text"),
        crosshair(),
        health_bar(),
        feedback(),
        orders_hud.order_hint(),
        orders_hud.subtitles(),
    ]


def crosshair():
    """A dot in the middle of the view; the auto-fire aid colours it by the faction aimed at."""
    return obj("Crosshair", [rect((0, 0), (10, 10)), image("#ffffff", False)], id="crosshair")


def health_bar():
    """Under the time, in the middle of the top edge, clear of the touch controls below."""
    return obj("Health", [rect((0, -104), (300, 26), (0.5, 1), (0.5, 1)), image(PANEL, raycast=False)], [
        obj("Fill", [stretch(4), {"type": "Image", "fields": {"color": HEALTH, "raycastTarget": False,
                                                               "fillAmount": 1.0}}], id="health_fill"),
        obj("Caption", [stretch(), text("HEALTH", 16, INK)]),
    ], id="health")


def marker(name, id, color, length, thickness, gap):
    """Four ticks on the diagonals around the crosshair."""
    ticks = []
    for sx, sy in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
        ticks.append(obj("Tick", [rect((sx * gap, sy * gap), (length, thickness)), image(color, False)],
                         rotation=[0, 0, 45 if sx * sy > 0 else -45]))
    return obj(name, [rect((0, 0), (4 * gap, 4 * gap))], ticks, id=id, active=False)


def feedback():
    """Hit and kill markers at the crosshair; the red edges of a hurt, which keep to the middle
    of each side so that the screen's corners stay clear."""
    def edge(name, id, anchor, anchor_max, size):
        return obj(name, [rect((0, 0), size, anchor, anchor, anchor_max),
                          image(HURT, False)], id=id)
    return obj("Feedback", [stretch()], [
        edge("EdgeTop", "edge_top", (0.25, 1), (0.75, 1), (0, 36)),
        edge("EdgeRight", "edge_right", (1, 0.25), (1, 0.75), (36, 0)),
        edge("EdgeBottom", "edge_bottom", (0.25, 0), (0.75, 0), (0, 36)),
        edge("EdgeLeft", "edge_left", (0, 0.25), (0, 0.75), (36, 0)),
        marker("HitMarker", "hit_marker", INK, 12, 3, 11),
        marker("KillMarker", "kill_marker", BUTTON_HOT, 18, 5, 14),
        detection_cue(),
    ], id="feedback")


# Markers of the detection cue: as many soldiers at once as a player can take in.
CUE_MARKERS = 6


def detection_cue():
    """A marker at the screen's edge toward each soldier who sees the player (DetectionCue)."""
    markers = [obj("Marker", [rect((0, 0), (34, 12)), image(HURT, False)], [
        obj("Point", [rect((0, 9), (12, 12)), image(HURT, False)], rotation=[0, 0, 45])],
        id=f"cue_{i}", active=False) for i in range(CUE_MARKERS)]
    return obj("DetectionCue", [stretch(), {"type": "DetectionCue", "fields": {
        "markers": [f"cue_{i}" for i in range(CUE_MARKERS)], "edgeHalfSize": [600, 360]}}], markers)


def fix_pivots(items):
    # The HUD boxes hang from the screen's edges by the corner they sit in.
    for item in items:
        r = item["components"][0]["fields"]
        r["pivot"] = list(r["anchorMin"])
    return items


def panel(name, id, title, buttons, extra_components=(), extra_children=(), height=520):
    box = obj("Box", [rect((0, 0), (640, height)), image(PANEL)],
              [obj("Title", [rect((0, -30), (600, 80), (0.5, 1), (0.5, 1)), text(title, 48, ACCENT)])]
              + list(buttons) + list(extra_children))
    return obj(name, [stretch(), image(DIMMER)] + list(extra_components), [box], id=id, active=False)


def panel_button(name, caption, arg, row, color=BUTTON, extra_calls=(), extra_components=(), top=120):
    calls = [call("hud", "PanelButtons", arg)] + list(extra_calls)
    return text_button(name, caption, calls, (0, top - row * 90), (420, 70), color=color,
                       extra=list(extra_components))


def rewarded(name, caption, arg, reward, row, top=120):
    """A panel button that shows a rewarded video and grants `reward` for a watched one."""
    return text_button(name, caption, [call("hud", "PanelButtons", arg), call(name.lower(), "Watch")],
                       (0, top - row * 90), (420, 70), color=BUTTON_GO, id=name.lower(),
                       extra=[{"type": "RewardedVideoButton", "fields": {"Reward": reward,
                                                                         "Notice": "video_notice"}}])


def hud():
    items = fix_pivots(hud_items())
    pause = panel("PausePanel", "pause_panel", "PAUSED", [
        panel_button("ResumeButton", "Resume", "Resume", 0, BUTTON_GO),
        panel_button("RestartButton", "Restart", "Restart", 1),
        panel_button("HomeButton", "Home", "Home", 2),
        # The HUD's sound buttons cannot be clicked while the pointer steers the view.
        text_button("SoundButton", "Sound on / off", [call("game_manager", "ToggleSound")], (0, 120 - 3 * 90),
                    (420, 70)),
        text_button("OptionsButton", "Options", [options_panels.show(options_panels.OPTIONS_ID)],
                    (0, 120 - 4 * 90), (420, 70)),
    ], extra_children=[controls_card()], height=640)
    # The won mission's figures, a caption and its value a line each, between the title and
    # the buttons.
    captions = "TIME\nKILLS\nHEAD SHOTS\nACCURACY\nPOINTS EARNED"
    figures = obj("Figures", [rect((0, 130), (440, 190))], [
        obj("Captions", [stretch(), text(captions, 30, DIM_INK, (0, 0.5))]),
        obj("Values", [stretch(), text("", 30, INK, (1, 0.5))], id="complete_figures"),
    ])
    complete = panel("CompletePanel", "complete_panel", "MISSION COMPLETE", [
        panel_button("NextButton", "Next", "Next", 0, BUTTON_GO, top=-40),
        panel_button("RestartButton", "Restart", "Restart", 1, top=-40),
        panel_button("HomeButton", "Home", "Home", 2, top=-40),
    ], extra_components=[{"type": "LevelCompleteAd"}], extra_children=[figures], height=640)
    fail = panel("FailPanel", "fail_panel", "MISSION FAILED", [
        rewarded("ContinueButton", "Continue (video)", "Health", "PlayerRewards", 0, top=80),
        rewarded("SkipButton", "Skip level (video)", "Skip", "PlayerSkipRewards", 1, top=80),
        panel_button("RestartButton", "Restart", "Restart", 2, top=80),
        panel_button("HomeButton", "Home", "Home", 3, BUTTON_HOT, top=80),
    ], extra_components=[{"type": "LevelFailAd"}, {"type": "AssistOffer", "fields": {
        "Box": "assist_box", "Question": "assist_question"}}],
        extra_children=[obj("Reason", [rect((0, -110), (600, 44), (0.5, 1), (0.5, 1)), text("", 32)],
                            id="fail_reason"),
                        obj("VideoNotice", [rect((0, 20), (600, 40), (0.5, 0), (0.5, 0)), text("", 22)],
                            id="video_notice"),
                        assist_box()], height=600)
    transition = obj("TransitionImage", [stretch(), image("#000000")], id="transition")
    return obj("HUDCanvas", [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 800], "matchWidthOrHeight": 0.5,
                                      "clickSound": CLICK, "clickVolume": 0.7}},
        {"type": "UIManager", "fields": {
            "HUD_item": [item["id"] for item in items],
            "Pause_Panel": "pause_panel",
            "Complete_Panel": "complete_panel",
            "Fail_Panel": "fail_panel",
            "Timer": "timer_text",
            "BulletsLeft": "rounds_text",
            "Panels_Animator": "hud",
            "FailReason": "fail_reason",
            "CompleteFigures": "complete_figures",
            "HealthFill": "health_fill",
            "HitMarker": "hit_marker",
            "KillMarker": "kill_marker",
            "DamageEdges": ["edge_top", "edge_right", "edge_bottom", "edge_left"],
            "FlashingCounters": ["rounds_text", "enemies_text", "score_text"],
        }},
        {"type": "GamePlayCanvas", "fields": {"TransitionImage": "transition"}},
        {"type": "OptionsApplier", "fields": {"scalePlayerHitPoints": True}},
        {"type": "Animator", "fields": {
            "states": [
                "Idle length=1 loop default",
                "Pause_Animation length=0.4",
                "Resume_Animation length=0.4",
                "GameWin_Animation length=1",
                "GameLose_Animation length=1",
            ],
            "transitions": [
                "Resume_Animation -> Idle exit=1",
            ]}},
    ], items + [help_prompts(), subtitles(), options_panels.frame_rate_counter(), pause, complete, fail,
                options_panels.options_panel("pause_button"), options_panels.controls_panel("pause_button"),
                transition], id="hud")


def controls_card():
    """Beside the pause panel's box: the main controls, in the terms of the device in use."""
    return obj("ControlsCard", [rect((482, 0), (310, 420)), image(PANEL)], [
        obj("Title", [rect((0, -14), (290, 40), (0.5, 1), (0.5, 1)), text("CONTROLS", 28, ACCENT)]),
        obj("Lines", [rect((0, -20), (294, 340)), text("", 18, INK, (0, 0.5)), {"type": "ControlsCard"}]),
    ])


def assist_box():
    """Over the fail panel's buttons from the third loss in a row: the offer of help."""
    return obj("AssistBox", [rect((0, -60), (600, 260)), image("#1c2833")], [
        obj("Question", [rect((0, 50), (560, 110)), text("", 28)], id="assist_question"),
        text_button("AssistYes", "Yes, help me", [call("fail_panel", "Accept", component="AssistOffer")],
                    (-140, -70), (250, 70), color=BUTTON_GO, font=26),
        text_button("AssistNo", "No, thanks", [call("fail_panel", "Decline", component="AssistOffer")],
                    (140, -70), (250, 70), font=26),
    ], id="assist_box", active=False)


def subtitles():
    """What a soldier within earshot says (his taunts and calls), above the prompts."""
    return obj("VoiceCaptions", [rect((0, 290), (1000, 44), (0.5, 0), (0.5, 0)), text("", 26, INK),
                                 {"type": "VoiceCaptions", "fields": {"Line": "subtitle_line"}}], id="subtitle_line")


def help_prompts():
    """Mission 1's prompts for the controls, low in the middle of the view."""
    return obj("HelpPrompts", [rect((0, 230), (900, 50), (0.5, 0), (0.5, 0)), text("", 30, ACCENT),
                               {"type": "HelpPrompts", "fields": {"Prompt": "help_prompt"}}], id="help_prompt")


def environment():
    """The sun and the air every level shares: a low afternoon light, a hazy sky and fog."""
    return obj("Environment", [
        {"type": "RenderSettings", "fields": {"fogMode": "Linear", "fogColor": "#b8c4cc", "fogStart": 40.0,
                                              "fogEnd": 160.0, "skyTop": "#4f7fb0", "skyHorizon": "#c8d4dc",
                                              "skyGround": "#6a6a5a"}},
    ], [obj("Sun", [{"type": "Light", "fields": {"color": "#fff2dc", "intensity": 1.0, "ambient": "#5a6068"}}],
            layer=0, rotation=[50, -30, 0])], layer=0)


def npc_manager():
    # The soldiers' roster: every mission's soldiers list themselves on it and search it for
    # their targets.
    return orders_hud.npc_manager()


def scene():
    """The game scene and the levels' content files."""
    level_roots, contents = levels()
    document = {"name": "Game", "objects": [game_manager(), npc_manager(), rig(), level_roots, environment(), hud()]}
    outside = scene_paths(document["objects"])
    for content in contents.values():
        point_outside_by_path(content, outside)
    return document, contents


def write(path, document):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(path))


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    os.makedirs(os.path.join(content, "templates"), exist_ok=True)
    write(os.path.join(content, "templates", PLAYER_TEMPLATE + ".json"), {"objects": [player()]})
    document, contents = scene()
    write(os.path.join(content, "scenes", "game.json"), document)
    os.makedirs(os.path.join(content, "templates", "levels"), exist_ok=True)
    for name, level in contents.items():
        write(os.path.join(content, "templates", name + ".json"), level)
    # The levels' navigation meshes are baked from these files by the game itself.
    print("levels written: bake their navigation meshes again with tools/navmesh/bake_navmesh.sh")


if __name__ == "__main__":
    main()
