"""The scripted pieces of the game scene's missions and the survival arena, for
make_game_scene.py: what a level root gets besides its start point and its props.

    scripted_pieces(level, children)   the mission's extra objects (its own HUD line among them);
                                       it may also bind events on the soldiers already in
                                       `children` (level 8's and 12's)
    survival_arena()                   the whole content of the survival root (level 51)

Every mission gets a canvas of its own under its root (drawn under the HUD and its panels) with
the mission's objective in one line. Then, by mission:

     3  a chain of three checkpoints ahead; the goal medkit at the last one completes it
     4  a turret turning ahead (and in 14, 24, 34 and 44)
     5  a bomb zone: standing in it plants the bomb (a bar fills), and the cut-scene that
        follows (the camera pulls back, the blast) completes the mission; Use or Fire skips it
     6, 7, 10  buildings that EnvironmentSettings hides on these levels
     8  sentries who must not see the player: the first to spot him shows the general and his
        hint, and the mission is lost
     9  a zone that reveals the USE button and a sniper hint
    12  a courier who runs for the exit once he notices the player; if he reaches it the
        mission is lost
    15  TarnTweaks hands out the whole rack
    and fans here and there in the scenery.

Objects are written in the scene-file format of engine/scene_io; ids carry the level number, so
that they are unique in the scene.
"""

import math

from scene_parts import START, ahead, call, look_angle, rect, stretch, text
from scene_parts import scene_object as obj

SURVIVAL_LEVEL = 51
UI_LAYER = 5
INK = "#f2f4f7"
ACCENT = "#f0a020"
PANEL = "#141c24e6"

def mesh(shape, color):
    return {"type": "MeshRenderer", "fields": {"shape": shape, "color": color}}


def part(name, shape, color, position, scale, rotation=None, id=None, active=True, extra=()):
    return obj(name, [mesh(shape, color)] + list(extra), position=position, scale=scale, rotation=rotation, id=id,
               active=active)


def box_collider(size, trigger=False, center=None):
    fields = {"size": list(size)}
    if trigger:
        fields["isTrigger"] = True
    if center is not None:
        fields["center"] = list(center)
    return {"type": "BoxCollider", "fields": fields}


def image(color, raycast=False):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def ui(name, components=(), children=(), id=None, active=True):
    return obj(name, components, children, id=id, active=active, layer=UI_LAYER)


# --- The mission's own HUD --------------------------------------------------------------------

def objective(level):
    return {3: "Reach the checkpoints", 5: "Plant the bomb", 8: "Do not be spotted",
            12: "Stop the courier"}.get(level)


def objective_line(level, enemies=None):
    """The mission's objective in the one line its HUD shows (and the mission select repeats):
    its scripted goal, else the count of enemies to eliminate."""
    line = objective(level)
    if line:
        return line
    return f"Eliminate {enemies} enemies" if enemies is not None else "Eliminate the enemies"


def mission_canvas(level, objective_text, children=()):
    """A canvas under the level root, drawn under the HUD's (whose panels therefore cover it),
    with the objective in one line under the health bar."""
    line = ui("Objective", [rect((0, -200), (720, 36), (0.5, 1), (0.5, 1)), text(objective_text, 24, INK)],
              id=f"level_{level}_objective")
    return ui("MissionCanvas", [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 800], "matchWidthOrHeight": 0.5,
                                      "sortOrder": -1}},
    ], [line] + list(children), id=f"level_{level}_canvas")


# --- Scenery in motion ------------------------------------------------------------------------

def ceiling_fan(name, position, speed):
    """A fan turning about its own up axis under a small canopy on a pole."""
    blades = obj("Blades", [{"type": "Rotation", "fields": {"speed": speed}}], [
        part("BladeA", "Box", "#d8d2c4", [0, 0, 0], [1.6, 0.03, 0.2]),
        part("BladeB", "Box", "#d8d2c4", [0, 0, 0], [0.2, 0.03, 1.6]),
    ], position=[0, 2.6, 0])
    return obj(name, children=[
        part("Pole", "Cylinder", "#3a3a3a", [0, 1.3, 0], [0.08, 1.3, 0.08]),
        part("Hub", "Cylinder", "#3a3a3a", [0, 2.62, 0], [0.25, 0.05, 0.25]),
        blades,
    ], position=position)


