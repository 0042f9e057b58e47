#!/usr/bin/env python3
"""Writes the battle's end-of-run popups and their art sources:

    assets/resources/UI/Game/RevivePop.json         the revive offer
    assets/resources/UI/Game/TankOverPop.json       the run's end with its rewards
    assets/resources/UI/Game/UnlockNewTankPop.json  the new-tank showcase
    assets-src/art/Battle/*.svg                     the reward icons (packed by tools/art/build.py
                                                    into "UI/Atlas/Battle")

Run from the repository root: python3 tools/gen_battle_end_popups.py, then python3 tools/art/build.py.
Layout is in the 750 x 1334 reference screen, origin at the centre; every label names its
localisation key.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_garage_ui as ui  # noqa: E402
from gen_garage_ui import COMMON, Node, stretch, image, skin, text, effect, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ART = os.path.join(ROOT, "assets-src", "art", "Battle")
ATLAS = "UI/Atlas/Battle"
CIRCLE = "UI/Game/Circle"  # a white disc (a sprite of its own: templates name whole images only)

WHITE = [1, 1, 1, 1]
CLEAR = [0, 0, 0, 0]
PANEL = [0.16, 0.2, 0.27, 1]
PANEL_LIGHT = [0.29, 0.36, 0.5, 1]
GREEN = [0.32, 0.78, 0.35, 1]
YELLOW = [0.96, 0.72, 0.16, 1]
BLUE = [0.25, 0.55, 0.9, 1]
GRAY = [0.5, 0.53, 0.6, 1]
GOLD_TEXT = [1, 0.86, 0.3, 1]
ORANGE = [0.93, 0.5, 0.15, 1]
OUTLINE = [0.106, 0.133, 0.2, 1]
# The battle's popups draw above the HUD; the showcase above the run's end; alerts (30) above all.
POP_ORDER = 20
SHOWCASE_ORDER = 25


class Placed(Node):
    """A node with its own transform (rotation, depth, scale) besides its rectangle, and a layer."""

    def __init__(self, name, transform=None, layer=None, **kw):
        super().__init__(name, **kw)
        self.transform = transform
        self.layer = layer

    def dump(self):
        d = super().dump()
        if self.layer:
            d["layer"] = self.layer
        return d


def pop_root(name, order=POP_ORDER):
    root = stretch(name)
    root.tag = "Pop"
    root.comp("Canvas", overrideSorting=True, sortingOrder=order)
    root.comp("GraphicRaycaster")
    return root


def group(node, alpha=1):
    return node.comp("CanvasGroup", alpha=alpha)


def label(name, pos, size, key, font=30, color=WHITE):
    n = text(name, pos, size, font, key, color=color)
    n.comp("Shadow")
    return n


# ---------------------------------------------------------------- revive
def revive_pop():
    root = pop_root("RevivePop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.85], True)
    block = image(stretch("Block"), CLEAR, True)
    container = skin(Node("Container", (0, 40), (600, 640)), "panel", PANEL)
    title = label("TxtTitle", (0, 262), (540, 70), "revivepop_title", 44, GOLD_TEXT)
    ring = image(Node("CountBg", (0, 90), (220, 220)), [0.08, 0.1, 0.14, 1])
    ring.components[-1].update(sprite=CIRCLE)
    count = image(Node("ImgCount", (0, 90), (200, 200)), YELLOW)
    count.components[-1].update(sprite=CIRCLE, imageType=3, fillMethod=4, fillOrigin=2, fillAmount=1,
                                fillClockwise=False)
    inner = image(Node("Inner", (0, 90), (150, 150)), PANEL)
    inner.components[-1].update(sprite=CIRCLE)
    info = text("TxtInfo", (0, 90), (150, 120), 84, content="8")
    info.comp("Shadow")
    des = text("TxtDes", (0, -70), (520, 80), 28)
    yes = effect(skin(Node("BtnYes", (0, -170), (340, 100)), "btn_blue", BLUE, True))
    yes.add(label("Label", (0, 0), (320, 80), "revivepop_yes", 34))
    if "video" in COMMON:
        yes.children[0].rect["anchoredPosition"] = [30, 0]
        yes.children[0].rect["sizeDelta"] = [260, 80]
        yes.add(skin(Node("Video", (-130, 0), (64, 54)), "video", WHITE, sliced=False))
    # Between the video button and the panel's lower edge, clear of both.
    no = effect(skin(Node("BtnNo", (0, -266), (240, 76)), "btn_gray", GRAY, True))
    no.add(label("Label", (0, 0), (210, 56), "revivepop_no", 26))
    container.add(title, ring, count, inner, info, des, yes, no)
    root.add(mask, container, block)
    root.comp("TankRevivePopCtr", mask=mask, block=block, container=container, btnYes=yes, btnNo=no,
              imgCount=count, txtTitle=title, txtInfo=info, txtDes=des)
    return root


# ---------------------------------------------------------------- run's end
def entry_template():
    item = skin(Node("ItemTemplate", (0, 0), (120, 120), amin=(0, 1), pivot=(0, 1)), "panel_inner", PANEL_LIGHT)
    icon = image(Node("Icon", (0, 2), (80, 80)), WHITE)
    # Dark labels under the count and the quality (shown with their text): a fragment's card takes
    # its quality's colour, and a common one's white would swallow white text.
    count_tag = skin(Node("TagCount", (0, -42), (92, 30), active=False), "bar_bg", OUTLINE)
    lv_tag = skin(Node("TagLv", (0, 44), (112, 30), active=False), "bar_bg", OUTLINE)
    amount = text("Text", (0, -42), (120, 32), 24, align=4)
    amount.comp("Outline", effectColor=OUTLINE, effectDistance=[2, -2])
    caption = text("TextLv", (0, 45), (120, 26), 18, align=4)
    caption.comp("Outline", effectColor=OUTLINE, effectDistance=[2, -2])
    item.add(icon, count_tag, lv_tag, amount, caption)
    return item


def over_button(name, pos, size, sprite, color, key, font=32):
    b = group(effect(skin(Node(name, pos, size), sprite, color, True)))
    b.add(label("Text", (0, 0), (size[0] - 20, size[1] - 16), key, font))
    return b


def tank_over_pop():
    root = pop_root("TankOverPop")
    mask = image(stretch("Mask"), [0, 0, 0, 0.85], True)
    block = image(stretch("Block"), CLEAR, True)
    container = stretch("Container")

    title = group(skin(Node("TitleBar", (0, 420), (580, 150)), "title_bar", ORANGE))
    title.add(label("Text", (0, 0), (560, 90), "overpop_title", 50))
    record = group(Node("NewRecordBar", (0, 420), (580, 150)))
    record.add(label("TextLv", (0, 30), (560, 60), None, 44))
    record.add(label("Text", (0, -34), (560, 50), None, 32, [1, 0.95, 0.7, 1]))

    view = group(skin(Node("RewardView", (0, 50), (640, 400)), "panel", PANEL))
    view.add(label("Title", (0, 168), (600, 50), "overpop_rewards", 30))
    scroll = image(Node("ItemContainer", (0, -28), (600, 310)), [0, 0, 0, 0.2], True)
    viewport = stretch("Viewport").comp("RectMask2D")
    content = Node("Content", (6, 0), (600, 124), amin=(0, 1), amax=(0, 1), pivot=(0, 1))
    viewport.add(content)
    scroll.add(viewport)
    scroll.comp("ScrollRect", content=content, viewport=viewport, horizontal=False, vertical=True)
    item = entry_template()
    view.add(scroll, item)

    video = over_button("BtnVideo", (0, -250), (380, 104), "btn_yellow", YELLOW, "overpop_double", 34)
    if "video" in COMMON:
        video.children[0].rect["anchoredPosition"] = [26, 0]
        video.add(skin(Node("Video", (-140, 0), (64, 54)), "video", WHITE, sliced=False))
    back = over_button("BtnBack", (-150, -400), (260, 100), "btn_blue", BLUE, "overpop_back")
    retry = over_button("BtnContinue", (150, -400), (260, 100), "btn_green", GREEN, "overpop_retry")
    retry.children[0].rect["anchoredPosition"] = [-30, 0]
    retry.add(text("Info", (88, 0), (80, 60), 30, content="-5", color=GOLD_TEXT))
    container.add(title, record, view, video, back, retry)

    root.add(mask, container, block)
    root.comp("TankOverPopCtr", block=block, fragAtlas=ATLAS, itemTemplate=item, itemContainer=scroll, mask=mask,
              btnVideo=video, btnBack=back, btnCountinue=retry, titleBar=title, newRecordBar=record,
              rewardView=view)
    return root


# ---------------------------------------------------------------- showcase
def confetti(name, pos, colors):
    # On the UI layer: the battle's UI camera sees nothing else. Particles live in world units (the
    # canvas draws 100 reference pixels a unit); the cone is turned to throw upwards.
    n = Placed(name, {"rotation": [-90, 0, 0]}, "UI", pos=pos, size=(10, 10))
    n.comp("ParticleSystem", sortingLayerName="UI", sortingOrder=SHOWCASE_ORDER + 2,
           main={"duration": 1.0, "loop": False, "startLifetime": {"min": 1.4, "max": 2.2},
                 "startSpeed": {"min": 6, "max": 10}, "startSize": {"min": 0.12, "max": 0.24},
                 "startColor": {"min": colors[0], "max": colors[1]}, "gravityModifier": 0.9,
                 "playOnAwake": False, "maxParticles": 80, "simulationSpace": 1},
           emission={"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 60}]},
           shape={"enabled": True, "shapeType": 4, "angle": 25, "radius": 0.1})
    return n


def unlock_new_tank_pop():
    root = pop_root("UnlockNewTankPop", SHOWCASE_ORDER)
    mask = image(stretch("Mask"), [0, 0, 0, 0.85], True)
    glow = image(Node("Glow", (0, 60), (560, 560)), [1, 0.85, 0.3, 0.3])
    glow.components[-1].update(sprite=CIRCLE)
    panel = skin(Node("TitlePanel", (0, 400), (520, 110)), "title_bar", YELLOW)
    title = label("TxtTitle", (0, 0), (500, 90), None, 48)
    panel.add(title)
    name = label("TxtName", (0, -250), (560, 70), None, 40, GOLD_TEXT)
    tank_root = Placed("TankRoot", {"position": [0, 40, -200], "rotation": [-25, 0, 0]}, pos=(0, 40), size=(10, 10))
    holder = Placed("TankContainer", {"rotation": [0, 215, 0], "scale": 170}, size=(10, 10))
    tank_root.add(holder)
    left = confetti("ConfettiL", (-260, -360), [[1, 0.3, 0.3, 1], [1, 0.9, 0.2, 1]])
    right = confetti("ConfettiR", (260, -360), [[0.3, 0.7, 1, 1], [0.4, 1, 0.5, 1]])
    close = effect(skin(Node("BtnClose", (0, -420), (300, 100)), "btn_green", GREEN, True))
    close.add(label("Label", (0, 0), (280, 80), "comm_txt_ok1", 34))
    root.add(mask, glow, panel, tank_root, name, left, right, close)
    root.comp("UnlockNewTankPopCtr", btnClose=close, txtTitle=title, txtName=name, tankContainer=holder,
              particleSystems=[left, right])
    return root


# ---------------------------------------------------------------- art
INK = "#1b2233"
QUALITY = ["#b9c2cf", "#52c75a", "#3f9dff", "#b36bff", "#ffb020"]  # one colour per fragment quality


def svg(w, h, body, comment, view=None):
    vw, vh = view or (w, h)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {vw} {vh}">\n'
            f"<!-- {comment} -->\n{body}\n</svg>\n")


def grad(id_, top, bottom):
    return (f'<defs><linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs>')


def shade(colour, k):
    """`colour` lighter (k > 1, towards white) or darker (k < 1)."""
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    if k >= 1:
        rgb = [c + (255 - c) * (k - 1) for c in rgb]
    else:
        rgb = [c * k for c in rgb]
    return "#" + "".join("%02x" % max(0, min(255, round(c))) for c in rgb)


def diamond_svg():
    body = grad("g", "#5fd4ff", "#2f7fe0") + (
        f'<path d="M20 30 L32 14 H64 L76 30 L48 82 Z" fill="url(#g)" stroke="{INK}" stroke-width="3" '
        'stroke-linejoin="round"/>'
        f'<path d="M20 30 H76 M36 14 L44 30 L48 82 M60 14 L52 30" stroke="{INK}" stroke-width="2" fill="none"/>'
        '<path d="M34 18 H60" stroke="#fff" stroke-width="3" opacity="0.45"/>')
    return svg(96, 96, body, "Diamond.")


def coin_svg():
    body = grad("g", "#ffd23f", "#e59a12") + (
        f'<circle cx="75" cy="78" r="62" fill="#000" opacity="0.2"/>'
        f'<circle cx="75" cy="72" r="62" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="75" cy="72" r="44" fill="none" stroke="#b86d0c" stroke-width="5"/>'
        f'<text x="75" y="96" font-family="WenQuanYi Micro Hei" font-weight="bold" font-size="64" '
        f'text-anchor="middle" fill="#fff" stroke="{INK}" stroke-width="3" paint-order="stroke">$</text>'
        '<path d="M38 40 C 56 22, 94 22, 112 40" stroke="#fff" stroke-width="5" fill="none" opacity="0.45"/>')
    return svg(150, 150, body, "Big coin.")


BOXES = range(1, 5)  # the "box" table's chapter boxes
RENDER_W, RENDER_H = 220, 180  # tools/art/render_icons.py's pictures, the box in their middle square


def box_svg(i):
    """The chapter box as it drops in battle ("Drop/Box" + id, rendered by tools/art/render_icons.py),
    so the run's end shows the box the player picked up; on its shadow, with as many studs as its
    number, so boxes are told apart without colour (as the home's "rewardbox" sprites)."""
    k = 108 / RENDER_H  # the render's middle square fills the sprite's height
    w = RENDER_W * k
    body = ('<ellipse cx="60" cy="96" rx="42" ry="8" fill="#000" opacity="0.25"/>'
            f'<image x="{60 - w / 2:.1f}" y="-4" width="{w:.1f}" height="108" preserveAspectRatio="xMidYMid meet" '
            f'href="../../renders/Box{i}.png"/>')
    for s in range(i):
        body += (f'<circle cx="{60 - (i - 1) * 6 + s * 12:.1f}" cy="99" r="4.5" fill="#fff" stroke="{INK}" '
                 'stroke-width="2"/>')
    return svg(120, 108, body, f"Reward box {i}.")


def frag_shape(kind):
    """One silhouette per fragment kind: plate, gear, chip, charge, motor."""
    if kind == 0:
        return '<path d="M30 40 L110 30 L124 100 L40 116 Z"/>'
    if kind == 1:
        teeth = []
        for k in range(8):
            a = k * math.pi / 4
            x, y = 75 + 48 * math.cos(a), 75 + 48 * math.sin(a)
            teeth.append(f'<rect x="{x - 11:.1f}" y="{y - 11:.1f}" width="22" height="22" rx="3" '
                         f'transform="rotate({k * 45} {x:.1f} {y:.1f})"/>')
        return "".join(teeth) + '<circle cx="75" cy="75" r="42"/>'
    if kind == 2:
        pins = "".join(f'<rect x="{40 + 18 * k}" y="22" width="8" height="106"/>' for k in range(4))
        return pins + '<rect x="30" y="36" width="90" height="78" rx="8"/>'
    if kind == 3:
        return '<path d="M58 24 H92 V40 L104 52 V124 H46 V52 L58 40 Z"/>'
    return '<rect x="28" y="44" width="74" height="62" rx="12"/><rect x="100" y="62" width="26" height="26" rx="4"/>'


def frag_svg(fid):
    kind, quality = (fid - 1) // 5, (fid - 1) % 5
    color = QUALITY[quality]
    shape = frag_shape(kind)
    # Lit from the top like every fill: a flat common (gray) part on the run's white card is what
    # a missing sprite looks like.
    body = (grad("body", shade(color, 1.25), shade(color, 0.72)) +
            f'<g fill="#000" opacity="0.22" transform="translate(0 6)">{shape}</g>'
            f'<g fill="url(#body)" stroke="{INK}" stroke-width="4" stroke-linejoin="round">{shape}</g>'
            f'<path d="M20 138 L52 112 L70 130 Z" fill="#fff" stroke="{INK}" stroke-width="3" opacity="0.9"/>'
            f'<circle cx="122" cy="26" r="16" fill="{color}" stroke="{INK}" stroke-width="3"/>'
            f'<text x="122" y="33" font-family="WenQuanYi Micro Hei" font-weight="bold" font-size="20" '
            f'text-anchor="middle" fill="#fff" stroke="{INK}" stroke-width="2" paint-order="stroke">{quality + 1}</text>')
    return svg(120, 120, body, f"Fragment {fid}: kind {kind + 1}, quality {quality + 1}.", (150, 150))


def white_svg():
    # Lit from the top with an ink rim, as every card: tinted white (a common fragment's) it must
    # not be one flat white, the look of a missing sprite.
    body = grad("card", "#ffffff", "#cfd2d8") + (
        f'<rect x="1.5" y="1.5" width="117" height="117" rx="14" fill="url(#card)" stroke="{INK}" stroke-width="3"/>'
        '<path d="M16 6 H104" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.35"/>')
    return svg(120, 120, body, "A light card, tinted by the game.")


def write_circle(size=200):
    """A white disc with a soft one-pixel edge, as a PNG of its own."""
    r = size / 2

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        return (255, 255, 255, int(255 * max(0.0, min(1.0, r - d))))

    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ui.RES, CIRCLE + ".png"), "wb") as f:
        f.write(data)


def write_art():
    os.makedirs(ART, exist_ok=True)
    files = {"diamond": diamond_svg(), "coinbig": coin_svg(), "white": white_svg()}
    for i in BOXES:
        files["rewardbox%d" % i] = box_svg(i)
    for fid in range(1, 26):
        files["frag%d" % fid] = frag_svg(fid)
    for name, body in files.items():
        with open(os.path.join(ART, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(body)


def main():
    write("UI/Game/RevivePop", revive_pop())
    write("UI/Game/TankOverPop", tank_over_pop())
    write("UI/Game/UnlockNewTankPop", unlock_new_tank_pop())
    write_art()
    write_circle()


if __name__ == "__main__":
    main()
