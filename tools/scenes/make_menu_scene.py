#!/usr/bin/env python3
"""Makes the menu scene, content/scenes/menu.json, and the two level-button pictures it uses
(content/ui/menu/level_button.png and level_button_next.png).

    python3 tools/scenes/make_menu_scene.py [CONTENT_FOLDER]

The layout is made for a 1280 x 800 screen (canvas units; +y up, anchors as fractions of the
parent's rect). Panels, in drawing order (later ones lie on top):

    MainMenu                title, Play, Quit, the point balance, the sound buttons, reset
    ModeSelection           Career (to level selection), Survival, Back
    LevelSelection          50 level buttons in a 10 x 5 grid, Back
    WeaponSelection         the career shop: 7 weapons, 4 of them priced, GO
    WeaponSelectionSurvival the survival shop: 6 weapons, 4 of them priced, GO
    QuitPanel, ResetPanel   confirmations over the main menu
    OptionsPanel, ControlsPanel  the options and controls screens (tools/scenes/options_panels.py)
    LoadingPanel            the loading screen and its bar

The weapon buttons pass the weapon's index in the player's inventory to WeaponSelect:
0 Pistol, 1 Shotgun, 2 Uzi (free), 3 AK47, 4 M16, 5 Sniper, 6 MiniGun (priced). The survival
shop has no Uzi, so its slots pass 0, 1, 3, 4, 5, 6.

Each shop's carousel shows, above the weapon's card, a view of the display stand (WeaponStand,
at the scene's root, far below the menu on a layer of its own): the stand's camera draws into
the picture "WeaponStand" that both shops' views show, and only while one of them shows. The
stand holds the seven weapons' models (tools/scenes/weapon_models.py); the shop's
WeaponShowcase shows the one in the carousel's slot, RotateObjects turns it, and a drag over
the view turns it by hand.

Writes the same files from the same script; run it again after changing it and commit both.
"""

import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_parts import call, rect, scene_object, stretch, text  # noqa: E402
import options_panels  # noqa: E402
import weapon_models  # noqa: E402

LEVELS = 50
SURVIVAL_LEVEL = 51
UI_LAYER = 5

# Priced weapons, in the shops' order, with their prices in points. A mission pays 20 a kill,
# 40 more for a head shot and a 250 bonus the first time it is won, so the AK47 comes after the
# first few missions and the minigun late in the career.
PRICED = [("AK47", 1500), ("M16", 3000), ("Sniper", 5000), ("MiniGun", 8000)]
CAREER_WEAPONS = [(0, "Pistol"), (1, "Shotgun"), (2, "Uzi"), (3, "AK47"), (4, "M16"), (5, "Sniper"), (6, "MiniGun")]
SURVIVAL_WEAPONS = [(0, "Pistol"), (1, "Shotgun"), (3, "AK47"), (4, "M16"), (5, "Sniper"), (6, "MiniGun")]

# The display stand's layer, which no camera but the stand's own draws.
STAND_LAYER = 30
STAND_PICTURE = "WeaponStand"
STAND_AT = (0, -500, 0)

LEVEL_SPRITE = "ui/menu/level_button.png"
NEXT_LEVEL_SPRITE = "ui/menu/level_button_next.png"

# Colours.
INK = "#f2f4f7"
DIM_INK = "#9aa7b4"
ACCENT = "#f0a020"
PANEL = "#141c24e6"
BUTTON = "#2c3e50"
BUTTON_HOT = "#c0392b"
DIMMER = "#000000b8"


# --- Scene building helpers ----------------------------------------------------------------


def image(color="#ffffff", sprite="", raycast=True):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    return {"type": "Image", "fields": fields}


def button(calls, interactable=True):
    return {"type": "Button", "fields": {"interactable": interactable, "onClick": calls}}


def switch():
    """Lets buttons show and hide the object (ActiveSwitch.SetActive)."""
    return {"type": "ActiveSwitch"}


