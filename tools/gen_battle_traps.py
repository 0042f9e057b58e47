# Generates the battle's mines and traps: the enemy mine and the barrel mine, the trap shell, the
# four traps (turret, fan, laser, mortar) and the pressure plate, their sounds (the mine's beep, the
# plate's click). The chapter generator (gen_battle_content.py) places them in its levels.
# Usage: python3 tools/gen_battle.py runs it in its place; alone: python3 tools/gen_battle_traps.py
# (from the repository root; rewrites what it owns)
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_battle_content import (CHARRED, CUBE, CYLINDER, QUAD, RES, SPHERE, colour_state, part,  # noqa: E402
                                save_wav, shell, unit_animator, write_json)
from gen_battle_projectiles import particles  # noqa: E402

OLIVE, OLIVE_DARK = (0.36, 0.4, 0.22, 1), (0.22, 0.25, 0.14, 1)
STEEL, STEEL_DARK = (0.5, 0.52, 0.56, 1), (0.3, 0.31, 0.34, 1)
WARN_RED, HAZARD = (1.0, 0.15, 0.1, 1), (0.95, 0.78, 0.1, 1)
BARREL_RED, BAND = (0.78, 0.22, 0.12, 1), (0.2, 0.2, 0.22, 1)
TRAP_YELLOW = (1.0, 0.85, 0.2, 1)
RATE = 22050


def blast(audio=None):
    # The explosion, stopped until the mine plays it (the mine detaches it first).
    b = particles("Blast", (1, 0.45, 0.1, 1), (1, 0.9, 0.35, 1), 0, 45, 5, 0.7, 0.6, False, -0.2, 0.3)
    b["components"][0]["main"]["playOnAwake"] = False
    b["components"][0]["main"]["duration"] = 0.6
    if audio:
        b["components"].append({"type": "AudioSource", "clip": audio, "playOnAwake": False, "volume": 0.8})
    return b


def mine_unit(name, layer_tag, actor, parts, colours, gun_fields, gun_audio, blast_audio, size, zone):
    gun_children = [blast(blast_audio)]
    fields = {"type": "Mine", "gunType": 6, "fireParticle": "Gun/Blast", "canRotate": False, "criticalChance": 0.1}
    fields.update(gun_fields)
    if zone:
        gun_children.insert(0, {"name": "Zone", "transform": {"position": [0, 0.03, 0], "rotation": [90, 0, 0]},
                                "components": [{"type": "MeshFilter", "primitive": QUAD},
                                               {"type": "MeshRenderer", "materials": ["Materials/MineZone"]}]})
        fields["warningZone"] = "Gun/Zone"
    gun = {"name": "Gun", "components": [
        {"type": "AudioSource", "clip": gun_audio, "playOnAwake": False, "volume": 0.7}, fields],
        "children": gun_children}
    a = {"type": "BaseActor", "canMove": False, "canRotate": False, "center": "Center", "animCtr": ".",
         "_mRendererList": [p["name"] for p in parts]}
    a.update(actor)
    return {"name": name, "tag": layer_tag[1], "layer": layer_tag[0],
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "BoxCollider", "center": [0, round(size[1] / 2, 3), 0], "size": list(size), "friction": 0},
                a,
                unit_animator(colours, [(p["name"], CHARRED) for p in parts])],
            "children": parts + [gun, {"name": "Center", "transform": {"position": [0, round(size[1] / 2, 3), 0]}}]}


def enemy_mine():
    # A flat olive disc with a red light: it pulses its ring and goes off warningTime after it wakes,
    # or at once when the hero drives onto it.
    parts = [part("Body", CYLINDER, (0, 0.08, 0), (0.7, 0.08, 0.7)),
             part("Cap", CYLINDER, (0, 0.17, 0), (0.3, 0.03, 0.3)),
             part("Light", SPHERE, (0, 0.22, 0), (0.14, 0.14, 0.14))]
    return mine_unit("Mine", ("Enemy", "Enemy"),
                     {"actorType": 2, "_lifeVal": 30, "fallCoin": 1},
                     parts, [("Body", OLIVE), ("Cap", OLIVE_DARK), ("Light", WARN_RED)],
                     {"attackVal": 60, "hurtRadius": 2.5, "impulse": 5, "warningTime": 1.5},
                     "Audio/mine_beep", "Audio/explode", (0.8, 0.3, 0.8), True)


