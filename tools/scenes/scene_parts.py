"""Building blocks shared by the scene generators: UI placement, text and bound calls, written
in the scene-file format of engine/scene_io."""

import math

INK = "#f2f4f7"


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch(inset=0):
    return rect(pos=(0, 0), size=(-2 * inset, -2 * inset), anchor=(0, 0), anchor_max=(1, 1))


def text(value, size=28, color=INK, align=(0.5, 0.5)):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": list(align)}}


def call(target, op, arg=None, component=None):
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


# Where a level's player starts (level-root space); missions open facing all eight ways in turn.
START = [0, 1, -30]


def look_angle(level):
    """The start direction of a level, degrees about the vertical."""
    return [0, 90, 180, 270, 45, 135, 225, 315][(level - 1) % 8]


def ahead(level, distance, side=0.0, height=0.0):
    """A point `distance` units in front of the start point along the level's start view,
    `side` units to its right, `height` above the ground."""
    a = math.radians(look_angle(level))
    fx, fz = math.sin(a), math.cos(a)
    rx, rz = math.cos(a), -math.sin(a)
    return [round(START[0] + fx * distance + rx * side, 3), height, round(START[2] + fz * distance + rz * side, 3)]


def scene_object(name, components=(), children=(), id=None, active=True, layer=0, tag=None, position=None,
                 rotation=None, scale=None):
    """An object of a scene file: its name, then only what differs from the defaults."""
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o