def obj(name, components=(), children=(), id=None, active=True):
    """A UI object of the scene."""
    return scene_object(name, components, children, id, active, layer=UI_LAYER)


def label(value, size=28, color=INK, name="Label", active=True, align=(0.5, 0.5), inset=0):
    return obj(name, [stretch(inset), text(value, size, color, align)], active=active)


def text_button(name, caption, calls, pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), font=32, color=BUTTON,
                id=None, active=True, switchable=False):
    components = [rect(pos, size, anchor, pivot), image(color), button(calls)]
    if switchable:
        components.append(switch())
    return obj(name, components, [label(caption, font)], id=id, active=active)


def show(target, shown=True):
    return call(target, "SetActive", shown, "ActiveSwitch")


def title(value, y=-56, size=56):
    return obj("Title", [rect((0, y), (900, 80), (0.5, 1), (0.5, 0.5)), text(value, size)])


def back_button(name, calls):
    return text_button(name, "BACK", calls, (40, -40), (170, 72), (0, 1), (0, 1), font=30)


def panel(name, id, children, active=False, color=PANEL, raycast=True):
    # A panel fills the screen (no RectTransform) and blocks the panels beneath it.
    return obj(name, [image(color, raycast=raycast), switch()], children, id=id, active=active)


# --- Panels --------------------------------------------------------------------------------

def main_menu():
    balance = obj("Balance", [rect((-40, -36), (340, 72), (1, 1), (1, 1)), image("#0b1118cc")], [
        label("POINTS", 26, DIM_INK, "PointsLabel", align=(0, 0.5), inset=18),
        obj("HighScore", [stretch(18), text("0", 40, ACCENT, (1, 0.5))], id="balance_text"),
    ])
    return panel("MainMenu", "main_menu", [
        obj("Title", [rect((0, -120), (1000, 150), (0.5, 1), (0.5, 0.5)), text("TALON", 120, ACCENT)]),
        obj("Tagline", [rect((0, -220), (1000, 50), (0.5, 1), (0.5, 0.5)), text("MISSION SHOOTER", 32, DIM_INK)]),
        text_button("Play", "PLAY", [call("canvas", "MainMenuButtons", "Play")], (0, -10), (400, 104),
                    font=52, color=BUTTON_HOT, id="play"),
        text_button("Quit", "QUIT", [call("canvas", "MainMenuButtons", "Quit")], (0, -140), (400, 90), font=40,
                    id="quit"),
        text_button("Options", "OPTIONS", [show(options_panels.OPTIONS_ID)], (0, -238), (400, 76), font=34,
                    id="options"),
        balance,
        # Two sound buttons side by side: Mute silences everything, Unmute brings the sound back
        # (also after a result panel of the game scene silenced it).
        text_button("Mute", "MUTE", [call("canvas", "SoundOn")], (40, 40), (150, 72), (0, 0), (0, 0), font=26,
                    id="mute"),
        text_button("Unmute", "UNMUTE", [call("canvas", "SoundOff")], (206, 40), (150, 72), (0, 0), (0, 0),
                    font=26, id="unmute"),
        text_button("ResetProgress", "RESET PROGRESS", [show("reset_panel")], (-40, 40), (300, 72), (1, 0), (1, 0),
                    font=26, id="reset"),
    ], active=True, color="#0f161dff")


def mode_selection():
    return panel("ModeSelection", "mode_selection", [
        title("SELECT MODE"),
        back_button("ModeBack", [show("main_menu"), show("mode_selection", False)]),
        text_button("Career", "CAREER\n50 missions", [show("level_selection"), show("mode_selection", False)],
                    (-230, -20), (400, 280), font=44, id="career"),
        # The survival level number is stored here, before the survival shop opens; "Survival" of
        # MainMenuButtons then swaps the panels.
        text_button("Survival", "SURVIVAL\nten chances", [call("canvas", "LevelsButtons", SURVIVAL_LEVEL),
                                                          call("canvas", "MainMenuButtons", "Survival")],
                    (230, -20), (400, 280), font=44, color=BUTTON_HOT, id="survival"),
    ])


