"""The options and controls screens, shared by the menu and the game scene generators: the same
two panels in both, over whatever opened them (the main menu, the pause panel).

    OptionsPanel   OptionsMenu: a row per option, named by its stored key, each with "<", its
                   value and ">"; DEFAULTS, CONTROLS and BACK
    ControlsPanel  ControlsMenu: a row "Action<N>" per rebindable action (in the order of
                   game/progress/actions.hpp) with its keyboard-and-mouse and gamepad buttons;
                   the touch layout's options (OptionsMenu rows); a defaults button per device

The keys and the action order must match game/progress/options.hpp and actions.hpp.
"""

from scene_parts import call, rect, scene_object, stretch, text

UI_LAYER = 5
INK = "#f2f4f7"
DIM_INK = "#9aa7b4"
ACCENT = "#f0a020"
BOX = "#111820ff"
ROW = "#1e2a36"
BUTTON = "#2c3e50"
BUTTON_HOT = "#c0392b"

OPTIONS_ID = "options_panel"
CONTROLS_ID = "controls_panel"

# (key, label) in two columns, as the options screen lays them out.
OPTION_COLUMNS = [
    [("lookMouse", "Mouse look speed"), ("lookPad", "Gamepad look speed"), ("lookTouch", "Touch look speed"),
     ("invertLook", "Invert vertical look"), ("fov", "Field of view"), ("difficulty", "Difficulty"),
     ("auto", "Auto-fire aid"), ("detectCue", "Detection cue"), ("crosshairSize", "Crosshair size"),
     ("crosshairColour", "Crosshair colour")],
    [("volumeMaster", "Master volume"), ("volumeMusic", "Music volume"), ("volumeEffects", "Effects volume"),
     ("volumeVoices", "Voices volume"), ("subtitles", "Subtitles"), ("graphics", "Graphics quality"),
     ("fullScreen", "Full screen"), ("vsync", "Vertical sync"), ("frameCap", "Frame cap"),
     ("fpsCounter", "Frame-rate counter")],
]
TOUCH_OPTIONS = [("touchSize", "Size"), ("touchOpacity", "Opacity"), ("touchLeftHanded", "Left-handed")]

# The rebindable actions, in the order of game/progress/actions.hpp.
ACTIONS = ["Move forward", "Move back", "Move left", "Move right", "Fire", "Aim", "Reload", "Jump", "Crouch",
           "Prone", "Sprint", "Lean left", "Lean right", "Use", "Switch view", "Next weapon", "Auto-fire aid",
           "Pause", "Sound on / off"]


def obj(name, components=(), children=(), id=None, active=True):
    """A UI object of the scene."""
    return scene_object(name, components, children, id, active, layer=UI_LAYER)


