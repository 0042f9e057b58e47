# Generates the battle's map fixtures and the layouts that use them: the destructible crate and
# barrel, the long wall, the supply station, the air-drop crate and the grass patch (assets/
# resources/Map/), the air-drop level "Desert/Level4/4_1", the supply level "Desert/SupplyLevel" and
# the two-wave level "Desert/Level5/5_1" with obstacles and grass.
# Usage: python3 tools/gen_battle_waves.py   (from the repository root; rewrites what it owns)
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_battle_content import (CONE, CUBE, CYLINDER, SPHERE, RES, colour_state, layout, part,  # noqa: E402
                                write_json)

# Triggers that shots pass through (the station's pad, the crate's entry, the grass) lie on this layer;
# assets/project.json has the shots' layer ignore it.
ZONE = "Zone"

WOOD, WOOD_DARK = (0.62, 0.42, 0.22, 1), (0.42, 0.27, 0.12, 1)
CHARRED = (0.16, 0.12, 0.1, 1)
BARREL, BARREL_BAND = (0.75, 0.2, 0.14, 1), (0.3, 0.3, 0.32, 1)
CONCRETE = (0.6, 0.58, 0.55, 1)
PAD, PAD_RING = (0.35, 0.38, 0.42, 1), (0.95, 0.8, 0.2, 1)
MAST, FLAG = (0.85, 0.85, 0.88, 1), (0.2, 0.55, 0.95, 1)
CRATE_GREEN, CHUTE = (0.38, 0.45, 0.25, 1), (0.95, 0.95, 0.92, 1)


def static_colours(colours):
    return {"type": "Animator", "defaultState": "idle", "states": [colour_state("idle", colours)]}


def obstacle(name, life, tank_hit, parts, colours, size):
    # A destructible obstacle on "Obs": its box blocks shots, sight and the path grid; its grid area
    # makes the cells round it a little dearer so units prefer to go round; "dead" chars it.
    return {"name": name, "layer": "Obs",
            "components": [
                {"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)},
                {"type": "GraphUpdateArea", "penaltyDelta": 500},
                {"type": "Animator", "defaultState": "idle",
                 "states": [colour_state("idle", colours), colour_state("dead", [(p, CHARRED) for p, _ in colours])]},
                {"type": "MapObs", "life": life, "canTankHitDestroy": tank_hit, "animator": ".",
                 "explodeEffectPrefab": {"res": "Effect/explode_small"}, "explodeDestroyDelay": 3}],
            "children": parts}


CRATE = obstacle("Crate", 3, True,
                 [part("Box", CUBE, (0, 0.45, 0), (0.9, 0.9, 0.9)),
                  part("Band", CUBE, (0, 0.45, 0), (0.94, 0.16, 0.94))],
                 [("Box", WOOD), ("Band", WOOD_DARK)], (0.9, 0.9, 0.9))
BARREL_TPL = obstacle("Barrel", 2, False,
                      [part("Drum", CYLINDER, (0, 0.5, 0), (0.7, 0.5, 0.7)),
                       part("Band", CYLINDER, (0, 0.62, 0), (0.74, 0.05, 0.74))],
                      [("Drum", BARREL), ("Band", BARREL_BAND)], (0.7, 1, 0.7))

WALL_LONG = {"name": "WallLong", "layer": "Other",
             "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [4, 1, 0.6]},
                            static_colours([("Block", CONCRETE)])],
             "children": [part("Block", CUBE, (0, 0.5, 0), (4, 1, 0.6))]}


def entry_trigger(size):
    # The entry zone: a child so it can grow from nothing without scaling the model.
    return {"name": "Trigger", "layer": ZONE,
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": list(size)}]}


# The fixture's root is a kinematic body, so its child trigger's contacts reach the fixture.
FIXTURE_BODY = {"type": "Rigidbody", "isKinematic": True, "useGravity": False}

SUPPLY_STATION = {"name": "SupplyStation", "layer": ZONE,
                  "components": [FIXTURE_BODY, {"type": "SupplyStation", "trigger": "Trigger"},
                                 static_colours([("Pad", PAD), ("Ring", PAD_RING), ("Mast", MAST), ("Flag", FLAG)])],
                  "children": [part("Ring", CYLINDER, (0, 0.02, 0), (2.4, 0.02, 2.4)),
                               part("Pad", CYLINDER, (0, 0.04, 0), (2.0, 0.03, 2.0)),
                               part("Mast", CYLINDER, (1.1, 1.0, 1.1), (0.08, 1.0, 0.08)),
                               part("Flag", CUBE, (1.45, 1.7, 1.1), (0.6, 0.38, 0.04)),
                               entry_trigger((2, 1, 2))]}

# The crate hangs under its parachute while it falls; "idle02" folds the parachute away on landing.
CHUTE_PARTS = [("Box", CRATE_GREEN), ("Parachute/Chute", CHUTE), ("Parachute/LineL", MAST),
               ("Parachute/LineR", MAST)]
LANDED = colour_state("idle02", CHUTE_PARTS)
LANDED["motion"].update({"loop": False, "length": 0.4})
LANDED["motion"]["curves"].append({"path": "Parachute", "property": "localScale", "keys": [
    {"time": 0, "value": [1, 1, 1]}, {"time": 0.4, "value": [0, 0, 0]}]})
AIRDROP_BOX = {"name": "AirdropBox", "layer": ZONE,
               "components": [FIXTURE_BODY,
                              {"type": "AirdropBox", "trigger": "Trigger", "fallHeight": 5, "fallSpeed": 5,
                               "animator": "."},
                              {"type": "Animator", "defaultState": "idle",
                               "states": [colour_state("idle", CHUTE_PARTS), LANDED]}],
               "children": [part("Box", CUBE, (0, 0.4, 0), (0.8, 0.8, 0.8)),
                            {"name": "Parachute", "children": [
                                part("Chute", SPHERE, (0, 2.2, 0), (1.8, 0.6, 1.8)),
                                part("LineL", CYLINDER, (-0.45, 1.4, 0), (0.03, 0.6, 0.03), (0, 0, -25)),
                                part("LineR", CYLINDER, (0.45, 1.4, 0), (0.03, 0.6, 0.03), (0, 0, 25))]},
                            entry_trigger((1.6, 1, 1.6))]}


def blades():
    # A tuft of thin cones; the grass material leans them away from whatever stands in the patch.
    out = []
    spots = [(-0.5, -0.4), (0.1, -0.55), (0.55, -0.2), (-0.2, 0.05), (0.35, 0.35), (-0.55, 0.45), (0.05, 0.6)]
    for i, (x, z) in enumerate(spots):
        b = part("Blade%d" % (i + 1), CONE, (x, 0.35, z), (0.28, 0.7, 0.28))
        b["components"][1]["materials"] = ["Materials/Grass"]
        out.append(b)
    return out


# Grass writes "_PlayerPos" into its renderer's own material: the patch's big middle tuft. The
# smaller tufts round it share the grass material and stand still.
def grass():
    tuft = part("Tuft", CONE, (0, 0.5, 0), (0.55, 1.0, 0.55))
    tuft["components"][1]["materials"] = ["Materials/Grass"]
    return {"name": "Grass", "layer": ZONE,
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [1.6, 1, 1.6]},
                           {"type": "Grass", "_r": "Tuft"}],
            "children": [tuft] + blades()}