def barrel_mine():
    # A red fuel drum with a hazard band: part of the map, it bursts when shot or rammed and hurts
    # everyone in reach, the hero's side and the enemies alike.
    parts = [part("Drum", CYLINDER, (0, 0.45, 0), (0.6, 0.45, 0.6)),
             part("Band", CYLINDER, (0, 0.55, 0), (0.62, 0.08, 0.62)),
             part("Lid", CYLINDER, (0, 0.91, 0), (0.5, 0.02, 0.5))]
    return mine_unit("BarrelMine", ("Enemy", "Enemy"),
                     {"actorType": 100, "_lifeVal": 20},
                     parts, [("Drum", BARREL_RED), ("Band", HAZARD), ("Lid", BAND)],
                     {"attackVal": 80, "hurtRadius": 3, "impulse": 6},
                     "Audio/explode", None, (0.7, 0.9, 0.7), False)


def trap_shell():
    # The enemy shell in trap yellow, tagged as the traps' own so the traps' shots pass each other.
    s = shell()
    s["name"] = "TrapShell"
    s["tag"] = "FX"
    for c in s["components"]:
        if c["type"] == "Animator":
            c["states"] = [colour_state("idle", [("Body", TRAP_YELLOW)])]
    return s


def trap(name, body_parts, colours, gun_fields, audio, muzzle_z=0.55, gun_y=0.42):
    # A fixed gun in the scenery, tagged "FX" so its own shots leave it, standing on "Other" (it
    # blocks tanks and sight like a wall). The trap gun fires along its facing.
    flash = particles("Flash", (1, 0.8, 0.3, 1), (1, 1, 0.7, 1), 0, 12, 2, 0.25, 0.2, False)
    flash["components"][0]["main"]["playOnAwake"] = False
    g = {"type": "TrapGun", "firePos": "Gun/Muzzle", "fireParticle": "Gun/Muzzle/Flash", "gunFireAnimator": "."}
    g.update(gun_fields)
    gun = {"name": "Gun", "transform": {"position": [0, gun_y, 0]},
           "components": [{"type": "AudioSource", "clip": audio, "playOnAwake": False, "volume": 0.6}, g],
           "children": [{"name": "Muzzle", "transform": {"position": [0, 0, muzzle_z]}, "children": [flash]}]}
    states = [colour_state("idle", colours), colour_state("fire", colours)]
    return {"name": name, "tag": "FX", "layer": "Other",
            "components": [{"type": "BoxCollider", "center": [0, 0.3, 0], "size": [1.0, 0.6, 1.0]},
                           {"type": "BaseTrap", "gun": "Gun"},
                           {"type": "Animator", "defaultState": "idle", "states": states}],
            "children": body_parts + [gun]}


def traps():
    # Low boxes: the guns sit at a tank's height, so their shots meet the hero's body.
    base = [part("Base", CUBE, (0, 0.16, 0), (1.0, 0.32, 1.0)), part("Stripe", CUBE, (0, 0.33, 0), (1.02, 0.04, 1.02))]
    out = {}
    out["TrapTurret"] = trap(
        "TrapTurret", base + [part("Head", CYLINDER, (0, 0.42, 0), (0.5, 0.08, 0.5)),
                              part("Barrel", CYLINDER, (0, 0.42, 0.35), (0.12, 0.3, 0.12), (90, 0, 0))],
        [("Base", STEEL_DARK), ("Stripe", HAZARD), ("Head", STEEL), ("Barrel", STEEL_DARK)],
        {"gunType": 0, "bulletPrefab": {"res": "Bullet/TrapShell"}, "attackVal": 25, "attackFar": 12,
         "bulletSpeed": 14, "continuousFire": 3, "continuousTime": 0.25, "criticalChance": 0.1},
        "Audio/gun_enemy")
    out["TrapFan"] = trap(
        "TrapFan", base + [part("Head", CUBE, (0, 0.42, 0), (0.8, 0.16, 0.45))] +
        [part("Barrel%d" % i, CYLINDER, (round(0.3 * math.sin(math.radians(a)), 3), 0.42,
                                         round(0.3 * math.cos(math.radians(a)), 3)), (0.08, 0.2, 0.08), (90, a, 0))
         for i, a in enumerate((-30, -15, 0, 15, 30))],
        [("Base", STEEL_DARK), ("Stripe", HAZARD), ("Head", STEEL)] + [("Barrel%d" % i, STEEL_DARK) for i in range(5)],
        {"gunType": 1, "bulletPrefab": {"res": "Bullet/TrapShell"}, "attackVal": 20, "attackFar": 12,
         "bulletSpeed": 12, "bulletCount": 5, "sendAngle": 60, "continuousFire": 2, "continuousTime": 0.5,
         "criticalChance": 0.1},
        "Audio/gun_enemy")
    out["TrapLaser"] = trap(
        "TrapLaser", base + [part("Head", SPHERE, (0, 0.5, 0), (0.45, 0.45, 0.45)),
                             part("Lens", SPHERE, (0, 0.5, 0.22), (0.18, 0.18, 0.18))],
        [("Base", STEEL_DARK), ("Stripe", HAZARD), ("Head", STEEL), ("Lens", (1, 0.45, 0.4, 1))],
        {"gunType": 5, "bulletPrefab": {"res": "Bullet/LaserRed"}, "attackVal": 15, "attackFar": 10,
         "continuousFire": 10, "continuousTime": 0.1, "laserCheckHurtRate": 0.25, "criticalChance": 0.05},
        "Audio/laser_hum", muzzle_z=0.3, gun_y=0.5)
    out["TrapMortar"] = trap(
        "TrapMortar", base + [part("Tube", CYLINDER, (0, 0.55, 0.05), (0.3, 0.25, 0.3), (-30, 0, 0))],
        [("Base", STEEL_DARK), ("Stripe", HAZARD), ("Tube", STEEL)],
        {"gunType": 4, "bulletPrefab": {"res": "Bullet/Mortar"}, "attackVal": 30, "attackFar": 12, "bulletSpeed": 5,
         "hurtRadius": 1.5, "continuousFire": 2, "continuousTime": 0.7, "criticalChance": 0.05},
        "Audio/mortar_launch", muzzle_z=0.2, gun_y=0.75)
    return out


