#!/usr/bin/env python3
"""Writes the merge board's popup templates and the opened boxes:

    assets/resources/UI/Home/OpenBoxPop.json           box opening
    assets/resources/UI/OpenBox/{baibox,...}.json      the four animated boxes
    assets/resources/UI/Home/MergeNewTankPop.json      new merge level celebration
    assets/resources/UI/Home/MergeCellUnlockPop.json   cell unlock offer
    assets/resources/UI/Home/OfflineCoinPop.json       coins earned while away
    assets/resources/UI/Home/MergeBuffPop.json         the bull's buff offer
    assets/resources/UI/Home/AutoMergePop.json         auto-merge time for videos

Run from the repository root: python3 tools/gen_merge_ui.py. Layout is in the 750 x 1334 reference
screen, origin at the centre; the shared building blocks are the garage generator's.
"""
import copy
import json
import os

from gen_garage_ui import (COMMON_ATLAS, DARK, PANEL, RES, ROOT, WHITE, Node, button, image,
                           stretch, text, write)

# Nodes here may carry a plain transform (rotation, scale, depth) besides their rectangle.
_plain_dump = Node.dump


def _dump_with_transform(self):
    d = _plain_dump(self)
    if getattr(self, "transform", None):
        d["transform"] = self.transform
    return d


Node.dump = _dump_with_transform

def art(node, name, sliced=False, atlas=COMMON_ATLAS):
    """The node's image shows a sprite of the shared art (nine-sliced when asked)."""
    img = next(c for c in node.components if c["type"] == "Image")
    img["sprite"] = atlas + "#" + name
    if sliced:
        img["imageType"] = 1
    return node


GOLD = [0.98, 0.78, 0.25, 1]
VIDEO = [0.3, 0.75, 0.35, 1]
BLUE = [0.3, 0.55, 0.9, 1]
RED = [0.85, 0.3, 0.28, 1]
# Small popups draw above the full-screen ones; the celebration's labels sit above its model.
SMALL_POP_ORDER = 30
NEW_TANK_ORDER = 25


def pop_root(name, ctr, order=SMALL_POP_ORDER, group=False, layer=None, **fields):
    root = stretch(name)
    root.tag = "Pop"
    if layer:
        root.comp("Canvas", overrideSorting=True, sortingOrder=order, sortingLayerName=layer)
    else:
        root.comp("Canvas", overrideSorting=True, sortingOrder=order)
    root.comp("GraphicRaycaster")
    if group:
        root.comp("CanvasGroup")
    root.comp(ctr, **fields)
    # Nearer the camera than the home screen's tank, which stands in front of its canvas.
    root.transform = {"position": [0, 0, -1000]}
    return root


def mask_node(alpha=0.7):
    return image(stretch("Mask"), [0, 0, 0, alpha], True)


def block_node():
    return image(stretch("Block", active=False), [0, 0, 0, 0], True)


def panel(size, pos=(0, 0)):
    p = art(image(Node("Container", pos, size), WHITE, True), "panel", True)
    p.add(art(image(Node("Inner", (0, -20), (size[0] - 48, size[1] - 120)), WHITE), "panel_inner", True))
    return p


def art_button(name, pos, size, sprite, key=None, font=30):
    b = art(button(name, pos, size, WHITE, key, font=font), sprite, True)
    for c in b.children:
        outline(c)
    return b


def close_button(pos):
    return art(button("BtnClose", pos, (72, 72), WHITE), "btn_close")


def video_button(name, pos, key, size=(300, 96)):
    b = art(button(name, pos, size, WHITE), "btn_blue", True)
    b.add(art(image(Node("Image", (-size[0] / 2 + 44, 4), (54, 46)), WHITE), "video"))
    b.add(outline(text("Text", (26, 4), (size[0] - 80, size[1]), 30, key)))
    return b


# ---------------------------------------------------------------- box opening
BOX_COLORS = {"baibox": [0.85, 0.87, 0.9, 1], "hongbox": [0.88, 0.3, 0.26, 1], "jinbox": [0.98, 0.78, 0.25, 1],
              "lvbox": [0.35, 0.8, 0.4, 1]}


def motion(length, curves):
    return {"loop": False, "length": length, "curves": curves}


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys]}


BOX_ART = {"baibox": ("rewardbox1", COMMON_ATLAS, (200, 200)), "hongbox": ("rewardbox4", COMMON_ATLAS, (200, 200)),
           "jinbox": ("rewardbox3", COMMON_ATLAS, (200, 200)), "lvbox": ("rewardbox2", COMMON_ATLAS, (200, 200))}


