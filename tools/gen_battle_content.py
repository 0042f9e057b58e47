# Generates the battle's content: the hero tank models (6 tanks x 4 stages, battle and show models),
# their skins for every merge level, the unit templates with their guns and warning zones, the
# projectiles, the pooled explosion and burn, the drops and their effects, the first levels' layouts,
# the battle scene, and every chapter's levels (see "Chapter levels" below).
# Usage: python3 tools/gen_battle.py, which runs every battle generator in order (this one's chapter
# levels last: the chapters' units are copies of the other generators' templates, and the levels
# they own are kept). Run alone (python3 tools/gen_battle_content.py, from the repository root) it
# reads those templates as they stand. Rewrites what it owns, keeps skins that already exist.
import json, math, os, random, struct, wave, zlib

RES = "assets/resources"
TANKS = range(1, 7)
STAGES = range(1, 5)
LEVELS = range(1, 16)
# Model size per stage: each stage a tenth bigger.
STAGE_SIZE = {1: 1.0, 2: 1.1, 3: 1.2, 4: 1.3}
# Base colour per tank (the skin's mid tone).
TANK_COLOUR = {1: (84, 104, 58), 2: (154, 174, 128), 3: (176, 132, 70), 4: (70, 104, 150), 5: (120, 92, 140), 6: (96, 96, 100)}
PLANAR_YAW = 4 | 16 | 64  # RigidbodyConstraints::PlanarYaw
OBS, OTHER = 8, 9  # layer indices (assets/project.json)
CUBE, CYLINDER, CONE, SPHERE, QUAD = 3, 2, 6, 0, 5


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2, ensure_ascii=False)
        f.write("\n")


def png(path, w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def part(name, prim, pos, scale, rot=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot:
        t["rotation"] = list(rot)
    return {"name": name, "transform": t,
            "components": [{"type": "MeshFilter", "primitive": prim}, {"type": "MeshRenderer"}]}


def scaled(v, k):
    return [round(x * k, 4) for x in v]


# The show model's parts at stage 1 (the home screen's tank); later stages scale them.
SHOW_PARTS = [
    ("Body", CUBE, (0, 0.25, 0), (1.0, 0.32, 1.35), None),
    ("TrackL", CUBE, (-0.6, 0.18, 0), (0.28, 0.36, 1.5), None),
    ("TrackR", CUBE, (0.6, 0.18, 0), (0.28, 0.36, 1.5), None),
    ("Turret", CYLINDER, (0, 0.5, -0.05), (0.6, 0.12, 0.6), None),
    ("Barrel", CYLINDER, (0, 0.52, 0.55), (0.13, 0.45, 0.13), (90, 0, 0)),
]
PART_NAMES = [p[0] for p in SHOW_PARTS]
TOP_PATH = "Gun/TurretTop/"


def tank_parts(k):
    out = []
    for name, prim, pos, scale, rot in SHOW_PARTS:
        t = {"position": scaled(pos, k), "scale": scaled(scale, k)}
        if rot:
            t["rotation"] = list(rot)
        if k == 1.0:  # stage 1 keeps the show model's exact numbers
            t = {"position": list(pos), "scale": list(scale)}
            if rot:
                t["rotation"] = list(rot)
        out.append({"name": name, "transform": t,
                    "components": [{"type": "MeshFilter", "primitive": prim}, {"type": "MeshRenderer"}]})
    return out


def colour_state(name, colours, length=1.0):
    curves = [{"path": path, "property": "color", "interpolation": "step",
               "keys": [{"time": 0, "value": list(c)}]} for path, c in colours]
    return {"name": name, "motion": {"loop": True, "length": length, "curves": curves}}


def unit_animator(colours, dead_colours):
    states = [colour_state(s, colours) for s in ("idle", "stand", "fire", "move")]
    states.append(colour_state("dead", dead_colours))
    return {"type": "Animator", "defaultState": "idle", "states": states}


# Life bars (tools/gen_battle_bars.py), made over each unit on the HUD's bar layer.
ENEMY_BARS = {"lifeBarPrefab": {"res": "UI/Game/LifeBarEnemy"}}
NEUTRAL_BARS = {"lifeBarPrefab": {"res": "UI/Game/LifeBarHero"}, "occupationTipBar": {"res": "UI/Game/OccupationTipBar"},
                "occupationingBar": {"res": "UI/Game/OccupationBar"}}


TRACK = (0.16, 0.16, 0.17, 1)
CHARRED = (0.12, 0.1, 0.09, 1)


def hero_tank(tid, stage):
    k = STAGE_SIZE[stage]
    # The turret and barrel sit on the gun's turret top, so they turn with the gun.
    gun_pos = (0, round(0.52 * k, 4), round(0.3 * k, 4))
    parts = []
    top = []
    for p in tank_parts(k):
        if p["name"] in ("Turret", "Barrel"):
            t = p["transform"]
            t["position"] = [round(t["position"][i] - gun_pos[i], 4) for i in range(3)]
            top.append(p)
        else:
            parts.append(p)
    renders = [TOP_PATH + n if n in ("Turret", "Barrel") else n for n in PART_NAMES]
    return {
        "name": "Tank%d_%d" % (tid, stage), "tag": "Hero", "layer": "Player",
        "components": [
            {"type": "Rigidbody", "mass": 1, "drag": 4, "angularDrag": 8, "useGravity": False,
             "constraints": PLANAR_YAW},
            {"type": "BoxCollider", "center": [0, round(0.35 * k, 4), 0],
             "size": [round(1.45 * k, 4), round(0.7 * k, 4), round(1.55 * k, 4)], "friction": 0},
            {"type": "Tank", "actorType": 0, "canMove": True, "moveSpeed": 5, "rotateSpeed": 7,
             "_lifeVal": 300, "center": "Center", "_mRendererList": renders, "scrollTyre": ["TrackL", "TrackR"],
             "animCtr": ".", "lifeBarPrefab": {"res": "UI/Game/LifeBarHero"}},
            {"type": "TankSkin", "_meshRenders": ["Body", TOP_PATH + "Turret", TOP_PATH + "Barrel"]},
            unit_animator([("TrackL", TRACK), ("TrackR", TRACK)],
                          [(p, CHARRED) for p in renders]),
        ],
        "children": parts + [
            {"name": "Gun", "transform": {"position": list(gun_pos)},
             "components": [
                 {"type": "AudioSource", "clip": "Audio/gun_hero", "playOnAwake": False, "volume": 0.6},
                 {"type": "BaseGun", "gunType": 100, "followGunRotate": "Gun/TurretTop", "firePos": "Gun/Muzzle",
                  "bulletPrefab": {"res": "Bullet/HeroShell"}, "bulletSpeed": 22, "criticalChance": 0}],
             "children": [{"name": "TurretTop", "children": top},
                          {"name": "Muzzle", "transform": {"position": [0, 0, round(0.75 * k, 4)]}}]},
            {"name": "Center", "transform": {"position": [0, round(0.4 * k, 4), 0]}},
        ],
    }


def show_tank(tid, stage):
    k = STAGE_SIZE[stage]
    return {
        "name": "Tank%d_%d_Show" % (tid, stage),
        "components": [
            {"type": "HomeTankShow", "_transRenders": PART_NAMES},
            {"type": "TankSkin", "_meshRenders": PART_NAMES},
        ],
        "children": tank_parts(k),
    }


def skin(tid, lv):
    # Camouflage in five tones of the tank's colour, brighter with the level; from level 5 a
    # light band across, from level 10 a second one.
    base = TANK_COLOUR[tid]
    lift = 1.0 + (lv - 1) * 0.03
    tones = [0.72, 0.88, 1.0, 1.14, 1.3]
    def pixel(x, y):
        n = (x * 7 + y * 13 + (x // 4) * 5 + (y // 4) * 3) % 5
        t = tones[n] * lift
        c = [min(255, int(v * t)) for v in base]
        if (lv >= 5 and y in (6, 7)) or (lv >= 10 and y in (11, 12)):
            c = [min(255, int(v * 1.25 + 40)) for v in c]
        return (c[0], c[1], c[2], 255)
    return pixel


def gun(name, pos, far=6, rate=1.5, attack=20, gun_type=0, extra=None, children=None, audio=True):
    g = {"type": "BaseGun", "gunType": gun_type, "_attackFar": far, "fireRate": rate, "attackVal": attack,
         "bulletPrefab": {"res": "Bullet/Shell"}, "bulletSpeed": 14, "bulletRandOffset": 0.05, "criticalChance": 0.1}
    g.update(extra or {})
    comps = [g]
    if audio:
        comps.insert(0, {"type": "AudioSource", "clip": "Audio/gun_enemy", "playOnAwake": False, "volume": 0.5})
    n = {"name": name, "transform": {"position": list(pos)}, "components": comps}
    if children:
        n["children"] = children
    return n


# Warning zones lie on the ground under their gun (the gun only turns about the vertical), as quads
# facing up. A disc is scaled to the range. A strip ("Rect" material) keeps its authored length
# (twice the range, in the unit's scale) and a width of at least 1.8; its texture is clear over the
# half behind the gun, so strips turned to the pellets fan out from the gun. The zone shader cuts
# every zone to the disc inscribed in its quad, so a strip narrows towards its far end.
def disc_zone(gun_height):
    return {"name": "Zone", "transform": {"position": [0, round(0.03 - gun_height, 4), 0], "rotation": [90, 0, 0]},
            "components": [{"type": "MeshFilter", "primitive": QUAD},
                           {"type": "MeshRenderer", "materials": ["Materials/WarningDisc"]}]}


def strip_zone(gun_height, far, width=1.8):
    return {"name": "Zone", "transform": {"position": [0, round(0.03 - gun_height, 4), 0], "rotation": [90, 0, 0],
                                          "scale": [width, round(2 * far, 3), 1]},
            "components": [{"type": "MeshFilter", "primitive": QUAD},
                           {"type": "MeshRenderer", "materials": ["Materials/RectWarning"]}]}


# References are paths from the template's root: every gun with a zone is a root child named "Gun".
WARN = {"warningZone": "Gun/Zone", "warningTime": 0.9, "warngBlingTime": 0.35}


def projectile(name, size, colour, shake, trigger_radius=0.5, length=1.6):
    # A kinematic body with a trigger sphere on the shots' layer; the explosion shakes the camera.
    # The glowing body is a child, so the animator (which colours what lies below it) reaches it.
    return {"name": name, "layer": "Bullet", "transform": {"scale": [size, size, size * length]},
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "SphereCollider", "isTrigger": True, "radius": trigger_radius},
                {"type": "BaseBullet", "followSmokeTarget": "Tail", "explodeEffectPrefab": {"res": "Effect/explode_small"},
                 "explodeCameraShake": shake, "explodeDestroyDelay": 1.5},
                {"type": "Animator", "defaultState": "idle", "states": [colour_state("idle", [("Body", colour)])]}],
            "children": [
                {"name": "Body", "layer": "Bullet",
                 "components": [{"type": "MeshFilter", "primitive": SPHERE}, {"type": "MeshRenderer"}]},
                {"name": "Tail", "transform": {"position": [0, 0, -0.5]}}]}


RED, DARK_RED = (0.82, 0.16, 0.12, 1), (0.5, 0.08, 0.06, 1)
GREY, DARK_GREY = (0.55, 0.56, 0.6, 1), (0.32, 0.33, 0.36, 1)
BLUE, LIGHT_BLUE = (0.2, 0.45, 0.9, 1), (0.55, 0.75, 1.0, 1)

ENEMY_TANK = {
    "name": "EnemyTank", "tag": "Enemy", "layer": "Enemy",
    "components": [
        {"type": "Rigidbody", "mass": 1, "drag": 4, "useGravity": False, "isKinematic": True,
         "constraints": PLANAR_YAW},
        {"type": "BoxCollider", "center": [0, 0.35, 0], "size": [1.3, 0.7, 1.6], "friction": 0},
        {"type": "BaseActor", "actorType": 2, "_lifeVal": 200, "_defendVal": 5, "canMove": True, "canRotate": True,
         "moveSpeed": 15, "searchRadius": 8, "center": "Center", "animCtr": ".",
         "_mRendererList": ["Hull", "Nose", "Turret", "Barrel"], "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", "fallDiamond": 1, "fallCoin": 6, "fallHp": 1, "fallHpRate": 0.3,
         "fallBoxRate": 0.15, **ENEMY_BARS},
        {"type": "Seeker"},
        unit_animator([("Hull", RED), ("Nose", RED), ("Turret", DARK_RED), ("Barrel", DARK_RED),
                       ("TrackL", TRACK), ("TrackR", TRACK)],
                      [(p, CHARRED) for p in ("Hull", "Nose", "Turret", "Barrel")]),
    ],
    "children": [
        part("Hull", CUBE, (0, 0.25, -0.15), (1.0, 0.34, 1.0)),
        # The wedge: a flattened cone lying forward.
        part("Nose", CONE, (0, 0.25, 0.45), (1.0, 0.6, 0.34), (90, 0, 0)),
        part("TrackL", CUBE, (-0.58, 0.16, 0), (0.22, 0.32, 1.5)),
        part("TrackR", CUBE, (0.58, 0.16, 0), (0.22, 0.32, 1.5)),
        part("Turret", CYLINDER, (0, 0.5, -0.1), (0.5, 0.1, 0.5)),
        part("Barrel", CYLINDER, (0, 0.52, 0.4), (0.11, 0.4, 0.11), (90, 0, 0)),
        gun("Gun", (0, 0.52, 0.3)),
        {"name": "Center", "transform": {"position": [0, 0.4, 0]}},
    ],
}

def enemy_unit(name, size, centre, colours, parts, guns, actor, route=None):
    # A driven enemy: a kinematic body turned only about the vertical, a path agent, drops.
    renders = [p["name"] for p in parts if p["name"] not in ("WheelFL", "WheelFR", "WheelBL", "WheelBR",
                                                              "TrackL", "TrackR")]
    a = {"type": "BaseActor", "actorType": 2, "canMove": True, "canRotate": True, "center": "Center",
         "animCtr": ".", "_mRendererList": renders, "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", **ENEMY_BARS}
    a.update(actor)
    children = parts + guns + [{"name": "Center", "transform": {"position": [0, centre, 0]}}]
    if route:
        # The patrol points, relative to where the unit is placed (read once, at its first patrol).
        a["pathCollect"] = "Route"
        children.append({"name": "Route", "components": [{"type": "PathCollect", "m_Path": route}]})
    return {
        "name": name, "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"type": "Rigidbody", "mass": 1, "drag": 4, "useGravity": False, "isKinematic": True,
             "constraints": PLANAR_YAW},
            {"type": "BoxCollider", "center": [0, round(size[1] / 2, 3), 0], "size": list(size), "friction": 0},
            a,
            {"type": "Seeker"},
            unit_animator(colours, [(p, CHARRED) for p in renders]),
        ],
        "children": children,
    }


