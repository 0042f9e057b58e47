# Generates the battle's arcing and steering shots and what fires them: the bouncing, frost and
# homing shots, the missile skill, the mortar shell, the grenade, the rocket of the rocket truck, the
# mine, the split bomb and its children, the hopping shells; their smoke, ice and ground marker; the
# enemies that fire them; the levels 6_1 and 7_1 of the first chapter; and the launch and arming
# sounds.
# Usage: python3 tools/gen_battle_projectiles.py   (from the repository root; rewrites what it owns)
import math, os, random, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_battle_content as base
from gen_battle_content import (CONE, CUBE, CYLINDER, QUAD, SPHERE, ENEMY_BARS, TRACK, TYRE, CHARRED, WARN,
                                colour_state, enemy_unit, gun, part, save_wav, unit_animator, write_json)

RES = base.RES
# Layers the shots aim at (assets/project.json): shots of enemies and traps meet the hero's side.
PLAYER = 12

GREEN, DARK_GREEN = (0.3, 0.75, 0.25, 1), (0.16, 0.45, 0.12, 1)
ICE, DARK_ICE = (0.72, 0.88, 1.0, 1), (0.42, 0.6, 0.82, 1)
OLIVE, DARK_OLIVE = (0.5, 0.5, 0.26, 1), (0.32, 0.32, 0.15, 1)
STEEL, DARK_STEEL = (0.42, 0.46, 0.5, 1), (0.24, 0.26, 0.3, 1)
RUST, DARK_RUST = (0.66, 0.34, 0.2, 1), (0.4, 0.2, 0.1, 1)
TEAL, DARK_TEAL = (0.2, 0.6, 0.6, 1), (0.1, 0.36, 0.38, 1)
WALL = (0.62, 0.52, 0.36, 1)


# --- Shots ---------------------------------------------------------------------------------------

def shot(name, kind, size, colour, fields, shake=0.2, length=1.0, smoke=True, body=SPHERE, extra=None):
    # The projectile of the first battle (kinematic body, trigger ball on "Bullet", explosion) as
    # another kind, trailing smoke from its tail.
    p = base.projectile(name, size, colour, shake, 0.5, length)
    b = p["components"][2]
    b["type"] = kind
    b.update(fields)
    if smoke:
        b["followSmokeEffectPrefab"] = {"res": "Effect/ShellSmoke"}
        b["followSmokeDestroyDelay"] = 1.0
    p["children"][0]["components"][0]["primitive"] = body
    p["children"] += extra or []
    return p


def rocket(name, kind, colour, fields, size=0.2, trail=None):
    # A small rocket: a body along its flight with a pointed nose; a streak behind it when trail.
    p = shot(name, kind, size, colour, fields, length=2.2, body=CYLINDER)
    p["children"][0]["transform"] = {"rotation": [90, 0, 0], "scale": [1, 0.5, 1]}
    nose = part("Nose", CONE, (0, 0, 0.6), (1, 0.35, 1), (90, 0, 0))
    nose["layer"] = "Bullet"
    p["children"].append(nose)
    p["components"][3] = {"type": "Animator", "defaultState": "idle",
                          "states": [colour_state("idle", [("Body", colour), ("Nose", (0.9, 0.9, 0.85, 1))])]}
    if trail:
        p["children"].append({"name": "Trail", "components": [{
            "type": "TrailRenderer", "time": 0.35, "minVertexDistance": 0.05, "startWidth": 0.14, "endWidth": 0,
            "startColor": list(trail), "endColor": [trail[0], trail[1], trail[2], 0]}]})
    return p


