#!/usr/bin/env python3
"""Writes the battle's life bars and the enemy arrow:

    assets/resources/UI/Game/LifeBarEnemy.json      red fill over an enemy
    assets/resources/UI/Game/LifeBarHero.json       green fill with the hero's life as a number
    assets/resources/UI/Game/LifeBarBoss.json       three stacked fills that empty one after another
    assets/resources/UI/Game/OccupationTipBar.json  a neutral's tip before its capture starts
    assets/resources/UI/Game/OccupationBar.json     a neutral's capture progress, with its info label
    assets/resources/UI/Game/EnemyPosTip.json       the arrow at the screen edge

Run from the repository root: python3 tools/gen_battle_bars.py. Sizes are UI units of the 750 x 1334
reference screen. A fill is anchored and pivoted on its left edge, so its width grows to the right.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import Node, image, text, write  # noqa: E402

BACK = [0.08, 0.08, 0.1, 0.85]
RED = [0.9, 0.2, 0.16, 1]
GREEN = [0.3, 0.85, 0.35, 1]
BLUE = [0.3, 0.6, 1, 1]
BOSS = [[0.95, 0.3, 0.2, 1], [0.98, 0.6, 0.2, 1], [0.95, 0.85, 0.25, 1]]


def fill(name, width, height, color):
    n = image(Node(name, (2, 0), (width, height), amin=(0, 0.5), pivot=(0, 0.5)), color)
    return n


def bar(name, width, height, colors, controller="LifeProgressBar", label=None, info=None):
    # The back plate, then the fills bottom layer first, so the first fill (the top layer) draws last.
    root = image(Node(name, (0, 0), (width, height)), BACK)
    inner = width - 4
    fills = [fill("Fill%d" % (i + 1) if len(colors) > 1 else "Fill", inner, height - 4, c)
             for i, c in enumerate(colors)]
    root.add(*reversed(fills))
    fields = {"minWidth": 0, "maxWidth": inner, "target": fills[0], "tweenDuring": 0.1}
    if len(fills) > 1:
        fields["target2"] = fills[1]
    if len(fills) > 2:
        fields["target3"] = fills[2]
    if label:
        t = text("Text", (0, 0), (width, height + 6), label)
        root.add(t)
        fields["text"] = t
    if info:
        # Shown by the unit while the hero stands in its capture radius.
        i = text("TxtInfo", (0, height + 4), (220, 30), 20)
        i.active = False
        root.add(i)
        fields["txtInfo"] = i
    root.comp(controller, **fields)
    return root


def arrow():
    # Pointing right (a shaft and a wider head on its right end): the arrow turns its right side
    # toward the enemy.
    root = Node("EnemyPosTip", (0, 0), (56, 40))
    outline = {"effectColor": [0, 0, 0, 0.8], "effectDistance": [1.5, -1.5]}
    root.add(image(Node("Shaft", (-8, 0), (34, 12)), RED).comp("Outline", **outline))
    root.add(image(Node("Head", (14, 0), (16, 30)), RED).comp("Outline", **outline))
    root.comp("EnemyPosTip")
    return root


def main():
    write("UI/Game/LifeBarEnemy", bar("LifeBarEnemy", 90, 12, [RED]))
    write("UI/Game/LifeBarHero", bar("LifeBarHero", 120, 18, [GREEN], label=16))
    write("UI/Game/LifeBarBoss", bar("LifeBarBoss", 160, 16, BOSS, controller="MultiLifeProgressBar"))
    write("UI/Game/OccupationTipBar", bar("OccupationTipBar", 90, 12, [BLUE]))
    write("UI/Game/OccupationBar", bar("OccupationBar", 110, 14, [BLUE], info=True))
    write("UI/Game/EnemyPosTip", arrow())


if __name__ == "__main__":
    main()
