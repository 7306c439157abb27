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
     6, 7, 10  buildings of the layout that EnvironmentSettings hides on these levels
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

from scene_parts import ahead, call, look_angle, rect, stretch, text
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

def checkpoint_chain(level, spots):
    points = [at(p) for p in spots["checkpoints"]]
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

def bomb_zone(level, spots):
    zone_at = at(spots["bomb_zone"])
    cam_start = at(spots["cut_camera"], 1.6)
    back = at(spots["cut_camera_end"], 6)
    bomb_at = [zone_at[0], 0.3, zone_at[2]]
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
    ], [part("Pad", "Box", "#c0392b80", [0, 0.02, 0], [3, 0.04, 3]), bomb], position=zone_at)

    # The cut-scene: its camera takes over the view by its depth, pulls back and up from the bomb,
    # the blast goes up, and the ending object's TimelineScripts completes the mission.
    cut_camera = obj("CutCamera", [{"type": "Camera", "fields": {"nearClip": 0.05, "depth": 1}},
                                   {"type": "AudioListener"}],
                     id=f"{pre}_cut_camera", tag="MainCamera", position=cam_start,
                     rotation=look_at(cam_start, bomb_at))
    cam_end = obj("CameraEnd", id=f"{pre}_cut_camera_end", position=back, rotation=look_at(back, bomb_at))
    blast = part("Blast", "Sphere", "#ff8020c0", [zone_at[0], 1.5, zone_at[2]], [4, 4, 4], id=f"{pre}_blast", active=False)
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

def hidden_buildings(level, ids):
    """The switch that hides buildings of the layout, `ids`, on these levels, so that the long
    sight lines stay open."""
    fields = {"BuildingLevel6": [], "BuildingLevel7": [], "BuildingLevel10": []}
    fields[f"BuildingLevel{level}"] = list(ids)
    return [obj("EnvironmentSettings", [{"type": "EnvironmentSettings", "fields": fields}])]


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


def level8(level, spots):
    pre = f"level_{level}"
    tip = ui("GeneralTip", [rect((0, 120), (760, 64)), image(PANEL)], [
        ui("Text", [stretch(), text("You were spotted: the general got away", 28, ACCENT)])],
        id=f"{pre}_tip", active=False)
    hud = mission_canvas(level, objective(level), [tip])
    general = obj("General", children=[
        part("Body", "Capsule", "#2f3b2a", [0, 0.9, 0], [0.5, 0.45, 0.35]),
        part("Cap", "Cylinder", "#8a1c1c", [0, 1.85, 0], [0.34, 0.06, 0.34]),
    ], id=f"{pre}_general", position=at(spots["general"]))
    script = obj("Level8", [{"type": "Level8", "fields": {"General": f"{pre}_general", "TipLevel8": f"{pre}_tip"}}])
    # Sentries off to the side, looking away from the start: the bottles ahead can be shot from
    # where the player stands; walking into their view loses the mission.
    a = look_angle(level)
    sentries = [soldier(f"Sentry{i + 1}", f"{pre}_sentry_{i + 1}", at(p), a + turn)
                for i, (p, turn) in enumerate(zip(spots["sentries"], (90, 150)))]
    return [hud, general, script] + sentries


# --- Level 9: the use-button zone ----------------------------------------------------------------

def use_zone(level, line, spots):
    pre = f"level_{level}"
    hint = ui("SniperHint", [rect((0, 120), (760, 64)), image(PANEL)], [
        ui("Text", [stretch(), text("Sniper on the rooftops: keep to cover", 28, ACCENT)])],
        id=f"{pre}_sniper_hint", active=False)
    hud = mission_canvas(level, line, [hint])
    zone = obj("SniperZone", [box_collider([4, 3, 4], trigger=True, center=[0, 1.5, 0]),
                              {"type": "UseBtnScript", "fields": {"SniperPanel": f"{pre}_sniper_hint"}}],
               [part("Mat", "Box", "#3d6b8c80", [0, 0.02, 0], [4, 0.04, 4])], position=at(spots["use_zone"]))
    return [hud, zone]