def level_selection():
    columns, pitch, size = 10, 112, 96
    rows = (LEVELS + columns - 1) // columns
    buttons = []
    for n in range(1, LEVELS + 1):
        col, row = (n - 1) % columns, (n - 1) // columns
        first = n == 1
        # Locked buttons: not pressable, number hidden; the menu opens them up to "Unlock". The
        # first mission is always open.
        buttons.append(obj(f"Level{n}", [
            rect((pitch / 2 + col * pitch, -(pitch / 2 + row * pitch)), (size, size), (0, 1)),
            image("#ffffff", LEVEL_SPRITE),
            button([call("canvas", "LevelsButtons", n)], interactable=first),
        ], [label(str(n), 40, INK, "Number", active=first)], id=f"level_{n}"))
    grid = obj("Grid", [rect((0, -40), (columns * pitch, rows * pitch))], buttons)
    return panel("LevelSelection", "level_selection", [
        title("SELECT MISSION"),
        options_panels.difficulty_label((-40, -56), (1, 1), (1, 0.5)),
        back_button("LevelsBack", [show("mode_selection"), show("level_selection", False)]),
        grid,
    ])


# The carousel: the stand's view on top, the weapon's card (its name; a press chooses it) below,
# and over the card, while the weapon is not owned, its lock-and-buy button.
CAROUSEL_SIZE = (560, 430)
STAGE = ((0, 65), (560, 300))
CARD = ((0, -155), (560, 120))


def shop(prefix, panel_name, panel_id, shop_type, weapons, back_calls, balance_text):
    p = prefix.lower()
    go_id = f"{p}_go"
    # The view takes the pointer: a drag on it turns the model, and nothing beneath it is pressed.
    carousel_children = [obj("Stage", [rect(*STAGE), image("#22313f", raycast=False)], [
        obj("View", [stretch(), {"type": "RawImage", "fields": {"texture": STAND_PICTURE}}]),
    ])]
    weapon_ids = []
    for slot, (index, name) in enumerate(weapons):
        priced = any(name == w for w, _ in PRICED)
        wid = f"{p}_weapon_{slot}"
        weapon_ids.append(wid)
        # Priced weapons start unpressable; the shop opens them once owned.
        carousel_children.append(obj(f"{prefix}{name}", [
            rect(*CARD),
            image("#2c3e50"),
            button([call("canvas", "WeaponSelect", index), show(go_id)], interactable=not priced),
        ], [
            obj("Name", [rect((0, 0), (520, 60)), text(name.upper(), 40)]),
        ], id=wid, active=slot == 0))
    locks = {}
    for name, price in PRICED:
        lid = f"{p}_lock_{name.lower()}"
        locks[name] = lid
        carousel_children.append(obj(f"{prefix}LockandBuyBtn{name}", [
            rect(*CARD), image("#0b1118"), button([call(panel_id, "BuyWeapons")])
        ], [
            obj("Locked", [rect((0, 26), (520, 44)), text(f"{name.upper()} - LOCKED", 36, DIM_INK)]),
            obj("Price", [rect((0, -24), (520, 40)), text(f"BUY FOR {price} POINTS", 30, ACCENT)]),
        ], id=lid, active=False))
    fields = {
        "GO_Btn": go_id,
        "WeaponsButton": weapon_ids,
        "i": 0,
    }
    for name, price in PRICED:
        fields[f"PriceFor{name}"] = price
    for name, _ in PRICED:
        fields[f"LockandBuyBtn{name}"] = locks[name]
    fields["HighScoreText"] = f"{p}_balance"
    # The survival shop's text names itself ("Scores : N"); the career one gets a caption.
    balance_children = [obj("Points", [stretch(18), text(balance_text, 32, ACCENT, (1, 0.5))], id=f"{p}_balance")]
    if not balance_text.startswith("Scores"):
        balance_children.insert(0, label("POINTS", 24, DIM_INK, "PointsLabel", align=(0, 0.5), inset=18))
    showcase = {"type": "WeaponShowcase",
                "fields": {"shop": panel_id, "stand": STAND_MODELS,
                           "models": [stand_model_id(name) for _, name in weapons]}}
    return obj(panel_name, [image(PANEL), switch(), {"type": shop_type, "fields": fields}, showcase], [
        title("CHOOSE YOUR WEAPON", size=44),
        back_button(f"{prefix}WeaponsBack", back_calls),
        obj("Balance", [rect((-40, -36), (300, 72), (1, 1), (1, 1)), image("#0b1118cc")], balance_children),
        obj("Carousel", [rect((0, 0), CAROUSEL_SIZE)], carousel_children),
        text_button(f"{prefix}PreviousWeapon", "<", [call(panel_id, "Back")], (-370, 10), (100, 160), font=72),
        text_button(f"{prefix}NextWeapon", ">", [call(panel_id, "Next")], (370, 10), (100, 160), font=72),
        text_button(f"GO_{prefix}", "GO", [call("canvas", "StartGame")], (-60, 60), (280, 110), (1, 0), (1, 0),
                    font=60, color=BUTTON_HOT, id=go_id, active=False, switchable=True),
    ], id=panel_id, active=False)