def plate(trap_paths=None):
    # A pad on "Hp" (a layer the shots' layer ignores, so shells fly over it) with a trigger tall
    # enough to meet the hero's body; it sinks 0.1 when stepped on and clicks.
    z = {"type": "ZoneTrapTrigger", "standDownMove": [0, 0.1, 0]}
    if trap_paths:
        z["traps"] = trap_paths
    return {"name": "PressurePlate", "layer": "Hp",
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [2.0, 1.0, 2.0]},
                           {"type": "AudioSource", "clip": "Audio/plate_click", "playOnAwake": False, "volume": 0.8},
                           z,
                           {"type": "Animator", "defaultState": "idle", "states": [colour_state(
                               "idle", [("Pad", TRAP_YELLOW), ("Rim", BAND), ("Mark", WARN_RED)])]}],
            "children": [part("Rim", CUBE, (0, 0.03, 0), (2.0, 0.06, 2.0)), part("Pad", CUBE, (0, 0.08, 0), (1.7, 0.06, 1.7)),
                         part("Mark", CYLINDER, (0, 0.115, 0), (0.7, 0.01, 0.7))]}




def sounds():
    # The mine's beep: two short high square-ish beeps, the second higher.
    beep = []
    for f0 in (1800, 2400):
        n = int(0.07 * RATE)
        for i in range(n):
            t = i / RATE
            env = min(1.0, t / 0.004, (0.07 - t) / 0.01)
            s = math.sin(2 * math.pi * f0 * t)
            beep.append(0.35 * env * (0.7 * s + 0.3 * (1 if s > 0 else -1)))
        beep += [0.0] * int(0.04 * RATE)
    save_wav(RES + "/Audio/mine_beep.wav", beep)
    # The plate's click: a sharp tick and a dull thud as it sinks.
    click = []
    for i in range(int(0.18 * RATE)):
        t = i / RATE
        tick = math.exp(-t / 0.004) * math.sin(2 * math.pi * 3200 * t)
        thud = math.exp(-t / 0.05) * math.sin(2 * math.pi * (180 - 300 * t) * t) if t > 0.02 else 0
        click.append(0.5 * tick + 0.5 * thud)
    save_wav(RES + "/Audio/plate_click.wav", click)


def main():
    write_json(RES + "/Units/Mine.json", enemy_mine())
    write_json(RES + "/Map/BarrelMine.json", barrel_mine())
    write_json(RES + "/Bullet/TrapShell.json", trap_shell())
    for name, t in traps().items():
        write_json("%s/Map/%s.json" % (RES, name), t)
    write_json(RES + "/Map/PressurePlate.json", plate())
    sounds()


if __name__ == "__main__":
    main()
