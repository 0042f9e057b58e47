"""The drawn sprites: SVG sources made from a few parameters (tanks at every merge level, rank
badges, fragments, skill icons), written into assets-src/art/ beside the hand-written SVGs.

Each generated file starts with GENERATED; `stale()` regenerates everything in memory and lists
the files that differ, so a hand edit of a generated file is caught (edit this module instead).
The palette and the rules are those of docs/art.md.
"""
import math
import os

GENERATED = "<!-- Made by tools/art/sources.py; edit there, not here. -->"

# The palette (docs/art.md).
INK = "#1b2233"  # every outline
WHITE = "#ffffff"
FONT = "WenQuanYi Micro Hei"

# One colour family per tank: light, dark.
TANK_COLOURS = {
    1: ("#8fd14f", "#3f7d20"),  # green
    2: ("#63a8e8", "#244f86"),  # blue
    3: ("#f4b04a", "#a3581a"),  # sand
    4: ("#ef6049", "#8a2317"),  # red
    5: ("#a67ce0", "#513089"),  # purple
    6: ("#46cbb8", "#1b6a60"),  # teal
}

# Merge levels come in five tiers of three; the tier colours the band, the flag and the badge.
TIER_COLOURS = ["#d08a4a", "#d9e1ea", "#ffd23f", "#4de3ff", "#ff5ccf"]
TIER_DARK = ["#7a4a1e", "#7d8796", "#a8790a", "#1f8aa6", "#a3207f"]

# Silhouette per tank: track height, hull height, turret width and height, barrel length and width.
TANK_SHAPES = {
    1: dict(track=38, hull=30, tw=70, th=34, bl=66, bw=11),
    2: dict(track=44, hull=40, tw=80, th=38, bl=52, bw=15),
    3: dict(track=34, hull=30, tw=62, th=30, bl=78, bw=10),
    4: dict(track=40, hull=34, tw=94, th=44, bl=58, bw=14),
    5: dict(track=46, hull=38, tw=86, th=40, bl=56, bw=13),
    6: dict(track=50, hull=44, tw=98, th=46, bl=68, bw=16),
}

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