def standing_fan(name, position, speed, yaw=0):
    """A standing fan whose blades turn about their own right axis (they face along x)."""
    head = obj("Head", [{"type": "StandingFanRotation", "fields": {"Speed": speed}}], [
        part("BladeA", "Box", "#9fb6c8", [0, 0, 0], [0.02, 0.7, 0.12]),
        part("BladeB", "Box", "#9fb6c8", [0, 0, 0], [0.02, 0.12, 0.7]),
    ], position=[0, 1.3, 0])
    return obj(name, children=[
        part("Base", "Cylinder", "#2b2d30", [0, 0.03, 0], [0.5, 0.03, 0.5]),
        part("Stand", "Cylinder", "#2b2d30", [0, 0.65, 0], [0.05, 0.62, 0.05]),
        part("Motor", "Sphere", "#2b2d30", [-0.12, 1.3, 0], [0.2, 0.2, 0.2]),
        head,
    ], position=position, rotation=[0, yaw, 0])


def turret(name, position, id=None):
    """A turret on a plinth, its gun turning round: the spinning head's forward axis points up."""
    head = obj("Head", [{"type": "TurretRotate"}], [
        part("Housing", "Box", "#4b5320", [0, 0, 0], [1.2, 1.2, 0.8]),
        part("Gun", "Cylinder", "#1e1e1e", [0, 1.1, 0], [0.16, 0.8, 0.16]),
    ], position=[0, 1.8, 0], rotation=[-90, 0, 0], id=id)
    return obj(name, [box_collider([1.6, 1.4, 1.6], center=[0, 0.7, 0])], [
        part("Plinth", "Cylinder", "#5d5d55", [0, 0.7, 0], [1.6, 0.7, 1.6]),
        head,
    ], position=position)


# --- Mission 3: the checkpoint chain -----------------------------------------------------------

def checkpoint_chain(level):
    points = [ahead(level, 14, -6), ahead(level, 26, 8), ahead(level, 40, 0)]
    marker = obj("CheckpointMarker", [
        box_collider([2.5, 3, 2.5], trigger=True, center=[0, 1.5, 0]),
        {"type": "Checkpoint"},
    ], [part("Beacon", "Cylinder", "#f0d02080", [0, 1.5, 0], [2.2, 1.5, 2.2]),
        part("Flag", "Box", "#f0a020", [0, 3.4, 0], [0.08, 0.8, 0.6])],
        id=f"level_{level}_checkpoint", position=points[0])
    point_objects = [obj(f"Point{i + 1}", id=f"level_{level}_point_{i + 1}", position=p) for i, p in enumerate(points)]
    manager = obj("Checkpoints", [{"type": "CheckPointManager", "fields": {
        "Points": [f"level_{level}_point_{i + 1}" for i in range(len(points))],
        "CheckpointOBJ": f"level_{level}_checkpoint"}}], point_objects)
    # The goal's pickup volume is as wide as the marker's, so that the last touch takes it too.
    goal = obj("GoalMedkit", [box_collider([2.5, 2, 2.5], trigger=True, center=[0, 0.5, 0]), {"type": "MedkitPickup"}],
               [part("Case", "Box", "#e03030", [0, 0, 0], [1, 1, 1]),
                part("Cross", "Box", "#ffffff", [0, 0, 0], [1.05, 0.3, 0.3])],
               position=[points[-1][0], 0.5, points[-1][2]])
    return [manager, marker, goal]


# --- Mission 5: the bomb zone and its cut-scene ------------------------------------------------

