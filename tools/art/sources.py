"""The drawn sprites: SVG sources made from a few parameters (tanks at every merge level, rank
badges, fragments, skill icons), written into assets-src/art/ beside the hand-written SVGs.

Each generated file starts with GENERATED; `stale()` regenerates everything in memory and lists
the files that differ, so a hand edit of a generated file is caught (edit this module instead).
The palette and the rules are those of docs/art.md.
"""
import json
import math
import os
import re

GENERATED = "<!-- Made by tools/art/sources.py; edit there, not here. -->"

# The palette (docs/art.md).
INK = "#1b2233"  # every outline
WHITE = "#ffffff"
FONT = "WenQuanYi Micro Hei"

# Merge levels come in five tiers of three; the tier colours the band, the flag and the badge.
TIER_COLOURS = ["#d08a4a", "#d9e1ea", "#ffd23f", "#4de3ff", "#ff5ccf"]
TIER_DARK = ["#7a4a1e", "#7d8796", "#a8790a", "#1f8aa6", "#a3207f"]

TANK_W, TANK_H = 220, 180
MAX_LEVEL = 15


def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>\n'
            f"{GENERATED}\n{body}</svg>\n")


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def badge(x, y, r, fill, dark, label, font_px):
    """A round level badge: tier colour, ink outline, white number with an ink outline."""
    return (f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{fill}" stroke="{INK}" stroke-width="3"/>\n'
            f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r - 5)}" fill="none" stroke="{dark}" stroke-width="2" '
            f'opacity="0.6"/>\n'
            f'<text x="{f(x)}" y="{f(y + font_px * 0.36)}" font-family="{FONT}" font-size="{font_px}" '
            f'font-weight="bold" text-anchor="middle" fill="{WHITE}" stroke="{INK}" stroke-width="4" '
            f'paint-order="stroke" stroke-linejoin="round">{label}</text>\n')


def chevrons(x, y, n, fill):
    """1 to 3 upward chevrons in the tier colour, stacked upwards from (x, y): the level in its tier."""
    out = []
    for i in range(n):
        yc = y - i * 11
        out.append(f'<path d="M{f(x - 12)},{f(yc + 5)} L{f(x)},{f(yc - 5)} L{f(x + 12)},{f(yc + 5)}" fill="none" '
                   f'stroke="{INK}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
                   f'<path d="M{f(x - 12)},{f(yc + 5)} L{f(x)},{f(yc - 5)} L{f(x + 12)},{f(yc + 5)}" fill="none" '
                   f'stroke="{fill}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return "".join(out)


def tank(tid, level):
    """The tank's render from its 3D model (assets-src/renders, by tools/art/render_icons.py) with the
    level's cues laid on: the size, a plinth in the tier colour, a glow from level 13, the chevrons
    and the numbered badge."""
    tier = (level - 1) // 3
    rank_in_tier = (level - 1) % 3 + 1
    band, band_dark = TIER_COLOURS[tier], TIER_DARK[tier]
    # Higher levels are shown larger: the size alone tells level 1 from level 15.
    st = 0.7 + 0.3 * (level - 1) / (MAX_LEVEL - 1)
    w, h = TANK_W * st, TANK_H * st
    gy = TANK_H - 14
    d = [f'<defs><radialGradient id="aura"><stop offset="0" stop-color="{band}" stop-opacity="0.55"/>'
         f'<stop offset="1" stop-color="{band}" stop-opacity="0"/></radialGradient></defs>\n']
    if level >= 13:
        d.append(f'<ellipse cx="{f(TANK_W / 2)}" cy="{f(TANK_H / 2 + 6)}" rx="{f(TANK_W / 2)}" '
                 f'ry="{f(TANK_H / 2 - 4)}" fill="url(#aura)"/>\n')
    # The plinth: a ring in the tier colour the tank stands on, and its soft shadow.
    d.append(f'<ellipse cx="{f(TANK_W / 2)}" cy="{f(gy)}" rx="{f(86 * st)}" ry="{f(17 * st)}" fill="{band}" '
             f'stroke="{INK}" stroke-width="3" opacity="0.9"/>\n'
             f'<ellipse cx="{f(TANK_W / 2)}" cy="{f(gy - 2)}" rx="{f(70 * st)}" ry="{f(11 * st)}" fill="#000" '
             f'opacity="0.3"/>\n')
    # The render's ground line sits at 85 % of its height.
    y = gy - h * 0.85
    d.append(f'<image x="{f((TANK_W - w) / 2)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" '
             f'preserveAspectRatio="xMidYMid meet" href="../../renders/Tank{tid}_{level}.png"/>\n')
    d.append(chevrons(TANK_W - 22, 30, rank_in_tier, band))
    d.append(badge(22, 22, 19, band, band_dark, str(level), 22 if level < 10 else 19))
    return svg(TANK_W, TANK_H, "".join(d))


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def table(name):
    with open(os.path.join(ROOT, "assets", "resources", name + ".json"), encoding="utf-8") as fh:
        return json.load(fh)


def grad(gid, top, bottom, highlight=False):
    hl = '<stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/><stop offset="0.35" stop-color="%s"/>' % top \
        if highlight else '<stop offset="0" stop-color="%s"/>' % top
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{hl}'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def star_points(cx, cy, r, inner=0.45, n=5):
    pts = []
    for k in range(n * 2):
        rr = r if k % 2 == 0 else r * inner
        a = -math.pi / 2 + k * math.pi / n
        pts.append(f"{f(cx + rr * math.cos(a))},{f(cy + rr * math.sin(a))}")
    return " ".join(pts)


# Currencies ---------------------------------------------------------------------------------------

def coin(size):
    c = size / 2
    r = size / 2 - 3
    body = (f'<defs>{grad("rim", "#ffe27a", "#d98a0c")}{grad("face", "#ffd23f", "#e59a12", True)}</defs>\n'
            f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(r)}" fill="url(#rim)" stroke="{INK}" stroke-width="3"/>\n'
            f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(r * 0.72)}" fill="url(#face)" stroke="#b36a06" stroke-width="2"/>\n'
            f'<polygon points="{star_points(c, c + r * 0.04, r * 0.46)}" fill="#fff3b0" stroke="#b36a06" '
            f'stroke-width="2" stroke-linejoin="round"/>\n'
            f'<path d="M{f(c - r * 0.55)},{f(c - r * 0.5)} A{f(r * 0.8)},{f(r * 0.8)} 0 0 1 {f(c + r * 0.2)},{f(c - r * 0.78)}" '
            f'stroke="#ffffff" stroke-width="{f(max(2, size / 24))}" stroke-linecap="round" fill="none" opacity="0.7"/>\n')
    return svg(size, size, body)


def gem(cx, cy, w, h, ids="g"):
    """A cut diamond: a crown above a pointed pavilion."""
    t = cy - h * 0.42
    m = cy - h * 0.12
    b = cy + h * 0.5
    return (f'<path d="M{f(cx - w * 0.28)},{f(t)} L{f(cx + w * 0.28)},{f(t)} L{f(cx + w * 0.5)},{f(m)} '
            f'L{f(cx)},{f(b)} L{f(cx - w * 0.5)},{f(m)} Z" fill="url(#{ids})" stroke="{INK}" stroke-width="3" '
            f'stroke-linejoin="round"/>\n'
            f'<path d="M{f(cx - w * 0.5)},{f(m)} L{f(cx + w * 0.5)},{f(m)} M{f(cx - w * 0.28)},{f(t)} '
            f'L{f(cx - w * 0.14)},{f(m)} L{f(cx)},{f(b)} L{f(cx + w * 0.14)},{f(m)} L{f(cx + w * 0.28)},{f(t)}" '
            f'stroke="#1d5fb8" stroke-width="2" fill="none" stroke-linejoin="round"/>\n'
            f'<path d="M{f(cx - w * 0.24)},{f(t + 3)} L{f(cx - w * 0.36)},{f(m - 2)} L{f(cx - w * 0.16)},{f(m - 2)} Z" '
            f'fill="#ffffff" opacity="0.75"/>\n')


def gem_defs():
    return f'<defs>{grad("g", "#8fe6ff", "#2f7fe0")}</defs>\n'


def diamond(size):
    return svg(size, size, gem_defs() + gem(size / 2, size / 2 + 2, size * 0.9, size * 0.8)
               + (sparkle(size * 0.82, size * 0.2, size * 0.12) if size > 80 else ""))


def sparkle(x, y, r):
    return (f'<path d="M{f(x)},{f(y - r)} Q{f(x)},{f(y)} {f(x + r)},{f(y)} Q{f(x)},{f(y)} {f(x)},{f(y + r)} '
            f'Q{f(x)},{f(y)} {f(x - r)},{f(y)} Q{f(x)},{f(y)} {f(x)},{f(y - r)} Z" fill="#ffffff"/>\n')


def turn_diamond(n):
    """Wheel prizes: one gem, three gems, a pile on a tray."""
    size = 96
    d = gem_defs()
    if n == 1:
        d += gem(48, 50, 70, 62)
    elif n == 2:
        d += gem(30, 58, 48, 42) + gem(66, 58, 48, 42) + gem(48, 40, 54, 48)
    else:
        d += (f'<ellipse cx="48" cy="80" rx="42" ry="11" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>\n'
              + gem(24, 62, 38, 34) + gem(72, 62, 38, 34) + gem(36, 46, 42, 38) + gem(62, 46, 42, 38)
              + gem(48, 34, 48, 42) + sparkle(84, 16, 10))
    return svg(size, size, d)


# Boxes --------------------------------------------------------------------------------------------

def reward_box(bid):
    """The chapter box as it drops in battle ("Drop/Box" + id, rendered by tools/art/render_icons.py:
    its colours are the model's), on its shadow, with as many studs as its number: boxes are told
    apart without colour."""
    # The render frames the box in its middle square (180 of its 220 x 180): that square fills the
    # sprite, the render's sides fall outside.
    k = 112 / TANK_H
    body = (f'<ellipse cx="56" cy="100" rx="40" ry="7" fill="#000" opacity="0.25"/>\n'
            f'<image x="{f(56 - TANK_W * k / 2)}" y="-2" width="{f(TANK_W * k)}" height="112" '
            f'preserveAspectRatio="xMidYMid meet" href="../../renders/Box{bid}.png"/>\n')
    for i in range(bid):
        body += (f'<circle cx="{f(56 - (bid - 1) * 5.5 + i * 11)}" cy="103" r="4" fill="#ffffff" '
                 f'stroke="{INK}" stroke-width="2"/>\n')
    return svg(112, 112, body)


# Fragments ----------------------------------------------------------------------------------------

QUALITY_COLOURS = ["#ffffff", "#5ae82b", "#2b99ff", "#c912f7", "#fde439"]  # GameConst.LEVEL_BG_COLORS


def shade(hex_colour, k):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(v * k))) for v in (r, g, b))


