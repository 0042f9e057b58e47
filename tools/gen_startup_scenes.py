#!/usr/bin/env python3
"""Writes the start-up scene and the opening story:

    assets/scenes/LaunchScene.json   the launch fade (build index 0)
    assets/scenes/StoryScene.json    the opening story, four animated panels with captions

Run from the repository root: python3 tools/gen_startup_scenes.py. Layout is in the 750 x 1334
reference screen, origin at the centre. The story's tanks are drawn from flat shapes.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import ROOT, Node, effect, image, stretch, text  # noqa: E402

SCENES = os.path.join(ROOT, "assets", "scenes")
GREEN = [0.35, 0.62, 0.3, 1]
RED = [0.78, 0.25, 0.22, 1]
GOLD = [1, 0.85, 0.35, 1]
# The story's length and the moment its end event hands over to the battle.
PANEL_TIME = 2.8
STORY_END = 4 * PANEL_TIME


def ui_root(node):
    d = node.dump()
    d["layer"] = "UI"
    return d


def camera(name, color):
    return {"name": name, "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5, "depth": -1,
                            "clearFlags": 2, "backgroundColor": color}]}


def canvas(name, order):
    root = Node(name, size=(100, 100))
    root.comp("Canvas", renderMode=0, sortingOrder=order)
    root.comp("CanvasScaler", uiScaleMode=1, referenceResolution=[750, 1334], matchWidthOrHeight=0)
    return root


class Turned(Node):
    """A node turned about the screen's axis (degrees, anticlockwise)."""

    def __init__(self, *args, angle=0, **kwargs):
        super().__init__(*args, **kwargs)
        self.angle = angle

    def dump(self):
        d = super().dump()
        if self.angle:
            d["transform"] = {"rotation": [0, 0, self.angle]}
        return d


def tank(name, pos, size, color, barrel_up=True, angle=0):
    """A flat top-down tank: tracks, hull, turret and gun, in the hull's colour."""
    w, h = size
    dark = [c * 0.45 for c in color[:3]] + [1]
    light = [min(1, c * 1.25) for c in color[:3]] + [1]
    t = Turned(name, pos, size, angle=angle)
    t.add(image(Node("TrackL", (-w * 0.38, 0), (w * 0.24, h * 0.92)), dark))
    t.add(image(Node("TrackR", (w * 0.38, 0), (w * 0.24, h * 0.92)), dark))
    t.add(image(Node("Hull", (0, 0), (w * 0.56, h * 0.8)), color))
    gun_y = h * 0.36 if barrel_up else -h * 0.36
    t.add(image(Node("Gun", (0, gun_y), (w * 0.12, h * 0.5)), dark))
    t.add(image(Node("Turret", (0, 0), (w * 0.4, w * 0.4)), light))
    return t


def write(name, roots):
    with open(os.path.join(SCENES, name + ".json"), "w", encoding="utf-8") as f:
        json.dump({"roots": roots}, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- launch
def launch_scene():
    root = canvas("LaunchCanvas", 900)
    root.comp("CanvasGroup", alpha=0)
    root.comp("LaunchCtr")
    root.add(image(stretch("Bg"), [0.08, 0.1, 0.13, 1]))
    root.add(tank("Tank", (0, 180), (200, 240), GREEN))
    root.add(text("Title", (0, -40), (700, 110), 84, content="TREADLINE", color=GOLD))
    root.add(text("Sub", (0, -120), (700, 50), 28, content="坦克 · 合成 · 出击", color=[0.8, 0.85, 0.95, 1]))
    # Shown to Chinese-language players only.
    advice = text("Text", (0, 90), (680, 110), 20, content="抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
                  "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。", color=[0.75, 0.78, 0.85, 1])
    advice.rect.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0]})
    root.add(advice)
    write("LaunchScene", [camera("Main Camera", [0, 0, 0, 1]), ui_root(root)])


# ---------------------------------------------------------------- story
def keys(*pairs):
    return [{"time": t, "value": v} for t, v in pairs]


def curve(path, prop, *pairs, interpolation="smooth"):
    return {"path": path, "property": prop, "interpolation": interpolation, "keys": keys(*pairs)}


def shown(path, start, end):
    """On from start to end (a panel)."""
    pairs = [(0, 0), (start, 1), (end, 0)] if start > 0 else [(0, 1), (end, 0)]
    return curve(path, "active", *pairs, interpolation="step")


def caption(path, start):
    return curve(path, "alpha", (start, 0), (start + 0.4, 1), (start + PANEL_TIME - 0.3, 1),
                 (start + PANEL_TIME, 0), interpolation="linear")