GRASS_MATERIAL = {"shader": "Lit", "color": [0.35, 0.68, 0.25, 1], "floats": {"_BendRadius": 1.4}}


def placed(tpl, name, x, z, yaw=0):
    t = {"position": [x, 0, z]}
    if yaw:
        t["rotation"] = [0, yaw, 0]
    return {"template": tpl, "name": name, "transform": t}


def level(name, enemies, fixtures, waves=(), neutral=None, boss=False):
    # The shared level frame (floor, walls, door, grid) with fixtures; later waves are hidden groups.
    lv = layout(name, [], enemies, neutral or (0, 0))
    if neutral is None:
        lv["children"] = [c for c in lv["children"] if c.get("name") != "Neutral1"]
    lv["children"].extend(fixtures)
    groups = []
    for i, wave in enumerate(waves, 2):
        g = {"name": "Wave%d" % i, "children": [
            {"template": "Units/" + tpl, "name": "%s%d_%d" % (tpl, i, k + 1),
             "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}}
            for k, (tpl, x, z, yaw) in enumerate(wave)]}
        lv["children"].append(g)
        groups.append("Wave%d" % i)
    for c in lv["components"]:
        if c["type"] == "GameMapCtr":
            c["nextEnemyNode"] = groups
            if boss:
                c["isBossLevel"] = True
    return lv


def main():
    write_json(RES + "/Map/Crate.json", CRATE)
    write_json(RES + "/Map/Barrel.json", BARREL_TPL)
    write_json(RES + "/Map/WallLong.json", WALL_LONG)
    write_json(RES + "/Map/SupplyStation.json", SUPPLY_STATION)
    write_json(RES + "/Map/AirdropBox.json", AIRDROP_BOX)
    write_json(RES + "/Map/Grass.json", grass())
    write_json(RES + "/Materials/Grass.mat", GRASS_MATERIAL)

    # An air-drop level: a crate comes down ahead of the hero while two enemies guard the way.
    write_json(RES + "/Desert/Level4/4_1.json",
               level("4_1", [("EnemyTank", -2.5, 3, 180), ("Turret", 2.5, 5, 180)],
                     [placed("Map/AirdropBox", "AirdropBox", 0, 0.5),
                      placed("Map/Crate", "Crate1", -3.5, -1), placed("Map/Crate", "Crate2", 3.5, -1)]))
    # The supply level: a station in the middle of the field, no enemies.
    write_json(RES + "/Desert/SupplyLevel.json",
               level("SupplyLevel", [], [placed("Map/SupplyStation", "SupplyStation", 0, 1),
                                         placed("Map/Grass", "Grass1", -3.5, 4), placed("Map/Grass", "Grass2", 3.5, 4)]))
    # Two waves: a turret and a chaser behind crates and barrels, then two chasers and a patroller
    # from the far end; grass on the flanks, a long wall across the middle.
    write_json(RES + "/Desert/Level5/5_1.json",
               level("5_1", [("EnemyTank", -2.5, 2.5, 180), ("Turret", 2.5, 3.5, 180)],
                     [placed("Map/WallLong", "WallLong", 0, 5.5),
                      placed("Map/Crate", "Crate1", -1, -1.5), placed("Map/Crate", "Crate2", 1.2, -1.5),
                      placed("Map/Barrel", "Barrel1", -4, 1), placed("Map/Barrel", "Barrel2", 4, 1),
                      placed("Map/Crate", "Crate3", 0, 2),
                      placed("Map/Grass", "Grass1", -4, -4), placed("Map/Grass", "Grass2", 4, -3.5),
                      placed("Map/Grass", "Grass3", -3.5, 7)],
                     waves=[[("EnemyTank", -3, 8, 180), ("RifleTank", 3, 8, 180), ("ShotgunTank", 0, 9, 180)]]))


if __name__ == "__main__":
    main()