# --- The display stand ---------------------------------------------------------------------

STAND_MODELS = "stand_models"


def stand_model_id(name):
    return f"stand_{name.lower()}"


# Each model lies side on (its barrel to the right of the view) on the turntable, centred on it
# and sized to fill the view: the long guns about a metre long, the short ones as large as their
# height allows and at most MODEL_ENLARGED times their own size, so a pistol still looks small.
MODEL_LENGTH = 0.95
MODEL_HEIGHT = 0.4
MODEL_ENLARGED = 2.5


def stand_model(name):
    lo, hi = weapon_models.bounds(name)
    size = [hi[k] - lo[k] for k in range(3)]
    scale = round(min(MODEL_LENGTH / size[2], MODEL_HEIGHT / size[1], MODEL_ENLARGED), 4)
    centre = [(hi[k] + lo[k]) / 2 * scale for k in range(3)]
    # Turned 90 degrees about the vertical, the model's +Z lies along +X and its +X along -Z.
    at = [round(-centre[2], 4), round(-centre[1], 4), round(centre[0], 4)]
    return weapon_models.weapon_model(name, object_name=name, layer=STAND_LAYER, position=at, rotation=(0, 90, 0),
                                      scale=(scale, scale, scale), id=stand_model_id(name), active=False)


def stand_obj(name, components=(), children=(), **placement):
    """An object of the stand, on the stand's layer."""
    return scene_object(name, components, children, layer=STAND_LAYER, **placement)


def stand():
    """The shops' display stand. Its camera looks down a little onto the turntable; the turntable's
    sphere fills the whole view, so a drag anywhere on the view turns the model."""
    models = [stand_model(name) for _, name in CAREER_WEAPONS]
    plinth = stand_obj("Plinth", [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "color": "#3d566e"}}],
                       position=(0, -0.27, 0), scale=(0.9, 0.02, 0.9))
    return stand_obj("WeaponStand", [], [
        stand_obj("StandLight", [{"type": "Light", "fields": {"color": "#fff4e0", "intensity": 1.0,
                                                              "ambient": "#6a7480"}}], rotation=(40, 30, 0)),
        # A kinematic body: the turning sphere is no scenery for the navigation mesh to build on.
        stand_obj("Turntable", [{"type": "RotateObjects"},
                                {"type": "SphereCollider", "fields": {"radius": 0.9}},
                                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}],
                  [plinth, stand_obj("Models", [], models, id=STAND_MODELS)]),
        stand_obj("StandCamera", [{"type": "Camera", "fields": {
            "fieldOfView": 35, "nearClip": 0.1, "farClip": 20, "sky": False, "clearColor": "#00000000",
            "cullingMask": 1 << STAND_LAYER, "targetTexture": STAND_PICTURE}}],
            position=(0, 0.3, -1.3), rotation=(13, 0, 0)),
    ], position=STAND_AT)