def box_template(kind):
    sprite, atlas, size = BOX_ART[kind]
    root = Node(kind, (0, 0), (240, 220))
    glow = art(image(Node("particle", (0, 30), (360, 360), active=False), [1, 0.9, 0.5, 0.9]), "glow")
    body = art(image(Node("Body", (0, 0), size), WHITE), sprite, atlas=atlas)
    root.add(glow, body)
    # Opening bounces the crate and tips it open; closing settles it smaller.
    root.comp("Animator", defaultState="Idle", states=[
        {"name": "Idle", "motion": motion(0.1, [curve("Body", "localEulerAngles", [(0, [0, 0, 0])])])},
        {"name": "Open", "motion": motion(0.6, [
            curve("", "localScale", [(0, [0.6, 0.6, 1]), (0.25, [1.15, 1.15, 1]), (0.45, [1, 1, 1])]),
            curve("Body", "localEulerAngles", [(0, [0, 0, 0]), (0.3, [0, 0, 8]), (0.45, [0, 0, -6]),
                                               (0.6, [0, 0, 0])])])},
        {"name": "Close", "motion": motion(0.5, [
            curve("", "localScale", [(0, [1, 1, 1]), (0.5, [0.75, 0.75, 1])])])},
    ])
    return root


def outline(node):
    """White text with the art's ink outline."""
    if any(c["type"] == "Text" for c in node.components):
        node.comp("Outline", effectColor=[0.106, 0.133, 0.2, 1], effectDistance=[2, -2])
    return node


def outlined(node):
    """Readable on any quality colour: a dark outline around the letters."""
    return node.comp("Outline", effectColor=[0, 0, 0, 0.85], effectDistance=[2, -2])


def reward_item():
    # Children 0 to 3 are read by position: icon, grade, count, name (the name sits below the frame).
    item = art(image(Node("ItemPrefab", (0, 0), (190, 190), amin=(0.5, 0.5)), WHITE), "card", True)
    item.add(image(Node("Icon", (0, 12), (110, 110)), WHITE))
    item.add(outlined(text("Grade", (-12, 76), (150, 34), 22, align=3, color=GOLD)))
    item.add(outlined(text("Count", (0, -66), (186, 40), 30)))
    item.add(outlined(text("Name", (0, -118), (220, 36), 24)))
    return item


def open_box_pop():
    root = pop_root("OpenBoxPop", "OpenBoxPopCtr", group=True)
    mask = mask_node(0.75)
    title = outlined(text("TxtTitle", (0, 565), (640, 90), 52, color=GOLD))
    box = Node("OpenBox", (0, 0), (10, 10))
    lst = Node("List", (-225, 420), (10, 10))
    item = reward_item()
    lst.add(item)
    # Under the box the video button, between the grid and the box the late collect text.
    video = video_button("BtnVideo", (0, -605), "openbox_double", size=(320, 90)).comp("CanvasGroup")
    collect = outlined(text("BtnCollect", (0, -290), (360, 60), 30, "openbox_collect")).comp("ButtonEffect")
    collect.components[0]["raycastTarget"] = True
    block = block_node()
    root.add(mask, box, lst, title, video, collect, block)
    root.components[-1].update(fragIcons=COMMON_ATLAS, mask=mask, block=block, txtTitle=title, btnCollect=collect,
                               btnVideo=video, listContainer=lst, itemPrefab=item, openBox=box)
    return root


def burst(node, sprite, count, life, size, speed, start, end, gravity=0):
    """A one-shot burst played by code: half its particles leave in the first half of a life, all ways."""
    return node.comp("Particle2DQrix", raycastTarget=False, playOnAwake=False, configValues={
        "sprite": sprite, "maxParticles": count, "isLooop": False, "defaultDuration": life * 0.5, "lifespan": life,
        "lifespanVariance": life * 0.3, "startSize": size, "startSizeVariance": size * 0.3, "endSize": size * 0.25,
        "endSizeVariance": 0, "emitAngle": 1.5708, "emitAngleVariance": 3.1416, "speed": speed,
        "speedVariance": speed * 0.4, "gravityY": gravity, "startColor": start, "startColorVariance": [0, 0, 0, 0],
        "endColor": end, "endColorVariance": [0, 0, 0, 0]})


# ---------------------------------------------------------------- new merge level
def info_view():
    """The home screen's stats panel, copied from the scene with its references moved under the popup."""
    with open(os.path.join(ROOT, "assets", "scenes", "HomeScene.json"), encoding="utf-8") as f:
        scene = json.load(f)

    def find(n):
        if n.get("name") == "TankInfoView":
            return n
        for c in n.get("children", []):
            r = find(c)
            if r:
                return r
        return None

    node = None
    for r in scene.get("roots", []):
        node = node or find(r)
    node = copy.deepcopy(node)
    node["rectTransform"]["anchoredPosition"] = [0, -150]
    return node


