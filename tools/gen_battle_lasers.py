# Generates the battle's beams and the units that fire them: the enemy's red beam, the hero's beam,
# the laser tank, the sweeping laser tank, the beam's hum and tank 5's hero models with their laser
# main gun (gen_battle_content.py writes tank 5's models through laser_hero() too, so either may run
# last).
# Usage: python3 tools/gen_battle.py runs it in its place; alone: python3 tools/gen_battle_lasers.py
# (from the repository root; rewrites what it owns)
import copy, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_battle_content as base
from gen_battle_content import (CUBE, CYLINDER, SPHERE, STAGES, TRACK, enemy_unit, gun, hero_tank, part,
                                save_wav, write_json)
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


HUM = {"type": "AudioSource", "clip": "Audio/laser_hum", "playOnAwake": False, "volume": 0.5}


def laser_gun(name, pos, extra, children=None):
    g = gun(name, pos, far=7, rate=2.2, attack=9, gun_type=5, children=children,
            extra=dict({"bulletPrefab": {"res": "Bullet/LaserRed"}, "laserOnceTime": 0.3, "laserCheckHurtRate": 0.25,
                        "bulletRandOffset": 0, "criticalChance": 0.05}, **extra))
    g["components"][0] = dict(HUM)
    return g


def laser_tank():
    # A dark red tank with a squat turret and a long thin emitter tipped by a glowing lens.
    parts = tank_parts(RED, CUBE, 0.6, 0.08)
    parts.append(part("Lens", SPHERE, (0, 0.54, 1.05), (0.16, 0.16, 0.16)))
    return enemy_unit(
        "LaserTank", (1.3, 0.7, 1.5), 0.4,
        [("Hull", DARK_RED), ("Turret", RED), ("Barrel", DARK_RED), ("Lens", (1, 0.6, 0.5, 1)),
         ("TrackL", TRACK), ("TrackR", TRACK)],
        parts,
        [laser_gun("Gun", (0, 0.54, 1.05), {})],
        {"_lifeVal": 200, "_defendVal": 5, "moveSpeed": 10, "searchRadius": 8, "fallCoin": 4, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30})


def laser_sweeper():
    # A purple tank that stands and sweeps its beam across 60 degrees in front of it: the emitter
    # head (the sweep point) turns on the gun and carries the muzzle. The shot lasts longer than a
    # sweep, so the sweep's end hides it.
    parts = tank_parts(PURPLE, CYLINDER, 0.3, 0.1)
    head = [part("Head", CUBE, (0, 0, 0.15), (0.34, 0.2, 0.5)), part("Lens", SPHERE, (0, 0, 0.45), (0.18, 0.18, 0.18)),
            {"name": "Muzzle", "transform": {"position": [0, 0, 0.5]}}]
    sweep = {"name": "Sweep", "children": head}
    g = laser_gun("Gun", (0, 0.62, 0.3),
                  {"laserRoateTarget": "Gun/Sweep", "firePos": "Gun/Sweep/Muzzle", "laserRoateSpeed": 2,
                   "laserLaunchAngle": 60, "laserOnceTime": 2, "fireRate": 2.5, "_attackFar": 8,
                   "attackVal": 6}, children=[sweep])
    return enemy_unit(
        "LaserSweeper", (1.3, 0.7, 1.5), 0.4,
        [("Hull", DARK_PURPLE), ("Turret", PURPLE), ("Barrel", DARK_PURPLE), ("Gun/Sweep/Head", DARK_PURPLE),
         ("Gun/Sweep/Lens", (0.95, 0.5, 1, 1)), ("TrackL", TRACK), ("TrackR", TRACK)],
        parts,
        [g],
        {"canMove": False, "_lifeVal": 260, "_defendVal": 8, "searchRadius": 0, "fallCoin": 5, "fallDiamond": 1,
         "fallHpRate": 0.2, "fallHp": 30})


def laser_hero(stage):
    # Tank 5 fires the hero's beam from its main gun: it burns and refracts.
    t = hero_tank(5, stage)
    for child in t["children"]:
        if child["name"] == "Gun":
            for c in child["components"]:
                if c["type"] == "BaseGun":
                    c.update({"gunType": 5, "bulletPrefab": {"res": "Bullet/LaserHero"}, "laserOnceTime": 0.3,
                              "laserCheckHurtRate": 0.25})
                elif c["type"] == "AudioSource":
                    c["clip"] = "Audio/laser_hum"
    return t


def laser_hum(path):
    # A short electric hum: 120 Hz with bright overtones, swelling in and fading out.
    rate, dur = 22050, 0.5
    samples = []
    for i in range(int(rate * dur)):
        t = i / rate
        env = min(1.0, t / 0.03, (dur - t) / 0.2)
        s = (0.45 * math.sin(2 * math.pi * 120 * t) + 0.25 * math.sin(2 * math.pi * 360 * t)
             + 0.15 * math.sin(2 * math.pi * 1210 * t + 3 * math.sin(2 * math.pi * 30 * t)))
        samples.append(0.7 * env * s)
    save_wav(path, samples, rate)


def main():
    write_json(RES + "/Bullet/LaserRed.json", beam("LaserRed", RED, 0.3))
    write_json(RES + "/Bullet/LaserHero.json", beam("LaserHero", HERO_BEAM, 0.4))
    write_json(RES + "/Units/LaserTank.json", laser_tank())
    write_json(RES + "/Units/LaserSweeper.json", laser_sweeper())
    for stage in STAGES:
        write_json("%s/HeroTank/Tank5_%d.json" % (RES, stage), laser_hero(stage))
    laser_hum(RES + "/Audio/laser_hum.wav")


if __name__ == "__main__":
    main()