def tank(tid, level):
    light, dark = TANK_COLOURS[tid]
    p = TANK_SHAPES[tid]
    tier = (level - 1) // 3
    rank_in_tier = (level - 1) % 3 + 1
    band, band_dark = TIER_COLOURS[tier], TIER_DARK[tier]
    twin = level >= 13 or tid == 5

    # Design units: x centred on the hull, y = 0 on the ground, up is negative.
    track_l, track_r = -72, 72
    hull_top = -(p["track"] + p["hull"])
    turret_cx = -10
    turret_top = hull_top - p["th"]
    barrel_x0 = turret_cx + p["tw"] / 2 - 6
    barrel_len = p["bl"] * (0.85 + 0.15 * level / MAX_LEVEL)
    front = barrel_x0 + barrel_len + (8 if level >= 7 else 0)
    left = track_l - 6
    top = turret_top - (34 if level >= 10 else 12)
    width = front - left
    height = -top
    fit = min((TANK_W - 16) / width, (TANK_H - 22) / height)
    # Higher levels are drawn larger: the size alone tells level 1 from level 15.
    st = fit * (0.66 + 0.34 * (level - 1) / (MAX_LEVEL - 1))
    cx = TANK_W / 2 - (left + width / 2) * st
    gy = TANK_H - 12
    sw = 3 / st  # outlines stay 3 px at every size
    o = f'stroke="{INK}" stroke-width="{f(sw)}" stroke-linejoin="round"'

    d = []
    d.append(f'<defs><linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
             f'<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/></linearGradient>'
             f'<linearGradient id="tur" x1="0" y1="0" x2="0" y2="1">'
             f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>'
             f'<stop offset="0.45" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/></linearGradient>'
             f'<radialGradient id="aura"><stop offset="0" stop-color="{band}" stop-opacity="0.55"/>'
             f'<stop offset="1" stop-color="{band}" stop-opacity="0"/></radialGradient></defs>\n')
    if level >= 13:
        d.append(f'<ellipse cx="{f(TANK_W / 2)}" cy="{f(TANK_H / 2 + 6)}" rx="{f(TANK_W / 2)}" '
                 f'ry="{f(TANK_H / 2 - 4)}" fill="url(#aura)"/>\n')
    d.append(f'<ellipse cx="{f(TANK_W / 2)}" cy="{f(gy)}" rx="{f(95 * st)}" ry="7" fill="#000" opacity="0.25"/>\n')
    d.append(f'<g transform="translate({f(cx)},{f(gy)}) scale({f(st)})">\n')

    # Tracks with road wheels: more wheels at higher levels.
    th = p["track"]
    d.append(f'<rect x="{track_l}" y="{-th}" width="{track_r - track_l}" height="{th}" rx="{th / 2}" '
             f'fill="#2c313c" {o}/>\n')
    wheels = 4 + (level >= 6) + (level >= 11)
    span = (track_r - track_l) - th
    r = min(th * 0.36, span / wheels / 2.3)
    for i in range(wheels):
        wx = track_l + th / 2 + span * (i / (wheels - 1))
        d.append(f'<circle cx="{f(wx)}" cy="{f(-th / 2)}" r="{f(r)}" fill="#5d6678" {o}/>'
                 f'<circle cx="{f(wx)}" cy="{f(-th / 2)}" r="{f(r * 0.4)}" fill="#9aa4b8"/>\n')

    # Side skirt from level 4 (armour plates), rivets from level 10.
    if level >= 4:
        sy = -th - 2
        d.append(f'<rect x="{track_l + 6}" y="{f(sy)}" width="{track_r - track_l - 12}" height="{f(th * 0.45)}" '
                 f'rx="3" fill="{dark}" {o}/>\n')
        if level >= 10:
            for i in range(7):
                rx = track_l + 18 + i * (track_r - track_l - 36) / 6
                d.append(f'<circle cx="{f(rx)}" cy="{f(sy + th * 0.22)}" r="2.4" fill="{band}"/>\n')

    # Hull: a sloped front plate, gradient from light to dark.
    hb = -th
    d.append(f'<path d="M{track_l - 4},{hb} L{track_r + 6},{hb} L{track_r - 8},{hull_top} '
             f'L{track_l + 4},{hull_top} Z" fill="url(#body)" {o}/>\n')
    # The colour band across the hull: the tier at a glance.
    bh = p["hull"] * 0.28
    by = hull_top + p["hull"] * 0.38
    d.append(f'<rect x="{track_l + 2}" y="{f(by)}" width="{track_r - track_l - 6}" height="{f(bh)}" '
             f'fill="{band}" stroke="{INK}" stroke-width="{f(sw * 0.6)}"/>\n')
    if level >= 7:  # exhaust stack at the back
        d.append(f'<rect x="{track_l + 6}" y="{f(hull_top - 12)}" width="10" height="14" rx="2" fill="#5d6678" {o}/>\n')

    # Barrel(s), drawn under the turret.
    bw = p["bw"] * (1 + 0.2 * (level >= 10))
    bys = [turret_top + p["th"] * 0.45]
    if twin:
        bys = [turret_top + p["th"] * 0.30, turret_top + p["th"] * 0.62]
        bw *= 0.75
    for yb in bys:
        d.append(f'<rect x="{f(barrel_x0)}" y="{f(yb - bw / 2)}" width="{f(barrel_len)}" height="{f(bw)}" '
                 f'rx="{f(bw * 0.3)}" fill="#8b95a8" {o}/>\n')
        if level >= 7:  # muzzle brake
            d.append(f'<rect x="{f(barrel_x0 + barrel_len - 4)}" y="{f(yb - bw * 0.85)}" width="12" '
                     f'height="{f(bw * 1.7)}" rx="2" fill="{dark}" {o}/>\n')

    # Turret: rounded, with a highlight on top.
    tl = turret_cx - p["tw"] / 2
    tr = turret_cx + p["tw"] / 2
    d.append(f'<path d="M{f(tl)},{hull_top} L{f(tl + 8)},{f(turret_top + 6)} Q{f(tl + 10)},{f(turret_top)} '
             f'{f(tl + 18)},{f(turret_top)} L{f(tr - 14)},{f(turret_top)} Q{f(tr - 4)},{f(turret_top)} '
             f'{f(tr)},{f(turret_top + 10)} L{f(tr + 4)},{hull_top} Z" fill="url(#tur)" {o}/>\n')
    # Chevrons on the turret: 1 to 3, the level inside its tier.
    for i in range(rank_in_tier):
        x0 = tl + 14 + i * 10
        yc = turret_top + p["th"] * 0.55
        d.append(f'<path d="M{f(x0)},{f(yc - 7)} L{f(x0 + 6)},{f(yc)} L{f(x0)},{f(yc + 7)}" fill="none" '
                 f'stroke="{band}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>\n')
    if level >= 4:  # hatch
        d.append(f'<ellipse cx="{f(turret_cx + 6)}" cy="{f(turret_top)}" rx="12" ry="4" fill="{dark}" {o}/>\n')
    if level >= 7:  # cupola with a machine gun
        d.append(f'<rect x="{f(turret_cx - 14)}" y="{f(turret_top - 9)}" width="16" height="10" rx="3" '
                 f'fill="{dark}" {o}/><rect x="{f(turret_cx)}" y="{f(turret_top - 7)}" width="18" height="3" '
                 f'fill="#5d6678" {o}/>\n')
    if level >= 10:  # antenna with a tier flag
        ax = tl + 10
        d.append(f'<line x1="{f(ax)}" y1="{f(turret_top)}" x2="{f(ax - 6)}" y2="{f(turret_top - 32)}" '
                 f'stroke="{INK}" stroke-width="{f(sw * 0.8)}" stroke-linecap="round"/>'
                 f'<path d="M{f(ax - 6)},{f(turret_top - 32)} L{f(ax + 12)},{f(turret_top - 27)} '
                 f'L{f(ax - 4)},{f(turret_top - 20)} Z" fill="{band}" {o}/>\n')
    if level >= 13:  # star emblem
        sx, sy, sr = turret_cx + p["tw"] * 0.18, turret_top + p["th"] * 0.55, p["th"] * 0.28
        pts = []
        for k in range(10):
            rr = sr if k % 2 == 0 else sr * 0.45
            a = -math.pi / 2 + k * math.pi / 5
            pts.append(f"{f(sx + rr * math.cos(a))},{f(sy + rr * math.sin(a))}")
        d.append(f'<polygon points="{" ".join(pts)}" fill="{band}" stroke="{INK}" stroke-width="{f(sw * 0.6)}"/>\n')
    d.append("</g>\n")
    d.append(badge(22, 22, 19, band, band_dark, str(level), 22 if level < 10 else 19))
    return svg(TANK_W, TANK_H, "".join(d))


def generated():
    """{relative path under assets-src/art: SVG text} of every drawn sprite."""
    out = {}
    for tid in TANK_COLOURS:
        for level in range(1, MAX_LEVEL + 1):
            out[f"Merge/Tank{tid}_{level}.svg"] = tank(tid, level)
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