class Raw(Node):
    """A node given as ready JSON (references rewritten from the scene's root to the popup's)."""

    def __init__(self, data, old_prefix):
        super().__init__(data["name"])
        self.data = data
        self.old_prefix = old_prefix

    def dump(self):
        new_prefix = self.path()

        def fix(v):
            if isinstance(v, str) and v.startswith(self.old_prefix):
                return new_prefix + v[len(self.old_prefix):]
            if isinstance(v, list):
                return [fix(x) for x in v]
            if isinstance(v, dict):
                return {k: fix(x) for k, x in v.items()}
            return v

        return fix(self.data)


def merge_new_tank_pop():
    # On the sorting layer of the model it shows (canvas order + 1), so the model draws between the
    # panel and the labels, and under the tutorial's cover, which draws on that layer too.
    root = pop_root("MergeNewTankPop", "MergeNewTankPopCtr", order=NEW_TANK_ORDER, layer="UI")
    mask = mask_node()
    lighting = art(image(Node("MergeLighting", (0, 180), (520, 520)), [1, 0.9, 0.5, 1]), "glow")
    img1 = image(Node("TankImg1", (-200, 180), (200, 200)), WHITE)
    img2 = image(Node("TankImg2", (200, 180), (200, 200)), WHITE)
    star = art(image(Node("Star", (0, 180), (100, 100), active=False), [1, 1, 0.85, 1]), "glow")
    particle = burst(Node("MergeParticle", (0, 180), (400, 400)), COMMON_ATLAS + "#glow", 36, 0.7, 80, 420,
                     [1, 0.92, 0.45, 1], [1, 0.55, 0.1, 0])

    container = art(image(Node("Container", (0, 0), (640, 900)), WHITE, True), "panel", True)
    stage = Node("TankStage", (0, 250), (10, 10))
    stage.transform = {"rotation": [-25, 0, 0]}
    tank = Node("TankContainer", (0, 0), (10, 10))
    tank.transform = {"position": [0, 0, -150], "rotation": [0, 215, 0], "scale": 135}
    stage.add(tank)
    floor = art(image(Node("Floor", (0, 160), (460, 80)), WHITE), "panel_inner", True)
    info = Raw(info_view(), "HomeUI/TankInfoView")
    # Labels and buttons draw above the model: a nested canvas of their own, nearer the camera.
    top = stretch("Top").comp("Canvas", overrideSorting=True, sortingOrder=NEW_TANK_ORDER + 2,
                              sortingLayerName="UI")
    top.comp("GraphicRaycaster")
    top.transform = {"position": [0, 0, -400]}
    title_bar = art(image(Node("TitleBar", (0, 385), (520, 84)), WHITE), "title_bar", True)
    title_bar.add(outline(text("Title", (0, 2), (500, 80), 40, "mergenew_title")))
    ok = art_button("BtnOk", (0, -385), (300, 100), "btn_green", "comm_ok", font=36)
    close = close_button((292, 410))
    top.add(title_bar, ok, close)
    container.add(floor, stage, info, top)
    root.add(mask, container, lighting, img1, img2, star, particle)
    root.components[-1].update(mask=mask, tankImg1=img1, tankImg2=img2, mergeLighting=lighting, star=star,
                               container=container, btnOk=ok, btnClose=close, infoViewCtr=info,
                               tankContainer=tank, mergeParticle=particle)
    return root


# ---------------------------------------------------------------- cell unlock
def merge_cell_unlock_pop():
    root = pop_root("MergeCellUnlockPop", "MergeCellUnlockPopCtr")
    mask = mask_node()
    container = panel((560, 560))
    container.add(text("Title", (0, 225), (480, 70), 38, "mergeunlock_title", color=GOLD))
    container.add(text("Info", (0, 110), (480, 120), 28, "mergeunlock_des"))
    cell = art(image(Node("Cell", (0, -5), (120, 120)), WHITE), "cell", True)
    cell.add(art(image(Node("Lock", (0, 0), (64, 64)), WHITE), "lock"))
    container.add(cell)
    diamond = art(button("BtnDiamond", (-125, -170), (220, 100), WHITE), "btn_yellow", True)
    diamond.add(art(image(Node("Icon", (-55, 4), (56, 56)), WHITE), "diamond"))
    diamond.add(outline(text("Price", (22, 4), (120, 90), 36, content="200")))
    video = video_button("BtnVideo", (125, -170), "mergeunlock_free", size=(220, 100))
    close = close_button((250, 250))
    container.add(diamond, video, close)
    block = block_node()
    root.add(mask, container, block)
    root.components[-1].update(mask=mask, container=container, block=block, btnDiamond=diamond, btnVideo=video,
                               btnClose=close)
    return root