def mine():
    # The mine lies flat once armed (turned to -90 about x: its local z points up), so its disc
    # and its danger ring lie in its local x-y plane. The root is at the firing unit's scale (0.8),
    # so the ring, sized as the splash over that scale, is exactly as wide as the splash.
    p = shot("RocketMine", "RocketMine", 0.8, BOMB, {"warningZone": "Zone", "warnningTime": 2.2, "flyHeight": 2.2},
             shake=0.4, smoke=False)
    p["components"][1]["radius"] = 0.25
    p["children"][0]["transform"] = {"rotation": [90, 0, 0], "scale": [0.45, 0.12, 0.45]}
    p["children"][0]["components"][0]["primitive"] = CYLINDER
    light = part("Light", SPHERE, (0, 0, 0.08), (0.12, 0.12, 0.12))
    light["layer"] = "Bullet"
    p["children"].append(light)
    p["children"].append({"name": "Zone", "active": False, "transform": {"position": [0, 0, 0.04]},
                          "components": [{"type": "MeshFilter", "primitive": QUAD},
                                         {"type": "MeshRenderer", "materials": ["Materials/MineZone"]},
                                         {"type": "AudioSource", "clip": "Audio/mine_arm", "playOnAwake": True,
                                          "volume": 0.6}]})
    p["components"][3] = {"type": "Animator", "defaultState": "idle",
                          "states": [colour_state("idle", [("Body", BOMB), ("Light", (1, 0.2, 0.1, 1))])]}
    return p


BOMB = (0.25, 0.25, 0.22, 1)
SHELLS = {
    # Enemies' rebounding ball: three surfaces, the third ends it; it meets the hero's side.
    "Bullet/Bounce": lambda: shot("Bounce", "BounceBullet", 0.3, (0.35, 0.95, 0.3, 1),
                                  {"bounceTime": 3, "attackLayer": PLAYER, "rotateTarget": "Body"}, shake=0),
    "Bullet/Frost": lambda: shot("Frost", "FrozenBullet", 0.26, (0.78, 0.92, 1.0, 1),
                                 {"iceParticle": {"res": "Effect/Ice"}, "FrozenTime": 2}, shake=0, smoke=False,
                                 length=1.6),
    "Bullet/Homing": lambda: rocket("Homing", "FollowBullet", (0.85, 0.2, 0.15, 1),
                                    {"followTime": 3, "rotateSpeed": 3, "rotateSpeedVar": 1.5},
                                    trail=(1, 0.75, 0.4, 0.9)),
    "Skill/MissileSkill": lambda: rocket("MissileSkill", "Missile", (0.9, 0.9, 0.3, 1),
                                         {"flyHeight": 6, "followTime": 1,
                                          "fallPosWarnPrefab": {"res": "Effect/FallMarker"}}, size=0.3),
    "Bullet/Mortar": lambda: shot("Mortar", "RocketBomb", 0.34, BOMB,
                                  {"flyHeight": 3, "fallPosWarnPrefab": {"res": "Effect/FallMarker"}}, shake=0.5),
    "Skill/Grenade": lambda: shot("Grenade", "RocketBomb", 0.3, (0.3, 0.4, 0.2, 1),
                                  {"flyHeight": 2.5, "RandRotate": True,
                                   "fallPosWarnPrefab": {"res": "Effect/FallMarker"}}, shake=0.5, body=CUBE),
    # The rocket truck's: its launcher overwrites flyHeight with a flat arc at every shot, so it
    # keeps a template of its own (a pooled copy would carry the flat arc to a mortar).
    "Bullet/Rocket": lambda: rocket("Rocket", "RocketBomb", (0.9, 0.55, 0.15, 1),
                                    {"fallPosWarnPrefab": {"res": "Effect/FallMarker"}}, size=0.24),
    "Bullet/RocketMine": mine,
    "Bullet/SplitBomb": lambda: shot("SplitBomb", "SonMotherBomb", 0.4, (0.75, 0.3, 0.7, 1),
                                     {"flyHeight": 2.5, "sonBombPrefab": {"res": "Bullet/SplitChild"},
                                      "sonBombHurtChange": 0.2,
                                      "fallPosWarnPrefab": {"res": "Effect/FallMarker"}}, shake=0.5),
    "Bullet/SplitChild": lambda: shot("SplitChild", "RocketBomb", 0.2, (0.9, 0.5, 0.85, 1), {"flyHeight": 1.5},
                                      shake=0),
    # Tank 2's shell: after its arc two more hops, each half the one before.
    "Bullet/Tank2Jump": lambda: shot("Tank2Jump", "Tank2JumpBullet", 0.28, (0.85, 0.92, 0.6, 1),
                                     {"jumpCount": 2, "flyHeight": 1.2}, shake=0.3),
    "Bullet/Jump": lambda: shot("Jump", "JumpBullet", 0.28, (0.95, 0.8, 0.3, 1),
                                {"attackLayer": PLAYER, "jumpHeight": 1.2, "jumpDistance": 2.2}, shake=0.2),
}