def image(color, raycast=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def button(calls):
    return {"type": "Button", "fields": {"onClick": calls}}


def caption(value, size=22, color=INK, align=(0.5, 0.5)):
    return obj("Label", [stretch(), text(value, size, color, align)])


def text_button(name, label, calls, pos, size, font=24, color=BUTTON, anchor=(0.5, 0.5)):
    return obj(name, [rect(pos, size, anchor), image(color), button(calls)], [caption(label, font)])


def show(target, shown=True):
    return call(target, "SetActive", shown, "ActiveSwitch")


def option_row(key, label, pos, width, panel_id, label_width):
    """A row: the option's name, "<", its value, ">"; named by the stored key."""
    arrow = 52
    value_width = width - label_width - 2 * arrow - 12
    left = -width / 2
    return obj(key, [rect(pos, (width, 46)), image(ROW, raycast=False)], [
        obj("Name", [rect((left + 14 + (label_width - 14) / 2, 0), (label_width - 14, 46)),
                     text(label, 22, INK, (0, 0.5))]),
        text_button("Decrease", "<", [call(panel_id, "Decrease", key, "OptionsMenu")],
                    (left + label_width + arrow / 2, 0), (arrow, 40), font=26),
        obj("Value", [rect((left + label_width + arrow + 6 + value_width / 2, 0), (value_width, 46)),
                      text("", 22, ACCENT)]),
        text_button("Increase", ">", [call(panel_id, "Increase", key, "OptionsMenu")],
                    (width / 2 - arrow / 2 - 6, 0), (arrow, 40), font=26),
    ])


def options_panel(close_when_shown=None):
    """The options screen; BACK hides it, CONTROLS swaps it for the controls screen. Over the
    pause panel, `close_when_shown` names the HUD's pause button: the screen closes when the game
    resumes."""
    rows = []
    for col, column in enumerate(OPTION_COLUMNS):
        x = -300 if col == 0 else 300
        for i, (key, label) in enumerate(column):
            rows.append(option_row(key, label, (x, 250 - i * 54), 580, OPTIONS_ID, 300))
    menu = {"type": "OptionsMenu"}
    if close_when_shown:
        menu["fields"] = {"closeWhenShown": close_when_shown}
    return obj("OptionsPanel", [stretch(), image(BOX), {"type": "ActiveSwitch"}, menu], [
        obj("Title", [rect((0, -50), (900, 70), (0.5, 1), (0.5, 1)), text("OPTIONS", 52, ACCENT)]),
        *rows,
        text_button("OptionsDefaults", "DEFAULTS", [call(OPTIONS_ID, "Defaults", component="OptionsMenu")],
                    (-300, -330), (240, 64), font=26),
        text_button("OptionsControls", "CONTROLS", [show(CONTROLS_ID), show(OPTIONS_ID, False)],
                    (0, -330), (240, 64), font=26),
        text_button("OptionsBack", "BACK", [show(OPTIONS_ID, False)], (300, -330), (240, 64), font=26,
                    color=BUTTON_HOT),
    ], id=OPTIONS_ID, active=False)


def controls_panel(close_when_shown=None):
    """The controls screen; BACK returns to the options screen. `close_when_shown` as for the
    options screen."""
    top, pitch = 262, 29
    header = obj("Header", [rect((-230, top + 32), (760, 30))], [
        obj("Action", [rect((-250, 0), (240, 30)), text("ACTION", 20, DIM_INK, (0, 0.5))]),
        obj("Keys", [rect((10, 0), (250, 30)), text("KEYBOARD AND MOUSE", 20, DIM_INK)]),
        obj("Pad", [rect((270, 0), (250, 30)), text("GAMEPAD", 20, DIM_INK)]),
    ])
    rows = []
    for n, label in enumerate(ACTIONS):
        rows.append(obj(f"Action{n}", [rect((-230, top - n * pitch), (760, pitch - 3)), image(ROW, raycast=False)], [
            obj("Name", [rect((-250, 0), (240, pitch)), text(label, 19, INK, (0, 0.5))]),
            text_button("Keys", "", [call(CONTROLS_ID, "RebindKeys", n, "ControlsMenu")], (10, 0), (250, pitch - 5),
                        font=19),
            text_button("Pad", "", [call(CONTROLS_ID, "RebindPad", n, "ControlsMenu")], (270, 0), (250, pitch - 5),
                        font=19),
        ]))
    touch = [option_row(key, label, (410, 200 - i * 54), 400, CONTROLS_ID, 170)
             for i, (key, label) in enumerate(TOUCH_OPTIONS)]
    touch_menu = {"type": "OptionsMenu"}
    if close_when_shown:
        touch_menu["fields"] = {"closeWhenShown": close_when_shown}
    return obj("ControlsPanel", [stretch(), image(BOX), {"type": "ActiveSwitch"}, touch_menu,
                                 {"type": "ControlsMenu", "fields": {"Message": "controls_message"}}], [
        obj("Title", [rect((0, -12), (900, 50), (0.5, 1), (0.5, 1)), text("CONTROLS", 42, ACCENT)]),
        header,
        *rows,
        obj("Hint", [rect((410, 300), (400, 60)),
                     text("Select a control, then press\nthe key or button to use.", 20, DIM_INK)]),
        obj("TouchTitle", [rect((410, 250), (400, 40)), text("TOUCH CONTROLS", 24, ACCENT)]),
        *touch,
        obj("Look", [rect((410, 0), (400, 60)),
                     text("Look: the mouse / the right stick\n(speeds under OPTIONS)", 20, DIM_INK)]),
        obj("Message", [rect((410, -90), (400, 120)), text("", 21, INK)], id="controls_message"),
        text_button("KeysDefaults", "KEYS: DEFAULTS", [call(CONTROLS_ID, "DefaultsKeys", component="ControlsMenu")],
                    (-380, -345), (280, 60), font=22),
        text_button("PadDefaults", "PAD: DEFAULTS", [call(CONTROLS_ID, "DefaultsPad", component="ControlsMenu")],
                    (-80, -345), (280, 60), font=22),
        text_button("ControlsBack", "BACK", [show(OPTIONS_ID), show(CONTROLS_ID, False)], (410, -345), (280, 60),
                    font=24, color=BUTTON_HOT),
    ], id=CONTROLS_ID, active=False)


def frame_rate_counter(name="FrameRate"):
    """The frame-rate counter in the bottom-left corner, empty while the option is off."""
    return obj(name, [rect((12, 8), (200, 30), (0, 0), (0, 0)), text("", 20, ACCENT, (0, 0)),
                      {"type": "FrameRateCounter"}])


def difficulty_label(pos, anchor, pivot):
    return obj("Difficulty", [rect(pos, (360, 40), anchor, pivot), text("", 26, ACCENT, (pivot[0], 0.5)),
                              {"type": "DifficultyLabel"}])
