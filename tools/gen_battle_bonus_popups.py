#!/usr/bin/env python3
"""Writes the popups of the special levels and their art sources:

    assets/resources/UI/Game/SupplyStationPop.json  the supply station's shop
    assets/resources/UI/Game/AirDropPop.json        the air drop's offer
    assets/resources/UI/Game/TurntablePop.json      the lucky wheel
    assets-src/art/BonusPops/*.svg                the wheel (free and video looks), its pointer,
                                                    the prize mark and the heal icon (packed by
                                                    tools/art/build.py into "UI/Atlas/BonusPops")

Run from the repository root: python3 tools/gen_battle_bonus_popups.py, then python3 tools/art/build.py.
Layout is in the 750 x 1334 reference screen, origin at the centre; every label names its
localisation key.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_garage_ui import COMMON, SKILL_ATLAS, Node, effect, image, skin, stretch, text, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ART = os.path.join(ROOT, "assets-src", "art", "BonusPops")
ATLAS = "UI/Atlas/BonusPops"
COMMON_ATLAS = "UI/Atlas/Common"

WHITE = [1, 1, 1, 1]
CLEAR = [0, 0, 0, 0]
PANEL = [0.16, 0.2, 0.27, 1]
BLUE = [0.25, 0.55, 0.9, 1]
GREEN = [0.32, 0.78, 0.35, 1]
YELLOW = [0.96, 0.72, 0.16, 1]
GOLD_TEXT = [1, 0.86, 0.3, 1]
OUTLINE = [0.106, 0.133, 0.2, 1]
INK = "#1b2233"
# Above the HUD (its canvas draws at 0), below the shared alerts and tips (30).
POP_ORDER = 20

DISC = 540  # the turning disc's size; a sector's icon and label sit on its upper radius
RIM = 640


def pop_root(name):
    root = stretch(name)
    root.tag = "Pop"
    root.comp("Canvas", overrideSorting=True, sortingOrder=POP_ORDER)
    root.comp("GraphicRaycaster")
    return root


def outlined(node, width=2):
    return node.comp("Outline", effectColor=OUTLINE, effectDistance=[width, -width])


def label(name, pos, size, key=None, font=30, color=WHITE, align=4, en_font=0):
    return outlined(text(name, pos, size, font, key, color=color, align=align, en_font=en_font))


def sprite(node, name, raycast=False, atlas=ATLAS, color=WHITE):
    return node.comp("Image", sprite=atlas + "#" + name, color=color, raycastTarget=raycast)


def title_bar(key, y, width=440):
    bar = skin(Node("TitleBar", (0, y), (width, 96)), "title_bar", [0.3, 0.36, 0.5, 1])
    bar.add(label("Text", (0, 4), (width - 40, 80), key, 40))
    return bar


def close_button(pos):
    b = effect(skin(Node("BtnClose", pos, (88, 88)), "btn_close", [0.8, 0.3, 0.3, 1], True, sliced=False))
    b.components[-1]["qrixGray"] = False
    return b


def main_button(name, pos, size, sprite_name, color, key, font=34, video=False):
    b = effect(skin(Node(name, pos, size), sprite_name, color, True))
    text_node = label("Label", (0, 5), (size[0] - 30, size[1] - 20), key, font)
    b.add(text_node)
    if video and "video" in COMMON:
        text_node.rect["anchoredPosition"] = [34, 5]
        text_node.rect["sizeDelta"] = [size[0] - 110, size[1] - 20]
        b.add(skin(Node("Video", (-size[0] / 2 + 52, 5), (64, 54)), "video", WHITE, sliced=False))
    return b


def skill_card(name, pos, size, icon_y, fonts, with_level=True):
    """A dark card the game tints with the skill's colour: white, outlined labels read on any tint."""
    card = skin(Node(name, pos, size), "panel_inner", [0.22, 0.27, 0.37, 1])
    card.add(image(Node("Icon", (0, icon_y), (112, 112)), WHITE))
    if with_level:
        card.add(label("TextLevel", (0, icon_y - 74), (size[0] - 20, 30), None, fonts[0]))
    card.add(label("TextName", (0, icon_y - 116), (size[0] - 20, 44), None, fonts[1], GOLD_TEXT))
    des = label("TextDes", (0, icon_y - 186), (size[0] - 30, 96), None, fonts[2], align=1)
    des.components[0]["verticalOverflow"] = 0
    card.add(des)
    return card


