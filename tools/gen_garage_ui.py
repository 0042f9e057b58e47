#!/usr/bin/env python3
"""Writes the garage templates and the drone show models:

    assets/resources/UI/Home/PartLevelPop.json     tank garage
    assets/resources/UI/Home/EquipLevelupPop.json  part upgrade
    assets/resources/UI/Home/DroneStorePop.json    drone garage
    assets/resources/Drone/Drone{id}_Show.json     one per row of drone.json

Run from the repository root: python3 tools/gen_garage_ui.py. Layout is in the 750 x 1334 reference
screen, origin at the centre. Every label names its localisation key; the sprites come from the
atlases ("UI/Atlas/Garage" holds the garages' own icons; a template keeps plain tinted rectangles where
an atlas has no picture yet).
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RES = os.path.join(ROOT, "assets", "resources")

WHITE = [1, 1, 1, 1]
PANEL = [0.16, 0.2, 0.27, 1]
DARK = [0.1, 0.12, 0.16, 1]
FILL = [0.95, 0.7, 0.2, 1]
FILL2 = [0.45, 0.85, 0.35, 1]
TRACK = [0.06, 0.08, 0.1, 1]
GREEN = [0.3, 0.95, 0.4, 1]

MERGE_ATLAS = "UI/Atlas/Merge"
COMMON_ATLAS = "UI/Atlas/Common"
GARAGE_ATLAS = "UI/Atlas/Garage"
SKILL_ATLAS = "UI/Game/SkillIcons"
# Popups draw as canvases of their own above the home screen; the part upgrade opens above the garage.
FULL_POP_ORDER = 20
SMALL_POP_ORDER = 30


class Node:
    def __init__(self, name, pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5),
                 active=True):
        self.name = name
        self.parent = None
        self.rect = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
                     "anchoredPosition": list(pos), "sizeDelta": list(size)}
        self.components = []
        self.children = []
        self.active = active
        self.tag = None
        # A transform of its own besides the rectangle (a popup's depth, a turned part); written last.
        self.transform = None

    def add(self, *children):
        for c in children:
            c.parent = self
            self.children.append(c)
        return self

    def comp(self, type_, **fields):
        self.components.append(dict(type=type_, **fields))
        return self

    def path(self):
        parts = []
        n = self
        while n.parent is not None:
            parts.append(n.name)
            n = n.parent
        return "/".join(reversed(parts)) or "."

    def dump(self):
        d = {"name": self.name}
        if self.tag:
            d["tag"] = self.tag
        d["rectTransform"] = self.rect
        if not self.active:
            d["active"] = False
        d["components"] = [resolve(c) for c in self.components]
        if self.children:
            d["children"] = [c.dump() for c in self.children]
        if self.transform:
            d["transform"] = self.transform
        return d


def resolve(value):
    if isinstance(value, Node):
        return value.path()
    if isinstance(value, dict):
        return {k: resolve(v) for k, v in value.items()}
    if isinstance(value, list):
        return [resolve(v) for v in value]
    return value


def stretch(name, active=True):
    return Node(name, size=(0, 0), amin=(0, 0), amax=(1, 1), active=active)


def image(node, color, raycast=False):
    return node.comp("Image", color=color, raycastTarget=raycast)


def _atlas_sprites(atlas):
    path = os.path.join(RES, atlas + ".xml")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return set(re.findall(r'name="([^"]+)"', f.read()))


COMMON = _atlas_sprites(COMMON_ATLAS)
GARAGE = _atlas_sprites(GARAGE_ATLAS)


def icon(node, atlas, sprite, color, raycast=False):
    """An icon of an atlas (white, so it keeps its own colours) when the atlas has it, else the flat
    colour of a template written before its art."""
    if sprite in (COMMON if atlas == COMMON_ATLAS else GARAGE):
        return node.comp("Image", sprite=atlas + "#" + sprite, color=WHITE, raycastTarget=raycast)
    return image(node, color, raycast)


def skin(node, sprite, color, raycast=False, sliced=True):
    """The shared atlas's sprite (white, so it keeps its own colours) when the atlas has it, else the
    flat colour: a template written before its art still shows where things go."""
    if sprite in COMMON:
        fields = {"sprite": COMMON_ATLAS + "#" + sprite, "color": WHITE, "raycastTarget": raycast}
        if sliced:
            fields["imageType"] = 1
        return node.comp("Image", **fields)
    return image(node, color, raycast)


def text(name, pos, size, font=24, key=None, content="", align=4, color=WHITE, en_font=0):
    n = Node(name, pos, size)
    n.comp("Text", text=content, fontSize=font, alignment=align, color=color, raycastTarget=False,
           horizontalOverflow=0, verticalOverflow=1)
    if key:
        n.comp("TextLocalization", key=key, enFontSize=en_font)
    return n


def effect(node):
    """A ButtonEffect on a tinted button: grey through the material, so its colour survives."""
    return node.comp("ButtonEffect", qrixGray=True)


def button(name, pos, size, color, key=None, font=28, label_name="Label", en_font=0, label_pos=(0, 0)):
    n = effect(image(Node(name, pos, size), color, True))
    if key is not None:
        n.add(text(label_name, label_pos, size, font, key, en_font=en_font))
    return n


def bar(name, pos, width, height=26, label_key=None, label_width=170, fill=FILL, preview=True, value_font=20):
    """A MyProgressBar: track, preview fill (behind), fill, value text and an optional name label."""
    root = image(Node(name, pos, (width, height)), TRACK)
    fields = {"minWidth": 0, "maxWidth": width, "tweenDuring": 0.2}
    if preview:
        f2 = image(Node("Fill2", (0, 0), (0, height - 6), amin=(0, 0.5), pivot=(0, 0.5)), FILL2)
        root.add(f2)
        fields["target2"] = f2
    f = image(Node("Fill", (0, 0), (0, height - 6), amin=(0, 0.5), pivot=(0, 0.5)), fill)
    root.add(f)
    fields["target"] = f
    value = text("Text", (0, 0), (width, height), value_font)
    root.add(value)
    fields["text"] = value
    if label_key:
        root.add(text("Name", (-width / 2 - label_width / 2 - 10, 0), (label_width, height + 4), 20, label_key,
                      align=5))
    root.comp("MyProgressBar", **fields)
    return root


def page_view(pos, size, viewport_name="Viewport"):
    pv = image(Node("PageView", pos, size, amin=(0.5, 0), pivot=(0.5, 0.5)), [0, 0, 0, 0], True)
    vp = stretch(viewport_name).comp("RectMask2D")
    content = Node("Content", (0, 0), size, amin=(0, 0.5), pivot=(0, 0.5))
    vp.add(content)
    pv.add(vp)
    pv.comp("PageView", content=content, viewport=vp, horizontal=True, vertical=False, autoInit=False)
    return pv


def card(name, size=(210, 160)):
    c = image(Node(name, (0, 0), size, amin=(0, 1), active=False), WHITE, True).comp("ButtonEffect")
    c.add(image(Node("Frame", (0, 0), (size[0] - 12, size[1] - 12)), DARK))
    c.add(image(Node("Icon", (0, 0), (96, 64)), WHITE))
    lock = image(stretch("Lock"), [0, 0, 0, 0.55])
    lock.add(text("Text", (0, -48), (size[0] - 16, 50), 20))
    c.add(lock)
    return c


def top_bar(title_ref):
    bar_ = image(Node("TopBar", (0, 0), (0, 120), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [0, 0, 0, 0.25])
    back = effect(image(Node("BtnBack", (80, -60), (120, 70), amin=(0, 1)), [0.3, 0.35, 0.45, 1], True))
    back.add(text("Label", (0, 0), (120, 70), 26, "comm_back"))
    bar_.add(back, title_ref)
    return bar_, back


def write(path, node):
    full = os.path.join(RES, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(node.dump(), f, ensure_ascii=False, indent=1)
        f.write("\n")


STAT_KEYS = ["comm_defend", "comm_fire_crit2", "comm_bullet_speed", "comm_fire_far", "comm_ydmz", "comm_ydsd"]
STAT_ICONS = ["stat_defend", "stat_crit", "stat_attack_speed", "stat_range", "stat_accuracy", "stat_move_speed"]


# ---------------------------------------------------------------- tank garage
def part_level_pop():
    root = stretch("PartLevelPop")
    root.tag = "Pop"
    mask = image(stretch("Mask"), [0.12, 0.15, 0.2, 1], True)
    container = stretch("Container")

    title = text("TxtSelectName", (0, -60), (440, 60), 34, align=4)
    bar_, back = top_bar(title)
    title.rect.update({"anchorMin": [0.5, 1], "anchorMax": [0.5, 1]})

    floor = image(Node("Floor", (0, 300), (460, 90)), [0.2, 0.25, 0.33, 1])
    zone = image(Node("RotateZone", (0, 410), (620, 320)), [0, 0, 0, 0], True).comp("QrixRotateByTouch")

    parts = Node("TankParts", (0, 175), (720, 140))
    part_colors = [[0.85, 0.45, 0.3, 1], [0.35, 0.7, 0.9, 1], [0.6, 0.6, 0.65, 1], [0.4, 0.75, 0.45, 1],
                   [0.9, 0.75, 0.3, 1]]
    part_icons = ["part_shell", "part_sight", "part_turret", "part_armour", "part_engine"]
    for i, name in enumerate(["炮弹", "瞄准镜", "炮台", "装甲", "引擎"]):
        slot = Node(name, (-280 + 140 * i, 0), (130, 140)).comp("CanvasGroup")
        slot.add(effect(icon(Node("Icon", (0, 14), (96, 96)), GARAGE_ATLAS, part_icons[i], part_colors[i], True)))
        slot.add(icon(Node("Flag", (40, 54), (36, 36), active=False), GARAGE_ATLAS, "upgrade_badge",
                      [0.95, 0.25, 0.2, 1]))
        slot.add(text("Label", (0, -52), (136, 30), 20))
        parts.add(slot)

    by_diamond = image(Node("UnlockByDiamond", (0, 175), (420, 120), active=False), PANEL)
    buy = effect(image(Node("BtnBuy", (0, 0), (300, 90)), [0.25, 0.6, 0.9, 1], True))
    buy.add(text("Label", (-60, 0), (150, 60), 30, "comm_unlock"))
    buy.add(icon(Node("Image", (30, 0), (48, 48)), COMMON_ATLAS, "diamond", [0.4, 0.85, 1, 1]))
    by_diamond.add(buy, text("TextVal", (95, 0), (110, 50), 30, align=3))
    by_video = image(Node("UnlockByVideo", (0, 175), (480, 100), active=False), PANEL)
    by_video.add(text("Text", (0, 0), (460, 80), 28))
    by_login = image(Node("UnlockByLogin", (0, 175), (480, 100), active=False), PANEL)
    by_login.add(text("Text", (0, 0), (460, 80), 28))

    info = image(Node("InfoPanel", (0, -65), (720, 330)), [0, 0, 0, 0.25])
    desc = text("TxtTankInfo", (0, 140), (680, 44), 20)
    attack = bar("AttackBar", (80, 95), 440, label_key="comm_attack", preview=False)
    life = bar("LifeBar", (80, 58), 440, label_key="comm_life", preview=False)
    info.add(desc, attack, life)
    stat_texts = []
    icons = []
    for i, key in enumerate(STAT_KEYS):
        col, row = i % 3, i // 3
        x, y = -230 + 230 * col, 10 - 44 * row
        stat = effect(icon(Node("Stat_%d" % i, (x - 80, y), (40, 40)), GARAGE_ATLAS, STAT_ICONS[i],
                           [0.55, 0.65, 0.8, 1], True))
        stat.add(Node("Anchor", (0, 10), (10, 10)))
        value = text("Value_%d" % i, (x + 20, y), (150, 36), 22, align=3)
        info.add(stat, value)
        icons.append(stat)
        stat_texts.append(value)
    skills_title = text("SkillsTitle", (-230, -84), (220, 28), 20, "garage_special_skill", align=3)
    skills = Node("Skills", (-335, -142), (670, 90), pivot=(0, 0.5))
    info.add(skills_title, skills)
    tip = image(Node("Tip", (0, 0), (240, 50)), [0, 0, 0, 0.85])
    tip.add(text("Text", (0, 0), (230, 46), 22))
    info.add(tip)

    templates = Node("Templates", (0, 0), (0, 0))
    skill_item = skin(Node("SkillItem", (0, 0), (340, 80), amin=(0, 0.5), pivot=(0, 0.5), active=False), "card",
                      WHITE)
    # The skill icon takes its native size (112): scaled to sit inside the row.
    skill_icon = image(Node("Icon", (38, 0), (60, 60), amin=(0, 0.5)), WHITE)
    skill_icon.transform = {"scale": [0.6, 0.6, 1]}
    skill_item.add(skill_icon)
    skill_item.add(text("TextLevel", (-132, -30), (70, 22), 15))
    skill_item.add(text("TextName", (40, 20), (250, 30), 22, align=3))
    skill_item.add(text("TextDesc", (40, -14), (250, 44), 15, align=3))
    item = card("Item")
    templates.add(skill_item, item)

    pv = page_view((0, 225), (750, 400))
    prev = button("BtnPrev", (-352, 225), (44, 120), [0.3, 0.35, 0.45, 1])
    prev.rect.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0]})
    prev.add(text("Label", (0, 0), (44, 120), 34, content="<"))
    nxt = button("BtnNext", (352, 225), (44, 120), [0.3, 0.35, 0.45, 1])
    nxt.rect.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0]})
    nxt.add(text("Label", (0, 0), (44, 120), 34, content=">"))

    container.add(floor, zone, bar_, parts, by_diamond, by_video, by_login, info, templates, pv, prev, nxt)
    block = image(stretch("Block", active=False), [0.05, 0.06, 0.08, 1], True).comp("CanvasGroup")
    root.add(mask, container, block)

    root.comp("Canvas", overrideSorting=True, sortingOrder=FULL_POP_ORDER).comp("GraphicRaycaster")
    root.comp("PartLevelPopCtr", mergeAtlas=MERGE_ATLAS, skillAtlas=SKILL_ATLAS, container=container,
              btnBack=back, block=block, tankParts=parts, unlockByLogin=by_login, unlockByDiamond=by_diamond,
              unlockByVideo=by_video, txtSelectName=title, infoPanel=info, tankAttackPro=attack,
              tankLifePro=life, txtTankInfo=desc, txtDefend=stat_texts[0], txtCritance=stat_texts[1],
              txtAttackSpeed=stat_texts[2], txtRange=stat_texts[3], txtAccuracy=stat_texts[4],
              txtMoveSpeed=stat_texts[5], skillContainer=skills, skillPrefab=skill_item, tip=tip,
              pageView=pv, itemPrefab=item, tipIcons=icons, btnPrevPage=prev, btnNextPage=nxt)
    return root


# ---------------------------------------------------------------- part upgrade
def equip_levelup_pop():
    root = stretch("EquipLevelupPop")
    root.tag = "Pop"
    mask = image(stretch("Mask"), [0, 0, 0, 0.55], True)
    container = image(Node("Container", (0, 0), (620, 1000)), PANEL, True)
    title = text("Title", (0, 450), (420, 60), 36)
    close = button("BtnClose", (268, 458), (64, 64), [0.8, 0.3, 0.3, 1])
    close.add(text("Label", (0, 0), (64, 64), 36, content="×"))
    equip = icon(Node("EquipImg", (-215, 345), (110, 110)), GARAGE_ATLAS, "part_shell", [0.85, 0.45, 0.3, 1])
    level = bar("LevelPro", (70, 345), 300, 30, "comm_level", 110)
    rows = {}
    for name, key in [("LifePro", "comm_life"), ("AttackValPro", "comm_attack"), ("DefendPro", "comm_defend"),
                      ("CritPro", "comm_fire_crit2"), ("AttSpeedPro", "comm_bullet_speed"),
                      ("RangePro", "comm_fire_far"), ("AccuracyPro", "comm_ydmz"), ("MoveSpeedPro", "comm_ydsd")]:
        rows[name] = bar(name, (70, 300), 300, 30, key, 160)
        rows[name].active = False
    frags = Node("Frags", (0, -175), (600, 200))
    panels = []
    for i, name in enumerate(["Frag", "Frag2"]):
        p = image(Node(name, (-148 + 296 * i, 0), (280, 190)), [0.1, 0.12, 0.16, 1])
        p.add(text("TextTitle", (0, 70), (260, 34), 24))
        # The fragment's quality colour goes on the icon's parent.
        icon_bg = image(Node("IconBg", (-88, 8), (84, 84)), [0.3, 0.35, 0.45, 1])
        icon_bg.add(image(Node("Icon", (0, 0), (76, 76)), WHITE))
        p.add(icon_bg)
        p.add(text("TextDes", (42, 8), (170, 80), 16, align=3))
        p.add(text("TextLv", (-88, -44), (90, 24), 18))
        pro = bar("Probar", (0, -72), 240, 24, preview=False, fill=GREEN, value_font=18)
        p.add(pro)
        frags.add(p)
        panels.append(p)
    upgrade = effect(skin(Node("BtnLevelup", (0, -380), (300, 110)), "btn_green", [0.25, 0.7, 0.35, 1], True))
    upgrade.add(icon(Node("Image", (-50, -18), (40, 40)), COMMON_ATLAS, "goldS", [0.4, 0.85, 1, 1]))
    upgrade.add(text("Label", (0, 24), (280, 44), 30, "comm_upgrade"))
    price = text("TextVal", (33, -18), (120, 40), 28, align=3)
    coin = text("TextCoin", (33, -44), (120, 30), 22, align=3)
    coin.active = False
    coin.add(icon(Node("Image", (-85, 0), (26, 26)), COMMON_ATLAS, "goldS", [1, 0.85, 0.2, 1]))
    upgrade.add(price, coin)
    container.add(title, close, equip, level, *rows.values(), frags, upgrade)
    block = image(stretch("Block", active=False), [0, 0, 0, 0], True)
    root.add(mask, container, block)
    root.comp("Canvas", overrideSorting=True, sortingOrder=SMALL_POP_ORDER).comp("GraphicRaycaster")
    root.comp("EquipLevelupPopCtr", commAtlas=COMMON_ATLAS, fragAtlas=COMMON_ATLAS, mask=mask, container=container,
              txtTitle=title, btnClose=close, btnLevelup=upgrade, equipImg=equip, levelPro=level,
              lifePro=rows["LifePro"], attackValPro=rows["AttackValPro"], defendPro=rows["DefendPro"],
              critPro=rows["CritPro"], attSpeedPro=rows["AttSpeedPro"], rangePro=rows["RangePro"],
              accuracyPro=rows["AccuracyPro"], moveSpeedPro=rows["MoveSpeedPro"], frag=panels[0],
              frag2=panels[1], txtDiamond=price, txtCoin=coin, block=block)
    return root


# ---------------------------------------------------------------- drone garage
def drone_store_pop():
    root = stretch("DroneStorePop")
    root.tag = "Pop"
    mask = image(stretch("Mask"), [0.12, 0.15, 0.2, 1], True)
    container = stretch("Container")
    title = text("TxtSelectName", (0, -60), (440, 60), 34)
    bar_, back = top_bar(title)
    title.rect.update({"anchorMin": [0.5, 1], "anchorMax": [0.5, 1]})
    floor = image(Node("Floor", (0, 290), (360, 24)), [0.2, 0.25, 0.33, 1])
    zone = image(Node("RotateZone", (0, 420), (620, 300)), [0, 0, 0, 0], True).comp("QrixRotateByTouch")

    info = image(Node("InfoPanel", (0, 45), (720, 370)), [0, 0, 0, 0.25])
    desc = text("TxtInfo", (0, 158), (680, 44), 20)
    bars = {}
    for i, (name, key) in enumerate([("AttackPro", "comm_attack"), ("AttackSpeedPro", "comm_bullet_speed"),
                                     ("FarPro", "comm_fire_far"), ("CritPro", "comm_fire_crit2")]):
        b = bar(name, (20, 108 - 48 * i), 360, 28, key, 170)
        b.add(text("TxtChangeVal", (240, 0), (110, 28), 22, color=GREEN, align=3))
        bars[name] = b
    skill = Node("SkillBar", (0, -125), (680, 100))
    # The skill icon takes its native size (112): scaled to the bar.
    skill_icon = icon(Node("Icon", (-290, 0), (76, 76)), GARAGE_ATLAS, "DroneSkill0", [0.55, 0.65, 0.8, 1])
    skill_icon.transform = {"scale": [0.72, 0.72, 1]}
    skill.add(skill_icon)
    skill.add(text("TextInfo", (45, 0), (580, 90), 20, align=3))
    info.add(desc, *bars.values(), skill)

    # The code swaps the use button between "buttonY" and "buttonB" (in use): both nine-sliced.
    use = effect(skin(Node("BtnUse", (-150, -215), (260, 90)), "buttonY", [0.95, 0.75, 0.2, 1], True))
    use.add(text("Text", (0, 0), (250, 80), 32))
    upgrade = effect(skin(Node("BtnUpgrade", (150, -215), (260, 90)), "btn_green", [0.25, 0.7, 0.35, 1], True))
    upgrade.add(text("Text", (0, 22), (250, 40), 28))
    # One price (icon, then amount) centred under the label; a second price (diamonds of a row that
    # asks both) to its right.
    upgrade.add(text("TextVal", (10, -20), (90, 34), 24, align=3))
    upgrade.add(icon(Node("Image", (-60, -20), (40, 40)), COMMON_ATLAS, "goldS", [1, 0.85, 0.2, 1]))
    upgrade.add(text("TextVal2", (95, -20), (60, 34), 22, align=3, content=""))
    upgrade.add(icon(Node("Image2", (70, -20), (26, 26)), COMMON_ATLAS, "diamond", [0.4, 0.85, 1, 1]))
    upgrade.children[-2].active = False
    upgrade.children[-1].active = False
    by_diamond = image(Node("UnlockByDiamond", (0, -215), (400, 100), active=False), PANEL)
    buy = effect(image(Node("BtnBuy", (0, 0), (320, 90)), [0.25, 0.6, 0.9, 1], True))
    buy.add(text("Label", (-70, 0), (150, 60), 30, "comm_unlock"))
    buy.add(icon(Node("Image", (25, 0), (40, 40)), COMMON_ATLAS, "goldS", [1, 0.85, 0.2, 1]))
    by_diamond.add(buy, text("TextVal", (100, 0), (120, 50), 30, align=3))
    by_login = image(Node("UnlockByLogin", (0, -215), (480, 90), active=False), PANEL)
    by_login.add(text("Text", (0, 0), (460, 80), 28))

    templates = Node("Templates", (0, 0), (0, 0))
    item = card("Item", (220, 150))
    templates.add(item)
    pv = page_view((0, 205), (750, 360))
    prev = button("BtnPrev", (-352, 205), (44, 120), [0.3, 0.35, 0.45, 1])
    prev.rect.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0]})
    prev.add(text("Label", (0, 0), (44, 120), 34, content="<"))
    nxt = button("BtnNext", (352, 205), (44, 120), [0.3, 0.35, 0.45, 1])
    nxt.rect.update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0]})
    nxt.add(text("Label", (0, 0), (44, 120), 34, content=">"))

    container.add(floor, zone, bar_, info, use, upgrade, by_diamond, by_login, templates, pv, prev, nxt)
    block = image(stretch("Block", active=False), [0.05, 0.06, 0.08, 1], True).comp("CanvasGroup")
    root.add(mask, container, block)
    root.comp("Canvas", overrideSorting=True, sortingOrder=FULL_POP_ORDER).comp("GraphicRaycaster")
    root.comp("DroneStorePopCtr", droneIconAtlas=MERGE_ATLAS, commAtlas=COMMON_ATLAS, skillIcons=GARAGE_ATLAS,
              container=container, btnBack=back, block=block, btnUse=use, unlockByLogin=by_login,
              unlockByDiamond=by_diamond, txtSelectName=title, txtInfo=desc, infoPanel=info,
              attackPro=bars["AttackPro"], attackSpeedPro=bars["AttackSpeedPro"], farPro=bars["FarPro"],
              critPro=bars["CritPro"], btnUpgrade=upgrade, skillBar=skill, pageView=pv, itemPrefab=item,
              btnPrevPage=prev, btnNextPage=nxt)
    return root


# ---------------------------------------------------------------- drone show models
# One colour and size per drone: a flat body with a dome and four rotors on arms.
DRONE_LOOKS = {1: ([0.35, 0.8, 0.45, 1], 60), 2: ([0.45, 0.6, 0.85, 1], 64), 3: ([0.9, 0.75, 0.3, 1], 70),
               4: ([0.7, 0.45, 0.9, 1], 74)}


def drone_model(drone_id):
    color, scale = DRONE_LOOKS.get(drone_id, ([0.8, 0.8, 0.8, 1], 60))
    parts = [("Body", [0, 0, 0], [0.5, 0.22, 0.5], 0), ("Dome", [0, 0.14, 0], [0.3, 0.16, 0.3], 1)]
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        parts.append(("Arm%d" % i, [0.18 * x, 0.04, 0.18 * z], [0.26, 0.04, 0.06], 0))
        parts.append(("Rotor%d" % i, [0.35 * x, 0.12, 0.35 * z], [0.32, 0.02, 0.32], 2))
    children = []
    for name, pos, size, prim in parts:
        node = {"name": name, "transform": {"position": pos, "scale": size},
                "components": [{"type": "MeshFilter", "primitive": prim}, {"type": "MeshRenderer"}]}
        if name.startswith("Arm"):
            node["transform"]["rotation"] = [0, 45 if name[-1] in "03" else -45, 0]
        children.append(node)
    return {"name": "Drone%d_Show" % drone_id, "transform": {"scale": scale},
            "components": [{"type": "ModelTint", "color": color, "renderers": [c["name"] for c in children]}],
            "children": children}


def main():
    write("UI/Home/PartLevelPop", part_level_pop())
    write("UI/Home/EquipLevelupPop", equip_levelup_pop())
    write("UI/Home/DroneStorePop", drone_store_pop())
    with open(os.path.join(RES, "drone.json"), encoding="utf-8") as f:
        drones = json.load(f)
    for d in drones:
        path = os.path.join(RES, "Drone", "Drone%d_Show.json" % d["id"])
        with open(path, "w", encoding="utf-8") as f:
            json.dump(drone_model(d["id"]), f, ensure_ascii=False, indent=1)
            f.write("\n")
    print("garage templates and %d drone models written" % len(drones))


if __name__ == "__main__":
    main()
