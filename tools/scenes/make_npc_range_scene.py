#!/usr/bin/env python3
"""Makes the proving ground, content/scenes/npc_range.json: a flat, open floor with one wall
where the soldiers are tried out against the player, with nothing of a mission about it (no
level manager, no level HUD). Scenarios bring the soldiers they need.

    python3 tools/scenes/make_npc_range_scene.py [CONTENT_FOLDER]

Objects, at the root of the scene:

    Floor         100 x 100 units, centred on the origin, its top at y = 0; the navigation mesh
                  is built on it when the scene comes alive
    Wall          a box to take cover behind: centred at (20, 1.5, 10), 8 wide along x, 3 high,
                  0.5 deep along z
    Environment   the game scene's light, sky and fog
    NPC Manager   where the soldiers' roster goes, with the mark of a move order
    Player        the player rig (the template the game scene places too), feet at the origin,
                  facing +z, every gun loaded with a full magazine and four more in reserve
    HUDCanvas     the crosshair, the health bar, the hit and kill markers, the order hint and
                  the subtitles, laid out as in the game scene; with no level behind them the
                  counters keep their start state

Writes the same file from the same script; run it again after changing it and commit both.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_game_scene as game  # noqa: E402
from make_game_scene import obj  # noqa: E402
import orders_hud  # noqa: E402

FLOOR_SIZE = 100
FLOOR_COLOR = "#4a5a3a"
WALL_CENTRE = [20, 1.5, 10]
WALL_SIZE = [8, 3, 0.5]
WALL_COLOR = "#7a7468"

# Rounds a full magazine of each gun holds (the weapons' own handling), and how many full
# magazines each carries besides the one loaded.
MAGAZINES = {"Pistol": 12, "Shotgun": 8, "Uzi": 32, "AK47": 30, "M16": 30, "Sniper": 5, "MiniGun": 100}
SPARE_MAGAZINES = 4


def box(name, centre, size, color):
    """A solid box of scenery: drawn, and a static collider the navigation mesh is built from."""
    return obj(name, [{"type": "MeshRenderer", "fields": {"shape": "Box", "color": color}},
                      {"type": "BoxCollider"}], layer=0, position=centre, scale=size)


def floor():
    return box("Floor", [0, -0.5, 0], [FLOOR_SIZE, 1, FLOOR_SIZE], FLOOR_COLOR)


def wall():
    return box("Wall", WALL_CENTRE, WALL_SIZE, WALL_COLOR)


def npc_manager():
    # The soldiers' roster: they list themselves on it and search it for their targets.
    return orders_hud.npc_manager()


def loaded_guns():
    """Overrides that load every gun of the rig: a full magazine and the spare ones."""
    return [{"child": f"{game.WEAPONS_PATH}/{name}", "type": "Firearm",
             "fields": {"roundsLeft": MAGAZINES[name], "reserveAmmo": SPARE_MAGAZINES * MAGAZINES[name]}}
            for name, _ in game.WEAPONS]


def hud():
    items = game.fix_pivots([game.crosshair(), game.health_bar(), game.feedback(), orders_hud.order_hint(),
                             orders_hud.subtitles()])
    return obj("HUDCanvas", [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 800], "matchWidthOrHeight": 0.5}},
    ], items, id="hud")


def scene():
    return {"name": "NPC Range", "objects": [
        floor(), wall(), game.environment(), npc_manager(),
        game.rig(position=(0, 1, 0), yaw=0, overrides=loaded_guns()), hud()]}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    game.write(os.path.join(content, "scenes", "npc_range.json"), scene())


if __name__ == "__main__":
    main()