def frag_glyph(kind):
    """Part materials: plate, gear, chip, charge, motor (fragment.json rows come in fives)."""
    g = f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"'
    if kind == 0:
        return (f'<rect x="26" y="30" width="44" height="36" rx="4" fill="#c9d2e0" {g}/>'
                f'<circle cx="32" cy="36" r="2.5" fill="{INK}"/><circle cx="64" cy="36" r="2.5" fill="{INK}"/>'
                f'<circle cx="32" cy="60" r="2.5" fill="{INK}"/><circle cx="64" cy="60" r="2.5" fill="{INK}"/>'
                f'<path d="M34 44 H62" stroke="#ffffff" stroke-width="3" opacity="0.7"/>')
    if kind == 1:
        teeth = []
        for k in range(8):
            a = k * math.pi / 4
            teeth.append(f'<rect x="44" y="22" width="8" height="12" rx="1" fill="#c9d2e0" {g} '
                         f'transform="rotate({f(math.degrees(a))} 48 48)"/>')
        return "".join(teeth) + (f'<circle cx="48" cy="48" r="18" fill="#c9d2e0" {g}/>'
                                 f'<circle cx="48" cy="48" r="7" fill="#5d6678" {g}/>')
    if kind == 2:
        pins = "".join(f'<path d="M{34 + i * 9} 26 V32 M{34 + i * 9} 64 V70 M26 {34 + i * 9} H32 M64 {34 + i * 9} H70" '
                       f'stroke="{INK}" stroke-width="3"/>' for i in range(4))
        return pins + (f'<rect x="30" y="30" width="36" height="36" rx="4" fill="#3e4a5e" {g}/>'
                       f'<rect x="38" y="38" width="20" height="20" rx="2" fill="#4de3ff"/>')
    if kind == 3:
        return (f'<rect x="34" y="34" width="28" height="36" rx="6" fill="#ef6049" {g}/>'
                f'<path d="M34 34 Q48 14 62 34 Z" fill="#c9d2e0" {g}/>'
                f'<rect x="34" y="50" width="28" height="6" fill="#ffd23f" stroke="{INK}" stroke-width="2"/>')
    return (f'<rect x="24" y="36" width="40" height="30" rx="5" fill="#8b95a8" {g}/>'
            f'<path d="M30 36 V30 M38 36 V30 M46 36 V30 M54 36 V30" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="64" y="44" width="10" height="14" rx="2" fill="#5d6678" {g}/>'
            f'<circle cx="44" cy="51" r="6" fill="#ffd23f" stroke="{INK}" stroke-width="2"/>')