# ---------------------------------------------------------------- supply station
def supply_station_pop():
    root = pop_root("SupplyStationPop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.7], True)
    container = skin(Node("Container", (0, 0), (700, 960)), "panel", PANEL, True)
    title = title_bar("supplystation_title", 440)
    close = close_button((300, 440))
    bank = skin(Node("DiamondBar", (0, 346), (300, 68)), "panel_inner", [0.1, 0.12, 0.16, 1])
    bank.add(sprite(Node("Icon", (-104, 0), (64, 64)), "diamond", atlas=COMMON_ATLAS))
    current = label("TxtCurrDiamond", (28, 0), (200, 56), None, 36, align=3)
    bank.add(current)
    des = label("TxtDes", (0, 280), (640, 44), "supplystation_des", 24, [0.8, 0.88, 1, 1], en_font=22)

    # The offer row; Init places the rows from here downwards, 220 apart.
    row = skin(Node("ItemTemplate", (0, 160), (640, 200)), "panel_inner", [0.22, 0.27, 0.37, 1])
    row.add(image(Node("Icon", (-236, 14), (112, 112)), WHITE))
    row.add(label("TextLevel", (-236, -66), (130, 30), None, 20))
    row.add(label("TextName", (-30, 52), (300, 46), None, 30, GOLD_TEXT, align=3))
    row_des = label("TextDes", (-30, -28), (300, 100), None, 21, align=0)
    row_des.components[0]["verticalOverflow"] = 0
    row.add(row_des)
    row.add(image(Node("Line", (0, -110), (600, 4)), [0.45, 0.55, 0.75, 0.6]))
    buy = effect(skin(Node("BtnBuy", (222, 0), (172, 104)), "btn_green", GREEN, True))
    buy.add(sprite(Node("Diamond", (-38, 18), (40, 40)), "diamond", atlas=COMMON_ATLAS))
    buy.add(label("TxtPrice", (18, 18), (90, 44), None, 30, align=3))
    buy.add(label("Text", (0, -22), (160, 40), "supplystation_buy", 24))
    row.add(buy)
    empty = label("TxtEmpty", (0, -60), (600, 60), "supplystation_empty", 34, GOLD_TEXT)
    empty.active = False
    container.add(title, close, bank, des, row, empty)
    block = image(stretch("Block"), CLEAR, True)
    root.add(mask, container, block)
    root.comp("SupplyStationPopCtr", skillIcons=SKILL_ATLAS, mask=mask, container=container,
              txtCurrDiamond=current, btnClose=close, block=block, itemTemplate=row, txtEmpty=empty)
    return root


# ---------------------------------------------------------------- air drop
def air_drop_pop():
    root = pop_root("AirDropPop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.7], True)
    container = skin(Node("Container", (0, 20), (680, 860)), "panel", PANEL, True)
    title = title_bar("airdrop_title", 390)
    close = close_button((290, 390))
    tip = label("TxtTip", (0, 292), (600, 90), None, 26, [0.8, 0.88, 1, 1])
    tip.components[0]["verticalOverflow"] = 0
    heal = skill_card("Item1", (-160, 10), (280, 340), 85, (20, 28, 22), with_level=False)
    heal.components[-1]["color"] = [0.55, 0.95, 0.6, 1]
    heal.children[0].components = []
    sprite(heal.children[0], "heal")
    heal.children[1].comp("TextLocalization", key="airdrop_heal_name", enFontSize=25)
    heal.children[2].comp("TextLocalization", key="airdrop_heal_des", enFontSize=20)
    plus = label("Plus", (0, 10), (60, 80), None, 64, GOLD_TEXT)
    plus.components[0]["text"] = "+"
    skill = skill_card("Item2", (160, 10), (280, 340), 85, (20, 28, 22))
    video = main_button("BtnVideo", (0, -300), (400, 110), "btn_blue", BLUE, "airdrop_video", 32, video=True)
    container.add(title, close, tip, heal, plus, skill, video)
    block = image(stretch("Block"), CLEAR, True)
    root.add(mask, container, block)
    root.comp("AirDropPopCtr", skillIcons=SKILL_ATLAS, mask=mask, container=container, btnClose=close,
              btnVideo=video, block=block, item1=heal, item2=skill, txtTip=tip)
    return root


# ---------------------------------------------------------------- lucky wheel
def turntable_pop():
    root = pop_root("TurntablePop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.65], True)
    title = title_bar("turnable_title", 480, 460)
    title.name = "Titlebar"
    # The video wheel writes its title in purple on the gold strip: a heavy dark edge and a drop
    # shadow keep the letters apart from the gold.
    title_text = title.children[0]
    for c in title_text.components:
        if c["type"] == "Outline":
            c["effectDistance"] = [3, -3]
    title_text.comp("Shadow", effectColor=OUTLINE, effectDistance=[0, -5])
    wheel = Node("Turntable", (0, 60), (RIM, RIM)).comp("CanvasGroup")
    rim = sprite(Node("Rim", (0, 0), (RIM, RIM)), "rim")
    disc = sprite(Node("Trun", (0, 0), (DISC, DISC)), "disc")
    ok = sprite(Node("OK", (0, 0), (DISC, DISC)), "ok")
    hub = sprite(Node("Hub", (0, 0), (120, 120)), "hub")
    pointer = sprite(Node("Pointer", (0, 292), (96, 140)), "pointer")
    # A sector: child 0 the icon, child 1 the label, on the disc's upper radius; the copies turn by
    # 60 degrees each about the disc's centre.
    item = Node("ItemTemplate", (0, 0), (DISC, DISC))
    item.add(image(Node("Icon", (0, 186), (90, 90)), WHITE))
    sector_label = label("Text", (0, 110), (136, 60), None, 20)
    sector_label.components[0]["verticalOverflow"] = 0
    item.add(sector_label)
    wheel.add(rim, disc, ok, hub, pointer, item)
    turn = main_button("BtnTurn", (0, -360), (340, 112), "btn_yellow", YELLOW, "turnable_spin", 36)
    video = main_button("BtnVideo", (0, -360), (400, 112), "btn_blue", BLUE, "turnable_video", 30, video=True)
    video.components[-1]["idleTweenScale"] = 1.06
    # Beside the title, above where the prize's tip line rises to (y 300 to 400, 80 high, nearly
    # the screen's width), so the line never runs under it.
    close = close_button((300, 490))
    root.add(mask, title, wheel, turn, video, close)
    root.comp("TurntablePopCtr", img1=rim, img2=disc, img3=pointer, sp1=ATLAS + "#rim_video",
              sp2=ATLAS + "#disc_video", sp3=ATLAS + "#pointer_video", skillIcons=SKILL_ATLAS,
              commAtlas=COMMON_ATLAS, mask=mask, turntable=wheel, titlebar=title, btnTurn=turn, btnVideo=video,
              btnClose=close, itemTemplate=item)
    return root


# ---------------------------------------------------------------- art
LOOKS = {  # sector fills (two alternating), rim, bulbs, pointer
    "": ("#f4a63a", "#3f8fe0", "#ffd23f", "#e59a12", "#fff6c0", "#ef4a4a"),
    "_video": ("#c04ae8", "#3fc6d9", "#ff5ccf", "#9a2fbf", "#ffe0ff", "#ffd23f"),
}


def svg(w, h, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"<!-- {comment} -->\n{body}\n</svg>\n")


def grad(id_, top, bottom):
    return (f'<defs><linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs>')


def wedge(c, r, a0, a1):
    """A pie slice between two angles in degrees clockwise from the top."""
    def at(a):
        t = math.radians(a)
        return c + r * math.sin(t), c - r * math.cos(t)
    x0, y0 = at(a0)
    x1, y1 = at(a1)
    return f"M{c} {c} L{x0:.1f} {y0:.1f} A{r} {r} 0 0 1 {x1:.1f} {y1:.1f} Z"


def disc_svg(look):
    a, b = LOOKS[look][0], LOOKS[look][1]
    c = DISC / 2
    r = c - 4
    parts = [f'<circle cx="{c}" cy="{c}" r="{r}" fill="{INK}"/>']
    for i in range(6):
        fill = a if i % 2 == 0 else b
        parts.append(f'<path d="{wedge(c, r - 3, 60 * i - 30, 60 * i + 30)}" fill="{fill}" '
                     f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="{r - 3}" fill="none" stroke="{INK}" stroke-width="6"/>')
    name = "video wheel" if look else "free wheel"
    return svg(DISC, DISC, "\n".join(parts), f"The {name}'s disc: six slices, slice 0 at the top.")


def rim_svg(look):
    _, _, ring, dark, bulb, _ = LOOKS[look]
    c = RIM / 2
    parts = [grad("r", ring, dark),
             f'<circle cx="{c}" cy="{c + 8}" r="{c - 6}" fill="#000" opacity="0.25"/>',
             f'<circle cx="{c}" cy="{c}" r="{c - 8}" fill="url(#r)" stroke="{INK}" stroke-width="5"/>',
             f'<circle cx="{c}" cy="{c}" r="{DISC / 2 + 2}" fill="{INK}"/>']
    for k in range(16):
        t = math.radians(k * 22.5)
        x, y = c + (c - 30) * math.sin(t), c - (c - 30) * math.cos(t)
        fill = bulb if k % 2 == 0 else "#ffffff"
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="10" fill="{fill}" stroke="{INK}" stroke-width="3"/>')
    name = "video wheel" if look else "free wheel"
    return svg(RIM, RIM, "\n".join(parts), f"The {name}'s rim with its lights.")


def pointer_svg(look):
    colour = LOOKS[look][5]
    shape = "M48 132 L14 56 A38 38 0 1 1 82 56 Z"
    body = (f'<path d="{shape}" fill="#000" opacity="0.25" transform="translate(0 4)"/>'
            f'<path d="{shape}" fill="{colour}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<circle cx="48" cy="40" r="14" fill="#ffffff" stroke="{INK}" stroke-width="4"/>'
            '<path d="M24 28 A28 28 0 0 1 56 12" stroke="#fff" stroke-width="5" fill="none" opacity="0.45"/>')
    return svg(96, 140, body, "The pointer over the top slice.")


def ok_svg():
    c = DISC / 2
    slice_ = wedge(c, c - 6, -30, 30)
    body = (f'<path d="{slice_}" fill="#fff6a0" fill-opacity="0.28" stroke="#ffe14a" stroke-width="12" '
            'stroke-linejoin="round"/>'
            f'<path d="{slice_}" fill="none" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    return svg(DISC, DISC, body, "The prize mark: the top slice outlined in light.")


def hub_svg():
    body = (grad("h", "#ffd23f", "#e59a12") +
            f'<circle cx="60" cy="64" r="50" fill="#000" opacity="0.25"/>'
            f'<circle cx="60" cy="60" r="50" fill="url(#h)" stroke="{INK}" stroke-width="5"/>'
            f'<circle cx="60" cy="60" r="26" fill="#ef4a4a" stroke="{INK}" stroke-width="4"/>'
            '<path d="M30 36 A36 36 0 0 1 80 22" stroke="#fff" stroke-width="5" fill="none" opacity="0.45"/>')
    return svg(120, 120, body, "The wheel's hub.")


def heal_svg():
    body = (grad("g", "#7fe08a", "#2f9a3a") +
            '<rect x="14" y="30" width="84" height="72" rx="12" fill="#000" opacity="0.25" transform="translate(0 5)"/>'
            f'<path d="M40 30 V20 H72 V30" fill="none" stroke="{INK}" stroke-width="6"/>'
            f'<rect x="14" y="30" width="84" height="72" rx="12" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M48 44 H64 V58 H78 V74 H64 V88 H48 V74 H34 V58 H48 Z" fill="#ef4a4a" stroke="{INK}" '
            'stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M22 38 H90" stroke="#fff" stroke-width="4" opacity="0.45"/>')
    return svg(112, 112, body, "The full heal: a repair kit.")


def write_art():
    os.makedirs(ART, exist_ok=True)
    files = {"ok": ok_svg(), "hub": hub_svg(), "heal": heal_svg()}
    for look in LOOKS:
        files["disc" + look] = disc_svg(look)
        files["rim" + look] = rim_svg(look)
        files["pointer" + look] = pointer_svg(look)
    for name, body in files.items():
        with open(os.path.join(ART, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(body)


def main():
    write("UI/Game/SupplyStationPop", supply_station_pop())
    write("UI/Game/AirDropPop", air_drop_pop())
    write("UI/Game/TurntablePop", turntable_pop())
    write_art()


if __name__ == "__main__":
    main()