def confirm_panel(name, id, question, yes, no, color=DIMMER):
    """A question box; `yes` and `no` are (name, id, calls) of its two buttons. Over the main menu
    it dims it; the quit panel replaces the main menu and so has a background of its own."""
    return panel(name, id, [
        obj("Box", [rect((0, 0), (620, 320)), image("#1c2833")], [
            obj("Question", [rect((0, 70), (560, 90)), text(question, 38)]),
            text_button(yes[0], "YES", yes[2], (-140, -80), (230, 86), font=36, color=BUTTON_HOT, id=yes[1]),
            text_button(no[0], "NO", no[2], (140, -80), (230, 86), font=36, id=no[1]),
        ]),
    ], color=color)


def loading_panel():
    return panel("LoadingPanel", "loading_panel", [
        obj("Title", [rect((0, 40), (900, 100)), text("LOADING...", 64)]),
        obj("Tip", [rect((0, -40), (1000, 50)), text("Take out every enemy before the clock runs out.", 28, DIM_INK)]),
        obj("LoadingBar", [rect((0, 120), (800, 28), (0.5, 0), (0.5, 0)), image("#1e2a36"),
                           {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                                         "interactable": False, "disabledColor": "#ffffff",
                                                         "fillImage": "loading_fill"}}], [
            obj("Fill", [stretch(), image(ACCENT, raycast=False)], id="loading_fill"),
        ], id="loading_slider"),
    ], color="#0b0f14ff")


def analytics_buttons():
    # Presses worth counting: the way through the menu, the purchases, sound and reset.
    ids = ["play", "quit", "quit_yes", "quit_no", "career", "survival", "mute", "unmute", "reset", "reset_yes",
           "career_go", "survival_go"]
    for prefix in ("career", "survival"):
        ids += [f"{prefix}_lock_{name.lower()}" for name, _ in PRICED]
    return ids


def scene():
    canvas_fields = {
        "MainMenu": "main_menu",
        "ModeSelection": "mode_selection",
        "WeaponSelectionSurvival": "survival_weapons",
        "LevelSelection": "level_selection",
        "LoadingPanel": "loading_panel",
        "WeaponSelection": "career_weapons",
        "QuitPanel": "quit_panel",
        "LoadingSlider": "loading_slider",
        "BtnImage": NEXT_LEVEL_SPRITE,
        "LevelButtons": [f"level_{n}" for n in range(1, LEVELS + 1)],
        "HighScoreText": "balance_text",
    }
    quit_panel = confirm_panel("QuitPanel", "quit_panel", "Do you want to quit?",
                               ("Yes", "quit_yes", [call("canvas", "MainMenuButtons", "Yes")]),
                               ("No", "quit_no", [call("canvas", "MainMenuButtons", "No")]), color="#0f161dff")
    reset_panel = confirm_panel("ResetPanel", "reset_panel", "Erase all progress and points?",
                                ("ResetYes", "reset_yes", [call("canvas", "ResetGame", component="RewardSystem")]),
                                ("ResetNo", "reset_no", [show("reset_panel", False)]))
    canvas = obj("Canvas", [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 800], "matchWidthOrHeight": 0.5,
                                      "clickSound": "sounds/ui_click.ogg", "clickVolume": 0.7}},
        {"type": "CanvasMainMenu", "fields": canvas_fields},
        {"type": "RewardSystem"},
        {"type": "AnalyticsManager", "fields": {"Buttons": analytics_buttons()}},
        {"type": "OptionsApplier"},
    ], [
        main_menu(),
        mode_selection(),
        level_selection(),
        shop("Career", "WeaponSelection", "career_weapons", "WeaponMenuScript", CAREER_WEAPONS,
             [show("level_selection"), show("career_weapons", False)], "0"),
        shop("Survival", "WeaponSelectionSurvival", "survival_weapons", "WeaponMenuSurvivalScript",
             SURVIVAL_WEAPONS, [show("mode_selection"), show("survival_weapons", False)], "Scores : 0"),
        quit_panel,
        reset_panel,
        options_panels.options_panel(),
        options_panels.controls_panel(),
        loading_panel(),
        options_panels.frame_rate_counter(),
    ], id="canvas")
    return {"name": "Menu", "objects": [
        canvas,
        # The menu's ears and its music, which loops from the menu's first frame to the game's.
        {"name": "MenuMusic", "components": [
            {"type": "AudioListener"},
            {"type": "AudioSource", "fields": {"clip": "sounds/music_menu_loop.ogg", "loop": True,
                                               "playOnAwake": True, "volume": 0.5, "mixGroup": "Music"}},
        ]},
        # The ad orchestrator is born with the first menu scene and kept across every load.
        {"name": "AdsManager", "components": [{"type": "AdsManager"}]},
        stand(),
    ]}