ORANGE, DARK_ORANGE = (0.86, 0.48, 0.14, 1), (0.56, 0.3, 0.08, 1)
PURPLE, DARK_PURPLE = (0.52, 0.26, 0.62, 1), (0.32, 0.14, 0.4, 1)
YELLOW, DARK_YELLOW = (0.9, 0.78, 0.22, 1), (0.55, 0.46, 0.1, 1)
BLACK, BOMB_RED = (0.14, 0.14, 0.16, 1), (0.95, 0.12, 0.1, 1)
TYRE = (0.1, 0.1, 0.1, 1)

# The chaser: a long low hull and a long barrel; its rifle warns along a strip.
RIFLE_TANK = enemy_unit(
    "RifleTank", (1.2, 0.6, 1.7), 0.35,
    [("Hull", ORANGE), ("Deck", DARK_ORANGE), ("Turret", DARK_ORANGE), ("Barrel", DARK_ORANGE),
     ("TrackL", TRACK), ("TrackR", TRACK)],
    [part("Hull", CUBE, (0, 0.22, 0), (0.95, 0.3, 1.6)),
     part("Deck", CUBE, (0, 0.4, -0.35), (0.7, 0.08, 0.6)),
     part("TrackL", CUBE, (-0.55, 0.15, 0), (0.2, 0.3, 1.7)),
     part("TrackR", CUBE, (0.55, 0.15, 0), (0.2, 0.3, 1.7)),
     part("Turret", CUBE, (0, 0.48, 0.05), (0.55, 0.16, 0.7)),
     part("Barrel", CYLINDER, (0, 0.5, 0.75), (0.08, 0.5, 0.08), (90, 0, 0))],
    [gun("Gun", (0, 0.5, 0.3), far=6.5, rate=1.6, attack=22, gun_type=0, extra=dict(WARN),
         children=[strip_zone(0.5, 6.5)])],
    {"_lifeVal": 160, "_defendVal": 4, "moveSpeed": 15, "searchRadius": 11, "fallCoin": 2, "fallDiamond": 0,
     "fallHpRate": 0.15, "fallHp": 1})

# The patroller: a wide body and a short fat barrel; five pellets over 60 degrees, one strip each.
SHOTGUN_TANK = enemy_unit(
    "ShotgunTank", (1.3, 0.7, 1.4), 0.4,
    [("Hull", PURPLE), ("Turret", DARK_PURPLE), ("Barrel", DARK_PURPLE), ("TrackL", TRACK), ("TrackR", TRACK)],
    [part("Hull", CUBE, (0, 0.26, 0), (1.25, 0.36, 1.2)),
     part("TrackL", CUBE, (-0.64, 0.17, 0), (0.22, 0.34, 1.35)),
     part("TrackR", CUBE, (0.64, 0.17, 0), (0.22, 0.34, 1.35)),
     part("Turret", SPHERE, (0, 0.55, -0.05), (0.75, 0.4, 0.75)),
     part("Barrel", CYLINDER, (0, 0.55, 0.5), (0.22, 0.25, 0.22), (90, 0, 0))],
    [gun("Gun", (0, 0.55, 0.35), far=4.8, rate=2.2, attack=9, gun_type=1,
         extra=dict(WARN, bulletCount=5, sendAngle=60, bulletRandOffset=0.02),
         children=[strip_zone(0.55, 4.8, 1.0)])],
    {"_lifeVal": 200, "_defendVal": 6, "moveSpeed": 12, "searchRadius": 0, "fallCoin": 3, "fallDiamond": 1,
     "fallHpRate": 0.2, "fallHp": 40},
    route=[[0, 0, 0], [3, 0, 0], [1.5, 0, -3]])

# A fast jeep on four wheels with a machine gun that sprays bursts of three.
MG_JEEP = enemy_unit(
    "MGJeep", (1.0, 0.6, 1.4), 0.35,
    [("Body", YELLOW), ("Cab", DARK_YELLOW), ("Mount", DARK_YELLOW), ("Barrel", BLACK),
     ("WheelFL", TYRE), ("WheelFR", TYRE), ("WheelBL", TYRE), ("WheelBR", TYRE)],
    [part("Body", CUBE, (0, 0.3, 0), (0.85, 0.25, 1.3)),
     part("Cab", CUBE, (0, 0.5, -0.3), (0.75, 0.2, 0.45)),
     part("WheelFL", CYLINDER, (-0.48, 0.18, 0.42), (0.34, 0.08, 0.34), (0, 0, 90)),
     part("WheelFR", CYLINDER, (0.48, 0.18, 0.42), (0.34, 0.08, 0.34), (0, 0, 90)),
     part("WheelBL", CYLINDER, (-0.48, 0.18, -0.42), (0.34, 0.08, 0.34), (0, 0, 90)),
     part("WheelBR", CYLINDER, (0.48, 0.18, -0.42), (0.34, 0.08, 0.34), (0, 0, 90)),
     part("Mount", CYLINDER, (0, 0.55, 0.15), (0.22, 0.12, 0.22)),
     part("Barrel", CYLINDER, (0, 0.66, 0.5), (0.06, 0.35, 0.06), (90, 0, 0))],
    [gun("Gun", (0, 0.66, 0.4), far=5.5, rate=1.4, attack=6, gun_type=8,
         extra={"bulletPrefab": {"res": "Bullet/MGRound"}, "bulletSpeed": 20, "bulletRandOffset": 0.12,
                "continuousFire": 3, "continuousTime": 0.12, "canMoveAttack": True})],
    {"_lifeVal": 110, "_defendVal": 2, "moveSpeed": 24, "searchRadius": 10, "fallCoin": 2, "fallDiamond": 0,
     "fallHpRate": 0.1, "fallHp": 20})

# A small black car carrying a red bomb: it drives up close and blasts everything around.
SUICIDE_CAR = enemy_unit(
    "SuicideCar", (0.9, 0.6, 1.1), 0.3,
    [("Body", BLACK), ("Bomb", BOMB_RED), ("Fuse", YELLOW),
     ("WheelFL", TYRE), ("WheelFR", TYRE), ("WheelBL", TYRE), ("WheelBR", TYRE)],
    [part("Body", CUBE, (0, 0.25, 0), (0.75, 0.22, 1.0)),
     part("Bomb", SPHERE, (0, 0.5, 0), (0.55, 0.5, 0.55)),
     part("Fuse", CYLINDER, (0, 0.78, 0), (0.06, 0.08, 0.06)),
     part("WheelFL", CYLINDER, (-0.42, 0.15, 0.32), (0.28, 0.07, 0.28), (0, 0, 90)),
     part("WheelFR", CYLINDER, (0.42, 0.15, 0.32), (0.28, 0.07, 0.28), (0, 0, 90)),
     part("WheelBL", CYLINDER, (-0.42, 0.15, -0.32), (0.28, 0.07, 0.28), (0, 0, 90)),
     part("WheelBR", CYLINDER, (0.42, 0.15, -0.32), (0.28, 0.07, 0.28), (0, 0, 90))],
    [gun("Gun", (0, 0.4, 0.45), far=1.8, rate=1.2, attack=45, gun_type=7,
         extra={"hurtRadius": 2, "bulletSpeed": 10, "bulletRandOffset": 0, "criticalChance": 0})],
    {"_lifeVal": 60, "_defendVal": 0, "moveSpeed": 28, "searchRadius": 12, "fallCoin": 1, "fallDiamond": 0,
     "fallHpRate": 0.05, "fallHp": 20})

# The tower: a main gun that warns on a disc over its whole range and fires its two side guns with
# every shot.
TURRET = {
    "name": "Turret", "tag": "Enemy", "layer": "Enemy",
    "components": [
        {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.2, 1.8, 1.2]},
        {"type": "BaseActor", "actorType": 2, "_lifeVal": 260, "_defendVal": 10, "canRotate": True,
         "center": "Center", "animCtr": ".", "_mRendererList": ["Base", "Tower", "Top", "Barrel", "Gun/SideL/Pod", "Gun/SideR/Pod"],
         "guns": ["Gun"],
         "deadExplodePrefab": {"res": "Effect/explode_small"}, "dieAudio": "Audio/unit_die",
         "fallDiamond": 1, "fallCoin": 8, "fallBoxRate": 0.2, **ENEMY_BARS},
        # A standing tower: its nodes are closed to the walkers until it falls.
        {"type": "GraphUpdateArea", "modifyWalkability": True, "setWalkability": False},
        unit_animator([("Base", DARK_GREY), ("Tower", GREY), ("Top", DARK_GREY), ("Barrel", DARK_GREY),
                       ("Gun/SideL/Pod", DARK_RED), ("Gun/SideR/Pod", DARK_RED)],
                      [(p, CHARRED) for p in ("Base", "Tower", "Top", "Barrel", "Gun/SideL/Pod", "Gun/SideR/Pod")]),
    ],
    "children": [
        part("Base", CUBE, (0, 0.15, 0), (1.3, 0.3, 1.3)),
        part("Tower", CYLINDER, (0, 0.9, 0), (0.8, 0.65, 0.8)),
        part("Top", CUBE, (0, 1.65, 0), (0.9, 0.3, 0.9)),
        part("Barrel", CYLINDER, (0, 1.65, 0.7), (0.14, 0.45, 0.14), (90, 0, 0)),
        gun("Gun", (0, 1.65, 0.6), far=7, rate=2, gun_type=100,
            extra=dict(WARN, warningTime=1.0, childGuns=["Gun/SideL", "Gun/SideR"]),
            children=[disc_zone(1.65),
                      gun("SideL", (-0.6, -0.1, -0.2), far=7, attack=8, audio=False,
                          children=[part("Pod", CYLINDER, (0, 0, 0.1), (0.12, 0.25, 0.12), (90, 0, 0))]),
                      gun("SideR", (0.6, -0.1, -0.2), far=7, attack=8, audio=False,
                          children=[part("Pod", CYLINDER, (0, 0, 0.1), (0.12, 0.25, 0.12), (90, 0, 0))])]),
        {"name": "Center", "transform": {"position": [0, 1.0, 0]}},
    ],
}