def fragment(kind, quality):
    q = QUALITY_COLOURS[quality - 1]
    body = (f'<defs>{grad("q", q, shade(q, 0.62), True)}</defs>\n'
            # The tile with one corner broken off: a fragment, not a whole part.
            f'<path d="M10 6 H74 L90 22 V82 Q90 90 82 90 H14 Q6 90 6 82 V14 Q6 6 14 6 Z" fill="url(#q)" '
            f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>\n'
            f'<path d="M76 8 L88 20 L80 18 Z" fill="#ffffff" opacity="0.8"/>\n'
            f'{frag_glyph(kind)}\n')
    for i in range(quality):  # quality pips, for players who do not tell the colours apart
        body += f'<circle cx="{f(48 - (quality - 1) * 6 + i * 12)}" cy="82" r="4" fill="#ffffff" stroke="{INK}" stroke-width="2"/>\n'
    return svg(96, 96, body)


# Rank badges --------------------------------------------------------------------------------------

def rank_badge(level):
    """Private to colonel: chevrons (1-4), bars (5-7), stars (8-10) on a shield whose colour rises."""
    if level <= 4:
        light, dark = "#7fb069", "#3f6a34"
    elif level <= 7:
        light, dark = "#63a8e8", "#244f86"
    else:
        light, dark = "#ffd23f", "#b07d0a"
    body = (f'<defs>{grad("s", light, dark, True)}</defs>\n'
            f'<path d="M56 6 L100 20 V56 C100 82 80 98 56 106 C32 98 12 82 12 56 V20 Z" fill="url(#s)" '
            f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
            f'<path d="M56 14 L92 26 V56 C92 78 76 92 56 98 C36 92 20 78 20 56 V26 Z" fill="none" '
            f'stroke="#ffffff" stroke-width="2" opacity="0.5"/>\n')
    mark = f'fill="#ffffff" stroke="{INK}" stroke-width="3" stroke-linejoin="round"'
    if level <= 4:
        n = min(level, 3)
        y0 = 58 - (n - 1) * 9
        for i in range(n):
            y = y0 + i * 16
            body += f'<path d="M30 {y} L56 {y - 14} L82 {y} L82 {y + 9} L56 {y - 5} L30 {y + 9} Z" {mark}/>\n'
        if level == 4:
            body += f'<path d="M32 82 Q56 96 80 82 L80 88 Q56 102 32 88 Z" {mark}/>\n'
    elif level <= 7:
        n = level - 4
        for i in range(n):
            x = 56 - (n - 1) * 13 + i * 26 - 8
            body += f'<rect x="{x}" y="34" width="16" height="44" rx="3" {mark}/>\n'
    else:
        n = level - 7
        for i in range(n):
            x = 56 - (n - 1) * 20 + i * 40 if n < 3 else [56, 34, 78][i]
            y = 56 if n < 3 else [40, 68, 68][i]
            body += f'<polygon points="{star_points(x, y, 17 if n < 3 else 15)}" {mark}/>\n'
    return svg(112, 112, body)


# Skill icons --------------------------------------------------------------------------------------

GLYPH_WHITE = grad("gw", "#ffffff", "#cfdcee")