def story_scene():
    root = canvas("StoryCanvas", 0)
    root.comp("GraphicRaycaster")
    panels = stretch("Panels")
    colors = [[0.55, 0.42, 0.25, 1], [0.12, 0.16, 0.24, 1], [0.16, 0.26, 0.2, 1], [0.3, 0.22, 0.16, 1]]
    curves = []
    for i in range(4):
        p = image(stretch("P%d" % (i + 1)), colors[i])
        panels.add(p)
        t0 = i * PANEL_TIME
        path = "Panels/P%d" % (i + 1)
        curves.append(shown(path, t0, t0 + PANEL_TIME if i < 3 else STORY_END + 1))
        cap = text("Caption", (0, -420), (680, 140), 38, "story_%d" % (i + 1))
        cap.comp("Outline", effectColor=[0, 0, 0, 0.9], effectDistance=[2, -2])
        p.add(cap)
        curves.append(caption(path + "/Caption", t0))

    # 1: enemy tanks roll in from the right towards the base.
    p1 = panels.children[0]
    base = image(Node("Base", (-250, 120), (180, 140)), [0.35, 0.4, 0.45, 1])
    base.add(image(Node("Door", (0, -40), (60, 60)), [0.2, 0.24, 0.28, 1]))
    base.add(image(Node("Pole", (60, 110), (6, 90)), [0.85, 0.85, 0.85, 1]))
    base.add(image(Node("Flag", (90, 140), (56, 34)), [0.3, 0.65, 0.35, 1]))
    p1.add(base)
    for k, y in enumerate([260, 80, -100]):
        name = "Enemy%d" % k
        enemy = tank(name, (500, y), (140, 170), RED, angle=90)
        enemy.rect["anchoredPosition"] = [500, y]
        p1.add(enemy)
        curves.append(curve("Panels/P1/" + name, "localPosition", (0.2 * k, [520, y, 0]),
                            (PANEL_TIME, [80 + 60 * k, y, 0])))
    # 2: the last tank of the base, ours to lead.
    p2 = panels.children[1]
    p2.add(tank("Hero", (0, 80), (220, 270), GREEN))
    curves.append(curve("Panels/P2/Hero", "localScale", (PANEL_TIME, [0, 0, 0]), (PANEL_TIME + 0.6, [1.1, 1.1, 1]),
                        (PANEL_TIME + 0.9, [1, 1, 1])))
    # 3: two equal tanks merge into a stronger one.
    p3 = panels.children[2]
    t3 = 2 * PANEL_TIME
    for k, x in enumerate([-220, 220]):
        name = "Half%d" % k
        p3.add(tank(name, (x, 80), (150, 180), GREEN))
        curves.append(curve("Panels/P3/" + name, "localPosition", (t3, [x, 80, 0]), (t3 + 1.2, [0, 80, 0])))
        curves.append(curve("Panels/P3/" + name, "active", (0, 1), (t3 + 1.2, 0), interpolation="step"))
    p3.add(tank("Merged", (0, 80), (240, 290), [0.3, 0.7, 0.85, 1]))
    curves.append(curve("Panels/P3/Merged", "localScale", (t3 + 1.2, [0, 0, 0]), (t3 + 1.6, [1.2, 1.2, 1]),
                        (t3 + 1.9, [1, 1, 1])))
    # 4: the column rolls out.
    p4 = panels.children[3]
    t4 = 3 * PANEL_TIME
    for k, x in enumerate([-200, 0, 200]):
        name = "Column%d" % k
        p4.add(tank(name, (x, -200), (150 if k != 1 else 190, 180 if k != 1 else 230),
                    [0.3, 0.7, 0.85, 1] if k == 1 else GREEN))
        curves.append(curve("Panels/P4/" + name, "localPosition", (t4 + 0.1 * k, [x, -300, 0]),
                            (STORY_END, [x, 260, 0])))
    root.add(panels)

    skip = effect(image(Node("BtnSkip", (-110, 90), (180, 80), amin=(1, 0)), [0, 0, 0, 0.5], True))
    skip.add(text("Label", (0, 0), (170, 70), 30, "story_skip"))
    root.add(skip)
    root.comp("Animator", defaultState="story",
              states=[{"name": "story", "motion": {"name": "OpenStory", "loop": False, "length": STORY_END + 0.4,
                                                   "curves": curves,
                                                   "events": [{"time": STORY_END, "function": "OnAnimCompleted"}]}}])
    root.comp("OpenStoryCtr", btn=skip)
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    write("StoryScene", [camera("Main Camera", [0, 0, 0, 1]), events, ui_root(root)])


def main():
    launch_scene()
    story_scene()
    print("start-up and story scenes written")


if __name__ == "__main__":
    main()
