#!/usr/bin/env python3
"""Writes the battle's skill choice, pause and first-battle guide templates:

    assets/resources/UI/Game/SkillSelectPop.json    skill choice on three reels
    assets/resources/UI/Game/TankPausePop.json      pause
    assets/resources/UI/Guide/TankGameGuidePop.json how-to-play card

Run from the repository root: python3 tools/gen_battle_popups.py. Layout is in the 750 x 1334
reference screen, origin at the centre. Panels and buttons take the shared atlas's sprites when it
has them, else plain tinted rectangles.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import (COMMON, SKILL_ATLAS, WHITE, Node, effect, image, skin, stretch,  # noqa: E402
                           text, write)

POP_ORDER = 20
# The home tutorial's atlas: its pointing hand shows the drag on the first battle's card too.
GUIDE_ATLAS = "UI/Atlas/Guide"
PANEL = [0.16, 0.2, 0.27, 1]
DARK = [0.1, 0.12, 0.16, 1]
GOLD = [1, 0.85, 0.35, 1]


def outlined(node):
    """Dark edges, so white letters read on any card colour."""
    return node.comp("Outline", effectColor=[0, 0, 0, 0.9], effectDistance=[1.5, -1.5])


def button(name, pos, size, sprite, color, key, font=30):
    b = effect(skin(Node(name, pos, size), sprite, color, True))
    b.add(text("Label", (0, 0), (size[0] - 20, size[1] - 10), font, key))
    return b


def popup_root(name, controller):
    root = stretch(name)
    root.tag = "Pop"
    root.comp("Canvas", overrideSorting=True, sortingOrder=POP_ORDER).comp("GraphicRaycaster")
    return root


# ---------------------------------------------------------------- skill choice
def skill_select_pop():
    root = popup_root("SkillSelectPop", "TankSkillPopCtr")
    mask = image(stretch("Mask"), [0, 0, 0, 0.85], True)
    container = skin(Node("Container", (0, 40), (700, 860)), "panel", PANEL, True)
    title = text("TxtTitle", (0, 370), (620, 60), 34, color=GOLD)
    window = skin(Node("MaskedContainer", (0, 170), (640, 220)), "panel_inner", DARK).comp("RectMask2D")
    names, des = [], []
    for i, x in enumerate([-200, 0, 200]):
        n = text("TxtName%d" % i, (x, 30), (190, 50), 26)
        names.append(n)
        d = text("TxtDes%d" % i, (x, -60), (190, 120), 19, align=1).comp("CanvasGroup")
        d.components[0]["verticalOverflow"] = 0
        des.append(d)
    life = skin(Node("LifeBar", (0, -200), (420, 34)), "bar_bg", [0.06, 0.08, 0.1, 1])
    fill = skin(Node("Fill", (0, 0), (412, 26), amin=(0, 0.5), pivot=(0, 0.5)), "bar_green", [0.3, 0.85, 0.35, 1])
    fill.rect["anchoredPosition"] = [4, 0]
    life.add(fill, text("Text", (0, 0), (420, 34), 20))
    video = button("BtnVideo", (-150, -330), (270, 100), "btn_blue", [0.25, 0.55, 0.9, 1], "skillpop_refresh", 26)
    get_all = button("BtnVideoGetAll", (150, -330), (270, 100), "btn_yellow", [0.95, 0.65, 0.2, 1],
                     "skillpop_getall", 26)
    for b in (video, get_all):
        b.components[-1]["qrixGray"] = True
        if "video" in COMMON:
            b.children[0].rect["anchoredPosition"] = [24, 0]
            b.children[0].rect["sizeDelta"] = [210, 90]
            b.add(skin(Node("Video", (-100, 0), (48, 40)), "video", WHITE, sliced=False))
    # The reel item: tinted with the skill's colour; child 0 the icon, child 1 the quality.
    item = effect(skin(Node("ItemTemplate", (0, 0), (180, 180)), "card", WHITE, True))
    item.components[-1]["enableScaleEffect"] = False
    item.add(image(Node("Icon", (0, 14), (112, 112)), WHITE))
    item.add(outlined(text("Level", (0, -68), (170, 30), 20)))
    container.add(title, window, *names, *des, life, video, get_all, item)
    block = image(stretch("Block"), [0, 0, 0, 0], True)
    root.add(mask, container, block)
    root.comp("CanvasGroup")
    root.comp("TankSkillPopCtr", icons=SKILL_ATLAS, mask=mask, container=container, maskedContainer=window,
              block=block, lifeBar=life, itemTemplate=item, txtTitle=title, txtNames=names, txtDes=des,
              btnVideo=video, btnVideoGetAll=get_all)
    return root


# ---------------------------------------------------------------- pause
def pause_pop():
    root = popup_root("TankPausePop", "TankPausePopCtr")
    mask = image(stretch("Mask"), [0, 0, 0, 0.75], True)
    container = stretch("Container").comp("CanvasGroup")
    panel = skin(Node("Panel", (0, 10), (720, 1220)), "panel", PANEL, True)
    title = skin(Node("TitleBar", (0, -130), (420, 90), amin=(0.5, 1)), "title_bar", [0.3, 0.36, 0.5, 1])
    # White with an ink edge: the shared title strip is gold.
    title.add(outlined(text("Text", (0, 0), (400, 80), 40, "pause_title")))
    des = text("TxtDes", (0, -215), (660, 40), 24, "pause_skills_des")
    des.rect.update({"anchorMin": [0.5, 1], "anchorMax": [0.5, 1]})
    # Five columns of 140 centred on the screen: the list's left edge is set from the screen width
    # at run time (width - 560), inside an area shifted half a step left of the screen.
    area = Node("ListArea", (0, 0), (0, 0), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1))
    area.rect["anchoredPosition"] = [-95, -260]
    items = Node("ItemContainer", (0, 0), (0, 600), amin=(0, 1), amax=(1, 1), pivot=(0, 1))
    area.add(items)
    icon = skin(Node("ItemTemplate", (0, 0), (124, 180), amin=(0, 1), pivot=(0.5, 1)), "card", WHITE)
    icon.comp("CanvasGroup")
    icon.add(image(Node("Icon", (0, -60), (84, 84)), WHITE))
    icon.add(outlined(text("Name", (0, -130), (122, 50), 20)))
    icon.add(outlined(text("Level", (0, -164), (122, 26), 18)))
    for c in icon.children:
        c.rect.update({"anchorMin": [0.5, 1], "anchorMax": [0.5, 1]})
    items.add(icon)
    music = effect(skin(Node("BtnMusic", (-230, -470), (120, 120)), "icon_sound", [0.35, 0.7, 0.95, 1], True,
                        sliced=False))
    music.add(text("Label", (0, -82), (200, 36), 24, "setting_sound"))
    virate = effect(skin(Node("BtnVirate", (-70, -470), (120, 120)), "icon_vibrate", [0.95, 0.6, 0.3, 1], True,
                         sliced=False))
    virate.add(text("Label", (0, -82), (200, 36), 24, "setting_vibrate"))
    cont = button("BtnCountine", (0, -250), (320, 110), "btn_green", [0.27, 0.67, 0.31, 1], "pause_continue", 34)
    home = button("BtnHome", (170, -470), (240, 100), "btn_red", [0.8, 0.3, 0.3, 1], "pause_home", 28)
    container.add(panel, title, des, area, music, virate, cont, home)
    block = image(stretch("Block"), [0, 0, 0, 0], True)
    root.add(mask, container, block)
    root.comp("TankPausePopCtr", icons=SKILL_ATLAS, mask=mask, container=container, block=block,
              itemTemplate=icon, btnCountine=cont, btnHome=home, btnMusic=music, btnVirate=virate, txtDes=des,
              itemContainer=items, titleBar=title)
    return root


# ---------------------------------------------------------------- first-battle guide
def guide_pop():
    root = popup_root("TankGameGuidePop", "TankGameGuidePopCtr")
    mask = image(stretch("Mask"), [0, 0, 0, 0.7], True)
    card = skin(Node("Container", (0, 40), (640, 780)), "panel", PANEL, True)
    card.add(text("Title", (0, 320), (560, 60), 38, "guide_battle_title", color=GOLD))
    # A drawn stick: the pad, its knob pushed up and right, and the way the tank then goes.
    pad = skin(Node("Pad", (0, 90), (240, 240)), "dot", [1, 1, 1, 0.18], sliced=False)
    pad.components[-1]["color"] = [1, 1, 1, 0.18]
    knob = skin(Node("Knob", (55, 55), (100, 100)), "dot", [1, 1, 1, 0.75], sliced=False)
    knob.components[-1]["color"] = [1, 1, 1, 0.75]
    pad.add(knob)
    # The home tutorial's pointing hand at four fifths of its size, pivoted on its finger tip
    # (28, 6 of 120 x 150) so the tip presses the knob's middle.
    finger = Node("Finger", (58, 50), (96, 120), pivot=(28 / 120, 1 - 6 / 150))
    pad.add(finger.comp("Image", sprite=GUIDE_ATLAS + "#hand", color=WHITE, raycastTarget=False))
    card.add(pad)
    for i, (x, y) in enumerate([(160, 170), (190, 200), (220, 230)]):
        way = skin(Node("Way%d" % i, (x, y), (22, 22)), "dot", WHITE, sliced=False)
        way.components[-1]["color"] = [1, 0.85, 0.35, 1 - 0.25 * i]
        card.add(way)
    card.add(text("TxtMove", (0, -110), (580, 90), 30, "guide_battle_drag"))
    card.add(text("TxtFire", (0, -190), (580, 70), 24, "guide_battle_fire", color=[0.8, 0.88, 1, 1]))
    close = button("BtnClose", (0, -300), (320, 110), "btn_yellow", [0.95, 0.65, 0.2, 1], "guide_battle_go", 34)
    card.add(close)
    root.add(mask, card)
    root.comp("TankGameGuidePopCtr", mask=mask, container=card, btnClose=close)
    return root


def main():
    write("UI/Game/SkillSelectPop", skill_select_pop())
    write("UI/Game/TankPausePop", pause_pop())
    write("UI/Guide/TankGameGuidePop", guide_pop())
    print("battle popup templates written")


if __name__ == "__main__":
    main()
