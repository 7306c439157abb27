"""The weapons' models, shared by the game scene's player rig (tools/scenes/make_game_scene.py)
and the menu's display stand (tools/scenes/make_menu_scene.py).

Each weapon is drawn as a few boxes and cylinders. In the rig the model hangs under the weapon
object, held low and to the right of the view, so the inventory's showing the held weapon's
object shows its model alone. Parts: (name, shape, position, size, rotation, colour), metres,
+Z the barrel. A cylinder stands along Y (radius 0.5, 2 tall); turned 90° about X it lies along
the barrel.
"""

from scene_parts import scene_object

METAL = "#2b2d30"
DARK = "#18191b"
WOOD = "#6b4526"
HELD_AT = (0.22, -0.2, 0.35)
ALONG_Z = (90, 0, 0)


def barrel(name, diameter, start, length, x=0.0, y=0.0, color=METAL):
    return (name, "Cylinder", (x, y, start + length / 2), (diameter, length / 2, diameter), ALONG_Z, color)


def part(name, position, size, color=METAL, rotation=None):
    return (name, "Box", position, size, rotation, color)


# Per weapon: its parts and how far forward its muzzle is (model space, on the model's axis).
WEAPON_MODELS = {
    "Pistol": ([part("Slide", (0, 0, 0.02), (0.035, 0.04, 0.18)),
                part("Grip", (0, -0.07, -0.04), (0.03, 0.1, 0.045), DARK, (-15, 0, 0))], 0.11),
    "Shotgun": ([part("Receiver", (0, 0, 0), (0.05, 0.07, 0.25)),
                 barrel("Barrel", 0.035, 0.125, 0.45),
                 part("Pump", (0, -0.04, 0.3), (0.05, 0.045, 0.14), WOOD),
                 part("Stock", (0, -0.03, -0.24), (0.045, 0.09, 0.25), WOOD)], 0.575),
    "Uzi": ([part("Body", (0, 0, 0), (0.05, 0.07, 0.22)),
             barrel("Barrel", 0.025, 0.11, 0.06),
             part("Magazine", (0, -0.11, 0), (0.035, 0.16, 0.045), DARK)], 0.17),
    "AK47": ([part("Receiver", (0, 0, 0), (0.05, 0.08, 0.35)),
              part("Handguard", (0, 0, 0.24), (0.055, 0.05, 0.15), WOOD),
              barrel("Barrel", 0.025, 0.175, 0.3),
              part("Magazine", (0, -0.11, 0.08), (0.035, 0.16, 0.06), DARK, (15, 0, 0)),
              part("Stock", (0, -0.02, -0.29), (0.04, 0.08, 0.25), WOOD)], 0.475),
    "M16": ([part("Receiver", (0, 0, 0), (0.05, 0.08, 0.32)),
             part("CarryHandle", (0, 0.06, 0), (0.02, 0.03, 0.12)),
             barrel("Barrel", 0.022, 0.16, 0.34),
             part("Magazine", (0, -0.1, 0.05), (0.035, 0.14, 0.05), DARK),
             part("Stock", (0, -0.01, -0.28), (0.045, 0.08, 0.25), DARK)], 0.5),
    "Sniper": ([part("Body", (0, 0, 0), (0.05, 0.07, 0.4)),
                barrel("Barrel", 0.025, 0.2, 0.55),
                barrel("Scope", 0.05, -0.11, 0.26, y=0.075, color=DARK),
                part("Stock", (0, -0.03, -0.33), (0.05, 0.1, 0.3), WOOD)], 0.75),
    "MiniGun": ([barrel("Housing", 0.14, -0.15, 0.3, color=DARK),
                 barrel("BarrelTop", 0.03, 0.15, 0.45, y=0.035),
                 barrel("BarrelLeft", 0.03, 0.15, 0.45, x=-0.035, y=-0.02),
                 barrel("BarrelRight", 0.03, 0.15, 0.45, x=0.035, y=-0.02),
                 part("Handle", (0, 0.1, -0.02), (0.03, 0.05, 0.16))], 0.6),
}


def weapon_model(name, object_name="Model", layer=0, position=HELD_AT, rotation=None, scale=None, id=None,
                 active=True):
    """The weapon's model: an object holding its parts, all on `layer`; by default as the
    player's rig holds it."""
    parts, _ = WEAPON_MODELS[name]
    children = [scene_object(n, [{"type": "MeshRenderer", "fields": {"shape": shape, "color": color}}],
                             layer=layer, position=pos, rotation=rot, scale=size)
                for n, shape, pos, size, rot, color in parts]
    return scene_object(object_name, children=children, id=id, active=active, layer=layer, position=position,
                        rotation=rotation, scale=scale)


def bounds(name):
    """The model's extent in model space, ((x, y, z) lowest, (x, y, z) highest), counting each part
    as its box unturned (a cylinder along the barrel as long as it is and as wide as its
    diameter): enough to centre and size a model on a display stand."""
    parts, _ = WEAPON_MODELS[name]
    lo = [float("inf")] * 3
    hi = [float("-inf")] * 3
    for _, shape, pos, size, rot, _ in parts:
        if shape == "Cylinder" and rot == ALONG_Z:
            half = (size[0] / 2, size[2] / 2, size[1])
        else:
            half = (size[0] / 2, size[1] / 2, size[2] / 2)
        for axis in range(3):
            lo[axis] = min(lo[axis], pos[axis] - half[axis])
            hi[axis] = max(hi[axis], pos[axis] + half[axis])
    return tuple(lo), tuple(hi)
