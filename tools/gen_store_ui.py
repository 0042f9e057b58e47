#!/usr/bin/env python3
"""Writes the two store templates:

    assets/resources/UI/Home/TankStorePop.json   tank store (a panel over the merge board)
    assets/resources/UI/Home/StorePop.json       offers store (full screen)

Run from the repository root: python3 tools/gen_store_ui.py. Layout is in the 750 x 1334 reference
screen, origin at the centre; the building blocks are the garage generator's, the pictures the
shared atlases' (docs/art.md).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import (COMMON_ATLAS, MERGE_ATLAS, RES, WHITE, Node, effect, image,  # noqa: E402
                           stretch, text, write)

GOLD = [1, 0.86, 0.35, 1]
INK = [0.106, 0.133, 0.2, 1]
PANEL_DARK = [0.153, 0.196, 0.29, 1]
# Popups draw as canvases of their own above the home screen; the box popup (30) opens above both.
POP_ORDER = 20
# Nearer the camera than the home screen's tank, which stands in front of its canvas.
POP_DEPTH = -1000


def art(node, name, sliced=False, atlas=COMMON_ATLAS):
    """The node's image shows a sprite of the shared art (nine-sliced when asked)."""
    img = next(c for c in node.components if c["type"] == "Image")
    img["sprite"] = atlas + "#" + name
    img["color"] = WHITE
    if sliced:
        img["imageType"] = 1
    return node


def outline(node):
    """Ink edges, so white letters read on any picture."""
    return node.comp("Outline", effectColor=INK, effectDistance=[2, -2])


def label(name, pos, size, font, key=None, content="", align=4, color=WHITE):
    return outline(text(name, pos, size, font, key, content, align, color))


def pop_root(name):
    root = stretch(name)
    root.tag = "Pop"
    root.comp("Canvas", overrideSorting=True, sortingOrder=POP_ORDER).comp("GraphicRaycaster")
    root.transform = {"position": [0, 0, POP_DEPTH]}
    return root


# ---------------------------------------------------------------- tank store
PANEL_H = 390
CELL_W, CELL_H = 200, 270


def tank_store_item():
    item = Node("TankStoreItem", (0, 0), (CELL_W, CELL_H), amin=(0, 0.5), pivot=(0, 0.5), active=False)
    bg = art(image(stretch("Bg"), WHITE), "panel_light", True)
    icon = image(Node("Icon", (0, 40), (136, 112)), WHITE)
    lv = label("TxtLv", (-40, 112), (110, 36), 26, align=3, color=GOLD)
    buy = art(effect(image(Node("BtnBuy", (0, -82), (176, 84)), WHITE, True)), "btn_yellow", True)
    buy.add(art(image(Node("Coin", (-54, 5), (44, 44)), WHITE), "coin"))
    coin = label("TxtCoin", (18, 5), (110, 50), 30, align=4)
    buy.add(coin)
    locked = art(image(Node("BtnLocked", (0, -82), (186, 84), active=False), WHITE), "panel_inner", True)
    txt_locked = label("TxtLocked", (0, 0), (176, 76), 22)
    txt_locked.components[0]["horizontalOverflow"] = 0
    locked.add(txt_locked)
    item.add(bg, icon, lv, buy, locked)
    item.comp("TankStoreItemCtr", txtLv=lv, txtCoin=coin, txtLocked=txt_locked, icon=icon, btnBuy=buy,
              btnLocked=locked)
    return item


def tab_template():
    tab = effect(image(Node("BtnPrefab", (0, 0), (100, 84), amin=(0, 0.5), active=False), [0, 0, 0, 0], True))
    tab.add(art(image(stretch("Bg"), WHITE), "panel_inner", True))
    tab.add(art(image(stretch("Selected", active=False), WHITE), "btn_yellow", True))
    tab.add(image(Node("Icon", (0, 12), (88, 72)), WHITE))
    tab.add(label("TextBtn", (0, -26), (116, 30), 22))
    tab.add(art(image(Node("dot", (42, 32), (32, 32), active=False), WHITE), "red_dot"))
    return tab