def write_scene(doc, f):
    """Writes the scene one object per line group: an object's own keys and each of its
    components on one line, its children indented below it."""
    def dumps(value):
        return json.dumps(value, ensure_ascii=False)

    def write_object(o, depth, last):
        pad = "  " * depth
        head = {k: v for k, v in o.items() if k not in ("components", "children")}
        line = pad + "{ " + ", ".join(f"{dumps(k)}: {dumps(v)}" for k, v in head.items())
        comps = o.get("components", [])
        if "children" not in o and comps and all(list(c) == ["type"] for c in comps):
            # A plain holder of components without fields stays on one line.
            listed = ", ".join("{ \"type\": " + dumps(c["type"]) + " }" for c in comps)
            f.write(line + ", \"components\": [ " + listed + " ] }" + ("" if last else ",") + "\n")
            return
        parts = []
        if "components" in o:
            comps = o["components"]
            inner = (",\n" + pad + "    ").join(dumps(c) for c in comps)
            parts.append('"components": [\n' + pad + "    " + inner + "\n" + pad + "  ]")
        f.write(line)
        for part in parts:
            f.write(",\n" + pad + "  " + part)
        if "children" in o:
            f.write(',\n' + pad + '  "children": [\n')
            for i, child in enumerate(o["children"]):
                write_object(child, depth + 2, i == len(o["children"]) - 1)
            f.write(pad + "  ]")
        f.write(" }" + ("" if last else ",") + "\n")

    f.write("{\n  " + dumps("name") + ": " + dumps(doc["name"]) + ',\n  "objects": [\n')
    for i, o in enumerate(doc["objects"]):
        write_object(o, 2, i == len(doc["objects"]) - 1)
    f.write("  ]\n}\n")


# --- Pictures ------------------------------------------------------------------------------

def png(width, height, pixel):
    """A PNG of RGBA pixels, pixel(x, y) -> (r, g, b, a) with y down."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def plate(fill, border, size=96, radius=16, edge=5):
    """A rounded square plate with a border."""
    def pixel(x, y):
        # Distance outside the rounded rect's inner core, so corners round off.
        cx = min(max(x + 0.5, radius), size - radius)
        cy = min(max(y + 0.5, radius), size - radius)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        inside_edge = min(x, y, size - 1 - x, size - 1 - y) >= edge and d <= radius - edge
        return fill if inside_edge else border
    return png(size, size, pixel)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    content = os.path.normpath(content)
    with open(os.path.join(content, "scenes", "menu.json"), "w") as f:
        write_scene(scene(), f)
    pictures = os.path.join(content, "ui", "menu")
    os.makedirs(pictures, exist_ok=True)
    with open(os.path.join(content, LEVEL_SPRITE), "wb") as f:
        f.write(plate((44, 62, 80, 255), (93, 120, 145, 255)))
    with open(os.path.join(content, NEXT_LEVEL_SPRITE), "wb") as f:
        f.write(plate((192, 57, 43, 255), (240, 160, 32, 255)))


if __name__ == "__main__":
    main()
