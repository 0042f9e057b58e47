"""The garages' drawn sprites (the atlas "UI/Atlas/Garage" and the few shared ones the garages name
in "UI/Atlas/Common"), in the style of docs/art.md; tools/art/sources.py writes them with the rest.
"""
import sources
from sources import INK, GLYPH_WHITE, glyph, grad, star_points, svg

# Tank parts by their slot name in the garage (GameConst's part names), each a colour family:
# shells fire red, sight blue, turret steel teal, armour green, engine gold.
PARTS = [
    ("part_shell", "shell", ("#ff8a5b", "#b8361f")),
    ("part_sight", "crosshair", ("#7cc0ff", "#2459a8")),
    ("part_turret", "turret", ("#8fc4cf", "#2f6474")),
    ("part_armour", "shield", ("#8ee06a", "#2f7a2a")),
    ("part_engine", "gear", ("#ffd86a", "#c07a0c")),
]

# The six stat icons of the tank garage, in the order of its stat row (defence, critical chance,
# attack speed, range, accuracy, move speed).
STATS = [
    ("stat_defend", "shield", ("#63a8e8", "#244f86")),
    ("stat_crit", "burst", ("#ff8a5b", "#b8361f")),
    ("stat_attack_speed", "bullets", ("#ffd86a", "#c07a0c")),
    ("stat_range", "target", ("#b68cf0", "#5a2f9a")),
    ("stat_accuracy", "crosshair", ("#4de3e0", "#1a7c84")),
    ("stat_move_speed", "speed2", ("#8ee06a", "#2f7a2a")),
]

# Drone skill kinds (DroneSkillType): 0 none yet, 1 heals the tank, 2 raises the run's pay, 3 a
# shield from time to time.
DRONE_SKILLS = {
    0: ("drone", ("#a6b4cc", "#4a5b80")),
    1: ("medkit", ("#6fd66a", "#2f7a2a")),
    2: ("coin", ("#ffd86a", "#c07a0c")),
    3: ("shield", ("#63a8e8", "#244f86")),
}


def garage_glyph(name):
    """A white glyph in a 112 box centred on (56, 56): the skill glyphs, and three of the garage's own."""
    o = f'fill="url(#gw)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round"'
    if name == "turret":
        # A turret seen from the side: the ring it turns on, the dome, the barrel to the right.
        return (f'<rect x="54" y="46" width="46" height="14" rx="4" {o}/>'
                f'<rect x="94" y="43" width="10" height="20" rx="3" {o}/>'
                f'<path d="M22 80 Q22 42 54 40 Q76 40 82 62 L86 80 Z" {o}/>'
                f'<rect x="14" y="78" width="80" height="14" rx="5" fill="#5d6678" stroke="{INK}" stroke-width="3.5"/>'
                f'<circle cx="44" cy="58" r="5" fill="{INK}"/>')
    if name == "gear":
        return (f'<polygon points="{star_points(56, 56, 40, 0.78, 8)}" {o}/>'
                f'<circle cx="56" cy="56" r="15" fill="#5d6678" stroke="{INK}" stroke-width="3.5"/>'
                f'<circle cx="56" cy="56" r="6" fill="#ffd23f" stroke="{INK}" stroke-width="2.5"/>')
    if name == "coin":
        return (f'<circle cx="56" cy="56" r="32" fill="#ffd23f" stroke="{INK}" stroke-width="3.5"/>'
                f'<circle cx="56" cy="56" r="23" fill="#e59a12" stroke="#b36a06" stroke-width="2.5"/>'
                f'<polygon points="{star_points(56, 57, 15)}" fill="#fff3b0" stroke="#b36a06" stroke-width="2" '
                f'stroke-linejoin="round"/>'
                f'<path d="M86 26 V46 M76 36 H96" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>'
                f'<path d="M86 26 V46 M76 36 H96" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    return glyph(name)


def tile(glyph_name, light, dark):
    """A 112 icon tile: a rim in the dark of its colour, the face a gradient of it, the glyph on top."""
    body = (f'<defs>{grad("bg", light, dark, True)}{GLYPH_WHITE}</defs>\n'
            f'<rect x="4" y="4" width="104" height="104" rx="22" fill="{dark}" stroke="{INK}" stroke-width="3"/>\n'
            f'<rect x="10" y="10" width="92" height="92" rx="17" fill="url(#bg)" stroke="{INK}" stroke-width="2.5"/>\n'
            f'{garage_glyph(glyph_name)}\n')
    return svg(112, 112, body)


def stat_icon(glyph_name, light, dark):
    """A 64 round stat icon: the glyph at half size on a disc of its colour."""
    body = (f'<defs>{grad("bg", light, dark, True)}{GLYPH_WHITE}</defs>\n'
            f'<circle cx="32" cy="32" r="29" fill="url(#bg)" stroke="{INK}" stroke-width="3"/>\n'
            f'<g transform="translate(32 32) scale(0.5) translate(-56 -56)">{garage_glyph(glyph_name)}</g>\n')
    return svg(64, 64, body)


def upgrade_badge():
    """The part slot's upgrade hint: a red badge with a white arrow up (an upgrade is affordable)."""
    d = "M20 29 V12 M12 19 L20 11 L28 19"
    body = (f'<defs>{grad("r", "#ff8a7a", "#d0302a", True)}</defs>\n'
            f'<circle cx="20" cy="20" r="17" fill="url(#r)" stroke="{INK}" stroke-width="3"/>\n'
            f'<circle cx="20" cy="20" r="13.5" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.6"/>\n'
            f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return svg(40, 40, body)


def generated():
    out = {}
    for name, g, (light, dark) in PARTS:
        out[f"Garage/{name}.svg"] = tile(g, light, dark)
    for name, g, (light, dark) in STATS:
        out[f"Garage/{name}.svg"] = stat_icon(g, light, dark)
    for kind, (g, (light, dark)) in DRONE_SKILLS.items():
        out[f"Garage/DroneSkill{kind}.svg"] = tile(g, light, dark)
    out["Garage/upgrade_badge.svg"] = upgrade_badge()
    # The shared price icon and the drone garage's use button, by the names the garages ask for.
    out["Common/goldS.svg"] = sources.coin(40)
    out["Common/buttonY.svg"] = sources.button("yellow")
    out["Common/buttonB.svg"] = sources.button("blue")
    return out