def particles(name, colour_min, colour_max, rate, burst, speed, size, lifetime, loop, gravity=0.0, radius=0.1):
    return {"name": name, "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 1.0, "loop": loop, "startLifetime": {"min": lifetime * 0.6, "max": lifetime},
                 "startSpeed": {"min": speed * 0.3, "max": speed}, "startSize": {"min": size * 0.5, "max": size},
                 "startColor": {"min": list(colour_min), "max": list(colour_max)}, "gravityModifier": gravity,
                 "playOnAwake": True, "maxParticles": 80, "simulationSpace": 1},
        "emission": {"enabled": True, "rateOverTime": rate, "bursts": [{"time": 0, "count": burst}] if burst else []},
        "shape": {"enabled": True, "shapeType": 0, "radius": radius},
        "colorOverLifetime": {"enabled": True, "color": {"keys": [
            {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}}}]}


def fall_marker():
    # A flat ring on the floor; the shot sizes the root to its splash (one unit wide at scale 1).
    return {"name": "FallMarker", "children": [
        {"name": "Ring", "transform": {"rotation": [90, 0, 0]},
         "components": [{"type": "MeshFilter", "primitive": QUAD},
                        {"type": "MeshRenderer", "materials": ["Materials/FallMarker"]}]}]}


# --- Enemies -------------------------------------------------------------------------------------

def tower(name, colours, parts, guns, actor):
    # A standing enemy like the first battle's turret: no body, its grid cells closed while it stands.
    renders = [p["name"] for p in parts]
    a = {"type": "BaseActor", "actorType": 2, "canRotate": True, "center": "Center", "animCtr": ".",
         "_mRendererList": renders, "guns": ["Gun"], "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", **ENEMY_BARS}
    a.update(actor)
    return {"name": name, "tag": "Enemy", "layer": "Enemy",
            "components": [{"type": "BoxCollider", "center": [0, 0.7, 0], "size": [1.3, 1.4, 1.3]}, a,
                           {"type": "GraphUpdateArea", "modifyWalkability": True, "setWalkability": False},
                           unit_animator(colours, [(p, CHARRED) for p in renders])],
            "children": parts + guns + [{"name": "Center", "transform": {"position": [0, 0.8, 0]}}]}


def tank_parts(hull, turret, barrel_len=0.45, barrel_w=0.12):
    return [part("Hull", CUBE, (0, 0.25, 0), (1.05, 0.34, 1.3)),
            part("TrackL", CUBE, (-0.6, 0.16, 0), (0.22, 0.32, 1.45)),
            part("TrackR", CUBE, (0.6, 0.16, 0), (0.22, 0.32, 1.45)),
            part("Turret", turret, (0, 0.52, -0.05), (0.6, 0.22, 0.6)),
            part("Barrel", CYLINDER, (0, 0.54, 0.45), (barrel_w, barrel_len, barrel_w), (90, 0, 0))]


SHOT_AUDIO = {"type": "AudioSource", "clip": "Audio/mortar_launch", "playOnAwake": False, "volume": 0.6}


def lob_gun(pos, far, rate, attack, bullet, speed, radius, gun_type=4, first=0.25):
    g = gun("Gun", pos, far=far, rate=rate, attack=attack, gun_type=gun_type,
            extra={"bulletPrefab": {"res": bullet}, "bulletSpeed": speed, "hurtRadius": radius,
                   "bulletRandOffset": 0.05, "criticalChance": 0.05, "firstDelayLaunch": first})
    g["components"][0] = dict(SHOT_AUDIO)
    return g


