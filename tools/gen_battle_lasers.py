# Generates the battle's beams and the tank that fires them: the enemy's red beam, the hero's beam
# and the laser tank.
# Usage: python3 tools/gen_battle_lasers.py   (from the repository root; rewrites what it owns)
import os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_battle_content as base
from gen_battle_content import CUBE, CYLINDER, SPHERE, TRACK, enemy_unit, gun, part, write_json
from gen_battle_projectiles import particles, tank_parts

RES = base.RES

RED, DARK_RED = (1.0, 0.18, 0.12, 1), (0.55, 0.08, 0.06, 1)
HERO_BEAM = (0.35, 0.85, 1.0, 1)
PURPLE, DARK_PURPLE = (0.55, 0.3, 0.7, 1), (0.3, 0.14, 0.42, 1)


def beam(name, colour, width):
    # A line from the muzzle with sparks where it ends. No body and no trigger volume: the beam casts
    # its own ray, so the projectiles' contact rule must never end it.
    sparks = particles("hitParticle", colour, (1, 1, 1, 1), 40, 6, 2.0, 0.18, 0.3, True)
    sparks["components"][0]["main"]["playOnAwake"] = False
    glow = (colour[0], colour[1], colour[2], 0.85)
    return {"name": name, "layer": "Bullet",
            "components": [
                {"type": "LineRenderer", "useWorldSpace": True, "startColor": list(glow), "endColor": list(glow),
                 "positions": [[0, 0, 0], [0, 0, 1]]},
                {"type": "Laser", "lineRenderer": ".", "hitParticle": "hitParticle", "lineWidth": width,
                 "OnceTime": 0.3, "CheckHurtRate": 0.25}],
            "children": [sparks]}


def laser_tank():
    # A dark red tank with a squat turret and a long thin emitter tipped by a glowing lens.
    parts = tank_parts(RED, CUBE, 0.6, 0.08)
    parts.append(part("Lens", SPHERE, (0, 0.54, 1.05), (0.16, 0.16, 0.16)))
    return enemy_unit(
        "LaserTank", (1.3, 0.7, 1.5), 0.4,
        [("Hull", DARK_RED), ("Turret", RED), ("Barrel", DARK_RED), ("Lens", (1, 0.6, 0.5, 1)),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        parts,
        [gun("Gun", (0, 0.54, 1.05), far=7, rate=2.2, attack=9, gun_type=5,
             extra={"bulletPrefab": {"res": "Bullet/LaserRed"}, "laserOnceTime": 0.3, "laserCheckHurtRate": 0.25,
                    "bulletRandOffset": 0, "criticalChance": 0.05})],
        {"_lifeVal": 200, "_defendVal": 5, "moveSpeed": 10, "searchRadius": 8, "fallCoin": 4, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30})


def main():
    write_json(RES + "/Bullet/LaserRed.json", beam("LaserRed", RED, 0.3))
    write_json(RES + "/Bullet/LaserHero.json", beam("LaserHero", HERO_BEAM, 0.4))
    write_json(RES + "/Units/LaserTank.json", laser_tank())


if __name__ == "__main__":
    main()
