# Generates the battle's fliers, flying boss, spawners and soldiers: the unit templates, their
# effects and the fliers' rotor hum, the Desert layouts that field them (the boss level 10, the
# spawner level 9_2 and the flier level 8_2) and the test model of the animation and path test
# components under tests/battle/data.
# Usage: python3 tools/gen_battle_fliers.py   (from the repository root; rewrites what it owns)
import math, os, struct, sys, wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_battle_content import (CHARRED, CONE, CUBE, CYLINDER, ENEMY_BARS, PLANAR_YAW,  # noqa: E402
                                RES, SAND_DARK, SPHERE, TRACK, box, colour_state, floor, gun, part, unit_animator,
                                write_json)

PURPLE, DARK_PURPLE, ROTOR = (0.6, 0.3, 0.85, 1), (0.36, 0.16, 0.52, 1), (0.85, 0.8, 0.95, 1)
GUNSHIP, GUNSHIP_DARK, POD = (0.3, 0.33, 0.4, 1), (0.18, 0.2, 0.25, 1), (0.75, 0.2, 0.18, 1)
CONCRETE, CONCRETE_DARK, DOOR = (0.62, 0.6, 0.56, 1), (0.4, 0.39, 0.36, 1), (0.22, 0.2, 0.18, 1)
KHAKI, KHAKI_DARK = (0.55, 0.5, 0.32, 1), (0.35, 0.32, 0.2, 1)
HERO_BLUE, HERO_BLUE_DARK = (0.25, 0.5, 0.85, 1), (0.15, 0.3, 0.55, 1)
SKIN, RIFLE = (0.86, 0.7, 0.55, 1), (0.15, 0.15, 0.15, 1)
OLIVE, OLIVE_DARK = (0.4, 0.45, 0.25, 1), (0.26, 0.3, 0.16, 1)
CRATE = (0.55, 0.38, 0.2, 1)
DOOR_GLOW = (0.95, 0.6, 0.15, 1)
BOSS_BAR = {"lifeBarPrefab": {"res": "UI/Game/LifeBarBoss"}, "lifeBarScale": 1.4, "lifeBarOffsetY": 110}
HERO_BARS = {"lifeBarPrefab": {"res": "UI/Game/LifeBarHero"}}