def glyph(name):
    """White glyphs with ink outlines in a 112 box centred on (56, 56)."""
    # White glyph faces shade down to a cool gray: lit from the top, and never one flat colour.
    o = f'fill="url(#gw)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round"'
    line = f'fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"'
    ink = f'fill="none" stroke="{INK}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"'

    def stroke_both(d):
        return f'<path d="{d}" {ink}/><path d="{d}" {line}/>'

    def bullet(x, y, s=1.0, rot=0):
        return (f'<g transform="translate({f(x)},{f(y)}) rotate({rot}) scale({s})">'
                f'<path d="M-7 18 V-6 Q-7 -20 0 -26 Q7 -20 7 -6 V18 Z" {o}/>'
                f'<rect x="-8" y="14" width="16" height="7" rx="1" fill="#ffd23f" stroke="{INK}" stroke-width="3"/></g>')

    def rocket(x, y, s=1.0):
        return (f'<g transform="translate({f(x)},{f(y)}) rotate(45) scale({s})">'
                f'<path d="M-8 16 V-8 Q0 -30 8 -8 V16 Z" {o}/>'
                f'<path d="M-8 6 L-16 18 L-8 16 M8 6 L16 18 L8 16" {o}/>'
                f'<path d="M-5 18 Q0 32 5 18 Z" fill="#ff8a2b" stroke="{INK}" stroke-width="2.5"/></g>')

    if name == "bullets":
        return bullet(44, 60) + bullet(68, 52)
    if name == "bullet2":
        return bullet(36, 60, 0.9) + bullet(56, 52, 0.9) + bullet(76, 60, 0.9)
    if name == "shell":
        return bullet(56, 56, 1.5)
    if name == "burst":
        return f'<polygon points="{star_points(56, 56, 36, 0.5, 8)}" {o}/>'
    if name == "crosshair":
        return (f'<circle cx="56" cy="56" r="24" fill="none" stroke="{INK}" stroke-width="12"/>'
                f'<circle cx="56" cy="56" r="24" fill="none" stroke="#ffffff" stroke-width="6"/>'
                + stroke_both("M56 22 V40 M56 72 V90 M22 56 H40 M72 56 H90") +
                f'<circle cx="56" cy="56" r="5" fill="#ef4a4a" stroke="{INK}" stroke-width="2.5"/>')
    if name == "cross":
        return f'<path d="M46 24 H66 V46 H88 V66 H66 V88 H46 V66 H24 V46 H46 Z" {o}/>'
    if name == "heart":
        return f'<path d="M56 88 C20 62 18 36 36 28 C46 24 54 30 56 38 C58 30 66 24 76 28 C94 36 92 62 56 88 Z" {o}/>'
    if name == "shield":
        return f'<path d="M56 20 L86 30 V54 C86 74 72 86 56 92 C40 86 26 74 26 54 V30 Z" {o}/>'
    if name == "eye":
        return (f'<path d="M18 56 Q56 18 94 56 Q56 94 18 56 Z" {o}/>'
                f'<circle cx="56" cy="56" r="12" fill="{INK}"/><circle cx="60" cy="52" r="4" fill="#ffffff"/>')
    if name == "drop":
        return f'<path d="M56 18 C70 40 82 54 82 66 A26 26 0 0 1 30 66 C30 54 42 40 56 18 Z" fill="#ef4a4a" stroke="{INK}" stroke-width="3.5"/>'
    if name == "medkit":
        return (f'<rect x="22" y="34" width="68" height="50" rx="8" {o}/><path d="M44 34 V26 H68 V34" {o}/>'
                f'<path d="M51 44 H61 V54 H71 V64 H61 V74 H51 V64 H41 V54 H51 Z" fill="#ef4a4a"/>')
    if name == "plane":
        return f'<path d="M56 16 Q62 16 62 30 V46 L92 62 V70 L62 62 V80 L72 88 V94 L56 90 L40 94 V88 L50 80 V62 L20 70 V62 L50 46 V30 Q50 16 56 16 Z" {o}/>'
    if name == "impact":
        return bullet(38, 56, 1.1, 90) + stroke_both("M66 36 L84 56 L66 76 M78 36 L96 56 L78 76")
    if name == "lightning":
        return f'<path d="M62 14 L30 62 H52 L46 98 L82 46 H60 Z" fill="#ffd23f" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
    if name == "grenade":
        return (f'<ellipse cx="52" cy="64" rx="24" ry="26" fill="#6f8f3a" stroke="{INK}" stroke-width="3.5"/>'
                f'<rect x="44" y="30" width="18" height="12" rx="2" {o}/>'
                f'<circle cx="74" cy="30" r="8" fill="none" stroke="{INK}" stroke-width="3.5"/>'
                f'<path d="M40 56 H64 M38 70 H66" stroke="#3f5a22" stroke-width="3"/>')
    if name == "missile":
        return rocket(56, 56, 1.4)
    if name == "missile2":
        return rocket(42, 62, 1.05) + rocket(70, 48, 1.05)
    if name == "spread":
        return bullet(56, 60, 0.85) + bullet(36, 62, 0.85, -25) + bullet(76, 62, 0.85, 25)
    if name == "cluster":
        return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#gw)" stroke="{INK}" stroke-width="3.5"/>'
                       for x, y, r in [(56, 56, 18), (28, 34, 9), (86, 34, 9), (28, 80, 9), (86, 80, 9)])
    if name == "pierce":
        return (f'<rect x="58" y="28" width="14" height="56" rx="3" fill="#8b95a8" stroke="{INK}" stroke-width="3.5"/>'
                + stroke_both("M16 56 H92") + f'<path d="M92 44 L106 56 L92 68 Z" {o}/>')
    if name == "speed":
        return stroke_both("M26 32 L50 56 L26 80 M56 32 L80 56 L56 80")
    if name == "speed2":
        return stroke_both("M18 32 L40 56 L18 80 M44 32 L66 56 L44 80 M70 32 L92 56 L70 80")
    if name == "drone":
        rot = "".join(f'<ellipse cx="{x}" cy="{y}" rx="16" ry="5" {o}/>' for x, y in [(28, 36), (84, 36)])
        return (stroke_both("M28 36 L44 54 M84 36 L68 54") + rot +
                f'<rect x="38" y="48" width="36" height="24" rx="8" {o}/><circle cx="56" cy="60" r="5" fill="#4de3ff"/>')
    if name == "wrench":
        return f'<path d="M74 18 A20 20 0 0 0 56 44 L22 78 A8 8 0 0 0 34 90 L68 56 A20 20 0 0 0 94 38 L80 44 L70 34 L76 20 Z" {o}/>'
    if name == "target":
        return "".join(f'<circle cx="56" cy="56" r="{r}" fill="{c}" stroke="{INK}" stroke-width="3"/>'
                       for r, c in [(34, "url(#gw)"), (23, "#ef4a4a"), (12, "url(#gw)"), (4, "#ef4a4a")])
    if name == "radar":
        return (f'<circle cx="56" cy="56" r="34" fill="#1f3a2a" stroke="{INK}" stroke-width="3.5"/>'
                f'<circle cx="56" cy="56" r="20" fill="none" stroke="#5ae82b" stroke-width="2"/>'
                f'<path d="M56 56 L82 34 A34 34 0 0 1 90 56 Z" fill="#5ae82b" opacity="0.8"/>'
                f'<circle cx="70" cy="46" r="4" fill="#ffffff"/>')
    if name == "laststand":
        return glyph("heart") + f'<path d="M60 30 L44 58 H56 L50 80 L70 50 H58 Z" fill="#ffd23f" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
    if name == "thorns":
        return (f'<polygon points="{star_points(56, 56, 40, 0.62, 10)}" fill="#8b95a8" stroke="{INK}" stroke-width="3.5"/>'
                + glyph("shield").replace("M56 20 L86 30 V54 C86 74 72 86 56 92 C40 86 26 74 26 54 V30 Z",
                                          "M56 32 L76 38 V54 C76 68 66 76 56 80 C46 76 36 68 36 54 V38 Z"))
    if name == "evade":
        return (f'<path d="M30 80 Q30 30 70 24 Q50 40 52 60 Q54 78 86 80 Z" {o}/>'
                + stroke_both("M20 40 H34 M16 56 H30"))
    if name == "ring":
        return "".join(f'<circle cx="{f(56 + 30 * math.cos(k * math.pi / 4))}" cy="{f(56 + 30 * math.sin(k * math.pi / 4))}" '
                       f'r="8" fill="#ffffff" stroke="{INK}" stroke-width="3"/>' for k in range(8)) + \
            f'<circle cx="56" cy="56" r="10" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>'
    if name == "flame":
        return (f'<path d="M56 14 C64 34 86 44 84 68 C82 88 66 96 56 96 C44 96 28 88 28 68 C28 54 38 46 42 34 '
                f'C46 46 50 50 54 50 C52 38 52 26 56 14 Z" fill="#ff8a2b" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
                f'<path d="M56 56 C62 66 70 70 68 80 C66 88 46 88 44 80 C42 72 50 66 56 56 Z" fill="#ffd23f"/>')
    if name == "explosion":
        return (f'<polygon points="{star_points(56, 56, 44, 0.55, 9)}" fill="#ff8a2b" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
                f'<polygon points="{star_points(56, 56, 24, 0.55, 9)}" fill="#ffd23f"/>')
    if name == "focus":
        return stroke_both("M18 24 L44 50 M94 24 L68 50 M18 88 L44 62 M94 88 L68 62") + \
            f'<circle cx="56" cy="56" r="9" fill="#ef4a4a" stroke="{INK}" stroke-width="3"/>'
    if name == "frost":
        arms = "".join(f'<g transform="rotate({k * 60} 56 56)">' + stroke_both("M56 56 V18 M46 26 L56 34 L66 26") + "</g>"
                       for k in range(6))
        return arms
    raise KeyError(name)