# --- Level 12: the courier ---------------------------------------------------------------------

def courier(level, spots):
    pre = f"level_{level}"
    exit_at = at(spots["exit"])
    courier_at = at(spots["courier"])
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

def places(level):
    """Where mission `level`'s scripted pieces stand, as ground points [x, z] of the level root
    by name: the level description keeps them, and its layout is laid out round them."""
    def g(forward, side=0.0):
        p = ahead(level, forward, side)
        return [p[0], p[2]]
    spots = {}
    if level == 3:
        spots["checkpoints"] = [g(14, -6), g(26, 8), g(40, 0)]
    if level == 5:
        # The camera pulls back from beside the zone to above the start's right.
        spots.update(bomb_zone=g(16, 6), cut_camera=g(13, 6), cut_camera_end=g(4, 12))
    if level == 8:
        # Sentries off to the side, looking away from the start: the soldiers ahead can be shot
        # from where the player stands; walking into their view loses the mission.
        spots.update(general=g(22, -3), sentries=[g(30, 28), g(8, 36)])
    if level == 9:
        spots["use_zone"] = g(10, 5)
    if level == 12:
        spots.update(courier=g(28, 14), exit=g(62, 26))
    if level % 10 == 4:
        spots["turret"] = g(18, -7)
    if level % 5 == 2:
        spots["ceiling_fan"] = g(9, -8)
    if level % 5 == 3:
        spots["standing_fan"] = g(7, 6)
    return spots


def at(ground_point, height=0.0):
    return [ground_point[0], height, ground_point[1]]


def scripted_enemies(level):
    """The enemy soldiers a mission's scripted pieces bring: level 8's sentries, the courier."""
    return {8: 2, 12: 1}.get(level, 0)


def scripted_pieces(level, children, enemies=None, spots=None, hidden=()):
    """The scripted objects of mission `level` (1 to 50), to go beside `children`, the objects
    its root already holds; enemy soldiers among them may have events bound here. `enemies` is
    the mission's enemy count, for its objective line; `spots` where the pieces stand (see
    `places`); `hidden` the ids of the layout's buildings levels 6, 7 and 10 switch off."""
    spots = places(level) if spots is None else spots
    line = objective_line(level, enemies)
    if level == 3:
        pieces = [mission_canvas(level, line)] + checkpoint_chain(level, spots)
    elif level == 5:
        pieces = bomb_zone(level, spots)
    elif level == 8:
        pieces = level8(level, spots)
        bind_spotting(children + pieces, SPOTTED)
    elif level == 9:
        pieces = use_zone(level, line, spots)
    elif level == 12:
        pieces = courier(level, spots)
    else:
        pieces = [mission_canvas(level, line)]
    if "turret" in spots:
        pieces.append(turret("Turret", at(spots["turret"])))
    if level in (6, 7, 10):
        pieces += hidden_buildings(level, hidden)
    if level == 15:
        pieces.append(obj("TarnTweaks", [{"type": "TarnTweaks"}]))
    if "ceiling_fan" in spots:
        pieces.append(ceiling_fan("CeilingFan", at(spots["ceiling_fan"]), 180))
    if "standing_fan" in spots:
        pieces.append(standing_fan("StandingFan", at(spots["standing_fan"]), 360, look_angle(level) + 90))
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


def survival_arena(layout):
    """The survival root's content: `layout` (the arena's ground and pieces, from its level
    description), the spawner with its bottle templates, the chances on a canvas of the arena's
    own, and fans."""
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
    return list(layout) + [
        spawner,
        bottle_template("BottleTemplate", "survival_bottle_green", "#2e8b57"),
        bottle_template("BrownBottleTemplate", "survival_bottle_brown", "#7a4a1c"),
        ceiling_fan("CeilingFan", [-12, 0, -4], 150),
        standing_fan("StandingFan", [11, 0, -20], 300, -90),
        hud,
    ]