def effect(name, colour_min, colour_max, rate, speed, size, lifetime, loop, burst=0, gravity=0.0):
    # Stopped until the unit plays it.
    main = {"duration": 1.0, "loop": loop, "startLifetime": {"min": lifetime * 0.6, "max": lifetime},
            "startSpeed": {"min": speed * 0.4, "max": speed}, "startSize": {"min": size * 0.5, "max": size},
            "startColor": {"min": list(colour_min), "max": list(colour_max)}, "gravityModifier": gravity,
            "playOnAwake": False, "maxParticles": 80, "simulationSpace": 1}
    emission = {"enabled": True, "rateOverTime": rate}
    if burst:
        emission["bursts"] = [{"time": 0, "count": burst}]
    return {"name": name, "components": [{
        "type": "ParticleSystem", "main": main, "emission": emission,
        "shape": {"enabled": True, "shapeType": 0, "radius": 0.5},
        "colorOverLifetime": {"enabled": True, "color": {"keys": [
            {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}}}]}


# Sand blown off the ground under a flier in the air; the flash at a spawner's door.
FLY_DUST = effect("FlyDust", (0.85, 0.75, 0.55, 0.8), (0.95, 0.88, 0.7, 1), 30, 1.5, 0.35, 0.6, True, gravity=-0.1)
SPAWN_FLASH = effect("SpawnFlash", (0.6, 0.9, 1, 1), (1, 1, 1, 1), 0, 3, 0.4, 0.4, False, burst=25)


def body(size, centre=None):
    return [{"type": "Rigidbody", "mass": 1, "drag": 4, "useGravity": False, "isKinematic": True,
             "constraints": PLANAR_YAW},
            {"type": "BoxCollider", "center": [0, centre if centre is not None else round(size[1] / 2, 3), 0],
             "size": list(size), "friction": 0}]


def route(points):
    # Patrol or stay points relative to the unit (read once, at their first use).
    return {"name": "Route", "components": [{"type": "PathCollect", "m_Path": [list(p) for p in points]}]}


def renders_of(parts):
    return [p["name"] for p in parts]


# The hover drone: a purple pod on four rotor discs, a gun under its nose. It hops between its
# patrol points (relative to where it is placed).
FLIER_PARTS = [part("Pod", SPHERE, (0, 0.55, 0), (0.8, 0.4, 1.0)),
               part("Nose", CONE, (0, 0.55, 0.5), (0.35, 0.3, 0.35), (90, 0, 0)),
               part("Arms", CUBE, (0, 0.62, 0), (1.5, 0.06, 0.12), (0, 45, 0)),
               part("Arms2", CUBE, (0, 0.62, 0), (1.5, 0.06, 0.12), (0, -45, 0))] + [
    part("Rotor%d" % (i + 1), CYLINDER, (x, 0.68, z), (0.6, 0.02, 0.6))
    for i, (x, z) in enumerate([(-0.55, 0.55), (0.55, 0.55), (-0.55, -0.55), (0.55, -0.55)])]
FLIER = {
    "name": "Flier", "tag": "Enemy", "layer": "Enemy",
    "components": body((1.2, 0.8, 1.2), 0.55) + [
        {"type": "FlyActor", "actorType": 2, "_lifeVal": 130, "_defendVal": 3, "canMove": True, "canRotate": True,
         "moveSpeed": 6, "searchRadius": 0, "searchRoadRate": 2, "flyHeight": 3, "center": "Center", "animCtr": ".",
         "flyParticle": "FlyDust", "flySound": "Audio/flier_loop", "pathCollect": "Route",
         "_mRendererList": renders_of(FLIER_PARTS), "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", "fallDiamond": 1, "fallCoin": 4, "fallHpRate": 0.15, "fallHp": 1,
         "fallBoxRate": 0.1, **ENEMY_BARS},
        {"type": "Seeker"},
        unit_animator([("Pod", PURPLE), ("Nose", DARK_PURPLE), ("Arms", DARK_PURPLE), ("Arms2", DARK_PURPLE)] +
                      [("Rotor%d" % i, ROTOR) for i in range(1, 5)],
                      [(p, CHARRED) for p in renders_of(FLIER_PARTS)]),
    ],
    "children": FLIER_PARTS + [
        gun("Gun", (0, 0.45, 0.45), far=6, rate=1.4, attack=16),
        {"template": "Effect/FlyDust", "name": "FlyDust"},
        {"name": "Center", "transform": {"position": [0, 0.55, 0]}},
        route([(0, 0, 0), (3, 0, 2.5), (-3, 0, 2.5)]),
    ],
}

# The gunship: a hull with two wing pods, three guns that take turns and a fan-firing air gun. Its
# patrol points are where its air phases hover (relative to where it is placed).
BOSS_PARTS = [part("Hull", CUBE, (0, 0.7, 0), (1.6, 0.7, 2.6)),
              part("Cockpit", SPHERE, (0, 1.05, 0.9), (0.9, 0.5, 0.9)),
              part("Tail", CUBE, (0, 0.9, -1.5), (0.4, 0.6, 0.8)),
              part("Wing", CUBE, (0, 0.75, -0.1), (3.6, 0.12, 0.9)),
              part("PodL", CYLINDER, (-1.8, 0.7, 0), (0.5, 0.7, 0.5), (90, 0, 0)),
              part("PodR", CYLINDER, (1.8, 0.7, 0), (0.5, 0.7, 0.5), (90, 0, 0)),
              part("RotorL", CYLINDER, (-1.8, 1.15, 0), (1.4, 0.02, 1.4)),
              part("RotorR", CYLINDER, (1.8, 1.15, 0), (1.4, 0.02, 1.4))]
FLY_BOSS = {
    "name": "FlyBoss", "tag": "Enemy", "layer": "Enemy",
    "components": body((3.0, 1.4, 2.8), 0.7) + [
        {"type": "FlyBoss", "actorType": 2, "_lifeVal": 2400, "_defendVal": 12, "canMove": True, "canRotate": True,
         "moveSpeed": 5, "searchRadius": 0, "flyHeight": 2.5, "stayTime": 5, "delayFly": 1, "center": "Center",
         "animCtr": ".", "flyParticle": "FlyDust", "flySound": "Audio/flier_loop", "pathCollect": "Route",
         "guns": ["Gun1", "Gun2", "Gun3"], "fireOneByOne": True, "gunOnAir": "AirGun",
         "_mRendererList": renders_of(BOSS_PARTS), "deadExplodePrefab": {"res": "Effect/explode_small"},
         "explodeInstantDisappear": False, "dieAudio": "Audio/unit_die",
         "fallDiamond": 5, "fallCoin": 30, "fallHpRate": 1, "fallHp": 2, "fallBoxRate": 1, **BOSS_BAR},
        {"type": "Seeker"},
        unit_animator([("Hull", GUNSHIP), ("Cockpit", GUNSHIP_DARK), ("Tail", GUNSHIP_DARK), ("Wing", GUNSHIP),
                       ("PodL", POD), ("PodR", POD), ("RotorL", ROTOR), ("RotorR", ROTOR)],
                      [(p, CHARRED) for p in renders_of(BOSS_PARTS)]),
    ],
    "children": BOSS_PARTS + [
        # A nose rifle, a shotgun in each pod (the left one fires) and a machine gun in the tail.
        gun("Gun1", (0, 0.7, 1.4), far=12, rate=1.2, attack=28, extra={"continuousFire": 2, "continuousTime": 0.15}),
        gun("Gun2", (-1.8, 0.7, 0.4), far=9, rate=1.4, attack=14, gun_type=1,
            extra={"bulletCount": 5, "sendAngle": 50, "bulletRandOffset": 0.02}),
        gun("Gun3", (0, 0.9, -1.2), far=12, rate=1.2, attack=8, gun_type=8,
            extra={"bulletPrefab": {"res": "Bullet/MGRound"}, "bulletSpeed": 20, "continuousFire": 4,
                   "continuousTime": 0.1, "bulletRandOffset": 0.1, "can360Rotate": True}),
        # In the air: a wide fan of shells at the hero (firing while the boss does not stand).
        gun("AirGun", (0, 0.4, 0.8), far=14, rate=0.9, attack=18, gun_type=1,
            extra={"bulletCount": 7, "sendAngle": 90, "bulletRandOffset": 0.02, "can360Rotate": True,
                   "canMoveAttack": True}),
        {"template": "Effect/FlyDust", "name": "FlyDust", "transform": {"scale": 2}},
        {"name": "Center", "transform": {"position": [0, 0.8, 0]}},
        # Ahead of its nose: placed facing the hero, it hovers between the hero and its ground point.
        route([(-2, 0, 2.5), (2, 0, 2.5), (0, 0, 3.5)]),
    ],
}

# The bunker that releases rifle tanks through its door, at three spawn points in front of it.
SPAWNER_PARTS = [part("Base", CUBE, (0, 0.5, 0), (2.4, 1.0, 1.8)),
                 part("Roof", CUBE, (0, 1.1, -0.1), (2.6, 0.2, 2.0)),
                 part("Door", CUBE, (0, 0.45, 0.91), (1.0, 0.8, 0.04)),
                 part("Lamp", SPHERE, (0, 1.0, 0.92), (0.2, 0.2, 0.1))]
SPAWNER = {
    "name": "Spawner", "tag": "Enemy", "layer": "Enemy",
    "components": [
        {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [2.4, 1.2, 1.8]},
        {"type": "ProductorActor", "actorType": 2, "_lifeVal": 450, "_defendVal": 10, "center": "Center",
         "animCtr": ".", "goodsPrefab": {"res": "Units/RifleTank"}, "firstDelayProduct": 1, "productRate": 4,
         "goodsMaxCount": 4, "goodsSpawnPoints": ["SpawnL", "SpawnC", "SpawnR"], "spawnParticle": "SpawnFlash",
         "_mRendererList": renders_of(SPAWNER_PARTS), "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", "fallDiamond": 2, "fallCoin": 10, "fallBoxRate": 0.3, **ENEMY_BARS},
        # A standing bunker closes its nodes to the walkers until it falls.
        {"type": "GraphUpdateArea", "modifyWalkability": True, "setWalkability": False},
        unit_animator([("Base", CONCRETE), ("Roof", CONCRETE_DARK), ("Door", DOOR), ("Lamp", DOOR_GLOW)],
                      [(p, CHARRED) for p in renders_of(SPAWNER_PARTS)]),
    ],
    "children": SPAWNER_PARTS + [
        {"name": "SpawnL", "transform": {"position": [-1.6, 0, 2.2]}},
        {"name": "SpawnC", "transform": {"position": [0, 0, 2.2]}},
        {"name": "SpawnR", "transform": {"position": [1.6, 0, 2.2]}},
        {"template": "Effect/SpawnFlash", "name": "SpawnFlash"},
        {"name": "Center", "transform": {"position": [0, 0.7, 0]}},
    ],
}

# A soldier: a small figure with a rifle. Its side comes from the factory that makes it; one placed
# with a leader keeps its formation on that tank.
SOLDIER_PARTS = [part("Legs", CUBE, (0, 0.18, 0), (0.22, 0.36, 0.14)),
                 part("Torso", CUBE, (0, 0.5, 0), (0.3, 0.3, 0.18)),
                 part("Head", SPHERE, (0, 0.75, 0), (0.18, 0.18, 0.18)),
                 part("Rifle", CUBE, (0.12, 0.5, 0.2), (0.05, 0.05, 0.4))]


def soldier(name="Soldier", leader=None, side=2, colours=(KHAKI, KHAKI_DARK), tag="Enemy", layer="Enemy", pos=None,
            at=""):
    # at: the soldier's path from the file's root when it is not the root (references start there).
    a = {"type": "Soldier", "actorType": side, "_lifeVal": 60, "_defendVal": 1, "canMove": False, "canRotate": True,
         "moveSpeed": 15, "rotateSpeed": 8, "center": at + "Center", "animCtr": at.rstrip("/") or ".",
         "_mRendererList": [at + r for r in renders_of(SOLDIER_PARTS)], "deadExplodePrefab": {"res": "Effect/explode_small"},
         "dieAudio": "Audio/unit_die", "fallCoin": 1, "fallHpRate": 0.05, "fallHp": 1,
         **(ENEMY_BARS if side == 2 else HERO_BARS)}
    if leader:
        a["leader"] = leader
    n = {"name": name, "tag": tag, "layer": layer,
         "components": body((0.4, 0.9, 0.4)) + [
             a,
             unit_animator([("Legs", colours[1]), ("Torso", colours[0]), ("Head", SKIN), ("Rifle", RIFLE)],
                           [(p, CHARRED) for p in renders_of(SOLDIER_PARTS)])],
         "children": SOLDIER_PARTS + [
             gun("Gun", (0.12, 0.5, 0.35), far=5, rate=1.3, attack=7,
                 extra={"bulletPrefab": {"res": "Bullet/MGRound"}, "bulletSpeed": 18, "bulletRandOffset": 0.1}),
             {"name": "Center", "transform": {"position": [0, 0.5, 0]}}]}
    if pos:
        n["transform"] = {"position": list(pos)}
    return n


def barracks(name, side, tag, layer, colours, bars, posts):
    # A hut with a roof gun; soldiers come out of its gate and walk to its posts.
    parts = [part("Hut", CUBE, (0, 0.55, 0), (2.0, 1.1, 1.6)),
             part("Roof", CONE, (0, 1.35, 0), (2.3, 0.5, 1.9)),
             part("Gate", CUBE, (0, 0.4, 0.81), (0.7, 0.7, 0.04)),
             part("Mount", CYLINDER, (0, 1.7, 0), (0.3, 0.15, 0.3))]
    return {
        "name": name, "tag": tag, "layer": layer,
        "components": [
            {"type": "BoxCollider", "center": [0, 0.7, 0], "size": [2.0, 1.4, 1.6]},
            {"type": "SoldierFactory", "actorType": side, "_lifeVal": 380, "_defendVal": 8, "canRotate": False,
             "center": "Center", "animCtr": ".", "productorPrefab": {"res": "Units/Soldier"}, "productRate": 3,
             "maxCount": 6, "spawnPos": "GatePoint", "stayPathCollect": "Route", "guns": ["Gun"],
             "_mRendererList": renders_of(parts), "deadExplodePrefab": {"res": "Effect/explode_small"},
             "dieAudio": "Audio/unit_die", "fallDiamond": 1, "fallCoin": 8, "fallBoxRate": 0.2, **bars},
            {"type": "GraphUpdateArea", "modifyWalkability": True, "setWalkability": False},
            unit_animator([("Hut", colours[0]), ("Roof", colours[1]), ("Gate", DOOR), ("Mount", colours[1])],
                          [(p, CHARRED) for p in renders_of(parts)]),
        ],
        "children": parts + [
            gun("Gun", (0, 1.8, 0.2), far=7, rate=1.6, attack=12,
                extra={"can360Rotate": False},
                children=[part("Barrel", CYLINDER, (0, 0, 0.3), (0.1, 0.3, 0.1), (90, 0, 0))]),
            {"name": "GatePoint", "transform": {"position": [0, 0, 1.3]}},
            {"name": "Center", "transform": {"position": [0, 0.7, 0]}},
            route(posts),
        ],
    }


POSTS = [(-2, 0, 2.5), (2, 0, 2.5), (-1, 0, 3.8), (1, 0, 3.8)]
BARRACKS = barracks("Barracks", 2, "Enemy", "Enemy", (KHAKI, KHAKI_DARK), ENEMY_BARS, POSTS)
HERO_BARRACKS = barracks("HeroBarracks", 0, "Hero", "Player", (HERO_BLUE, HERO_BLUE_DARK), HERO_BARS, POSTS)

# An enemy tank that is not the leader, with four soldiers in formation around it. The group's
# root only holds them; every unit is its own enemy.
COMMANDER_PARTS = [part("Hull", CUBE, (0, 0.25, 0), (1.1, 0.36, 1.4)),
                   part("Turret", CYLINDER, (0, 0.52, -0.05), (0.6, 0.14, 0.6)),
                   part("Barrel", CYLINDER, (0, 0.54, 0.5), (0.12, 0.4, 0.12), (90, 0, 0)),
                   part("Flag", CUBE, (-0.35, 0.85, -0.4), (0.02, 0.5, 0.02)),
                   part("Pennant", CUBE, (-0.35, 1.0, -0.28), (0.02, 0.16, 0.24))]
COMMANDER_TRACKS = [part("TrackL", CUBE, (-0.62, 0.17, 0), (0.22, 0.34, 1.55)),
                    part("TrackR", CUBE, (0.62, 0.17, 0), (0.22, 0.34, 1.55))]
COMMANDER = {
    "name": "CommanderTank",
    "children": [
        {"name": "Commander", "tag": "Enemy", "layer": "Enemy",
         "components": body((1.4, 0.7, 1.6)) + [
             {"type": "Tank", "actorType": 2, "_lifeVal": 320, "_defendVal": 8, "canMove": True, "canRotate": True,
              "moveSpeed": 10, "rotateSpeed": 5, "searchRadius": 9, "center": "Commander/Center",
              "animCtr": "Commander", "_mRendererList": ["Commander/" + r for r in renders_of(COMMANDER_PARTS)],
              "scrollTyre": ["Commander/TrackL", "Commander/TrackR"],
              "deadExplodePrefab": {"res": "Effect/explode_small"}, "dieAudio": "Audio/unit_die",
              "fallDiamond": 1, "fallCoin": 8, "fallHpRate": 0.3, "fallHp": 1, "fallBoxRate": 0.25, **ENEMY_BARS},
             {"type": "Seeker"},
             unit_animator([("Hull", OLIVE), ("Turret", OLIVE_DARK), ("Barrel", OLIVE_DARK), ("Flag", RIFLE),
                            ("Pennant", (0.9, 0.15, 0.1, 1)), ("TrackL", TRACK), ("TrackR", TRACK)],
                           [(p, CHARRED) for p in renders_of(COMMANDER_PARTS)])],
         "children": COMMANDER_PARTS + COMMANDER_TRACKS + [
             gun("Gun", (0, 0.54, 0.3), far=6.5, rate=1.5, attack=20),
             {"name": "Center", "transform": {"position": [0, 0.4, 0]}}]},
    ] + [soldier("Soldier%d" % (i + 1), leader="Commander", pos=p, at="Soldier%d/" % (i + 1))
         for i, p in enumerate([(-1.3, 0, 0.6), (1.3, 0, 0.6), (-1.3, 0, -0.9), (1.3, 0, -0.9)])],
}


def layout(name, crates, units, door=True, boss=False):
    # Floor 12 x 24 around the layout's origin, border walls; the hero starts near z = -5.
    children = [floor(),
                box("WallL", "Other", (-6.25, 0.5, 0), (0.5, 1, 24)),
                box("WallR", "Other", (6.25, 0.5, 0), (0.5, 1, 24)),
                box("WallTop", "Other", (0, 0.5, 12.25), (13, 1, 0.5)),
                box("WallBottom", "Other", (0, 0.5, -12.25), (13, 1, 0.5))]
    colours = [(w, SAND_DARK) for w in ("WallL", "WallR", "WallTop", "WallBottom")]
    for i, (x, z) in enumerate(crates):
        children.append(box("Crate%d" % (i + 1), "Obs", (x, 0.5, z), (1.2, 1, 1.2)))
        colours.append(("Crate%d" % (i + 1), CRATE))
    counts = {}
    for tpl, x, z, yaw in units:
        counts[tpl] = counts.get(tpl, 0) + 1
        children.append({"template": "Units/" + tpl, "name": "%s%d" % (tpl, counts[tpl]),
                          "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}})
    if door:
        # As on the first levels: the barrier sinks, the gate's trigger meets the hero.
        children.append({"name": "Door", "tag": "Door", "transform": {"position": [0, 0, 10.5]},
                         "children": [{"name": "Gate", "components": [
                                          {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 1.2]}]},
                                      part("Barrier", CUBE, (0, 0.5, 0), (4.8, 1, 0.4))]})
        colours.append(("Door/Barrier", DOOR_GLOW))
    grid = {"type": "PathFinding", "scanOnStartup": False,
            "graphs": [{"width": 24, "depth": 48, "nodeSize": 0.5, "center": [0, 0, 0],
                        "collision": {"diameter": 1.5, "mask": (1 << 8) | (1 << 9)}}]}
    # The map controller: one wave; the chapter's last level is a boss level.
    return {"name": name, "components": [grid, {"type": "Animator", "defaultState": "idle",
                                                "states": [colour_state("idle", colours)]},
                                         {"type": "GameMapCtr", "isBossLevel": boss}],
            "children": children}


# The chapter's last level: the gunship, alone or with an escort. No door: the run ends with it.
BOSS_LEVELS = {
    "10_1": ([(-4, -2), (4, -2)], [("FlyBoss", 0, 0, 180)]),
    "10_2": ([(-4, -1), (4, -1)], [("FlyBoss", 0, 0, 180), ("RifleTank", -3, 5, 180), ("RifleTank", 3, 5, 180)]),
    "10_3": ([(0, 5)], [("FlyBoss", 0, 0, 180), ("Flier", -4, 4, 180), ("Flier", 4, 4, 180)]),
}
# A bunker releasing tanks behind a barracks whose soldiers man the front.
SPAWNER_LEVEL = ([(-3, -1), (3, -1)], [("Spawner", 0, 7, 180), ("Barracks", -3, 3, 180), ("RifleTank", 3, 4, 180)])
# Fliers hopping between their patrol points, a commander with his soldiers, and the hero's own
# barracks beside the start.
FLIER_LEVEL = ([(-3, 2), (3, 2)], [("Flier", -3, 6, 180), ("Flier", 3, 8, 180), ("CommanderTank", 0, 4, 180),
                                   ("HeroBarracks", -3.5, -7, 0)])


def flier_loop(path):
    # The rotor hum: a low buzz beating at 12 Hz, a whole number of beats so the loop is seamless.
    rate, dur = 22050, 1.0
    samples = []
    for i in range(int(rate * dur)):
        t = i / rate
        beat = 0.6 + 0.4 * math.sin(2 * math.pi * 12 * t)
        s = 0.5 * math.sin(2 * math.pi * 110 * t) + 0.25 * math.sin(2 * math.pi * 220 * t)
        samples.append(0.4 * beat * s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32000)) for x in samples))