def bomb_zone(level):
    # To the right of the bottles' shelf, clear of it and of the crates.
    at = ahead(level, 16, 6)
    cam_start = ahead(level, 13, 6, 1.6)
    back = ahead(level, 4, 12, 6)
    bomb_at = [at[0], 0.3, at[2]]
    pre = f"level_{level}"
    bar = ui("PlantBar", [rect((0, -250), (360, 22), (0.5, 1), (0.5, 1)), image(PANEL),
                          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1000, "interactable": False,
                                                        "fillImage": f"{pre}_plant_fill"}}], [
        ui("Fill", [stretch(3), {"type": "Image", "fields": {"color": ACCENT, "raycastTarget": False,
                                                             "fillAmount": 0.0}}], id=f"{pre}_plant_fill"),
        ui("Caption", [stretch(), text("PLANTING", 16, INK)]),
    ], id=f"{pre}_plant_bar", active=False)
    overlay = ui("ZoneOverlay", [stretch(), image("#f0a02018")], id=f"{pre}_zone_overlay", active=False)
    hud = mission_canvas(level, objective(level), [overlay, bar])

    bomb = obj("Bomb", children=[
        part("Case", "Box", "#2b2d30", [0, 0.15, 0], [0.5, 0.3, 0.35]),
        part("Timer", "Box", "#c0392b", [0, 0.31, 0], [0.2, 0.03, 0.12]),
    ], id=f"{pre}_bomb", active=False)
    zone = obj("BombZone", [
        box_collider([3, 3, 3], trigger=True, center=[0, 1.5, 0]),
        {"type": "PlantExplosives", "fields": {"WaitBar": f"{pre}_plant_bar", "Explosives": f"{pre}_bomb",
                                               "TimelineObj": f"{pre}_cutscene",
                                               "TransitionImage": f"{pre}_zone_overlay"}},
    ], [part("Pad", "Box", "#c0392b80", [0, 0.02, 0], [3, 0.04, 3]), bomb], position=at)

    # The cut-scene: its camera takes over the view by its depth, pulls back and up from the bomb,
    # the blast goes up, and the ending object's TimelineScripts completes the mission.
    cut_camera = obj("CutCamera", [{"type": "Camera", "fields": {"nearClip": 0.05, "depth": 1}},
                                   {"type": "AudioListener"}],
                     id=f"{pre}_cut_camera", tag="MainCamera", position=cam_start,
                     rotation=look_at(cam_start, bomb_at))
    cam_end = obj("CameraEnd", id=f"{pre}_cut_camera_end", position=back, rotation=look_at(back, bomb_at))
    blast = part("Blast", "Sphere", "#ff8020c0", [at[0], 1.5, at[2]], [4, 4, 4], id=f"{pre}_blast", active=False)
    ending = obj("Ending", [{"type": "TimelineScripts"}], id=f"{pre}_ending", active=False)
    cut_scene = obj("BombCutScene", [
        {"type": "CutScene", "fields": {
            "keyTimes": [0, 2.0, 3.2],
            "keyActions": ["Move", "Activate", "Activate"],
            "keyTargets": [f"{pre}_cut_camera", f"{pre}_blast", f"{pre}_ending"],
            "keyPlacements": [f"{pre}_cut_camera_end", None, None],
            "keyDurations": [2.5, 0, 0]}},
        {"type": "CrosshairHider", "fields": {"Crosshair": "crosshair", "AListener": "/Player/LookPivot/Main Camera"}},
    ], [cut_camera, cam_end, blast, ending], id=f"{pre}_cutscene", active=False)
    return [hud, zone, cut_scene]


def look_at(position, target):
    """Euler angles (degrees) that turn +z at `position` toward `target`."""
    dx, dy, dz = (t - p for p, t in zip(position, target))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


# --- Levels 6, 7 and 10: buildings EnvironmentSettings hides -----------------------------------

def hidden_buildings(level):
    """A row of tall buildings across the far view; on these levels they are switched off, so
    that the long sight lines stay open."""
    pre = f"level_{level}"
    ids = []
    buildings = []
    for i, side in enumerate((-24, 0, 24)):
        bid = f"{pre}_building_{i + 1}"
        ids.append(bid)
        buildings.append(obj(f"Building{i + 1}", [mesh("Box", "#7d756a"), box_collider([1, 1, 1])],
                             id=bid, position=ahead(level, 70, side, 9), scale=[14, 18, 10]))
    fields = {"BuildingLevel6": [], "BuildingLevel7": [], "BuildingLevel10": []}
    fields[f"BuildingLevel{level}"] = ids
    return buildings + [obj("EnvironmentSettings", [{"type": "EnvironmentSettings", "fields": fields}])]


# --- Level 8: the general and his sentries ------------------------------------------------------

SPOTTED = [call("hud", "Spotted")]


def bind_spotting(children, calls):
    """Binds the spotting event of every enemy soldier in `children` (template instances of
    soldier_enemy) to `calls`."""
    for child in children:
        if str(child.get("template", "")).startswith("soldier_enemy"):
            child.setdefault("overrides", []).append({"type": "AI", "fields": {"onSpotPlayer": calls}})
        bind_spotting(child.get("children", []), calls)


def soldier(name, id, position, yaw, tag=None, overrides=()):
    s = {"template": "soldier_enemy", "name": name, "id": id, "position": list(position), "rotation": [0, yaw, 0]}
    if tag:
        s["tag"] = tag
    if overrides:
        s["overrides"] = list(overrides)
    return s