NEUTRAL = {
    "name": "Neutral", "layer": "Enemy",
    "components": [
        {"type": "Rigidbody", "mass": 1, "drag": 4, "useGravity": False, "constraints": PLANAR_YAW},
        {"type": "BoxCollider", "center": [0, 0.35, 0], "size": [1.2, 0.7, 1.4], "friction": 0},
        {"type": "BaseActor", "actorType": 3, "_lifeVal": 150, "canRotate": True, "center": "Center",
         "animCtr": ".", "seizeZone": "Zone", "seizeRadius": 2, "seizeTime": 2,
         "_mRendererList": ["Hull", "Turret", "Barrel"], "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", **NEUTRAL_BARS},
        {"type": "Seeker"},
        unit_animator([("Hull", BLUE), ("Turret", LIGHT_BLUE), ("Barrel", LIGHT_BLUE)],
                      [(p, CHARRED) for p in ("Hull", "Turret", "Barrel")]),
    ],
    "children": [
        part("Hull", CUBE, (0, 0.25, 0), (1.0, 0.36, 1.2)),
        part("Turret", SPHERE, (0, 0.5, 0), (0.55, 0.35, 0.55)),
        part("Barrel", CYLINDER, (0, 0.55, 0.45), (0.1, 0.35, 0.1), (90, 0, 0)),
        # The seize disc, scaled to the capture radius at the first frame.
        {"name": "Zone", "transform": {"position": [0, 0.02, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "MeshFilter", "primitive": QUAD}, {"type": "MeshRenderer"}]},
        gun("Gun", (0, 0.55, 0.35)),
        {"name": "Center", "transform": {"position": [0, 0.4, 0]}},
    ],
}

EXPLODE = {
    "name": "explode_small",
    "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 0.6, "loop": False, "startLifetime": {"min": 0.3, "max": 0.6},
                 "startSpeed": {"min": 1.5, "max": 4}, "startSize": {"min": 0.25, "max": 0.6},
                 "startColor": {"min": [1, 0.55, 0.1, 1], "max": [1, 0.9, 0.3, 1]},
                 "playOnAwake": True, "maxParticles": 60, "simulationSpace": 1},
        "emission": {"enabled": True, "rateOverTime": 0,
                     "bursts": [{"time": 0, "count": 30}]},
        "shape": {"enabled": True, "shapeType": 0, "radius": 0.3},
        "colorOverLifetime": {"enabled": True, "color": {"keys": [
            {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0.3, 0.3, 0.3, 0]}]}},
    }],
}

# The burn: flames riding on a hit unit (no trigger volume, so nothing it touches ends it).
BURN = {
    "name": "Burn",
    "components": [
        {"type": "ContinousHurt"},
        {"type": "ParticleSystem",
         "main": {"duration": 1, "loop": True, "startLifetime": {"min": 0.3, "max": 0.6},
                  "startSpeed": {"min": 0.4, "max": 1.2}, "startSize": {"min": 0.15, "max": 0.35},
                  "startColor": {"min": [1, 0.35, 0.05, 1], "max": [1, 0.75, 0.2, 1]},
                  "gravityModifier": -0.15, "playOnAwake": True, "maxParticles": 40, "simulationSpace": 1},
         "emission": {"enabled": True, "rateOverTime": 40},
         "shape": {"enabled": True, "shapeType": 1, "radius": 0.35},
         "colorOverLifetime": {"enabled": True, "color": {"keys": [
             {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0.4, 0.1, 0.05, 0]}]}}},
    ],
}
def burst(name, colour_min, colour_max, count, speed, size, lifetime, loop=False, rate=0):
    # A burst of particles of one colour range; looped ones keep emitting at rate a second.
    return {"name": name, "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 1.0, "loop": loop, "startLifetime": {"min": lifetime * 0.6, "max": lifetime},
                 "startSpeed": {"min": speed * 0.4, "max": speed}, "startSize": {"min": size * 0.5, "max": size},
                 "startColor": {"min": list(colour_min), "max": list(colour_max)},
                 "playOnAwake": True, "maxParticles": 120, "simulationSpace": 1},
        "emission": {"enabled": True, "rateOverTime": rate, "bursts": [{"time": 0, "count": count}]},
        "shape": {"enabled": True, "shapeType": 0, "radius": 0.4},
        "colorOverLifetime": {"enabled": True, "color": {"keys": [
            {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}},
    }]}


# Drops: a spinning model above a flat shadow, a trail shown while flying, a ball collider and a
# falling body on "Drop" (which meets only the ground and scenery), tagged "Ignore" so shots pass.
GOLD, GOLD_DARK = (1.0, 0.8, 0.15, 1), (0.8, 0.55, 0.05, 1)
DIAMOND = (0.35, 0.85, 1.0, 1)
HP_RED, HP_WHITE = (0.9, 0.15, 0.2, 1), (1, 1, 1, 1)
BOX_COLOURS = {1: (0.72, 0.5, 0.25, 1), 2: (0.45, 0.62, 0.85, 1), 3: (0.62, 0.38, 0.8, 1), 4: (0.95, 0.7, 0.15, 1)}
SHADOW = (0.6, 0.5, 0.33, 1)  # darker sand under the drop
FREEZE_ROTATION = 16 | 32 | 64


def drop(name, kind, model_parts, colours, trail_colour, radius=0.25, layer="Drop"):
    shadow = part("Shadow", CYLINDER, (0, 0.01, 0), (radius * 2.2, 0.005, radius * 2.2))
    trail = {"name": "Trail", "active": False, "components": [{
        "type": "TrailRenderer", "time": 0.25, "minVertexDistance": 0.05, "startWidth": radius * 1.2,
        "endWidth": 0, "startColor": list(trail_colour), "endColor": [trail_colour[0], trail_colour[1], trail_colour[2], 0]}]}
    return {"name": name, "tag": "Ignore", "layer": layer,
            "components": [
                {"type": "Rigidbody", "mass": 1, "drag": 0.5, "useGravity": True, "constraints": FREEZE_ROTATION},
                {"type": "SphereCollider", "radius": radius, "center": [0, radius, 0], "bounciness": 0.2},
                {"type": kind, "rotateObj": "Model", "shadow": "Shadow", "trail": "Trail"},
                {"type": "Animator", "defaultState": "idle",
                 "states": [colour_state("idle", [("Shadow", SHADOW)] + [("Model/" + p, c) for p, c in colours])]}],
            "children": [{"name": "Model", "transform": {"position": [0, radius, 0]}, "children": model_parts},
                         shadow, trail]}


def drops():
    coin = drop("Coin", "MapPickup", [part("Disc", CYLINDER, (0, 0, 0), (0.36, 0.03, 0.36), (90, 0, 0))],
                [("Disc", GOLD)], GOLD, 0.2)
    diamond = drop("Diamond", "MapPickup", [part("Top", CONE, (0, 0.06, 0), (0.3, 0.12, 0.3)),
                                            part("Bottom", CONE, (0, -0.1, 0), (0.3, 0.2, 0.3), (180, 0, 0))],
                   [("Top", DIAMOND), ("Bottom", DIAMOND)], DIAMOND, 0.2)
    hp = drop("Hp", "MapHp", [part("Bar", CUBE, (0, 0, 0), (0.42, 0.14, 0.14)),
                              part("Stem", CUBE, (0, 0, 0), (0.14, 0.42, 0.14)),
                              part("Back", CUBE, (0, 0, -0.03), (0.5, 0.5, 0.06))],
              [("Bar", HP_RED), ("Stem", HP_RED), ("Back", HP_WHITE)], HP_RED, 0.25, "Hp")
    boxes = []
    for k, c in BOX_COLOURS.items():
        lid = tuple(min(1, v * 1.25) for v in c[:3]) + (1,)
        boxes.append(drop("Box%d" % k, "MapBox", [part("Body", CUBE, (0, -0.03, 0), (0.5, 0.36, 0.4)),
                                                  part("Lid", CUBE, (0, 0.19, 0), (0.54, 0.1, 0.44)),
                                                  part("Lock", CUBE, (0, 0.08, 0.21), (0.1, 0.12, 0.04))],
                          [("Body", c), ("Lid", lid), ("Lock", GOLD_DARK)], c, 0.3))
    return coin, diamond, hp, boxes


# The exit door's glow, one colour per chapter of the "map" table.
DOOR_EFFECT = {"Desert": (1.0, 0.85, 0.4), "Snowfield": (0.75, 0.9, 1.0), "Jungle": (0.45, 1.0, 0.45),
               "Wasteland": (1.0, 0.5, 0.3)}


SAND_DARK = (0.55, 0.45, 0.3, 1)
CRATE = (0.55, 0.38, 0.2, 1)
DOOR = (0.95, 0.6, 0.15, 1)


def box(name, layer, pos, scale):
    n = part(name, CUBE, pos, scale)
    n["layer"] = layer
    n["components"].append({"type": "BoxCollider"})
    return n


# The floor's tiled ground per chapter look (tools/art/grounds.py draws them); the texture carries
# the colour, so the floor has no colour curve.
GROUND_MATERIALS = {"Desert": "Materials/GroundSand", "Snowfield": "Materials/GroundSnow",
                    "Jungle": "Materials/GroundJungle", "Wasteland": "Materials/GroundRust"}


def floor(chapter="Desert"):
    # A layout's floor, 12 x 24 around its origin, in the chapter's ground.
    ground = box("Ground", "Ground", (0, -0.05, 0), (12, 0.1, 24))
    ground["components"][1]["materials"] = [GROUND_MATERIALS[chapter]]
    return ground


def arena(crates, crate_life=None, chapter="Desert"):
    # Every layout's ground: the chapter's floor, its border walls and the crates at (x, z), with
    # their colours; crates with a life are map obstacles that can be shot.
    # Returns (children, colours) for the layout to add to.
    children = [floor(chapter),
                box("WallL", "Other", (-6.25, 0.5, 0), (0.5, 1, 24)),
                box("WallR", "Other", (6.25, 0.5, 0), (0.5, 1, 24)),
                box("WallTop", "Other", (0, 0.5, 12.25), (13, 1, 0.5)),
                box("WallBottom", "Other", (0, 0.5, -12.25), (13, 1, 0.5))]
    colours = [(w, SAND_DARK) for w in ("WallL", "WallR", "WallTop", "WallBottom")]
    for i, (x, z) in enumerate(crates):
        children.append(box("Crate%d" % (i + 1), "Obs", (x, 0.5, z), (1.2, 1, 1.2)))
        if crate_life is not None:
            children[-1]["components"].append({"type": "MapObs", "life": crate_life})
        colours.append(("Crate%d" % (i + 1), CRATE))
    return children, colours


def exit_door():
    # The exit: the barrier (the first renderer) sinks into the ground with the door and is then
    # hidden; the gate (the first child, holding the first box collider) rises from 2 below the
    # ground to just under it, its trigger tall enough to meet the hero; the door's effect marks the
    # way out where the gate stood. Its barrier is coloured "Door/Barrier".
    return {"name": "Door", "tag": "Door", "transform": {"position": [0, 0, 10.5]},
            "children": [{"name": "Gate", "components": [
                             {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 1.2]}]},
                         part("Barrier", CUBE, (0, 0.5, 0), (4.8, 1, 0.4))]}


def path_grid():
    # The path grid comes first in a layout; the battle fits its width and collision diameter
    # before scanning. Obstacles and walls block it.
    return {"type": "PathFinding", "scanOnStartup": False,
            "graphs": [{"width": 24, "depth": 48, "nodeSize": 0.5, "center": [0, 0, 0],
                        "collision": {"diameter": 1.5, "mask": (1 << OBS) | (1 << OTHER)}}]}


def save_wav(path, samples, rate=22050):
    # Mono 16-bit, the samples clipped to [-1, 1].
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32000)) for x in samples))