def tank_store_pop():
    root = pop_root("TankStorePop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.6], True)
    container = art(image(Node("Container", (0, PANEL_H / 2), (750, PANEL_H), amin=(0.5, 0)), WHITE, True), "panel",
                    True)
    tabs = Node("TabBar", (0, -56), (0, 90), amin=(0, 1), amax=(1, 1))
    tabs.add(tab_template())
    scroll = Node("ScrollView", (0, -50), (0, -110), amin=(0, 0), amax=(1, 1))
    viewport = image(stretch("Viewport"), [0, 0, 0, 0], True).comp("RectMask2D")
    content = Node("Content", (0, 0), (2750, CELL_H), amin=(0, 0.5), pivot=(0, 0.5))
    viewport.add(content)
    scroll.add(viewport)
    scroll.comp("ScrollRect", content=content, viewport=viewport, horizontal=True, vertical=False,
                movementType=2)
    item = tank_store_item()
    close = art(effect(image(Node("BtnClose", (335, PANEL_H / 2 + 8), (72, 72)), WHITE, True)), "btn_close")
    container.add(tabs, scroll, item, close)
    block = image(stretch("Block", active=False), [0, 0, 0, 0], True)
    root.add(mask, container, block)
    root.comp("TankStorePopCtr", tankAtlas=MERGE_ATLAS, itemPrefab=item, scrollView=scroll, mask=mask,
              container=container, block=block, tabBar=tabs)
    return root, close


# ---------------------------------------------------------------- offers store
# Rows of the store table, by id: two video offers, two diamond boxes, three coin offers.
ROWS = [[1, 2], [3, 4], [5, 6, 7]]
BIG = (336, 440)
SMALL = (224, 400)
ICON = 128  # the offers' icons, "storeIcon" + id
ICON_GAP = 2  # at least this much clear above and below an icon


def offer_cell(oid, pos, size):
    w, h = size
    big = w > 300
    cell = Node("Item%d" % oid, pos, size)
    art(image(cell, WHITE, False), "panel_light", True)
    name = label("TxtName", (0, h / 2 - 42), (w - 24, 48), 30 if big else 26, color=GOLD)
    # The cell is a light panel: its small print is ink without an outline, which would blur it.
    des = text("TxtDes", (0, -h / 2 + 172), (w - 28, 60), 20 if big else 18, color=INK)
    # The icon (128 x 128 at its native size) sits in the middle of the room between the name and
    # the description, so it never covers either in a short cell; the glow may spill, it is soft.
    top = h / 2 - 42 - 48 / 2
    bottom = -h / 2 + 172 + 60 / 2
    if top - bottom < ICON + 2 * ICON_GAP:
        raise SystemExit("offer cell %d x %d has no room for its icon" % (w, h))
    icon_y = (top + bottom) / 2
    light = art(image(Node("Lighting", (0, icon_y), (230, 230)), [1, 0.92, 0.55, 0.9]), "glow")
    light.components[0]["color"] = [1, 0.92, 0.55, 0.9]
    icon = image(Node("Icon", (0, icon_y), (ICON, ICON)), WHITE)
    des.components[0]["horizontalOverflow"] = 0
    times = text("TxtTimes", (0, -h / 2 + 122), (w - 24, 34), 22 if big else 19, content="", color=INK)
    times.components[0]["richText"] = True
    bw = 240 if big else 196
    btn = art(effect(image(Node("Button", (0, -h / 2 + 58), (bw, 90)), WHITE, True)), "btn_green", True)
    btn.components[-1]["qrixGray"] = True
    btn_icon = image(Node("BtnIcon", (-bw / 2 + 44, 5), (64, 54)), WHITE)
    btn_txt = label("BtnTxt", (22, 5), (bw - 80, 70), 32)
    btn.add(btn_icon, btn_txt)
    dot = art(image(Node("Dot", (w / 2 - 18, h / 2 - 18), (32, 32), active=False), WHITE), "red_dot")
    cell.add(light, icon, name, des, times, btn, dot)
    cell.comp("TankStoreBoxItemCtr", lighting=light, dot=dot, button=btn, icon=icon, btnIcon=btn_icon,
              txtName=name, txtTimes=times, btnTxt=btn_txt, txtDes=des)
    return cell


def store_pop():
    root = pop_root("StorePop")
    mask = image(stretch("Mask"), [1, 1, 1, 0], True)
    container = stretch("Container")
    container.add(image(stretch("Bg"), PANEL_DARK, True))
    title_bar = art(image(Node("TitleBar", (0, -70), (0, 110), amin=(0, 1), amax=(1, 1)), WHITE), "title_bar", True)
    title_bar.add(label("Title", (0, 0), (400, 70), 40, "storepop_title"))
    scroll = Node("ScrollView", (0, -70), (0, -140), amin=(0, 0), amax=(1, 1))
    viewport = image(stretch("Viewport"), [0, 0, 0, 0], True).comp("RectMask2D")
    content = Node("Content", (0, 0), (0, 0), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1))
    cells = []
    y = -16
    for r, ids in enumerate(ROWS):
        size = BIG if len(ids) == 2 else SMALL
        step = size[0] + 16
        row = Node("Row%d" % (r + 1), (0, y - size[1] / 2), (720, size[1]), amin=(0.5, 1))
        for k, oid in enumerate(ids):
            x = (k - (len(ids) - 1) / 2) * step
            cell = offer_cell(oid, (x, 0), size)
            row.add(cell)
            cells.append(cell)
        content.add(row)
        y -= size[1] + 16
    content.rect["sizeDelta"] = [0, -y + 40]
    viewport.add(content)
    scroll.add(viewport)
    scroll.comp("ScrollRect", content=content, viewport=viewport, horizontal=False, vertical=True)
    container.add(scroll, title_bar)
    back = art(effect(image(Node("BtnBack", (64, -70), (88, 88), amin=(0, 1)), WHITE, True)), "btn_back")
    block = image(stretch("Block"), [1, 1, 1, 1], True)
    root.add(mask, container, back, block)
    root.comp("StorePopCtr", commAtlas=COMMON_ATLAS, mask=mask, block=block, container=container, btnBack=back,
              itemCtrs=cells)
    return root


def main():
    with open(os.path.join(RES, "store.json"), encoding="utf-8") as f:
        offers = [o["id"] for o in json.load(f)]
    laid_out = [oid for ids in ROWS for oid in ids]
    if offers != laid_out:
        raise SystemExit("store.json lists offers %s; the layout has cells for %s" % (offers, laid_out))
    pop, _ = tank_store_pop()
    write("UI/Home/TankStorePop", pop)
    write("UI/Home/StorePop", store_pop())
    print("store templates written")


if __name__ == "__main__":
    main()