def enemies():
    out = {}
    # A green tank with a round turret and a stubby barrel: balls that rebound off walls.
    out["BounceTank"] = enemy_unit(
        "BounceTank", (1.3, 0.7, 1.5), 0.4,
        [("Hull", GREEN), ("Turret", DARK_GREEN), ("Barrel", DARK_GREEN), ("TrackL", TRACK), ("TrackR", TRACK)],
        tank_parts(GREEN, SPHERE, 0.3, 0.2),
        [gun("Gun", (0, 0.54, 0.35), far=7, rate=1.8, attack=14,
             extra={"bulletPrefab": {"res": "Bullet/Bounce"}, "bulletSpeed": 9, "bulletRandOffset": 0.04})],
        {"_lifeVal": 180, "_defendVal": 4, "moveSpeed": 10, "searchRadius": 6, "fallCoin": 3, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30})
    # A pale blue tank with a long thin barrel and a fin: frost shots that slow.
    frost = tank_parts(ICE, CYLINDER, 0.55, 0.09)
    frost.append(part("Fin", CUBE, (0, 0.72, -0.2), (0.06, 0.22, 0.4)))
    out["FrostTank"] = enemy_unit(
        "FrostTank", (1.3, 0.7, 1.5), 0.4,
        [("Hull", ICE), ("Turret", DARK_ICE), ("Barrel", DARK_ICE), ("Fin", (1, 1, 1, 1)),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        frost,
        [gun("Gun", (0, 0.54, 0.35), far=6.5, rate=1.6, attack=12,
             extra={"bulletPrefab": {"res": "Bullet/Frost"}, "bulletSpeed": 13, "bulletRandOffset": 0.03})],
        {"_lifeVal": 170, "_defendVal": 4, "moveSpeed": 12, "searchRadius": 9, "fallCoin": 3, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30})
    # An olive truck: a cab in front, a launcher box on its bed firing slow flat-arc rockets.
    out["RocketTruck"] = enemy_unit(
        "RocketTruck", (1.1, 0.9, 1.8), 0.45,
        [("Cab", OLIVE), ("Bed", DARK_OLIVE), ("Launcher", DARK_OLIVE), ("Tubes", BLACK_TUBE),
         ("WheelFL", TYRE), ("WheelFR", TYRE), ("WheelBL", TYRE), ("WheelBR", TYRE)],
        [part("Cab", CUBE, (0, 0.45, 0.55), (0.9, 0.5, 0.55)),
         part("Bed", CUBE, (0, 0.3, -0.25), (0.95, 0.2, 1.05)),
         part("Launcher", CUBE, (0, 0.7, -0.3), (0.6, 0.35, 0.8), (-12, 0, 0)),
         part("Tubes", CUBE, (0, 0.78, 0.12), (0.45, 0.2, 0.08)),
         part("WheelFL", CYLINDER, (-0.5, 0.18, 0.55), (0.34, 0.08, 0.34), (0, 0, 90)),
         part("WheelFR", CYLINDER, (0.5, 0.18, 0.55), (0.34, 0.08, 0.34), (0, 0, 90)),
         part("WheelBL", CYLINDER, (-0.5, 0.18, -0.5), (0.34, 0.08, 0.34), (0, 0, 90)),
         part("WheelBR", CYLINDER, (0.5, 0.18, -0.5), (0.34, 0.08, 0.34), (0, 0, 90))],
        [lob_gun((0, 0.95, 0.1), 8, 2.2, 24, "Bullet/Rocket", 5, 1.2, gun_type=2)],
        {"_lifeVal": 150, "_defendVal": 3, "moveSpeed": 12, "searchRadius": 9, "fallCoin": 3, "fallDiamond": 1,
         "fallHpRate": 0.15, "fallHp": 30})
    # A dark red layer of mines: a low boxy carrier with a drum on its back.
    out["MineLayer"] = enemy_unit(
        "MineLayer", (1.3, 0.7, 1.6), 0.4,
        [("Hull", RUST), ("Drum", DARK_RUST), ("Chute", BLACK_TUBE), ("TrackL", TRACK), ("TrackR", TRACK)],
        [part("Hull", CUBE, (0, 0.25, 0), (1.1, 0.34, 1.45)),
         part("TrackL", CUBE, (-0.62, 0.16, 0), (0.22, 0.32, 1.55)),
         part("TrackR", CUBE, (0.62, 0.16, 0), (0.22, 0.32, 1.55)),
         part("Drum", CYLINDER, (0, 0.6, -0.25), (0.7, 0.3, 0.7)),
         part("Chute", CYLINDER, (0, 0.62, 0.35), (0.22, 0.25, 0.22), (60, 0, 0))],
        [lob_gun((0, 0.7, 0.45), 7, 3, 35, "Bullet/RocketMine", 6, 1.5)],
        {"_lifeVal": 190, "_defendVal": 5, "moveSpeed": 9, "searchRadius": 0, "fallCoin": 4, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30},
        route=[[0, 0, 0], [-3, 0, 0], [-3, 0, 2], [0, 0, 2]])
    # A squat steel emplacement with a fat tube pointing up: it lobs shells over cover.
    out["Mortar"] = tower(
        "Mortar", [("Base", DARK_STEEL), ("Ring", STEEL), ("Tube", STEEL), ("Plate", DARK_STEEL)],
        [part("Base", CYLINDER, (0, 0.2, 0), (1.2, 0.2, 1.2)),
         part("Ring", CYLINDER, (0, 0.45, 0), (0.7, 0.08, 0.7)),
         part("Tube", CYLINDER, (0, 0.8, 0.15), (0.32, 0.4, 0.32), (-40, 0, 0)),
         part("Plate", CUBE, (0, 0.45, -0.45), (0.9, 0.4, 0.06))],
        [lob_gun((0, 1.05, 0.35), 11, 1.6, 30, "Bullet/Mortar", 5, 1.6, first=0.1)],
        {"_lifeVal": 220, "_defendVal": 8, "fallDiamond": 1, "fallCoin": 6, "fallBoxRate": 0.15})
    # A tall teal tower crowned by a four-tube pod: homing rockets.
    out["MissileTower"] = tower(
        "MissileTower", [("Base", DARK_TEAL), ("Mast", TEAL), ("Pod", DARK_TEAL), ("Tubes", BLACK_TUBE)],
        [part("Base", CUBE, (0, 0.15, 0), (1.3, 0.3, 1.3)),
         part("Mast", CYLINDER, (0, 0.9, 0), (0.45, 0.65, 0.45)),
         part("Pod", CUBE, (0, 1.65, 0), (0.9, 0.45, 0.7)),
         part("Tubes", CUBE, (0, 1.65, 0.38), (0.7, 0.3, 0.06))],
        [lob_gun((0, 1.65, 0.45), 9, 2.4, 20, "Bullet/Homing", 7, 0.8, gun_type=3)],
        {"_lifeVal": 240, "_defendVal": 8, "fallDiamond": 1, "fallCoin": 7, "fallBoxRate": 0.15})
    out["MissileTower"]["components"][0] = {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [1.2, 2.0, 1.2]}
    out["MissileTower"]["children"][-1]["transform"]["position"] = [0, 1.2, 0]
    return out


BLACK_TUBE = (0.12, 0.12, 0.13, 1)


# --- Levels --------------------------------------------------------------------------------------

def level(name, walls, crates, units):
    # The first battle's floor, border walls and door with walls ("Other") and breakable crates
    # ("Obs" with MapObs) of its own; no neutral tank.
    lay = base.layout(name, [c[:2] for c in crates], units, (0, 0))
    lay["children"] = [c for c in lay["children"] if c.get("name") != "Neutral1"]
    curves = lay["components"][1]["states"][0]["motion"]["curves"]
    for i, (cx, cz, life) in enumerate(crates):
        crate = next(c for c in lay["children"] if c["name"] == "Crate%d" % (i + 1))
        crate["components"].append({"type": "MapObs", "life": life,
                                    "explodeEffectPrefab": {"res": "Effect/explode_small"}})
    for wname, pos, scale in walls:
        lay["children"].insert(5, base.box(wname, "Other", pos, scale))
        curves.append({"path": wname, "property": "color", "interpolation": "step",
                       "keys": [{"time": 0, "value": list(WALL)}]})
    return lay


def levels():
    # 6_1: just ahead of the hero's start a mortar behind a low wall that shots cannot pass but its
    # shells clear; further on the right a bounce tank in a yard walled on three sides, open toward
    # the hero.
    six = level("6_1",
                [("LowWall", (-1.5, 0.3, -2), (4, 0.6, 0.5)),
                 ("YardWest", (1.6, 0.6, 4.5), (0.4, 1.2, 5)),
                 ("YardNorth", (3.9, 0.6, 6.8), (4.4, 1.2, 0.4))],
                [(-4.5, -3, 60), (4, -2, 60)],
                [("Mortar", -1.5, -0.5, 180), ("BounceTank", 4, 4.5, 180)])
    # 7_1: a missile tower at the back, a mine layer patrolling the middle, a frost tank in front.
    seven = level("7_1",
                  [("Cover", (-2.5, 0.6, 0.5), (2.5, 1.2, 0.5)), ("CoverR", (3, 0.6, 3.5), (2, 1.2, 0.5))],
                  [(0, 2.5, 60), (-4.5, -2.5, 60)],
                  [("MissileTower", 0, 7, 180), ("MineLayer", 3.5, 5, 180), ("FrostTank", -3, 2.5, 180)])
    return {"Desert/Level6/6_1": six, "Desert/Level7/7_1": seven}


# --- Materials and sounds ------------------------------------------------------------------------

def materials():
    write_json(RES + "/Materials/FallMarker.mat", {"shader": "Transparent", "color": [1, 0.25, 0.1, 1],
                                                     "colors": {"_Tint": [1, 1, 1, 0.55]},
                                                     "floats": {"_RadiusIn": 0.36}})
    write_json(RES + "/Materials/MineZone.mat", {"shader": "Transparent", "color": [1, 0.2, 0.1, 1],
                                                   "colors": {"_Tint": [1, 1, 1, 0.5]}})


RATE = 22050


def sounds():
    rnd = random.Random(11)
    # The mortar's thump: a falling low tone under a burst of noise.
    n = int(0.45 * RATE)
    launch, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (140 - 90 * t / 0.45) / RATE
        e = math.exp(-9 * t)
        launch.append(0.7 * e * math.sin(phase) + 0.35 * math.exp(-25 * t) * (rnd.random() * 2 - 1))
    save_wav(RES + "/Audio/mortar_launch.wav", launch)
    # The mine arming: two short rising beeps.
    arm = []
    for f0 in (880, 1320):
        m = int(0.09 * RATE)
        for i in range(m):
            t = i / RATE
            arm.append(0.45 * min(1, t / 0.005, (0.09 - t) / 0.02) * math.sin(2 * math.pi * (f0 + 400 * t) * t))
        arm += [0.0] * int(0.05 * RATE)
    save_wav(RES + "/Audio/mine_arm.wav", arm)


def main():
    for path, make in SHELLS.items():
        write_json("%s/%s.json" % (RES, path), make())
    write_json(RES + "/Effect/ShellSmoke.json",
               particles("ShellSmoke", (0.55, 0.55, 0.55, 0.7), (0.8, 0.8, 0.8, 0.9), 40, 0, 0.3, 0.22, 0.6, True))
    write_json(RES + "/Effect/Ice.json",
               particles("Ice", (0.7, 0.9, 1, 0.9), (0.95, 1, 1, 1), 12, 25, 1.5, 0.3, 1.2, True, 0.1, 0.4))
    write_json(RES + "/Effect/FallMarker.json", fall_marker())
    for name, unit in enemies().items():
        write_json("%s/Units/%s.json" % (RES, name), unit)
    for path, lay in levels().items():
        write_json("%s/%s.json" % (RES, path), lay)
    materials()
    sounds()


if __name__ == "__main__":
    main()
