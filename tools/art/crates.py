"""The merge board's crates as 3D models, so their board sprites are renders like the tanks':

    assets/resources/Crate/Crate1.json  the normal crate ("box1"): wood, two steel bands, a gold lock
    assets/resources/Crate/Crate2.json  the special crate ("box2"): green, gold rims, a gold star plate
    assets/resources/Crate/Crate3.json  the red reward box ("box3"): red, a gold ribbon both ways, a bow

Models are cube parts coloured by their animator's idle state, as the battle's dropped boxes are, and
only ever drawn by treadline_icons (tools/icons/main.cpp). tools/art/render_icons.py writes them
before it renders; `stale(root)` reports a model that differs from what this file writes, so a hand
edit fails the art check.
"""
import json
import os

CUBE = 3  # the engine's cube primitive
INK = (0.106, 0.133, 0.2, 1)
GOLD = (1.0, 0.78, 0.2, 1)
STEEL = (0.7, 0.75, 0.82, 1)


def part(name, pos, scale, rot=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot:
        t["rotation"] = list(rot)
    return {"name": name, "transform": t,
            "components": [{"type": "MeshFilter", "primitive": CUBE}, {"type": "MeshRenderer"}]}


def model(name, parts):
    """`parts`: (name, position, scale, rotation or None, colour); the crate stands on y = 0."""
    curves = [{"path": "Model/" + p[0], "property": "color", "interpolation": "step",
               "keys": [{"time": 0, "value": [round(c, 4) for c in p[4]]}]} for p in parts]
    return {"name": name,
            "components": [{"type": "Animator", "defaultState": "idle",
                            "states": [{"name": "idle", "motion": {"loop": True, "length": 1.0, "curves": curves}}]}],
            "children": [{"name": "Model", "children": [part(n, pos, scale, rot) for n, pos, scale, rot, _ in parts]}]}


# Body 0.6 wide (x), 0.4 tall, 0.46 deep (front +z); the lid a little larger all round.
def crate1():
    wood, lid = (0.74, 0.47, 0.22, 1), (0.86, 0.6, 0.32, 1)
    parts = [("Body", (0, 0.2, 0), (0.6, 0.4, 0.46), None, wood),
             ("Lid", (0, 0.44, 0), (0.64, 0.1, 0.5), None, lid)]
    for i, x in enumerate((-0.18, 0.18)):
        parts.append(("Band%d" % (i + 1), (x, 0.25, 0), (0.07, 0.52, 0.52), None, STEEL))
    parts.append(("Lock", (0, 0.3, 0.245), (0.11, 0.13, 0.04), None, GOLD))
    return model("Crate1", parts)


def crate2():
    green, lid = (0.25, 0.66, 0.3, 1), (0.38, 0.8, 0.4, 1)
    parts = [("Body", (0, 0.2, 0), (0.6, 0.4, 0.46), None, green),
             ("Lid", (0, 0.44, 0), (0.64, 0.1, 0.5), None, lid),
             ("RimLow", (0, 0.04, 0), (0.62, 0.06, 0.48), None, GOLD),
             ("RimLid", (0, 0.4, 0), (0.66, 0.03, 0.52), None, GOLD),
             # A gold plate turned into a diamond on the front, a smaller one across it: a star.
             ("Star", (0, 0.21, 0.24), (0.16, 0.16, 0.03), (0, 0, 45), GOLD),
             ("StarCross", (0, 0.21, 0.25), (0.16, 0.16, 0.03), None, GOLD)]
    return model("Crate2", parts)


def crate3():
    red, lid = (0.84, 0.2, 0.2, 1), (0.95, 0.32, 0.3, 1)
    parts = [("Body", (0, 0.2, 0), (0.56, 0.4, 0.5), None, red),
             ("Lid", (0, 0.44, 0), (0.6, 0.12, 0.54), None, lid),
             ("RibbonX", (0, 0.25, 0), (0.09, 0.52, 0.56), None, GOLD),
             ("RibbonZ", (0, 0.25, 0), (0.62, 0.52, 0.09), None, GOLD),
             ("BowL", (-0.08, 0.53, 0), (0.14, 0.07, 0.1), (0, 0, 30), GOLD),
             ("BowR", (0.08, 0.53, 0), (0.14, 0.07, 0.1), (0, 0, -30), GOLD),
             ("Knot", (0, 0.52, 0), (0.07, 0.07, 0.1), None, GOLD)]
    return model("Crate3", parts)


CRATES = {"Crate1": crate1, "Crate2": crate2, "Crate3": crate3}


def folder(root):
    return os.path.join(root, "assets", "resources", "Crate")


def text(name):
    return json.dumps(CRATES[name](), indent=1) + "\n"


def write_all(root):
    os.makedirs(folder(root), exist_ok=True)
    for name in CRATES:
        with open(os.path.join(folder(root), name + ".json"), "w", encoding="utf-8") as fh:
            fh.write(text(name))


def stale(root):
    """Problems with the committed crate models, as lines; empty when they are what this file writes."""
    problems = []
    for name in CRATES:
        path = os.path.join(folder(root), name + ".json")
        if not os.path.exists(path):
            problems.append(f"assets/resources/Crate/{name}.json: missing (run tools/art/render_icons.py)")
            continue
        with open(path, encoding="utf-8") as fh:
            if fh.read() != text(name):
                problems.append(f"assets/resources/Crate/{name}.json: differs from tools/art/crates.py "
                                "(run tools/art/render_icons.py)")
    return problems
