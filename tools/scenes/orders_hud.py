"""The HUD and scene pieces of the soldiers' orders, shared by the game scene and the proving
ground:

    order_hint()    what "Use" will do where the player aims (OrderHint): "Follow me",
                    "Hold here", "Move here", with the key or the touch button that does it;
                    below the crosshair
    subtitles()     the line of words a soldier speaks (Subtitles), under the message line at
                    the top, with the table of every spoken clip's words
    order_marker()  the mark on the ground at a move order's point (the roster shows it until
                    the first soldier sent arrives); a flat disc without a collider

The objects are built with make_game_scene's helpers, imported when called (that module
imports this one).
"""

from scene_parts import INK, rect, text

# Every voice line a soldier speaks, by clip, and the words it says.
SPOKEN = {
    "sounds/voice_enemy_spotted.ogg": "Enemy spotted!",
    "sounds/voice_contact.ogg": "Contact! Contact!",
    "sounds/voice_come_get_some.ogg": "Come and get it!",
    "sounds/voice_follow_me.ogg": "Follow me!",
    "sounds/voice_right_behind_you.ogg": "Right behind you.",
    "sounds/voice_lead_the_way.ogg": "Lead the way.",
    "sounds/voice_cover_me.ogg": "Cover me!",
    "sounds/voice_ill_stay_here.ogg": "I'll stay here.",
    "sounds/voice_holding_position.ogg": "Holding position.",
    "sounds/voice_on_my_way.ogg": "On my way.",
    "sounds/voice_moving.ogg": "Moving!",
    "sounds/voice_target_down.ogg": "Target down.",
    "sounds/voice_joke_grenade.ogg": "I told the sergeant a joke about grenades. He blew up.",
    "sounds/voice_joke_camouflage.ogg": "My camouflage is so good, even I can't find myself.",
    "sounds/voice_this_way.ogg": "This way!",
    "sounds/voice_over_here.ogg": "Over here!",
    "sounds/voice_stay_close.ogg": "Stay close.",
}

HINT_INK = "#ffe08a"
SUBTITLE_BACK = "#000000a0"
MARKER_COLOR = "#f0a020"


def order_hint():
    from make_game_scene import obj
    return obj("OrderHint", [rect((0, 64), (420, 40)), {"type": "OrderHint", "fields": {"hint": "order_hint_text"}}], [
        obj("Hint", [rect((0, 0), (420, 40)), text("", 26, HINT_INK)], id="order_hint_text", active=False),
    ], id="order_hint")


def subtitles():
    from make_game_scene import image, obj
    return obj("Subtitles", [rect((0, -212), (560, 44), (0.5, 1), (0.5, 1)), {"type": "Subtitles", "fields": {
        "line": "subtitle_text", "clips": list(SPOKEN), "lines": list(SPOKEN.values())}}], [
        obj("Line", [rect((0, 0), (560, 44)), image(SUBTITLE_BACK, False), text("", 22, INK)], id="subtitle_text",
            active=False),
    ], id="subtitles")


def order_marker():
    """The marker's origin is the point on the ground; the disc lies just above it."""
    from make_game_scene import obj
    disc = obj("Disc", [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "color": MARKER_COLOR}}],
               layer=0, position=[0, 0.03, 0], scale=[1.2, 0.05, 1.2])
    return obj("OrderMarker", children=[disc], id="order_marker", layer=0, active=False)


def npc_manager():
    """The soldiers' roster on "NPC Manager", with the mark its move orders put on the ground."""
    from make_game_scene import obj
    return obj("NPC Manager", [{"type": "NpcRoster", "fields": {"orderMarker": "order_marker"}}], [order_marker()],
               layer=0)
