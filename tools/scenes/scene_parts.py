"""Building blocks shared by the scene generators: UI placement, text and bound calls, written
in the scene-file format of engine/scene_io."""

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