def anim_path_test():
    # The test model of the animation and path test components: a figure whose animator holds
    # "Idle" and two attacks (entered from code only, so their transitions wait for triggers nobody
    # sets; each attack returns to "Idle" when it has played), and a marker sent along a path.
    def pose(name, arm_angle, length, loop):
        return {"name": name, "motion": {"loop": loop, "length": length, "curves": [
            {"path": "Arm", "property": "localEulerAngles",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": length / 2, "value": [arm_angle, 0, 0]},
                      {"time": length, "value": [0, 0, 0]}]}]}}
    hero = {"name": "Hero", "components": [
        {"type": "Animator", "defaultState": "Idle",
         "states": [pose("Idle", 5, 1.0, True), pose("Attack1", -90, 0.8, False), pose("Attack2", -150, 0.8, False)],
         "transitions": [{"from": "Idle", "to": "Attack1", "duration": 0.25, "hasExitTime": False, "trigger": "Attack1"},
                         {"from": "Idle", "to": "Attack2", "duration": 0.25, "hasExitTime": False, "trigger": "Attack2"},
                         {"from": "Attack1", "to": "Idle", "duration": 0.2, "exitTime": 1},
                         {"from": "Attack2", "to": "Idle", "duration": 0.2, "exitTime": 1}]},
        {"type": "HeroCtr"}],
        "children": [part("Body", CUBE, (0, 0.5, 0), (0.4, 1, 0.3)), part("Arm", CUBE, (0.3, 0.8, 0), (0.1, 0.5, 0.1))]}
    walker = {"name": "Walker", "transform": {"position": [0, 0, 0]}, "components": [
        {"type": "PathCollect", "isLocalPosition": False, "m_Path": [[0, 0, 0], [4, 0, 0], [4, 0, 4], [0, 0, 4]]},
        {"type": "PathTest"}],
        "children": [part("Marker", CONE, (0, 0.3, 0), (0.3, 0.6, 0.3), (90, 0, 0))]}
    return {"name": "AnimPathTest", "children": [hero, walker]}


def main():
    write_json(RES + "/Effect/FlyDust.json", FLY_DUST)
    write_json(RES + "/Effect/SpawnFlash.json", SPAWN_FLASH)
    flier_loop(RES + "/Audio/flier_loop.wav")
    write_json(RES + "/Units/Flier.json", FLIER)
    write_json(RES + "/Units/FlyBoss.json", FLY_BOSS)
    write_json(RES + "/Units/Spawner.json", SPAWNER)
    write_json(RES + "/Units/Soldier.json", soldier())
    write_json(RES + "/Units/Barracks.json", BARRACKS)
    write_json(RES + "/Units/HeroBarracks.json", HERO_BARRACKS)
    write_json(RES + "/Units/CommanderTank.json", COMMANDER)
    for name, (crates, units) in BOSS_LEVELS.items():
        write_json("%s/Desert/Level10/%s.json" % (RES, name), layout(name, crates, units, door=False, boss=True))
    write_json(RES + "/Desert/Level9/9_2.json", layout("9_2", *SPAWNER_LEVEL))
    write_json(RES + "/Desert/Level8/8_2.json", layout("8_2", *FLIER_LEVEL))
    write_json("tests/battle/data/AnimPathTest.json", anim_path_test())


if __name__ == "__main__":
    main()