def level8(level):
    pre = f"level_{level}"
    tip = ui("GeneralTip", [rect((0, 120), (760, 64)), image(PANEL)], [
        ui("Text", [stretch(), text("You were spotted: the general got away", 28, ACCENT)])],
        id=f"{pre}_tip", active=False)
    hud = mission_canvas(level, objective(level), [tip])
    general = obj("General", children=[
        part("Body", "Capsule", "#2f3b2a", [0, 0.9, 0], [0.5, 0.45, 0.35]),
        part("Cap", "Cylinder", "#8a1c1c", [0, 1.85, 0], [0.34, 0.06, 0.34]),
    ], id=f"{pre}_general", position=ahead(level, 22, -3))
    script = obj("Level8", [{"type": "Level8", "fields": {"General": f"{pre}_general", "TipLevel8": f"{pre}_tip"}}])
    # Sentries off to the side, looking away from the start: the bottles ahead can be shot from
    # where the player stands; walking into their view loses the mission.
    a = look_angle(level)
    sentries = [soldier("Sentry1", f"{pre}_sentry_1", ahead(level, 30, 28), a + 90),
                soldier("Sentry2", f"{pre}_sentry_2", ahead(level, 8, 36), a + 150)]
    return [hud, general, script] + sentries


# --- Level 9: the use-button zone ----------------------------------------------------------------

def use_zone(level, line):
    pre = f"level_{level}"
    hint = ui("SniperHint", [rect((0, 120), (760, 64)), image(PANEL)], [
        ui("Text", [stretch(), text("Sniper on the rooftops: keep to cover", 28, ACCENT)])],
        id=f"{pre}_sniper_hint", active=False)
    hud = mission_canvas(level, line, [hint])
    zone = obj("SniperZone", [box_collider([4, 3, 4], trigger=True, center=[0, 1.5, 0]),
                              {"type": "UseBtnScript", "fields": {"SniperPanel": f"{pre}_sniper_hint"}}],
               [part("Mat", "Box", "#3d6b8c80", [0, 0.02, 0], [4, 0.04, 4])], position=ahead(level, 10, 5))
    return [hud, zone]


# --- Level 12: the courier ---------------------------------------------------------------------

def courier(level):
    pre = f"level_{level}"
    exit_at = ahead(level, 62, 26)
    courier_at = ahead(level, 28, 14)
    a = look_angle(level)
    orders = obj("CourierOrders", [{"type": "CourierEscape", "fields": {
        "Courier": f"{pre}_courier", "Exit": f"{pre}_exit", "runSpeed": 4.5}}], id=f"{pre}_courier_orders")
    runner = soldier("Courier", f"{pre}_courier", courier_at, a + 180, tag="Courier",
                     overrides=[{"type": "AI", "fields": {"onSpotPlayer": [call(f"{pre}_courier_orders", "RunForExit")]}}])
    exit_gate = obj("Exit", [box_collider([4, 3, 4], trigger=True, center=[0, 1.5, 0]),
                             {"type": "TriggerLevelFail", "fields": {"ColliderTag": "Courier"}}], [
        part("PostLeft", "Box", "#5a4630", [-2, 1.5, 0], [0.3, 3, 0.3]),
        part("PostRight", "Box", "#5a4630", [2, 1.5, 0], [0.3, 3, 0.3]),
        part("Lintel", "Box", "#5a4630", [0, 3.1, 0], [4.3, 0.3, 0.3]),
    ], id=f"{pre}_exit", position=exit_at, rotation=[0, a, 0])
    return [mission_canvas(level, objective(level)), orders, runner, exit_gate]


# --- The missions -------------------------------------------------------------------------------

def scripted_pieces(level, children, enemies=None):
    """The scripted objects of mission `level` (1 to 50), to go beside `children`, the objects
    its root already holds; enemy soldiers among them may have events bound here. `enemies` is
    the mission's enemy count, for its objective line."""
    line = objective_line(level, enemies)
    if level == 3:
        pieces = [mission_canvas(level, line)] + checkpoint_chain(level)
    elif level == 5:
        pieces = bomb_zone(level)
    elif level == 8:
        pieces = level8(level)
        bind_spotting(children + pieces, SPOTTED)
    elif level == 9:
        pieces = use_zone(level, line)
    elif level == 12:
        pieces = courier(level)
    else:
        pieces = [mission_canvas(level, line)]
    if level % 10 == 4:
        pieces.append(turret("Turret", ahead(level, 18, -7)))
    if level in (6, 7, 10):
        pieces += hidden_buildings(level)
    if level == 15:
        pieces.append(obj("TarnTweaks", [{"type": "TarnTweaks"}]))
    if level % 5 == 2:
        pieces.append(ceiling_fan("CeilingFan", ahead(level, 9, -8), 180))
    if level % 5 == 3:
        pieces.append(standing_fan("StandingFan", ahead(level, 7, 6), 360, look_angle(level) + 90))
    return pieces


