#!/usr/bin/env python3
"""Writes the home tutorial's overlay and places it on the home screen:

    assets/resources/UI/Home/HomeGuideLayer.json   the overlay (cover with its hole, hand, speech box)
    assets/scenes/HomeScene.json                   a copy of it as the last child of HomeUI, bound to
                                                   HomeUICtr's guideLayerCtr

Run from the repository root: python3 tools/gen_guide_ui.py (running it again changes nothing).
Layout is in the 750 x 1334 reference screen, origin at the centre; the pictures are the guide
atlas's (docs/art.md).

The cover is four dark panels hung on the hole's edges, so it follows the hole as it closes in; the
hole's canvas group fades the whole cover. The touch mask is a clear image over the whole screen,
a child of the hole too, that lets touches through only strictly inside the hole.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import ROOT, WHITE, Node, image, stretch, text, write  # noqa: E402

GUIDE_ATLAS = "UI/Atlas/Guide"
INK = [0.106, 0.133, 0.2, 1]
COVER = [0, 0, 0, 0.62]
# Above every home popup (the boxes open at 30) and the top bar.
GUIDE_ORDER = 60
# The sorting layer of tank models shown in popups (the new-level celebration's), above every canvas
# left on "Default", so the cover hides the model too.
GUIDE_LAYER = "UI"
# Nearer the camera than the popups (at -1000, in front of the home screen's tank) and than the tank
# model the new-level celebration stands on its panel, which reaches a few hundred units further.
GUIDE_DEPTH = -3000
# The cover reaches this far past the hole on every side: beyond any screen.
FAR = 4000
SCENE = os.path.join(ROOT, "assets", "scenes", "HomeScene.json")


def art(node, name, sliced=False):
    img = next(c for c in node.components if c["type"] == "Image")
    img["sprite"] = GUIDE_ATLAS + "#" + name
    img["color"] = WHITE
    if sliced:
        img["imageType"] = 1
    return node


def guide_layer():
    root = stretch("HomeGuideLayer", active=False)
    root.comp("Canvas", overrideSorting=True, sortingOrder=GUIDE_ORDER, sortingLayerName=GUIDE_LAYER).comp(
        "GraphicRaycaster")
    root.transform = {"position": [0, 0, GUIDE_DEPTH]}

    zone = Node("Zone", (0, 0), (0, 0))
    zone.comp("CanvasGroup")
    mask = Node("Mask", (0, 0), (2 * FAR, 2 * FAR))
    mask.comp("GuideMask", color=[0, 0, 0, 0], raycastTarget=True, EnableTouch=False, touchZone=zone)
    top = image(Node("Top", (0, 0), (2 * FAR, FAR), amin=(0.5, 1), pivot=(0.5, 0)), COVER)
    bottom = image(Node("Bottom", (0, 0), (2 * FAR, FAR), amin=(0.5, 0), pivot=(0.5, 1)), COVER)
    left = image(Node("Left", (0, 0), (FAR, 0), amin=(0, 0), amax=(0, 1), pivot=(1, 0.5)), COVER)
    right = image(Node("Right", (0, 0), (FAR, 0), amin=(1, 0), amax=(1, 1), pivot=(0, 0.5)), COVER)
    rim = art(image(Node("Rim", (0, 0), (16, 16), amin=(0, 0), amax=(1, 1)), WHITE), "frame", True)
    zone.add(mask, top, bottom, left, right, rim)

    dialog = image(stretch("Dialog", active=False), [0, 0, 0, 0])
    dialog.comp("CanvasGroup").comp("Button", transition=0)
    view = art(image(Node("DialogView", (0, 0), (620, 170)), WHITE), "speech", True)
    tip = art(image(Node("Tip", (-280, 25), (80, 80)), WHITE), "tip")
    words = text("Text", (36, 0), (500, 140), 32, align=4)
    words.comp("Outline", effectColor=INK, effectDistance=[2, -2])
    view.add(tip, words)
    dialog.add(view)

    # The hand's pivot is its finger tip, so the tip is the point it shows.
    hand = art(image(Node("Hand", (0, 0), (120, 150), pivot=(28 / 120, 1 - 6 / 150), active=False), WHITE), "hand")

    root.add(zone, dialog, hand)
    root.comp("HomeGuideLayerCtr", _mask=mask, _zone=zone, _dialog=dialog, hand=hand)
    return root


def place_in_scene():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    canvas = next(r for r in scene["roots"] if r["name"] == "Canvas")
    home = next(c for c in canvas["children"] if c["name"] == "HomeUI")
    kids = [c for c in home.get("children", []) if c.get("name") != "GuideLayer"]
    # Last, so it also draws after every other child of the home screen.
    kids.append({"template": "UI/Home/HomeGuideLayer", "name": "GuideLayer", "active": False})
    home["children"] = kids
    ctr = next(c for c in home["components"] if c["type"] == "HomeUICtr")
    ctr["guideLayerCtr"] = "HomeUI/GuideLayer"
    with open(SCENE, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    write("UI/Home/HomeGuideLayer", guide_layer())
    place_in_scene()