# Skill id -> glyph, chosen by what the skill does (tank_skill.json); a second rank of the same
# effect shows its glyph with a "+" badge.
SKILL_GLYPHS = {
    1: "bullets", 2: "bullet2", 3: "burst", 4: "shell", 5: "crosshair", 6: "crosshair", 7: "cross", 8: "cross",
    9: "heart", 10: "heart", 11: "eye", 12: "eye", 13: "drop", 14: "medkit", 15: "shield", 16: "bullet2",
    17: "plane", 18: "impact", 19: "lightning", 20: "grenade", 21: "missile", 22: "missile2", 23: "spread",
    24: "cluster", 25: "pierce", 26: "speed", 27: "speed2", 28: "drone", 29: "wrench", 30: "target",
    31: "radar", 32: "radar", 33: "laststand", 34: "thorns", 35: "evade", 36: "ring", 37: "flame",
    38: "explosion", 39: "focus", 40: "frost",
}
SKILL_PLUS = {2, 4, 6, 8, 10, 12, 32}

# Backgrounds by what a skill changes: fire, defence, healing, mobility, special weapons.
SKILL_FAMILY = {
    "fire": ("#ff8a5b", "#b8361f"), "defence": ("#63a8e8", "#244f86"), "heal": ("#6fd66a", "#2f7a2a"),
    "move": ("#4de3e0", "#1a7c84"), "weapon": ("#b68cf0", "#5a2f9a"),
}
SKILL_FAMILY_OF = {}
for _ids, _fam in [((1, 2, 3, 4, 5, 6, 11, 12, 18, 19, 30, 31, 32, 33, 39), "fire"),
                   ((9, 10, 15, 34, 35), "defence"), ((7, 8, 13, 14, 29), "heal"), ((26, 27, 28), "move"),
                   ((16, 17, 20, 21, 22, 23, 24, 25, 36, 37, 38, 40), "weapon")]:
    for _i in _ids:
        SKILL_FAMILY_OF[_i] = _fam


def skill_icon(sid, quality):
    light, dark = SKILL_FAMILY[SKILL_FAMILY_OF.get(sid, "weapon")]
    q = QUALITY_COLOURS[max(1, min(5, quality)) - 1]
    body = (f'<defs>{grad("bg", light, dark, True)}{GLYPH_WHITE}</defs>\n'
            f'<rect x="4" y="4" width="104" height="104" rx="20" fill="{q}" stroke="{INK}" stroke-width="3"/>\n'
            f'<rect x="11" y="11" width="90" height="90" rx="15" fill="url(#bg)" stroke="{INK}" stroke-width="2.5"/>\n'
            f'{glyph(SKILL_GLYPHS.get(sid, "burst"))}\n')
    if sid in SKILL_PLUS:
        body += (f'<circle cx="88" cy="24" r="14" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>'
                 f'<path d="M88 16 V32 M80 24 H96" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>\n')
    return svg(112, 112, body)


# Panels, buttons, switches ------------------------------------------------------------------------

BUTTON_COLOURS = {
    "yellow": ("#ffe066", "#f0a81c", "#b36a06"),
    "green": ("#8ee06a", "#3fae3a", "#236b22"),
    "blue": ("#7cc0ff", "#2f7fe0", "#1b4c8f"),
    "red": ("#ff8a7a", "#e0453a", "#8f1f1a"),
    "gray": ("#c7cfdc", "#8793a8", "#4d5668"),
}


def button(colour):
    """A nine-sliced button: rounded, ink outline, a darker lip at the bottom (pressed depth)."""
    top, mid, lip = BUTTON_COLOURS[colour]
    body = (f'<defs>{grad("f", top, mid)}</defs>\n'
            f'<rect x="3" y="9" width="114" height="86" rx="26" fill="{lip}" stroke="{INK}" stroke-width="4"/>\n'
            f'<rect x="3" y="3" width="114" height="82" rx="26" fill="url(#f)" stroke="{INK}" stroke-width="4"/>\n'
            f'<rect x="16" y="10" width="88" height="14" rx="7" fill="#ffffff" opacity="0.4"/>\n')
    return svg(120, 100, body, ' data-border="36,40,36,36"')


def panel(kind):
    if kind == "panel":  # the popup body: dark blue, light rim
        body = (f'<defs>{grad("p", "#3d4d70", "#27324a")}</defs>\n'
                f'<rect x="3" y="3" width="114" height="114" rx="28" fill="url(#p)" stroke="{INK}" stroke-width="4"/>\n'
                f'<rect x="9" y="9" width="102" height="102" rx="23" fill="none" stroke="#6b7fa8" stroke-width="3"/>\n')
        return svg(120, 120, body, ' data-border="40,40,40,40"')
    if kind == "panel_inner":  # a sunken area inside a panel (lists, reward rows)
        body = (f'<rect x="2" y="2" width="60" height="60" rx="14" fill="#1f2840" stroke="{INK}" stroke-width="3"/>\n'
                f'<rect x="5" y="5" width="54" height="6" rx="3" fill="#000000" opacity="0.3"/>\n')
        return svg(64, 64, body, ' data-border="20,20,20,20"')
    if kind == "panel_light":  # a light card (items, cells)
        body = (f'<defs>{grad("c", "#fff4da", "#f0d49a")}</defs>\n'
                f'<rect x="2" y="2" width="60" height="60" rx="14" fill="url(#c)" stroke="{INK}" stroke-width="3"/>\n')
        return svg(64, 64, body, ' data-border="20,20,20,20"')
    if kind == "title_bar":  # the header strip of a popup
        body = (f'<defs>{grad("t", "#ffe066", "#f0a81c")}</defs>\n'
                f'<rect x="3" y="3" width="114" height="66" rx="20" fill="url(#t)" stroke="{INK}" stroke-width="4"/>\n'
                f'<rect x="14" y="9" width="92" height="10" rx="5" fill="#ffffff" opacity="0.45"/>\n')
        return svg(120, 72, body, ' data-border="30,30,30,30"')
    if kind == "cell":  # a merge board cell
        body = (f'<rect x="2" y="2" width="76" height="76" rx="18" fill="#2e3b57" stroke="{INK}" stroke-width="3"/>\n'
                f'<rect x="6" y="6" width="68" height="68" rx="14" fill="none" stroke="#4a5b80" stroke-width="2"/>\n')
        return svg(80, 80, body, ' data-border="26,26,26,26"')
    raise KeyError(kind)