# ---------------------------------------------------------------- offline coins
def offline_coin_pop():
    root = pop_root("OfflineCoinPop", "OfflineCoinPopCtr")
    mask = mask_node()
    container = panel((580, 640))
    title = text("TxtTitle", (0, 262), (500, 70), 38, "offline_title", color=GOLD)
    info = text("Info", (0, 160), (500, 90), 26, "offline_des")
    coin_icon = art(image(Node("CoinIcon", (0, 40), (112, 112)), WHITE), "coinbig")
    coin = outline(text("TxtCoin", (0, -60), (480, 80), 48, color=GOLD))
    video = video_button("BtnVideo", (0, -170), "offline_video", size=(340, 96))
    collect = button("BtnCollect", (0, -265), (260, 70), [0, 0, 0, 0], "offline_collect", font=30)
    collect.comp("CanvasGroup")
    coins = burst(Node("GoldParticle", (0, 40), (500, 500)), COMMON_ATLAS + "#coin", 30, 0.9, 56, 520,
                  [1, 1, 1, 1], [1, 1, 1, 0], gravity=-900)
    container.add(title, info, coin_icon, coin, video, collect, coins)
    root.add(mask, container)
    root.components[-1].update(txtTitle=title, txtCoin=coin, mask=mask, container=container, btnVideo=video,
                               btnCollect=collect, goldParticle=coins)
    return root


# ---------------------------------------------------------------- bull buff offer
def merge_buff_pop():
    root = pop_root("MergeBuffPop", "MergeBuffPopCtr")
    mask = mask_node()
    container = panel((560, 640))
    title = text("TxtTitle", (0, 262), (480, 70), 38, color=GOLD)
    icon = image(Node("Icon", (0, 120), (160, 160)), WHITE)
    info = text("TxtInfo", (0, -10), (480, 100), 28)
    free = art_button("BtnDefault", (-125, -200), (220, 100), "btn_green", "buffpop_free")
    video = video_button("BtnVideo", (125, -200), "buffpop_video", size=(220, 100))
    close = close_button((250, 290))
    container.add(title, icon, info, free, video, close)
    block = block_node()
    root.add(mask, container, block)
    root.components[-1].update(mask=mask, icon=icon, txtInfo=info, txtTitle=title, container=container,
                               block=block, btnDefault=free, btnVideo=video, btnClose=close)
    return root


# ---------------------------------------------------------------- auto-merge offer
def auto_merge_pop():
    from gen_garage_ui import bar
    root = pop_root("AutoMergePop", "AutoMergePopCtr")
    mask = mask_node()
    container = panel((580, 620))
    container.add(text("Title", (0, 252), (480, 70), 38, "automerge_title", color=GOLD))
    pro = bar("ProBar", (0, 130), 420, height=40, preview=False, value_font=24)
    extra = Node("Extra", (0, 20), (480, 110))
    extra.add(art(image(Node("Image", (-170, 0), (80, 80)), WHITE), "diamondbig"))
    diamond = text("TxtRewardDiamond", (-100, 0), (80, 60), 30, align=3)
    extra.add(diamond)
    pips = []
    for i in range(5):
        slot = art(image(Node("Slot%d" % i, (20 + 44 * i, 0), (36, 36)), [0.2, 0.25, 0.35, 1]), "dot")
        pip = art(image(Node("Pip", (0, 0), (28, 28), active=False), GOLD), "dot")
        slot.add(pip)
        extra.add(slot)
        pips.append(pip)
    video = video_button("BtnVideo", (0, -150), "automerge_video", size=(320, 96))
    close = close_button((260, 280))
    container.add(pro, extra, video, close)
    block = block_node()
    root.add(mask, container, block)
    root.components[-1].update(mask=mask, block=block, container=container, proBar=pro, txtRewardDiamond=diamond,
                               pros=pips, btnVideo=video, btnClose=close)
    return root


def main():
    write("UI/Home/OpenBoxPop", open_box_pop())
    for kind in BOX_COLORS:
        write("UI/OpenBox/" + kind, box_template(kind))
    write("UI/Home/MergeNewTankPop", merge_new_tank_pop())
    write("UI/Home/MergeCellUnlockPop", merge_cell_unlock_pop())
    write("UI/Home/OfflineCoinPop", offline_coin_pop())
    write("UI/Home/MergeBuffPop", merge_buff_pop())
    write("UI/Home/AutoMergePop", auto_merge_pop())


if __name__ == "__main__":
    main()