# --- Survival ----------------------------------------------------------------------------------

SPAWN_POINT = [0, 4.5, -14]   # 16 units ahead of the start point (which faces +z), 4.5 up
BOTTLE = (0.3, 0.8, 0.3)      # its size; the cylinder mesh is twice as tall as its scale


def bottle_template(name, id, color):
    """A bottle kept switched off in the arena; the spawner's copies come alive thrown up from
    the spawn point, and a landing costs a chance."""
    return obj(name, [
        mesh("Cylinder", color),
        box_collider([1, 2, 1]),
        {"type": "BreakableProp", "fields": {"hitPoints": 20, "factionNum": 2, "breakSound": "sounds/glass_break.ogg"}},
        {"type": "SurvivalBottle", "fields": {"throwVelocity": [0, 4, 0], "spread": 2.5, "gravity": 3.5,
                                              "landHeight": BOTTLE[1] / 2,
                                              "onLanded": [call("survival_game", "ChanceLoss")],
                                              "onBroken": [call("survival_game", "RefillChances")]}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1.0}},
        {"type": "ParticleBurst", "fields": {"lifetime": 0.8, "color": color}},
    ], [obj("Shards", [mesh("Box", color)], active=False, position=[0, -0.3, 0])],
        id=id, active=False, scale=[BOTTLE[0], BOTTLE[1] / 2, BOTTLE[2]])


def survival_arena():
    """The survival root's content: the floor, a backdrop behind the spawn point, the spawner
    with its bottle templates, the chances on a canvas of the arena's own, and fans."""
    ground = obj("Ground", [mesh("Box", "#4a5a3a"), box_collider([1, 1, 1])], position=[0, -0.5, 0],
                 scale=[200, 1, 200])
    backdrop = obj("Backdrop", [mesh("Box", "#59636b"), box_collider([1, 1, 1])], position=[0, 8, 16],
                   scale=[60, 16, 1])
    crate_stack = [obj(f"Crate{i + 1}", [mesh("Box", "#8a6a3c"), box_collider([1, 1, 1])],
                       position=[x, 0.6, -10], scale=[1.2, 1.2, 1.2]) for i, x in enumerate((-9, -7.6, 8.4))]
    spawner = obj("BottleSpawner", [{"type": "SurvivalGame", "fields": {
        "Bottles": ["survival_bottle_green", "survival_bottle_brown"], "ChancesText": "survival_chances_text"}}],
        [part("Chute", "Cylinder", "#3a3a3a", [0, 0.6, 0], [0.6, 0.3, 0.6])],
        id="survival_game", position=SPAWN_POINT)
    chances = ui("Chances", [rect((-128, -184), (180, 70), (1, 1), (1, 1)), image(PANEL)], [
        ui("Caption", [rect((0, -4), (180, 24), (0.5, 1), (0.5, 1)), text("CHANCES", 18, ACCENT)]),
        ui("Value", [rect((0, 4), (180, 44), (0.5, 0), (0.5, 0)), text("10", 34)], id="survival_chances_text"),
    ])
    hud = ui("SurvivalCanvas", [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 800], "matchWidthOrHeight": 0.5, "sortOrder": -1}},
    ], [chances, ui("Objective", [rect((0, -200), (720, 36), (0.5, 1), (0.5, 1)),
                                  text("Shoot the bottles before they land", 24, INK)])])
    return [ground, backdrop] + crate_stack + [
        spawner,
        bottle_template("BottleTemplate", "survival_bottle_green", "#2e8b57"),
        bottle_template("BrownBottleTemplate", "survival_bottle_brown", "#7a4a1c"),
        ceiling_fan("CeilingFan", [-12, 0, -4], 150),
        standing_fan("StandingFan", [11, 0, -20], 300, -90),
        hud,
    ]