def bar(kind):
    if kind == "bar_bg":
        body = f'<rect x="2" y="2" width="44" height="28" rx="14" fill="#1f2840" stroke="{INK}" stroke-width="3"/>\n'
    else:
        light, dark = {"bar_green": ("#8ee06a", "#3fae3a"), "bar_yellow": ("#ffe066", "#f0a81c"),
                       "bar_blue": ("#7cc0ff", "#2f7fe0"), "bar_red": ("#ff8a7a", "#e0453a")}[kind]
        body = (f'<defs>{grad("b", light, dark)}</defs>\n'
                f'<rect x="2" y="2" width="44" height="28" rx="14" fill="url(#b)" stroke="{INK}" stroke-width="3"/>\n'
                f'<rect x="10" y="6" width="28" height="6" rx="3" fill="#ffffff" opacity="0.45"/>\n')
    return svg(48, 32, body, ' data-border="15,15,15,15"')


def switch(on):
    track = "#52c75a" if on else "#8793a8"
    knob_x = 88 if on else 32
    body = (f'<defs>{GLYPH_WHITE}</defs>\n'
            f'<rect x="3" y="3" width="114" height="58" rx="29" fill="{track}" stroke="{INK}" stroke-width="4"/>\n'
            f'<rect x="12" y="8" width="96" height="10" rx="5" fill="#ffffff" opacity="0.3"/>\n'
            f'<circle cx="{knob_x}" cy="32" r="22" fill="url(#gw)" stroke="{INK}" stroke-width="4"/>\n'
            f'<circle cx="{knob_x}" cy="32" r="14" fill="none" stroke="#c9d3e6" stroke-width="3"/>\n')
    return svg(120, 64, body)