def layout(name, crates, enemies, neutral, chapter="Desert"):
    # The hero starts near z = -5.
    children, colours = arena(crates, chapter=chapter)
    for i, (tpl, x, z, yaw) in enumerate(enemies):
        children.append({"template": "Units/" + tpl, "name": "%s%d" % (tpl, i + 1),
                         "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}})
    x, z = neutral
    children.append({"template": "Units/Neutral", "name": "Neutral1", "transform": {"position": [x, 0, z]}})
    children.append(exit_door())
    colours.append(("Door/Barrier", DOOR))
    grid = path_grid()
    # The map controller holds the later waves (none here) and the boss flag.
    return {"name": name, "components": [grid, {"type": "Animator", "defaultState": "idle",
                                                "states": [colour_state("idle", colours)]},
                                         {"type": "GameMapCtr"}],
            "children": children}


def scene():
    ui = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
          "sizeDelta": [100, 100]}
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
               "sizeDelta": [0, 0]}
    scaler = {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [750, 1334], "matchWidthOrHeight": 0}
    ui_mask = 1 << 5
    world_mask = 0xFFFFFFFF & ~ui_mask
    return {"roots": [
        {"name": "GameManager", "components": [{
            "type": "TankGameManager", "dirLight": "/Directional Light", "mainCamera": "/CameraRig/Camera",
            "uiCamera": "/UICamera", "leader": "/StartTank", "joystick": "/Canvas/Joystick",
            "posArrow": "/Arrow", "controlType": 1, "stopAcc": True,
            "continueFireBulletPrefab": {"res": "Effect/Burn"}, "circleGunBulletPrefab": {"res": "Bullet/CircleShot"},
            # The skill templates come from tools/gen_battle_skills.py.
            "clearEnemyParticlePrefab": {"res": "Effect/ClearWave"},
            "mapCoinPrefab": {"res": "Drop/Coin"}, "mapDiamodPrefab": {"res": "Drop/Diamond"},
            "mapHpPrefab": {"res": "Drop/Hp"}, "mapBoxPrefabs": [{"res": "Drop/Box%d" % k} for k in BOX_COLOURS]}]},
        # A warm sun from the viewer's upper left (as the icons are lit): tops bright, the faces the
        # camera sees lit less, shadows falling up and right; dim enough that a sunlit floor keeps
        # its texture instead of washing out to white.
        {"name": "Directional Light", "transform": {"rotation": [52, 35, 0]},
         "components": [{"type": "Light", "intensity": 0.9, "color": [1, 0.96, 0.88, 1]}]},
        # Marks where and facing where the hero starts; replaced by the current tank.
        {"name": "StartTank", "tag": "Hero", "layer": "Player", "active": False,
         "transform": {"position": [0, 0, -5]}, "components": [{"type": "Tank", "actorType": 0}]},
        {"name": "CameraRig", "transform": {"position": [0, 16.38, -16.47], "rotation": [55, 0, 0]},
         "components": [{"type": "CameraFollower"}],
         "children": [
             {"name": "Camera", "tag": "MainCamera", "components": [{
                 "type": "Camera", "orthographic": True, "orthographicSize": 7.57, "nearClipPlane": 0.3,
                 "farClipPlane": 200, "depth": 0, "cullingMask": world_mask, "clearFlags": 2,
                 "backgroundColor": [0.36, 0.31, 0.22, 1]}]},
             # Fits the camera to the screen at the first frame, then goes.
             {"name": "Canvas", "layer": "UI", "rectTransform": ui,
              "components": [{"type": "Canvas", "renderMode": 1, "worldCamera": "Camera", "planeDistance": 10},
                             dict(scaler)]},
         ]},
        {"name": "UICamera", "transform": {"position": [0, 0, -1000]}, "components": [{
            "type": "Camera", "orthographic": True, "orthographicSize": 6.67, "nearClipPlane": 0.3,
            "farClipPlane": 2000, "depth": 10, "cullingMask": ui_mask, "clearFlags": 3}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "layer": "UI", "rectTransform": ui,
         "components": [{"type": "Canvas", "renderMode": 1, "worldCamera": "/UICamera", "planeDistance": 100},
                        dict(scaler), {"type": "GraphicRaycaster"},
                        {"type": "TankSceneUICtr", "lifeBarCanvas": "LifeBarCanvas", "UICamera": "/UICamera",
                         "btnPause": "BtnPause", "coinBar": "CoinBar", "diamondBar": "DiamondBar",
                         "expBar": "ExpBar", "txtLv": "TxtLv", "tankTextTipPrefab": {"res": "UI/Game/TankTextTip"},
                         "posTipCanvas": "PosTipCanvas", "posTipPrefab": {"res": "UI/Game/EnemyPosTip"},
                         "goImg": "GoImg", "bossTipGroup": "BossTipGroup"}],
         "children": hud() + [
             # The floating stick: hidden until a touch places it; it takes no touches itself.
             {"name": "Joystick", "active": False,
              "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                "anchoredPosition": [0, -300], "sizeDelta": [260, 260]},
              "components": [{"type": "Image", "color": [1, 1, 1, 0.25], "raycastTarget": False},
                             {"type": "JoystickController", "handle": "Joystick/Handle", "radius": 90,
                              "minMoveValue": 0.1}],
              "children": [{"name": "Handle",
                            "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                              "anchoredPosition": [0, 0], "sizeDelta": [110, 110]},
                            "components": [{"type": "Image", "color": [1, 1, 1, 0.7], "raycastTarget": False}]}]},
         ]},
        {"name": "TopCanvas", "layer": "UI", "rectTransform": ui,
         "components": [{"type": "Canvas", "renderMode": 1, "worldCamera": "/UICamera", "planeDistance": 50,
                         "sortingOrder": 10}, dict(scaler), {"type": "GraphicRaycaster"}],
         "children": [{"name": "Tips", "rectTransform": stretch}]},
        # The steering arrow on the ground, faded in with "_Tint".
        {"name": "Arrow", "active": False, "transform": {"scale": [0.6, 0.02, 0.9]},
         "components": [{"type": "MeshFilter", "primitive": CONE}, {"type": "MeshRenderer"}]},
        {"name": "VexelPoolManager", "components": [{"type": "VexelPoolManager"}]},
    ]}


def materials():
    # The warning zones: see-through red. Their blink writes the alpha of "_Color" (1 outside the
    # blink), so the see-through part is in "_Tint". The strip's texture is clear over the half of
    # the quad behind the gun, with a soft edge along its sides.
    write_json(RES + "/Materials/WarningDisc.mat", {"shader": "Transparent", "color": [1, 0.15, 0.1, 1],
                                                       "colors": {"_Tint": [1, 1, 1, 0.3]}})
    write_json(RES + "/Materials/RectWarning.mat",
               {"shader": "Transparent", "color": [1, 0.15, 0.1, 1], "colors": {"_Tint": [1, 1, 1, 0.4]},
                "texture": "Effect/warning_strip"})
    def strip(x, y):
        # The image's lower rows are the quad's half behind the gun; the first row is clear too, so
        # the sampler's wrap does not bleed the front edge onto the back one.
        if y >= 32 or y == 0:
            return (255, 255, 255, 0)
        edge = min(x, 7 - x)
        return (255, 255, 255, 255 if edge >= 2 else 150)
    png(RES + "/Effect/warning_strip.png", 8, 64, strip)


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


STRETCH = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
           "sizeDelta": [0, 0]}


def ui(name, rt, components=None, children=None, active=True):
    n = {"name": name, "layer": "UI", "rectTransform": rt, "components": components or []}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def image(colour, sprite=None, raycast=False):
    c = {"type": "Image", "color": list(colour), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    return c


def text(value, size, colour=(1, 1, 1, 1), align=4):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(colour),
            "raycastTarget": False, "horizontalOverflow": 1, "verticalOverflow": 1}


SPRITES = "UI/Game/Sprites/"


def counter(name, x, icon):
    # A dark pill with the icon at its left and the count beside it; the icon is the flight target.
    return ui(name, rect((0.5, 1), (x, -70), (190, 56)), [image((0, 0, 0, 0.45))], [
        ui("Icon", rect((0, 0.5), (28, 0), (52, 52)), [image((1, 1, 1, 1), SPRITES + icon)]),
        ui("Text", rect((0, 0.5), (120, 0), (130, 50)), [text("0", 30)]),
    ])