def round_button(kind):
    light, dark = ("#ff8a7a", "#c8322a") if kind == "btn_close" else ("#7cc0ff", "#2f7fe0")
    body = (f'<defs>{grad("r", light, dark, True)}</defs>\n'
            f'<circle cx="44" cy="46" r="38" fill="{shade(dark, 0.6)}" stroke="{INK}" stroke-width="4"/>\n'
            f'<circle cx="44" cy="42" r="38" fill="url(#r)" stroke="{INK}" stroke-width="4"/>\n')
    d = "M30 28 L58 56 M58 28 L30 56" if kind == "btn_close" else "M52 24 L34 42 L52 60"
    body += (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>'
             f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return svg(88, 88, body)


def setting_button():
    """The top bar's settings button: a white gear on a round gray button."""
    body = (f'<defs>{grad("r", "#c3ccd9", "#6f7b8f", True)}{GLYPH_WHITE}</defs>\n'
            f'<circle cx="44" cy="46" r="38" fill="{shade("#6f7b8f", 0.6)}" stroke="{INK}" stroke-width="4"/>\n'
            f'<circle cx="44" cy="42" r="38" fill="url(#r)" stroke="{INK}" stroke-width="4"/>\n')
    # The outline of teeth and wheel drawn first and wide, the fill over it: one outline round the gear.
    def gear(paint):
        teeth = "".join(f'<rect x="37" y="13" width="14" height="18" rx="2" {paint} '
                        f'transform="rotate({f(k * 45)} 44 42)"/>' for k in range(8))
        return teeth + f'<circle cx="44" cy="42" r="20" {paint}/>'
    body += gear(f'fill="{INK}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"') + "\n"
    body += gear('fill="url(#gw)"') + "\n"
    body += f'<circle cx="44" cy="42" r="8" fill="#6f7b8f" stroke="{INK}" stroke-width="4"/>\n'
    return svg(88, 88, body)


def exp_icon():
    """Experience: a blue star with a white rim."""
    return svg(64, 64, f'<defs>{grad("e", "#8fd6ff", "#2f7fe0", True)}</defs>\n'
                       f'<polygon points="{star_points(32, 34, 29, 0.5)}" fill="url(#e)" stroke="{INK}" '
                       f'stroke-width="3" stroke-linejoin="round"/>\n'
                       f'<polygon points="{star_points(32, 34, 13, 0.5)}" fill="#ffffff" opacity="0.6"/>\n')


def fuel_icon():
    """Fuel: a jerrycan."""
    body = (f'<defs>{grad("j", "#ff9a5c", "#d0451c", True)}</defs>\n'
            f'<path d="M18 8 H34 L40 14 V20 H18 Z" fill="#5d6678" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>\n'
            f'<path d="M12 18 H46 Q54 18 54 26 V54 Q54 60 48 60 H14 Q8 60 8 54 V22 Q8 18 12 18 Z" fill="url(#j)" '
            f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>\n'
            f'<path d="M18 28 L44 50 M44 28 L18 50" stroke="#ffd23f" stroke-width="5" stroke-linecap="round"/>\n')
    return svg(64, 64, body)


def setting_icon(kind):
    """The settings' sound and vibration switches: a glyph on a blue tile (grayed when off)."""
    body = (f'<defs>{grad("t", "#7cc0ff", "#2f7fe0", True)}{GLYPH_WHITE}</defs>\n'
            f'<rect x="4" y="10" width="140" height="132" rx="30" fill="#1b4c8f" stroke="{INK}" stroke-width="4"/>\n'
            f'<rect x="4" y="4" width="140" height="130" rx="30" fill="url(#t)" stroke="{INK}" stroke-width="4"/>\n')
    o = f'fill="url(#gw)" stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'
    if kind == "sound":
        body += (f'<path d="M34 56 H52 L78 34 V104 L52 82 H34 Z" {o}/>\n'
                 f'<path d="M92 50 Q104 69 92 88 M104 40 Q122 69 104 98" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
                 f'<path d="M92 50 Q104 69 92 88 M104 40 Q122 69 104 98" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>\n')
    else:
        body += (f'<rect x="52" y="26" width="44" height="86" rx="9" {o}/>\n'
                 f'<rect x="59" y="36" width="30" height="58" rx="3" fill="#4de3ff"/>\n'
                 f'<path d="M36 50 L28 60 L36 70 L28 80 M112 50 L120 60 L112 70 L120 80" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
                 f'<path d="M36 50 L28 60 L36 70 L28 80 M112 50 L120 60 L112 70 L120 80" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return svg(148, 146, body)


def video_icon():
    """The rewarded-video badge: a film screen with a play mark."""
    body = (f'<defs>{GLYPH_WHITE}</defs>\n'
            f'<rect x="3" y="3" width="58" height="48" rx="10" fill="url(#gw)" stroke="{INK}" stroke-width="3"/>\n'
            f'<path d="M24 15 L44 27 L24 39 Z" fill="#ef4a4a" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>\n')
    return svg(64, 54, body)


def check_icon():
    d = "M16 42 L34 60 L66 22"
    return svg(80, 80, f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>'
                       f'<path d="{d}" fill="none" stroke="#5ae82b" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>\n')


def card():
    """A light card meant to be tinted by the image colour (day cells, reward items, rank rows)."""
    # Mid-light, so white text stays readable on a card tinted white.
    body = (f'<defs>{grad("c", "#d5dbe5", "#939cad")}</defs>\n'
            f'<rect x="2" y="2" width="60" height="60" rx="14" fill="url(#c)" stroke="{INK}" stroke-width="3"/>\n'
            f'<rect x="7" y="6" width="50" height="6" rx="3" fill="#ffffff" opacity="0.6"/>\n')
    return svg(64, 64, body, ' data-border="20,20,20,20"')


def glow():
    """A soft round light behind a prize."""
    return svg(128, 128, '<defs><radialGradient id="g"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
                         '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0.35"/>'
                         '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>\n'
                         '<circle cx="64" cy="64" r="64" fill="url(#g)"/>\n')


def dot():
    """A round light marker, tinted by the image colour (small stat and legend icons)."""
    return svg(40, 40, f'<defs>{grad("d", "#ffffff", "#b9c0cc")}</defs>\n'
                       f'<circle cx="20" cy="20" r="17" fill="url(#d)" stroke="{INK}" stroke-width="3"/>\n'
                       f'<ellipse cx="16" cy="13" rx="7" ry="4" fill="#ffffff" opacity="0.7"/>\n')


# Enemy portraits of the chapter drops list (map_intro.json "img"): a glyph on a red badge.
ENEMY_GLYPHS = {
    "enemy_doom_crawler": "thorns", "enemy_drone_swarm": "drone", "enemy_dune_runner": "speed",
    "enemy_frost_fortress": "frost", "enemy_guerrilla": "crosshair", "enemy_gunship": "plane",
    "enemy_laser_turret": "target", "enemy_mortar_team": "grenade", "enemy_rocket_buggy": "missile",
    "enemy_scorpion_king": "explosion", "enemy_snow_raider": "speed2", "enemy_suicide_car": "flame",
}


def enemy_icon(name):
    boss = name in ("enemy_scorpion_king", "enemy_frost_fortress", "enemy_doom_crawler")
    light, dark = ("#b68cf0", "#5a2f9a") if boss else ("#ff8a5b", "#a8281c")
    body = (f'<defs>{grad("bg", light, dark, True)}{GLYPH_WHITE}</defs>\n'
            f'<circle cx="56" cy="56" r="52" fill="#2c313c" stroke="{INK}" stroke-width="3"/>\n'
            f'<circle cx="56" cy="56" r="45" fill="url(#bg)" stroke="{INK}" stroke-width="2.5"/>\n'
            f'<g transform="translate(56 58) scale(0.8) translate(-56 -56)">{glyph(ENEMY_GLYPHS.get(name, "burst"))}</g>\n')
    if boss:  # a crown for the chapter's boss
        body += (f'<path d="M34 14 L42 26 L56 10 L70 26 L78 14 L76 32 H36 Z" fill="#ffd23f" stroke="{INK}" '
                 f'stroke-width="3" stroke-linejoin="round"/>\n')
    return svg(112, 112, body)


def frame(kind):
    """Chapter box slots: gray waiting, green ready, gold being taken."""
    colours = {"grayframe": ("#aab3c2", "#5d6678"), "greenframe": ("#8ee06a", "#2f8a2a"),
               "geting frame": ("#ffe066", "#e59a12")}
    light, dark = colours[kind]
    body = (f'<defs>{grad("f", light, dark, True)}</defs>\n'
            f'<rect x="4" y="4" width="96" height="96" rx="22" fill="url(#f)" stroke="{INK}" stroke-width="4"/>\n'
            f'<rect x="14" y="14" width="76" height="76" rx="14" fill="#1f2840" stroke="{INK}" stroke-width="3"/>\n')
    return svg(104, 104, body)


def small_badge(kind):
    """The corner mark of a chapter box: "get" (taken, a tick) or "lock"."""
    if kind == "get":
        d = "M11 21 L18 28 L30 13"
        body = (f'<circle cx="20" cy="20" r="17" fill="#52c75a" stroke="{INK}" stroke-width="3"/>'
                f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n')
    else:
        body = (f'<path d="M13 18 V13 a7 7 0 0 1 14 0 V18" fill="none" stroke="{INK}" stroke-width="7"/>'
                f'<path d="M13 18 V13 a7 7 0 0 1 14 0 V18" fill="none" stroke="#c9d3e6" stroke-width="3"/>'
                f'<rect x="8" y="17" width="24" height="19" rx="4" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>'
                f'<circle cx="20" cy="26" r="3" fill="{INK}"/>\n')
    return svg(40, 40, body)


def red_dot():
    return svg(32, 32, f'<circle cx="16" cy="16" r="13" fill="#ef4a4a" stroke="#ffffff" stroke-width="3"/>'
                       f'<circle cx="16" cy="16" r="14.5" fill="none" stroke="{INK}" stroke-width="1.5"/>\n')


def white():
    # A plain white square for tinted images; opaque to its edge so tinting shows no seam.
    return svg(16, 16, '<rect width="16" height="16" fill="#ffffff"/>\n')


def drone(did):
    """The drone's display model ("Drone/Drone" + id + "_Show", rendered by tools/art/render_icons.py:
    its tint and its size, larger with the id) hovering over its shadow."""
    # The render's drone sits a little above its middle: lowered so it hovers just over its shadow.
    body = (f'<ellipse cx="110" cy="150" rx="62" ry="8" fill="#000" opacity="0.22"/>\n'
            f'<image x="0" y="14" width="{TANK_W}" height="{TANK_H}" preserveAspectRatio="xMidYMid meet" '
            f'href="../../renders/Drone{did}.png"/>\n')
    return svg(TANK_W, TANK_H, body)


def resized(text, w, h):
    """The same drawing at another native size: the root's pixel size changes, its viewBox stays."""
    head, rest = text.split(">", 1)
    vb = re.search(r'viewBox="([^"]+)"', head).group(1)
    head = re.sub(r'width="[^"]+" height="[^"]+" viewBox="[^"]+"', f'width="{w}" height="{h}" viewBox="{vb}"', head)
    return head + ">" + rest


def tank_tab(tid):
    """The tank store's tab icon: the tank's first level, small and without its level cues (a tab
    names a tank, not a level; the chevron at the top edge stood out of the tab)."""
    full = tank(tid, 1)
    full = full.replace(badge(22, 22, 19, TIER_COLOURS[0], TIER_DARK[0], "1", 22), "")
    full = full.replace(chevrons(TANK_W - 22, 30, 1, TIER_COLOURS[0]), "")
    return resized(full, 88, 72)


# Store offers ------------------------------------------------------------------------------------

def coin_stack(cx, base, n, r=20, ids="c"):
    """n coins lying on each other, seen from the front."""
    d = ""
    for k in range(n):
        y = base - k * 9
        d += (f'<ellipse cx="{f(cx)}" cy="{f(y + 4)}" rx="{r}" ry="8" fill="#b36a06" stroke="{INK}" stroke-width="3"/>\n'
              f'<ellipse cx="{f(cx)}" cy="{f(y)}" rx="{r}" ry="8" fill="url(#{ids})" stroke="{INK}" stroke-width="3"/>\n')
    return d


def store_icon(offer):
    """The offers store's pictures (128 x 128): diamonds, crates of rising worth, coin piles."""
    size = 128
    kind, worth = offer
    shadow = '<ellipse cx="64" cy="116" rx="48" ry="7" fill="#000" opacity="0.25"/>\n'
    if kind == "diamond":
        body = (gem_defs() + shadow
                + f'<ellipse cx="64" cy="100" rx="52" ry="13" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>\n'
                + gem(34, 80, 46, 40) + gem(94, 80, 46, 40) + gem(48, 60, 50, 44) + gem(80, 60, 50, 44)
                + gem(64, 40, 58, 52) + sparkle(106, 20, 11))
        return svg(size, size, body)
    if kind == "box":
        return resized(reward_box(worth), size, size)
    # Coins: one, two or three stacks as the offer pays more.
    body = f'<defs>{grad("c", "#ffe27a", "#e59a12", True)}</defs>\n' + shadow
    stacks = {1: [(64, 4)], 2: [(44, 3), (84, 5)], 3: [(32, 3), (96, 4), (64, 7)]}[worth]
    for cx, n in stacks:
        body += coin_stack(cx, 104, n, 26)
    body += sparkle(108, 22, 10)
    return svg(size, size, body)


# Offer id -> what its picture shows (store.json: 1 diamonds, 2-4 crates, 5-7 coins).
STORE_ICONS = {1: ("diamond", 0), 2: ("box", 2), 3: ("box", 3), 4: ("box", 4), 5: ("coin", 1), 6: ("coin", 2),
               7: ("coin", 3)}


def generated():
    """{relative path under assets-src/art: SVG text} of every drawn sprite."""
    out = {}
    for tid in (row["id"] for row in table("tank")):
        for level in range(1, MAX_LEVEL + 1):
            out[f"Merge/Tank{tid}_{level}.svg"] = tank(tid, level)
        out[f"Merge/Tank{tid}_tab.svg"] = tank_tab(tid)
    for row in table("drone"):
        out[f"Merge/Drone{row['id']}.svg"] = drone(row["id"])
    out["Common/coin.svg"] = coin(64)
    out["Common/coinbig.svg"] = coin(112)
    out["Common/diamond.svg"] = diamond(64)
    out["Common/diamondbig.svg"] = diamond(112)
    for icon in sorted({r["iconName"] for r in table("turntable")}):
        if icon.startswith("turn_diamond"):
            out[f"Common/{icon}.svg"] = turn_diamond(int(icon[len("turn_diamond"):]))
    for box in table("box"):
        out[f"Common/rewardbox{box['id']}.svg"] = reward_box(box["id"])
    for row in table("fragment"):
        out[f"Common/frag{row['id']}.svg"] = fragment((row["id"] - 1) // 5, row.get("level", 1))
    for row in table("player"):
        out[f"Common/rank{row['level']}.svg"] = rank_badge(row["level"])
    for row in table("tank_skill"):
        out[f"SkillIcons/{row['id']}.svg"] = skill_icon(row["id"], row.get("level", 1))
    for colour in BUTTON_COLOURS:
        out[f"Common/btn_{colour}.svg"] = button(colour)
    for kind in ("panel", "panel_inner", "panel_light", "title_bar", "cell"):
        out[f"Common/{kind}.svg"] = panel(kind)
    for kind in ("bar_bg", "bar_green", "bar_yellow", "bar_blue", "bar_red"):
        out[f"Common/{kind}.svg"] = bar(kind)
    out["Common/switch_on.svg"] = switch(True)
    out["Common/switch_off.svg"] = switch(False)
    out["Common/btn_close.svg"] = round_button("btn_close")
    out["Common/btn_back.svg"] = round_button("btn_back")
    out["Common/btn_setting.svg"] = setting_button()
    out["Common/red_dot.svg"] = red_dot()
    out["Common/exp.svg"] = exp_icon()
    out["Common/video.svg"] = video_icon()
    out["Common/ads.svg"] = video_icon()
    for row in table("store"):
        out[f"Common/storeIcon{row['id']}.svg"] = store_icon(STORE_ICONS.get(row["id"], ("box", 1)))
    out["Common/check.svg"] = check_icon()
    out["Common/card.svg"] = card()
    out["Common/glow.svg"] = glow()
    out["Common/dot.svg"] = dot()
    for img in sorted({r["img"] for r in table("map_intro")}):
        out[f"Common/{img}.svg"] = enemy_icon(img)
    for kind in ("grayframe", "greenframe", "geting frame"):
        out[f"Common/{kind}.svg"] = frame(kind)
    out["Common/get.svg"] = small_badge("get")
    out["Common/lock.svg"] = small_badge("lock")
    out["Common/icon_sound.svg"] = setting_icon("sound")
    out["Common/icon_vibrate.svg"] = setting_icon("vibrate")
    out["Common/fuel.svg"] = fuel_icon()
    out["Common/white.svg"] = white()
    import garage  # the garages' sprites; imported here, as it draws with this module's helpers
    out.update(garage.generated())
    return out


def write_all(src):
    for rel, text in generated().items():
        path = os.path.join(src, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                old = fh.read()
        if old != text:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)


def stale(src):
    problems = []
    gen = generated()
    for rel, text in gen.items():
        path = os.path.join(src, rel)
        try:
            with open(path, encoding="utf-8") as fh:
                if fh.read() != text:
                    problems.append(f"{rel}: differs from what tools/art/sources.py draws")
        except FileNotFoundError:
            problems.append(f"{rel}: missing")
    # A generated file whose sprite was dropped from the generator would linger in its atlas.
    for folder in sorted({rel.split("/")[0] for rel in gen}):
        d = os.path.join(src, folder)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            rel = f"{folder}/{name}"
            if rel not in gen and name.endswith(".svg"):
                with open(os.path.join(d, name), encoding="utf-8") as fh:
                    if GENERATED in fh.read():
                        problems.append(f"{rel}: no longer drawn by tools/art/sources.py; delete it")
    return problems