def hud():
    # The battle HUD on the scene's canvas: pause, counters, experience bar, level label, the door
    # arrow, the boss warning, and the parents of life bars and enemy arrows.
    return [
        ui("LifeBarCanvas", STRETCH),
        ui("PosTipCanvas", STRETCH),
        ui("BtnPause", rect((0, 1), (60, -70), (72, 72)),
           [image((0, 0, 0, 0.45), raycast=True), {"type": "ButtonEffect"}],
           [ui("BarL", rect((0.5, 0.5), (-10, 0), (12, 34)), [image((1, 1, 1, 1))]),
            ui("BarR", rect((0.5, 0.5), (10, 0), (12, 34)), [image((1, 1, 1, 1))])]),
        counter("CoinBar", -100, "coin"),
        counter("DiamondBar", 120, "diamond"),
        ui("LvBack", rect((0.5, 1), (0, -128), (220, 44)), [image((0, 0, 0, 0.45))]),
        ui("TxtLv", rect((0.5, 1), (0, -128), (300, 44)), [text("", 30, (1, 0.92, 0.6, 1))]),
        ui("ExpBar", rect((0.5, 1), (0, -172), (420, 26)),
           [image((0, 0, 0, 0.5)),
            {"type": "MyProgressBar", "minWidth": 0, "maxWidth": 412, "target": "ExpBar/Fill", "text": "ExpBar/Text",
             "tweenDuring": 0.5}],
           [ui("Fill", rect((0, 0.5), (4, 0), (0, 18), (0, 0.5)), [image((0.35, 0.85, 0.3, 1))]),
            ui("Text", rect((0, 0.5), (-40, 0), (80, 30)), [text("Lv.1", 22)])]),
        ui("GoImg", rect((0.5, 1), (0, -260), (90, 90)), [image((1, 1, 1, 1), SPRITES + "arrow")]),
        ui("BossTipGroup", rect((0.5, 0.5), (0, 200), (750, 160)),
           [{"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}, image((0.8, 0.08, 0.05, 0.8))],
           [ui("Sign", rect((0.5, 0.5), (-200, 0), (110, 110)), [image((1, 1, 1, 1), SPRITES + "warning")]),
            ui("Title", rect((0.5, 0.5), (60, 0), (360, 90)),
               [image((0, 0, 0, 0)), text("BOSS", 64, (1, 0.9, 0.2, 1))])], active=False),
    ]


def sprite_pngs():
    d = RES + "/UI/Game/Sprites"
    os.makedirs(d, exist_ok=True)
    def disc(cx, cy, r, inner, outer):
        def px(x, y):
            dd = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if dd > r:
                return (0, 0, 0, 0)
            return inner if dd < r * 0.7 else outer
        return px
    png(d + "/coin.png", 48, 48, disc(23.5, 23.5, 22, (255, 214, 60, 255), (214, 150, 20, 255)))
    def diamond(x, y):
        ax, ay = abs(x - 23.5), (y - 10)
        if ay < 0 or ay > 34:
            return (0, 0, 0, 0)
        half = 22 * (ay / 8) if ay < 8 else 22 * (1 - (ay - 8) / 26)
        if ax > half:
            return (0, 0, 0, 0)
        return (120, 230, 255, 255) if ax < half * 0.5 else (60, 170, 235, 255)
    png(d + "/diamond.png", 48, 48, diamond)
    def arrow(x, y):
        # A green arrow pointing up (image rows run top-down).
        if y < 32:
            return (70, 230, 100, 255) if abs(x - 31.5) <= y * 0.95 else (0, 0, 0, 0)
        return (70, 230, 100, 255) if abs(x - 31.5) <= 10 and y < 62 else (0, 0, 0, 0)
    png(d + "/arrow.png", 64, 64, arrow)
    def warning(x, y):
        if y < 4 or y > 58 or abs(x - 31.5) > (y - 4) * 0.55:
            return (0, 0, 0, 0)
        mark = abs(x - 31.5) <= 3 and (14 < y < 42 or 47 < y < 53)
        return (40, 20, 10, 255) if mark else (255, 210, 40, 255)
    png(d + "/warning.png", 64, 64, warning)
    png(d + "/spark.png", 16, 16, disc(7.5, 7.5, 7.5, (255, 255, 255, 255), (255, 255, 255, 120)))


def fly_particle():
    # The sparkle trail behind a flying diamond (a UI emitter).
    return {"name": "FlyParticle", "layer": "UI", "rectTransform": rect((0.5, 0.5), (0, 0), (40, 40)),
            "components": [{"type": "Particle2DQrix", "raycastTarget": False, "playOnAwake": True,
                            "simulationSpace": 1,
                            "configValues": {"sprite": SPRITES + "spark", "maxParticles": 40, "isLooop": True,
                                             "defaultDuration": -1, "lifespan": 0.4, "lifespanVariance": 0.1,
                                             "startSize": 18, "startSizeVariance": 6, "endSize": 2,
                                             "emitAngle": 90, "emitAngleVariance": 180, "speed": 30,
                                             "speedVariance": 10, "startColor": [0.6, 0.95, 1, 1],
                                             "endColor": [0.3, 0.7, 1, 0]}}]}


def text_tip():
    # The floating text over units (damage numbers, heals), taken from the pool.
    return {"name": "TankTextTip", "layer": "UI", "rectTransform": rect((0.5, 0.5), (0, 0), (240, 50)),
            "components": [text("", 30)]}


# ---------------------------------------------------------------------------------------------
# Chapter levels. Each chapter has its own look (ground, walls, obstacle set), its own roster (the
# shared unit templates recoloured and given the chapter's life and attack curve, plus the
# chapter's own units) and a short description per level; every variant of a level is drawn from
# its description with a fixed seed, so the layouts are reviewed here as data.
#
# A level description: waves separated by "|", each a list of roster names with an optional
# "*count"; "!Name" is the boss (the level becomes a boss level). The first wave stands in the
# field, later waves appear at the far end. Rows of type 1 (air drop) get the falling crate in
# every variant; the chapter's "SupplyLevel" holds the station and no enemies.

# The layouts other generators own (their scripts and tests rely on them), left as they are.
KEEP = {"Desert": {"1_0", "1_1", "2_0", "3_0", "4_1", "5_1", "6_1", "7_1", "7_2", "8_2", "9_2",
                   "10_1", "10_2", "10_3", "SupplyLevel"}}

# Set pieces: map fixtures a variant holds besides its roster, placed before anything else (see
# set_piece()). "corridor": a pressure plate ahead of the start and four traps lining the way
# beyond it, aimed at the plate; "minefield": two barrel mines side by side right ahead of the
# start (a shot at one sets both off), three enemy mines in the field and barrels beside the first
# wave. The desert's 8_1 and 9_1 are played by tests/scripts/battle_traps.txt.
SET_PIECES = {"Desert": {"8_1": "corridor", "9_1": "minefield"},
              "Snowfield": {"11_2": "corridor"},
              "Jungle": {"7_1": "minefield"},
              "Wasteland": {"7_1": "minefield", "13_3": "corridor"}}

# Enemy life and attack rise along the level: x (1 + LEVEL_STEP (n - 1)) times the chapter's base;
# each level places its own copies of the units (written compactly: they are copies).
LEVEL_STEP = 0.09
CHAPTERS = {
    "Desert": {"wall": SAND_DARK, "life": 1.0, "attack": 1.0, "tint": None,
               "obstacles": [("Map/Crate", 1.0), ("Desert/Map/Rock", 1.2)]},
    "Snowfield": {"wall": (0.72, 0.78, 0.86, 1), "life": 1.5, "attack": 1.35,
                  "tint": (0.82, 0.9, 1.0),
                  "obstacles": [("Snowfield/Map/IceBlock", 1.0), ("Snowfield/Map/SnowWall", 2.6)]},
    "Jungle": {"wall": (0.2, 0.32, 0.14, 1), "life": 2.2, "attack": 1.8,
               "tint": (0.35, 0.6, 0.25),
               "obstacles": [("Jungle/Map/Tree", 1.0), ("Map/Grass", 1.2)]},
    "Wasteland": {"wall": (0.32, 0.18, 0.12, 1), "life": 3.2, "attack": 2.4,
                  "tint": (0.62, 0.3, 0.16),
                  "obstacles": [("Wasteland/Map/Wreck", 1.6), ("Map/Barrel", 0.8)]},
}

# Roster name -> source template. Shared units are recoloured per chapter; the chapter's own units
# (made below) have their own shapes.
SHARED = ["EnemyTank", "RifleTank", "ShotgunTank", "MGJeep", "SuicideCar", "Turret", "RocketTruck", "Mortar",
          "BounceTank", "FrostTank", "MissileTower", "MineLayer", "LaserTank", "Flier", "Paratrooper",
          "CommanderTank", "Barracks", "Spawner", "FlyBoss", "LaserSweeper", "Mine"]
# Units that stay as they are whatever the chapter (hero side, neutral).
FRIENDLY = ["Neutral", "HeroBarracks"]

LEVEL_DESCRIPTIONS = {
    "Desert": [
        "EnemyTank RifleTank Turret Neutral",
        "EnemyTank*2 ShotgunTank Turret",
        "RifleTank EnemyTank Turret | MGJeep*2",
        "EnemyTank RifleTank Turret | ShotgunTank",
        "MGJeep RifleTank Turret | SuicideCar*2 EnemyTank",
        "RocketTruck EnemyTank Turret | ShotgunTank MGJeep",
        "Mortar RifleTank*2 | SuicideCar*2 RocketTruck",
        "LaserSweeper Mortar MGJeep Turret | RocketTruck RifleTank*2",
        "RocketTruck*2 Mortar ShotgunTank | MGJeep*2 SuicideCar | RifleTank*2",
        "!FlyBoss RifleTank*2",
    ],
    "Snowfield": [
        "RifleTank FrostTank Turret",
        "FrostTank*2 MGJeep Turret",
        "RifleTank HopperTank Turret | FrostTank*2",
        "BounceTank FrostTank Turret | HopperTank MGJeep",
        "MissileTower FrostTank*2 | BounceTank RifleTank",
        "HopperTank*2 Turret NeutralDepot | FrostTank MGJeep*2",
        "Flier FrostTank MissileTower | BounceTank*2 RifleTank",
        "!SnowBoss FrostTank*2",
        "CommanderTank Turret | Flier*2 HopperTank",
        "BounceTank*2 MissileTower | FrostTank*2 HopperTank",
        "LaserTank FrostTank Turret | Flier MGJeep*2 | RifleTank*2",
        "CommanderTank MissileTower | LaserTank BounceTank*2 | Flier*2",
        "LaserTank*2 HopperTank Turret | FrostTank*3 | Flier BounceTank",
        "CommanderTank LaserTank MissileTower | Flier*2 HopperTank*2 | FrostTank*3",
        "!SnowBoss2 LaserTank Flier*2",
    ],
    "Jungle": [
        "ShotgunTank Scout Turret",
        "Scout*2 ShotgunTank SuicideCar",
        "ShotgunTank Scout Mortar | SuicideCar*2",
        "SplitMortar Scout*2 | ShotgunTank Ally",
        "HopMortar ShotgunTank Turret | Scout*2",
        "Barracks Scout HeroBarracks | SuicideCar*2 ShotgunTank",
        "MineLayer Scout*2 | SplitMortar SuicideCar",
        "Spawner ShotgunTank Turret | Scout*2 HopMortar",
        "Paratrooper*2 Mortar | MineLayer ShotgunTank*2",
        "!JungleBoss Scout*2 Ally",
        "Barracks SplitMortar | Scout*3 | SuicideCar*2",
        "Spawner HopMortar Scout | MineLayer*2 ShotgunTank",
        "SplitMortar*2 Turret | Paratrooper*2 Scout | SuicideCar*3",
        "Barracks MineLayer HeroBarracks | Scout*3 HopMortar",
        "Spawner SplitMortar Turret | ShotgunTank*3 | Scout*2 SuicideCar*2",
        "HopMortar*2 Mortar Scout | MineLayer*2 | Paratrooper*2 ShotgunTank",
        "Barracks Spawner | SplitMortar*2 Scout*2 | SuicideCar*3 ShotgunTank",
        "MineLayer*2 HopMortar Turret | Scout*4 | SplitMortar*2 Paratrooper",
        "Spawner Barracks SplitMortar | HopMortar*2 Scout*2 | ShotgunTank*3 SuicideCar*2",
        "!JungleBoss2 SplitMortar Scout*2",
    ],
    "Wasteland": [
        "RocketTruck Sentry Turret",
        "LaserTank RocketTruck Drum*2",
        "Sentry*2 RocketTruck | LaserTank MGJeep",
        "Launcher RocketTruck Drum | Sentry LaserTank",
        "CommanderTank Sentry Drum | RocketTruck*2",
        "Launcher*2 Turret | LaserTank Flier",
        "Spawner Sentry*2 Drum | RocketTruck LaserTank",
        "FrostTank Launcher Turret | CommanderTank Flier",
        "LaserTank*2 Sentry | Flier*2 RocketTruck | MGJeep*2",
        "!WasteBoss Sentry*2 Drum*2",
        "Launcher*2 LaserTank | Spawner RocketTruck*2 | Flier*2",
        "CommanderTank Sentry*2 Drum | LaserTank*2 FrostTank | RocketTruck*2",
        "Spawner Launcher Turret | Flier*3 | LaserTank*2 Sentry",
        "CommanderTank*2 Drum*2 | Launcher*2 RocketTruck | Flier*2 MGJeep*2",
        "LaserTank*3 Sentry | Spawner FrostTank*2 | Launcher*2 RocketTruck",
        "Launcher*2 CommanderTank Drum | Flier*3 Sentry | LaserTank*2 RocketTruck*2",
        "Spawner*2 Sentry*2 | LaserTank*3 | Flier*2 Launcher*2",
        "CommanderTank*2 Launcher Turret | FrostTank*2 LaserTank*2 | RocketTruck*3 Flier",
        "LaserTank*3 Launcher*2 Drum | Spawner Flier*3 | CommanderTank Sentry*2 RocketTruck*2",
        "!WasteFlyBoss LaserTank*2 Flier*2",
    ],
}


def curve(chapter, n):
    # The life and attack multipliers of level n of the chapter, before the balance pass.
    c = CHAPTERS[chapter]
    k = 1 + LEVEL_STEP * (n - 1)
    return c["life"] * k, c["attack"] * k


# A level holds at least this much more enemy life (over its variants' mean) than the level before:
# the balance pass raises a level's life multiplier where its roster alone does not.
MIN_RISE = 1.05


# Drops per chapter: later chapters pay more coins and diamonds, boxes a little more often.
DROPS = {"Desert": (2, 0.3, 0.2, 0.12), "Snowfield": (3, 0.45, 0.22, 0.14), "Jungle": (4, 0.6, 0.24, 0.16),
         "Wasteland": (5, 0.8, 0.26, 0.18)}  # coins, diamonds, life chance, box chance

ACTOR_TYPES = {"BaseActor", "Tank", "Soldier", "FlyActor", "FlyBoss", "Paratroops", "ProductorActor",
               "SoldierFactory"}
PLAIN_PARTS = ("Track", "Wheel", "Tyre", "Zone", "Rotor", "Shadow")


def tinted(c, tint, k=0.55):
    return [round(c[i] * (1 - k) + tint[i] * k * (0.55 + 0.45 * c[i] / max(0.01, max(c[:3]))), 3)
            for i in range(3)] + [c[3]]


def derive(tpl, chapter, life, attack, name=None, boss=False):
    # A chapter's copy of a unit: its colours tinted, its life and attack times the level's
    # multipliers, its drops the chapter's.
    coins, diamonds, hp_rate, box_rate = DROPS[chapter]
    tint = CHAPTERS[chapter]["tint"]
    t = json.loads(json.dumps(tpl))
    if name:
        t["name"] = name

    def walk(n):
        for c in n.get("components", []):
            if c["type"] in ACTOR_TYPES and c.get("actorType", 2) == 2:
                if "_lifeVal" in c:
                    c["_lifeVal"] = round(c["_lifeVal"] * life)
                c["fallCoin"] = max(1, round(c.get("fallCoin", 1) * coins / 2))
                c["fallDiamond"] = round(c.get("fallDiamond", 0) * diamonds * 2 + diamonds, 2)
                c["fallHpRate"] = hp_rate
                c.setdefault("fallHp", 20)
                c["fallBoxRate"] = 0.6 if boss else box_rate
            if c["type"] in ("BaseGun", "Mine") and "attackVal" in c:
                c["attackVal"] = round(c["attackVal"] * attack, 1)
            if c["type"] == "Animator" and tint:
                for st in c.get("states", []):
                    if st["name"] == "dead":
                        continue
                    for cv in st.get("motion", {}).get("curves", []):
                        if cv.get("property") != "color" or any(p in cv["path"] for p in PLAIN_PARTS):
                            continue
                        for key in cv["keys"]:
                            key["value"] = tinted(key["value"], tint)
        for ch in n.get("children", []):
            walk(ch)
    walk(t)
    return t


def static_colours(colours):
    return {"type": "Animator", "defaultState": "idle", "states": [colour_state("idle", colours)]}


def scenery(name, layer, parts, colours, size, life=None):
    # An obstacle of a chapter: a box that blocks shots, sight and the path grid; a destructible one
    # (life) also chars and sinks.
    comps = [{"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)}]
    if life:
        comps += [{"type": "GraphUpdateArea", "penaltyDelta": 500},
                  {"type": "Animator", "defaultState": "idle",
                   "states": [colour_state("idle", colours), colour_state("dead", [(p, CHARRED) for p, _ in colours])]},
                  {"type": "MapObs", "life": life, "canTankHitDestroy": life <= 2, "animator": ".",
                   "explodeEffectPrefab": {"res": "Effect/explode_small"}, "explodeDestroyDelay": 3}]
    else:
        comps.append(static_colours(colours))
    return {"name": name, "layer": layer, "components": comps, "children": parts}


ROCK, ROCK_DARK = (0.6, 0.5, 0.38, 1), (0.45, 0.36, 0.26, 1)
ICE, ICE_DEEP = (0.7, 0.88, 0.97, 1), (0.5, 0.72, 0.9, 1)
SNOW = (0.96, 0.97, 1.0, 1)
# Snow packed into a bank lies in its own blue shadow, so it stands out from the white ground.
SNOW_BANK = (0.48, 0.6, 0.8, 1)
BARK, LEAF, LEAF_DARK = (0.4, 0.27, 0.15, 1), (0.2, 0.55, 0.2, 1), (0.12, 0.38, 0.12, 1)
RUST, RUST_DARK, METAL = (0.55, 0.27, 0.13, 1), (0.35, 0.17, 0.09, 1), (0.35, 0.35, 0.38, 1)

SCENERY = {
    "Desert/Map/Rock": scenery("Rock", "Obs", [part("Stone", SPHERE, (0, 0.45, 0), (1.3, 0.9, 1.1)),
                                               part("Chip", SPHERE, (0.45, 0.25, 0.3), (0.6, 0.5, 0.5))],
                               [("Stone", ROCK), ("Chip", ROCK_DARK)], (1.2, 1, 1.0)),
    "Snowfield/Map/IceBlock": scenery("IceBlock", "Obs", [part("Block", CUBE, (0, 0.5, 0), (1.0, 1.0, 1.0)),
                                                          part("Cap", CUBE, (0, 1.02, 0), (1.04, 0.08, 1.04))],
                                      [("Block", ICE), ("Cap", SNOW)], (1.0, 1.0, 1.0), life=3),
    "Snowfield/Map/SnowWall": scenery("SnowWall", "Other", [part("Bank", CUBE, (0, 0.45, 0), (2.6, 0.9, 0.7)),
                                                            part("Ridge", CYLINDER, (0, 0.9, 0), (0.5, 1.3, 0.5), (0, 0, 90))],
                                      [("Bank", SNOW_BANK), ("Ridge", SNOW)], (2.6, 1, 0.7)),
    "Jungle/Map/Tree": scenery("Tree", "Obs", [part("Trunk", CYLINDER, (0, 0.7, 0), (0.35, 0.7, 0.35)),
                                               part("Crown", SPHERE, (0, 1.8, 0), (1.6, 1.3, 1.6)),
                                               part("Top", SPHERE, (0.2, 2.4, 0.1), (0.9, 0.8, 0.9))],
                               [("Trunk", BARK), ("Crown", LEAF), ("Top", LEAF_DARK)], (0.6, 1.4, 0.6)),
    "Wasteland/Map/Wreck": scenery("Wreck", "Obs", [part("Hull", CUBE, (0, 0.3, 0), (1.5, 0.6, 1.0), (0, 20, 8)),
                                                    part("Turret", CYLINDER, (0.2, 0.7, 0.1), (0.6, 0.12, 0.6)),
                                                    part("Barrel", CYLINDER, (0.7, 0.72, 0.4), (0.1, 0.5, 0.1), (60, 30, 0))],
                                   [("Hull", RUST), ("Turret", RUST_DARK), ("Barrel", METAL)], (1.5, 0.9, 1.1), life=4),
}


def own_units():
    # The chapters' own units at the base of the curve (derive() scales them per level).
    hop = enemy_unit(
        "HopperTank", (1.2, 0.7, 1.5), 0.4,
        [("Hull", (0.3, 0.55, 0.75, 1)), ("Turret", (0.2, 0.38, 0.55, 1)), ("Barrel", (0.2, 0.38, 0.55, 1)),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        [part("Hull", CUBE, (0, 0.25, 0), (1.1, 0.34, 1.3)),
         part("TrackL", CUBE, (-0.6, 0.16, 0), (0.22, 0.32, 1.45)),
         part("TrackR", CUBE, (0.6, 0.16, 0), (0.22, 0.32, 1.45)),
         part("Turret", CUBE, (0, 0.52, 0), (0.7, 0.22, 0.7)),
         part("Barrel", CYLINDER, (0, 0.55, 0.5), (0.2, 0.3, 0.2), (90, 0, 0))],
        [gun("Gun", (0, 0.55, 0.4), far=6, rate=2.2, attack=18, gun_type=0,
             extra={"bulletPrefab": {"res": "Bullet/Jump"}, "bulletSpeed": 9, "hurtRadius": 1.2})],
        {"_lifeVal": 190, "_defendVal": 5, "moveSpeed": 11, "searchRadius": 9, "fallCoin": 3, "fallDiamond": 0,
         "fallHpRate": 0.2, "fallHp": 20})
    scout = enemy_unit(
        "Scout", (1.0, 0.6, 1.3), 0.35,
        [("Body", (0.55, 0.6, 0.3, 1)), ("Mount", (0.35, 0.4, 0.18, 1)), ("Barrel", BLACK),
         ("WheelFL", TYRE), ("WheelFR", TYRE), ("WheelBL", TYRE), ("WheelBR", TYRE)],
        [part("Body", CUBE, (0, 0.3, 0), (0.8, 0.28, 1.2)),
         part("WheelFL", CYLINDER, (-0.45, 0.18, 0.4), (0.32, 0.08, 0.32), (0, 0, 90)),
         part("WheelFR", CYLINDER, (0.45, 0.18, 0.4), (0.32, 0.08, 0.32), (0, 0, 90)),
         part("WheelBL", CYLINDER, (-0.45, 0.18, -0.4), (0.32, 0.08, 0.32), (0, 0, 90)),
         part("WheelBR", CYLINDER, (0.45, 0.18, -0.4), (0.32, 0.08, 0.32), (0, 0, 90)),
         part("Mount", SPHERE, (0, 0.55, -0.1), (0.4, 0.3, 0.4)),
         part("Barrel", CYLINDER, (0, 0.6, 0.35), (0.07, 0.35, 0.07), (90, 0, 0))],
        [gun("Gun", (0, 0.6, 0.3), far=5.5, rate=1.2, attack=10, gun_type=0,
             extra={"bulletPrefab": {"res": "Bullet/MGRound"}, "bulletSpeed": 18, "canMoveAttack": True})],
        {"_lifeVal": 120, "_defendVal": 2, "moveSpeed": 16, "searchRadius": 0, "isRandomPoint": True,
         "fallCoin": 2, "fallDiamond": 0, "fallHpRate": 0.15, "fallHp": 20},
        route=[[0, 0, 0], [3, 0, 1], [-2, 0, 2.5], [2, 0, -2]])
    def mortar(name, bullet, colour):
        m = enemy_unit(
            name, (1.2, 0.9, 1.2), 0.45,
            [("Base", colour), ("Tube", DARK_GREY), ("Plate", DARK_GREY)],
            [part("Base", CYLINDER, (0, 0.2, 0), (1.1, 0.2, 1.1)),
             part("Plate", CUBE, (0, 0.45, 0), (0.8, 0.1, 0.8)),
             part("Tube", CYLINDER, (0, 0.8, 0.15), (0.26, 0.4, 0.26), (-40, 0, 0))],
            [gun("Gun", (0, 0.9, 0.3), far=8, rate=3, attack=24, gun_type=4,
                 extra=dict(WARN, bulletPrefab={"res": bullet}, bulletSpeed=8, hurtRadius=1.6),
                 children=[disc_zone(0.9)])],
            {"_lifeVal": 230, "_defendVal": 6, "canMove": False, "fallCoin": 3, "fallDiamond": 1,
             "fallHpRate": 0.2, "fallHp": 20, "fallBoxRate": 0.15})
        m["components"] = [c for c in m["components"] if c["type"] not in ("Seeker",)]
        for c in m["components"]:
            if c["type"] == "Rigidbody":
                c["isKinematic"] = True
        return m
    split = mortar("SplitMortar", "Bullet/SplitBomb", (0.7, 0.3, 0.55, 1))
    hopm = mortar("HopMortar", "Bullet/Tank2Jump", (0.25, 0.5, 0.45, 1))
    launcher = enemy_unit(
        "Launcher", (1.3, 0.8, 1.7), 0.4,
        [("Cab", (0.45, 0.4, 0.3, 1)), ("Bed", (0.3, 0.28, 0.22, 1)), ("Pod", RED),
         ("WheelFL", TYRE), ("WheelFR", TYRE), ("WheelBL", TYRE), ("WheelBR", TYRE)],
        [part("Cab", CUBE, (0, 0.45, 0.5), (1.0, 0.5, 0.5)),
         part("Bed", CUBE, (0, 0.32, -0.25), (1.1, 0.25, 1.1)),
         part("Pod", CUBE, (0, 0.7, -0.3), (0.8, 0.35, 0.9), (-20, 0, 0)),
         part("WheelFL", CYLINDER, (-0.55, 0.2, 0.5), (0.36, 0.08, 0.36), (0, 0, 90)),
         part("WheelFR", CYLINDER, (0.55, 0.2, 0.5), (0.36, 0.08, 0.36), (0, 0, 90)),
         part("WheelBL", CYLINDER, (-0.55, 0.2, -0.5), (0.36, 0.08, 0.36), (0, 0, 90)),
         part("WheelBR", CYLINDER, (0.55, 0.2, -0.5), (0.36, 0.08, 0.36), (0, 0, 90))],
        [gun("Gun", (0, 0.8, -0.1), far=9, rate=3.2, attack=30, gun_type=3,
             extra={"bulletPrefab": {"res": "Skill/MissileSkill"}, "bulletSpeed": 9, "hurtRadius": 1.5})],
        {"_lifeVal": 210, "_defendVal": 6, "moveSpeed": 10, "searchRadius": 10, "fallCoin": 3, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 20, "fallBoxRate": 0.15})
    sentry = enemy_unit(
        "Sentry", (1.1, 0.8, 1.3), 0.45,
        [("Hull", (0.4, 0.36, 0.34, 1)), ("Dome", (0.85, 0.55, 0.1, 1)), ("Barrel", BLACK),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        [part("Hull", CUBE, (0, 0.25, 0), (0.95, 0.3, 1.15)),
         part("TrackL", CUBE, (-0.55, 0.15, 0), (0.2, 0.3, 1.3)),
         part("TrackR", CUBE, (0.55, 0.15, 0), (0.2, 0.3, 1.3)),
         part("Dome", SPHERE, (0, 0.55, 0), (0.6, 0.45, 0.6)),
         part("Barrel", CYLINDER, (0, 0.6, 0.45), (0.1, 0.35, 0.1), (90, 0, 0))],
        [gun("Gun", (0, 0.6, 0.35), far=7, rate=1.6, attack=20, gun_type=0, extra=dict(WARN),
             children=[strip_zone(0.6, 7)])],
        {"_lifeVal": 170, "_defendVal": 5, "moveSpeed": 13, "searchRadius": 0, "fireOnPointByTime": True,
         "fallCoin": 3, "fallDiamond": 0, "fallHpRate": 0.2, "fallHp": 20},
        route=[[0, 0, 0], [-3, 0, 0], [-1.5, 0, 2.5]])
    # A fuel drum that belongs to the map: shot at, it bursts (no damage numbers, no decisions).
    drum = {"name": "Drum", "tag": "Enemy", "layer": "Enemy",
            "components": [
                {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.8, 1, 0.8]},
                {"type": "BaseActor", "actorType": 100, "_lifeVal": 60, "center": "Center", "animCtr": ".",
                 "_mRendererList": ["Drum", "Band"], "deadExplodePrefab": {"res": "Effect/explode_small"},
                 "dieAudio": "Audio/unit_die", "fallCoin": 1, "fallDiamond": 0, "fallHpRate": 0.3, "fallHp": 20,
                 **ENEMY_BARS},
                unit_animator([("Drum", (0.85, 0.6, 0.1, 1)), ("Band", BLACK)], [("Drum", CHARRED), ("Band", CHARRED)])],
            "children": [part("Drum", CYLINDER, (0, 0.5, 0), (0.75, 0.5, 0.75)),
                         part("Band", CYLINDER, (0, 0.7, 0), (0.78, 0.05, 0.78)),
                         {"name": "Center", "transform": {"position": [0, 0.5, 0]}}]}
    # A hero-side tank placed in the level: it follows its own search and fights beside the hero.
    ally = enemy_unit(
        "Ally", (1.2, 0.7, 1.5), 0.4,
        [("Hull", (0.25, 0.5, 0.85, 1)), ("Turret", (0.5, 0.72, 1.0, 1)), ("Barrel", (0.5, 0.72, 1.0, 1)),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        [part("Hull", CUBE, (0, 0.25, 0), (1.0, 0.34, 1.3)),
         part("TrackL", CUBE, (-0.58, 0.16, 0), (0.22, 0.32, 1.45)),
         part("TrackR", CUBE, (0.58, 0.16, 0), (0.22, 0.32, 1.45)),
         part("Turret", SPHERE, (0, 0.52, 0), (0.6, 0.3, 0.6)),
         part("Barrel", CYLINDER, (0, 0.55, 0.45), (0.1, 0.35, 0.1), (90, 0, 0))],
        [gun("Gun", (0, 0.55, 0.35), far=6, rate=1.5, attack=16, gun_type=0)],
        {"actorType": 1, "_lifeVal": 260, "_defendVal": 5, "moveSpeed": 12, "searchRadius": 9,
         "lifeBarPrefab": {"res": "UI/Game/LifeBarHero"}})
    ally["tag"], ally["layer"] = "Hero", "Player"
    # A neutral depot: the post is captured, then the guard it hides takes its place on the hero's
    # side (the guard is a sibling, so switching the post off leaves it standing).
    neutral = json.loads(json.dumps(NEUTRAL))
    neutral["name"] = "Post"
    for c in neutral["components"]:
        if c["type"] == "BaseActor":
            c["occupationActiveActor"] = "Guard"
    guard = json.loads(json.dumps(ally))
    guard.update({"name": "Guard", "active": False})
    for c in guard["components"]:
        if c["type"] == "BaseActor":
            c.update({"actorType": 3, "canMove": False})
    guard["components"] = [c for c in guard["components"] if c["type"] != "Seeker"]
    for c in neutral["components"]:
        prefix_refs(c, "Post", keep=("occupationActiveActor",))
    for c in guard["components"]:
        prefix_refs(c, "Guard")
    return {"HopperTank": hop, "Scout": scout, "SplitMortar": split, "HopMortar": hopm, "Launcher": launcher,
            "Sentry": sentry, "Drum": drum, "Ally": ally}, (neutral, guard)


# Fields that name an object of the file (paths from the file's root).
REF_KEYS = {"center", "animCtr", "_mRendererList", "seizeZone", "guns", "pathCollect", "warningZone", "firePos",
            "followGunRotate", "childGuns", "scrollTyre", "trigger", "_r", "occupationActiveActor"}


def prefix_refs(comp, prefix, keep=()):
    # A unit moved one level down in its file: its references gain the unit's own name.
    def fix(v):
        return prefix if v == "." else prefix + "/" + v
    for key in REF_KEYS - set(keep):
        if isinstance(comp.get(key), str):
            comp[key] = fix(comp[key])
        elif isinstance(comp.get(key), list):
            comp[key] = [fix(v) if isinstance(v, str) else v for v in comp[key]]


def ground_boss(name, colour, dark, size):
    # A large tank with three guns fired one after another: the main gun (with two side guns firing
    # with it), a shotgun fan and a rocket launcher; the three-layer bar over it.
    k = size
    def sc(v):
        return tuple(round(x * k, 3) for x in v)
    b = enemy_unit(
        name, sc((2.2, 1.2, 2.6)), round(0.7 * k, 3),
        [("Hull", colour), ("Deck", dark), ("Turret", dark), ("Barrel", dark), ("Gun2/Pod", BLACK),
         ("Gun3/Rack", RED), ("TrackL", TRACK), ("TrackR", TRACK)],
        [part("Hull", CUBE, sc((0, 0.4, 0)), sc((2.0, 0.6, 2.4))),
         part("Deck", CUBE, sc((0, 0.75, -0.6)), sc((1.5, 0.15, 0.9))),
         part("TrackL", CUBE, sc((-1.1, 0.3, 0)), sc((0.4, 0.6, 2.6))),
         part("TrackR", CUBE, sc((1.1, 0.3, 0)), sc((0.4, 0.6, 2.6))),
         part("Turret", CYLINDER, sc((0, 0.95, 0.1)), sc((1.2, 0.25, 1.2))),
         part("Barrel", CYLINDER, sc((0, 1.0, 1.2)), sc((0.22, 0.8, 0.22)), (90, 0, 0))],
        [gun("Gun", sc((0, 1.0, 1.0)), far=7.5, rate=1.8, attack=36, gun_type=100,
             extra=dict(WARN, childGuns=["Gun/SideL", "Gun/SideR"], hurtRadius=1.0),
             children=[disc_zone(round(1.0 * k, 3)),
                       gun("SideL", sc((-0.7, -0.1, -0.3)), far=7.5, attack=12, audio=False),
                       gun("SideR", sc((0.7, -0.1, -0.3)), far=7.5, attack=12, audio=False)]),
         gun("Gun2", sc((-0.5, 1.0, 0.4)), far=5.5, rate=2.4, attack=14, gun_type=1,
             extra={"bulletCount": 7, "sendAngle": 70},
             children=[part("Pod", CYLINDER, (0, 0, 0.2), (0.2, 0.3, 0.2), (90, 0, 0))]),
         gun("Gun3", sc((0.5, 1.0, -0.6)), far=8, rate=3, attack=30, gun_type=2,
             extra={"bulletPrefab": {"res": "Bullet/Rocket"}, "bulletSpeed": 10, "hurtRadius": 1.5},
             children=[part("Rack", CUBE, (0, 0.1, 0), (0.5, 0.3, 0.6))])],
        {"_lifeVal": 3000, "_defendVal": 12, "moveSpeed": 6, "searchRadius": 12, "fireOneByOne": True,
         "guns": ["Gun", "Gun2", "Gun3"], "lifeBarPrefab": {"res": "UI/Game/LifeBarBoss"}, "fallCoin": 30,
         "fallDiamond": 5, "fallHpRate": 1, "fallHp": 60, "fallBoxRate": 0.6})
    return b


# A mid-chapter boss is a step up from the level before it, not a wall the later levels must top.
BOSSES = {  # roster name -> (chapter, template maker, life at the base of the curve)
    "SnowBoss": ("Snowfield", lambda: ground_boss("SnowBoss", (0.85, 0.9, 0.98, 1), (0.4, 0.55, 0.75, 1), 1.0), 700),
    "SnowBoss2": ("Snowfield", lambda: ground_boss("SnowBoss2", (0.6, 0.8, 1.0, 1), (0.25, 0.35, 0.6, 1), 1.15), 2000),
    "JungleBoss": ("Jungle", lambda: ground_boss("JungleBoss", (0.3, 0.45, 0.15, 1), (0.55, 0.4, 0.15, 1), 1.1), 650),
    "JungleBoss2": ("Jungle", lambda: ground_boss("JungleBoss2", (0.15, 0.3, 0.1, 1), (0.75, 0.6, 0.1, 1), 1.25), 2300),
    "WasteBoss": ("Wasteland", lambda: ground_boss("WasteBoss", (0.5, 0.2, 0.1, 1), (0.2, 0.18, 0.18, 1), 1.25), 600),
}


def parse(desc):
    waves = []
    boss = None
    for w in desc.split("|"):
        units = []
        for tok in w.split():
            n = 1
            if "*" in tok:
                tok, n = tok.split("*")
                n = int(n)
            if tok.startswith("!"):
                tok = tok[1:]
                boss = tok
            units += [tok] * n
        waves.append(units)
    return waves, boss


# The field: 12 x 24 with the hero starting at (0, -5) and the door at z = 10.5. Slots keep 3 units
# clear round the start and 2 before the door; units and obstacles take different slots.
START = (0, -5)
SLOTS = [(x, z) for x in (-4.5, -3, -1.5, 0, 1.5, 3, 4.5) for z in (-6, -4.5, -3, -1.5, 0, 1.5, 3, 4.5, 6, 7.5, 9)]
OPEN = [p for p in SLOTS if math.hypot(p[0] - START[0], p[1] - START[1]) > 3.2 and p[1] < 9]


def draw_layout(chapter, n, k, desc, special, last):
    rnd = random.Random("%s/%d/%d" % (chapter, n, k))
    waves, boss = parse(desc)
    name = "%d_%d" % (n, k)
    info = CHAPTERS[chapter]
    free = list(OPEN)
    rnd.shuffle(free)
    fixed = []  # fixtures and obstacles with their clearance, kept for every wave
    def take(pred, clear=1.45, keep=False):
        # The preferred band first, else anywhere still free.
        order = [i for i, p in enumerate(free) if pred(p)] + [i for i, p in enumerate(free) if not pred(p)]
        if not order:
            raise SystemExit("%s/%s: no free slot" % (chapter, name))
        # A taken slot also closes the slots round it, so nothing overlaps.
        taken = free.pop(order[0])
        free[:] = [q for q in free if math.hypot(q[0] - taken[0], q[1] - taken[1]) > clear]
        if keep:
            fixed.append((taken, clear))
        return taken
    def reserve(p, clear):
        # A fixture off the slot grid: the slots round it close for every wave.
        free[:] = [q for q in free if math.hypot(q[0] - p[0], q[1] - p[1]) > clear]
        fixed.append((p, clear))
    children = []
    colours = [(w, info["wall"]) for w in ("WallL", "WallR", "WallTop", "WallBottom")]
    piece = SET_PIECES.get(chapter, {}).get(name)
    if piece:
        nodes, walls = set_piece(piece, chapter, n, reserve)
        children += nodes
        colours += [(w, info["wall"]) for w in walls]
    # Fixtures first, in the middle of the way.
    if special == 1:
        p = take(lambda p: abs(p[0]) <= 1.5 and -1.5 <= p[1] <= 1.5, 2.2, True)
        children.append(placed("Map/AirdropBox", "AirdropBox", p[0], p[1]))
    if boss:
        p = take(lambda p: abs(p[0]) <= 1.5 and p[1] >= 4.5, 3.1, True)
        children.append(placed(unit_path(chapter, boss, n), boss, p[0], p[1], 180))
    # Obstacles: 3 to 6 by level, from the chapter's set (a set piece's walls and traps count for two).
    for i in range(3 + min(2, n // 5) + (k % 2) - (2 if piece else 0)):
        tpl, _ = info["obstacles"][i % len(info["obstacles"])]
        p = take(lambda p: -3 <= p[1] <= 4.5, 2.2, True)
        children.append(placed(tpl, "%s%d" % (tpl.split("/")[-1], i + 1), p[0], p[1], rnd.choice((0, 90))))
    # The first wave in the field, nearer the hero; later waves at the far end.
    groups = []
    for wi, wave in enumerate(waves):
        units = [u for u in wave if u != boss] if boss else wave
        # Variant 2 and 3 trade the first unit for the wave's last, so the three differ in mix too.
        if k > 1 and len(units) > 1:
            units = units[k - 1:] + units[:k - 1]
        nodes = []
        if wi > 0:
            # A later wave comes once the one before is gone: every slot but the scenery's is free.
            free[:] = [q for q in OPEN if all(math.hypot(q[0] - f[0], q[1] - f[1]) > c for f, c in fixed)]
            rnd.shuffle(free)
        for ui, u in enumerate(units):
            p = take(PREFERRED.get(u, lambda p: p[1] >= -3) if wi == 0 else (lambda p: p[1] >= 3))
            nodes.append(placed(unit_path(chapter, u, n), "%s%d" % (u, ui + 1), p[0], p[1], 180))
            if u == "NeutralDepot":
                nodes[-1]["transform"].pop("rotation", None)
        if wi == 0:
            children += nodes
            if piece == "minefield":
                children += barrels_beside(nodes, fixed)
        else:
            groups.append({"name": "Wave%d" % (wi + 1), "children": nodes})
    lv = layout(name, [], [], (0, 0), chapter)
    lv["children"] = [c for c in lv["children"] if c.get("name") != "Neutral1"] + children + groups
    if last:
        lv["children"] = [c for c in lv["children"] if c.get("tag") != "Door"]
    for c in lv["components"]:
        if c["type"] == "GameMapCtr":
            c["nextEnemyNode"] = [g["name"] for g in groups]
            if boss:
                c["isBossLevel"] = True
        if c["type"] == "Animator":
            c["states"] = [colour_state("idle", colours + ([("Door/Barrier", DOOR)] if not last else []))]
    return lv


# Where a first-wave unit of the roster would rather stand: the sweeper, which stands and sweeps
# its beam across the way ahead of it, in the middle of the field.
PREFERRED = {"LaserSweeper": lambda p: abs(p[0]) <= 1.5 and 1.5 <= p[1] <= 4.5}

PLATE_AT = (0, -2.0)  # straight ahead of the start, on the way to the door


def yaw_to(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])), 1)


def set_piece(piece, chapter, n, reserve):
    # The set piece's nodes and the names of its walls (coloured as the chapter's walls); every
    # fixture reserves its ground, so the roster and the obstacles stand clear of it.
    nodes, walls = [], []
    if piece == "corridor":
        # The plate, then the traps beyond it: a fan and a beam from the far end, a turret from the
        # left, a mortar from the right, all turned to the plate; low walls close the corridor's sides.
        traps = [("Map/TrapFan", "TrapFan", (-2.5, 5.0)), ("Map/TrapLaser", "TrapLaser", (2.5, 5.0)),
                 ("Map/TrapTurret", "TrapTurret", (-3.5, 1.0)), ("Map/TrapMortar", "TrapMortar", (3.5, 1.5))]
        for tpl, tname, p in traps:
            nodes.append(placed(tpl, tname, p[0], p[1], yaw_to(p, PLATE_AT)))
            reserve(p, 1.45)
        # The plate's list names the traps of this layout, so it is written out in full.
        from gen_battle_traps import plate
        pad = plate([t[1] for t in traps])
        pad["transform"] = {"position": [PLATE_AT[0], 0, PLATE_AT[1]]}
        nodes.append(pad)
        reserve(PLATE_AT, 1.6)
        for wname, x in (("CorridorL", -4.7), ("CorridorR", 4.7)):
            nodes.append(box(wname, "Other", (x, 0.5, 4.5), (0.5, 1, 5.0)))
            walls.append(wname)
            for z in (2.0, 3.5, 5.0, 6.5):
                reserve((x, z), 1.2)
    elif piece == "minefield":
        for i, p in enumerate(((-0.45, -1.2), (0.45, -1.0))):
            nodes.append(placed("Map/BarrelMine", "BarrelMine%d" % (i + 1), p[0], p[1]))
        reserve((0, -1.1), 1.6)
        for i, p in enumerate(((-3.5, 1.5), (3.5, 2.0), (0, 4.2))):
            nodes.append(placed(unit_path(chapter, "Mine", n), "Mine%d" % (i + 1), p[0], p[1]))
            reserve(p, 1.45)
    return nodes, walls


def barrels_beside(units, fixed, count=3):
    # A barrel mine a step beside each of the first units, on the side towards the middle, where it
    # is clear of the fixtures, the obstacles and the other units.
    out = []
    spots = [tuple(u["transform"]["position"][::2]) for u in units]
    for x, z in spots:
        if len(out) == count:
            break
        b = (round(x + (1.0 if x <= 0 else -1.0), 2), z)
        if all(math.hypot(b[0] - f[0], b[1] - f[1]) > 1.5 for f, _ in fixed) and all(
                math.hypot(b[0] - u[0], b[1] - u[1]) > 0.9 for u in spots):
            out.append(placed("Map/BarrelMine", "BarrelMine%d" % (len(out) + 3), b[0], b[1]))
            fixed.append((b, 1.0))
    return out


def unit_path(chapter, unit, n):
    if unit in FRIENDLY:
        return "Units/" + unit
    if unit == "NeutralDepot":
        return "%s/Units/NeutralDepot" % chapter
    # The first chapter's first level places the shared templates as they are.
    if chapter == "Desert" and n == 1 and unit in SHARED:
        return "Units/" + unit
    return "%s/Units/%s_%d" % (chapter, unit, n)


def placed(tpl, name, x, z, yaw=0):
    t = {"position": [x, 0, z]}
    if yaw:
        t["rotation"] = [0, yaw, 0]
    return {"template": tpl, "name": name, "transform": t}


def supply_level(chapter):
    info = CHAPTERS[chapter]
    lv = layout("SupplyLevel", [], [], (0, 0), chapter)
    lv["children"] = [c for c in lv["children"] if c.get("name") != "Neutral1"]
    lv["children"].append(placed("Map/SupplyStation", "SupplyStation", 0, 1))
    tpl = info["obstacles"][0][0]
    lv["children"] += [placed(tpl, "Side1", -3.5, 4), placed(tpl, "Side2", 3.5, 4)]
    colours = [(w, info["wall"]) for w in ("WallL", "WallR", "WallTop", "WallBottom")]
    for c in lv["components"]:
        if c["type"] == "Animator":
            c["states"] = [colour_state("idle", colours + [("Door/Barrier", DOOR)])]
    return lv


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def enemy_life(node, load):
    # The life of every enemy a layout or template holds, its later waves and carried units too.
    if "template" in node:
        return enemy_life(load(node["template"]), load)
    total = 0
    for c in node.get("components", []):
        if c["type"] in ACTOR_TYPES and c.get("actorType", 2) == 2:
            total += c.get("_lifeVal", 0)
    return total + sum(enemy_life(ch, load) for ch in node.get("children", []))


def chapter_levels():
    for path, tpl in SCENERY.items():
        write_json("%s/%s.json" % (RES, path), tpl)
    own, (post, guard) = own_units()
    sources = {u: read_json("%s/Units/%s.json" % (RES, u)) for u in SHARED}
    sources.update(own)
    sources.update({b: make() for b, (_, make, _) in BOSSES.items()})
    sources["WasteFlyBoss"] = json.loads(json.dumps(sources["FlyBoss"]))
    sources["WasteFlyBoss"]["name"] = "WasteFlyBoss"
    cache = {}
    def load(path):
        if path not in cache:
            cache[path] = read_json("%s/%s.json" % (RES, path))
        return cache[path]
    def base_life(unit):
        if unit in BOSSES:
            return BOSSES[unit][2]
        return enemy_life(sources[unit], load) if unit in sources else 0
    made = {}  # template path -> (source unit, life, attack)
    for chapter, descs in LEVEL_DESCRIPTIONS.items():
        rows = read_json("%s/%s/config.json" % (RES, chapter))
        assert len(rows) == len(descs), chapter
        prev = 0
        for i, row in enumerate(rows):
            n = i + 1
            kept, drawn = 0, []
            for k in range(1, row["count"] + 1):
                name = "%d_%d" % (n, k)
                path = "%s/%s/Level%d/%s.json" % (RES, chapter, n, name)
                if name in KEEP.get(chapter, ()):
                    kept += enemy_life(read_json(path), load)
                    continue
                drawn.append((path, draw_layout(chapter, n, k, descs[i], row.get("type", 0), n == len(rows))))
            # The balance pass: the level's life multiplier, raised so its mean enemy life rises.
            life, attack = curve(chapter, n)
            units = [(placed_unit, enemy) for _, lv in drawn for placed_unit, enemy in placed_units(lv)]
            ours = sum(base_life(u) for u, _ in units)
            if chapter == "Desert" and n == 1:
                life, attack = 1, 1  # the shared templates as they are
            elif ours > 0:
                life = max(life, (MIN_RISE * prev * row["count"] - kept) / ours)
            mean = (kept + life * ours) / row["count"]
            assert mean > prev, (chapter, n)
            prev = mean
            for path, lv in drawn:
                write_json(path, lv)
            for u, tpl in units:
                if not tpl.startswith("Units/"):
                    made[tpl] = (u, life, attack)
        if any(r.get("type") == 2 for r in rows) and "SupplyLevel" not in KEEP.get(chapter, ()):
            write_json("%s/%s/SupplyLevel.json" % (RES, chapter), supply_level(chapter))
        depot = {"name": "NeutralDepot", "children": [post, guard]}
        write_json("%s/%s/Units/NeutralDepot.json" % (RES, chapter), depot)
    # The units each level places, at that level's multipliers.
    for path, (unit, life, attack) in sorted(made.items()):
        chapter = path.split("/")[0]
        t = derive(sources[unit], chapter, life, attack, boss=unit in BOSSES or unit == "WasteFlyBoss")
        if unit in BOSSES:
            for c in t["components"]:
                if c["type"] == "BaseActor":
                    c["_lifeVal"] = round(BOSSES[unit][2] * life)
        write_compact("%s/%s.json" % (RES, path), t)


def placed_units(lv):
    # (roster name, template path) of every enemy unit a drawn layout places, later waves included.
    out = []
    def walk(n):
        tpl = n.get("template", "")
        if "/Units/" in "/" + tpl and not tpl.endswith("NeutralDepot") and not any(
                tpl == "Units/" + f for f in FRIENDLY):
            base = tpl.split("/")[-1]
            out.append((base if tpl.startswith("Units/") else base.rsplit("_", 1)[0], tpl))
        for ch in n.get("children", []):
            walk(ch)
    walk(lv)
    return out


def write_compact(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"), ensure_ascii=False)
        f.write("\n")

def shell():
    # The enemy's shell (the traps' shell is a recoloured copy).
    return projectile("Shell", 0.22, (1, 0.45, 0.2, 1), 0.2)


def templates():
    # Tank 5's battle models carry the laser main gun of tools/gen_battle_lasers.py, written here
    # the same as there, so neither generator undoes the other.
    from gen_battle_lasers import laser_hero
    for tid in TANKS:
        for st in STAGES:
            write_json("%s/HeroTank/Tank%d_%d.json" % (RES, tid, st), laser_hero(st) if tid == 5 else hero_tank(tid, st))
            write_json("%s/HeroTank/Tank%d_%d_Show.json" % (RES, tid, st), show_tank(tid, st))
        for lv in LEVELS:
            path = "%s/TankSkin/Tank%d_%d.png" % (RES, tid, lv)
            if not os.path.exists(path):
                png(path, 16, 16, skin(tid, lv))
    write_json(RES + "/Units/EnemyTank.json", ENEMY_TANK)
    write_json(RES + "/Units/RifleTank.json", RIFLE_TANK)
    write_json(RES + "/Units/ShotgunTank.json", SHOTGUN_TANK)
    write_json(RES + "/Units/MGJeep.json", MG_JEEP)
    write_json(RES + "/Units/SuicideCar.json", SUICIDE_CAR)
    write_json(RES + "/Effect/Burn.json", BURN)
    write_json(RES + "/Bullet/MGRound.json", projectile("MGRound", 0.12, (1, 0.95, 0.5, 1), 0, 0.6, 2.2))
    materials()
    write_json(RES + "/Units/Turret.json", TURRET)
    write_json(RES + "/Units/Neutral.json", NEUTRAL)
    write_json(RES + "/Effect/explode_small.json", EXPLODE)
    coin, diamond, hp, boxes = drops()
    write_json(RES + "/Drop/Coin.json", coin)
    write_json(RES + "/Drop/Diamond.json", diamond)
    write_json(RES + "/Drop/Hp.json", hp)
    for k, b in enumerate(boxes, 1):
        write_json(RES + "/Drop/Box%d.json" % k, b)
    write_json(RES + "/Effect/eff_levelup.json",
               burst("eff_levelup", (1, 0.85, 0.3, 1), (1, 1, 0.7, 1), 50, 5, 0.35, 0.9))
    for chapter, c in DOOR_EFFECT.items():
        write_json("%s/%s/DoorEffect.json" % (RES, chapter),
                   burst("DoorEffect", c + (0.7,), c + (1,), 20, 1.5, 0.3, 1.2, loop=True, rate=25))
    write_json(RES + "/Bullet/Shell.json", shell())
    write_json(RES + "/Bullet/HeroShell.json", projectile("HeroShell", 0.26, (1, 0.9, 0.35, 1), 0.4))
    write_json(RES + "/Desert/Level1/1_0.json",
               layout("1_0", [(-3, -1.5), (3, -1)],
                      [("EnemyTank", -1.5, 0.5, 180), ("Turret", 2.5, 1.5, 180), ("ShotgunTank", 1.5, 5, 180)],
                      (-3, -6)))
    write_json(RES + "/Desert/Level1/1_1.json",
               layout("1_1", [(-2.5, -1.5), (2.5, -1.5), (0, 4)],
                      [("RifleTank", 1.5, 0.5, 180), ("Turret", -2.5, 1.5, 180), ("ShotgunTank", 2.5, 6, 180)],
                      (3, -6)))
    # The first battle's later levels (tutorial variants): a little more to fight each time.
    write_json(RES + "/Desert/Level2/2_0.json",
               layout("2_0", [(-3.5, 0), (3.5, 0), (0, 5)],
                      [("EnemyTank", -2, 2, 180), ("EnemyTank", 2, 2, 180), ("Turret", 0, 3, 180)], (-3, -7)))
    write_json(RES + "/Desert/Level3/3_0.json",
               layout("3_0", [(-2, -1), (2, -1), (-4, 5), (4, 5)],
                      [("EnemyTank", -3, 2.5, 180), ("EnemyTank", 3, 2.5, 180), ("Turret", -2, 4, 180),
                       ("Turret", 2, 4, 180)], (3, -7)))
    sprite_pngs()
    write_json(RES + "/Effect/FlyParticle.json", fly_particle())
    write_json(RES + "/UI/Game/TankTextTip.json", text_tip())
    write_json("assets/scenes/GameScene.json", scene())


def main():
    templates()
    chapter_levels()


if __name__ == "__main__":
    main()
