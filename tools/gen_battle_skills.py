# Generates the content of the hero's timed skills and helpers: the four companion drones, the
# support plane, the shield and guard effects, the circle gun's bullet, the clearing wave, the
# paratrooper and the desert layout where a squad of them drops behind the hero.
# Usage: python3 tools/gen_battle_skills.py   (from the repository root; rewrites what it owns)
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_battle_content as base  # noqa: E402

RES = base.RES
CUBE, CYLINDER, CONE, SPHERE, QUAD = base.CUBE, base.CYLINDER, base.CONE, base.SPHERE, base.QUAD
CAPSULE = 1
part, gun, write_json, colour_state = base.part, base.gun, base.write_json, base.colour_state


def spin(path, length):
    # A full turn about the vertical, looped.
    return {"path": path, "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]},
                                                                   {"time": length, "value": [0, 360, 0]}]}


def colour_curves(colours):
    return [{"path": p, "property": "color", "interpolation": "step", "keys": [{"time": 0, "value": list(c)}]}
            for p, c in colours]


# --- Drones ------------------------------------------------------------------------------------
# id: (body colour, rotor colour, size, guns). The drone hovers at 2 and aims its guns down at the
# hero's enemies (they turn in every direction). Its collider lies on "Drone", which nothing meets:
# shots fly through it and it never blocks a tank.
DRONES = {
    1: ((0.35, 0.8, 0.45, 1), (0.85, 0.95, 0.88, 1), 0.9, [(0, -0.12, 0.2)]),
    2: ((0.45, 0.6, 0.85, 1), (0.82, 0.88, 1.0, 1), 1.0, [(0, -0.12, 0.25)]),
    3: ((0.9, 0.75, 0.3, 1), (1.0, 0.95, 0.7, 1), 1.1, [(-0.22, -0.12, 0.2), (0.22, -0.12, 0.2)]),
    4: ((0.7, 0.45, 0.9, 1), (0.95, 0.85, 1.0, 1), 1.25, [(-0.25, -0.12, 0.25), (0.25, -0.12, 0.25)]),
}
GUNMETAL = (0.2, 0.2, 0.24, 1)


def drone(did):
    body, rotor, k, gun_spots = DRONES[did]
    parts = [part("Body", SPHERE, (0, 0, 0), (0.5 * k, 0.22 * k, 0.5 * k)),
             part("Dome", SPHERE, (0, 0.1 * k, 0), (0.28 * k, 0.16 * k, 0.28 * k))]
    colours = [("Body", body), ("Dome", rotor)]
    curves = []
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        arm = part("Arm%d" % i, CUBE, (0.18 * k * x, 0.03 * k, 0.18 * k * z), (0.3 * k, 0.04 * k, 0.06 * k),
                   (0, 45 if i in (0, 3) else -45, 0))
        rotor_node = {"name": "Rotor%d" % i, "transform": {"position": [round(0.34 * k * x, 4), round(0.1 * k, 4),
                                                                        round(0.34 * k * z, 4)]},
                      "children": [part("Disc", CYLINDER, (0, 0, 0), (0.34 * k, 0.01, 0.34 * k)),
                                   part("Blade", CUBE, (0, 0.012, 0), (0.36 * k, 0.012, 0.05 * k))]}
        parts += [arm, rotor_node]
        colours += [("Arm%d" % i, body), ("Rotor%d/Disc" % i, rotor), ("Rotor%d/Blade" % i, GUNMETAL)]
        curves.append(spin("Rotor%d" % i, 0.25))
    guns = []
    for j, pos in enumerate(gun_spots):
        name = "Gun" if j == 0 else "Gun%d" % (j + 1)
        g = gun(name, pos, far=6, rate=0.8, attack=15,
                extra={"bulletPrefab": {"res": "Bullet/MGRound"}, "bulletSpeed": 18, "can360Rotate": True,
                       "rotateSpeed": 12, "criticalChance": 0.02, "bulletRandOffset": 0.2}, audio=False)
        g["children"] = [part("Barrel", CYLINDER, (0, 0, 0.1), (0.06, 0.12, 0.06), (90, 0, 0))]
        colours.append((name + "/Barrel", GUNMETAL))
        guns.append(g)
    renders = ["Body", "Dome"] + ["Arm%d" % i for i in range(4)]
    motion = {"loop": True, "length": 0.25, "curves": colour_curves(colours) + curves}
    return {
        "name": "Drone%d" % did, "tag": "Hero", "layer": "Drone",
        "components": [
            {"type": "SphereCollider", "radius": round(0.35 * k, 3)},
            {"type": "Drone", "actorType": 1, "beAttacked": False, "_lifeVal": 100, "moveSpeed": 3.5,
             "rotateSpeed": 4, "flyHeight": 2, "followRadius": 1.2, "center": "Center", "animCtr": ".",
             "_mRendererList": renders},
            {"type": "Animator", "defaultState": "idle",
             "states": [{"name": s, "motion": motion} for s in ("idle", "stand", "fire", "move", "dead")]},
        ],
        "children": parts + guns + [{"name": "Center", "transform": {"position": [0, 0, 0]}}],
    }


# --- The support plane ---------------------------------------------------------------------------
# It flies along +z at height 4, its two wing guns aimed down at the ground ahead; the hero side's
# tag keeps its shells off the hero, and with beAttacked off no enemy aims at it.
PLANE_BODY, PLANE_WING, PLANE_DARK = (0.5, 0.56, 0.42, 1), (0.42, 0.48, 0.36, 1), (0.25, 0.28, 0.22, 1)


def plane():
    parts = [part("Fuselage", CAPSULE, (0, 0, 0), (0.5, 1.2, 0.5), (90, 0, 0)),
             part("Cockpit", SPHERE, (0, 0.2, 0.55), (0.34, 0.26, 0.5)),
             part("Wings", CUBE, (0, 0, 0.1), (3.4, 0.08, 0.7)),
             part("Tail", CUBE, (0, 0.05, -1.05), (1.3, 0.06, 0.35)),
             part("Fin", CUBE, (0, 0.35, -1.05), (0.06, 0.6, 0.4)),
             part("Prop", CYLINDER, (0, 0, 1.25), (0.9, 0.02, 0.12), (90, 0, 0))]
    colours = [("Fuselage", PLANE_BODY), ("Cockpit", (0.55, 0.8, 0.95, 1)), ("Wings", PLANE_WING),
               ("Tail", PLANE_WING), ("Fin", PLANE_BODY), ("Prop", PLANE_DARK)]
    guns = []
    for name, x in (("GunL", -0.9), ("GunR", 0.9)):
        g = gun(name, (x, -0.1, 0.3), far=9, rate=0.3, attack=30,
                extra={"can360Rotate": True, "rotateSpeed": 20, "bulletSpeed": 20, "bulletRandOffset": 0.05,
                       "criticalChance": 0.05, "hurtRadius": 0.8}, audio=False)
        # Resting aim: down and ahead.
        g["transform"]["rotation"] = [60, 0, 0]
        g["children"] = [part("Pod", CYLINDER, (0, 0, 0.15), (0.12, 0.2, 0.12), (90, 0, 0))]
        colours.append((name + "/Pod", PLANE_DARK))
        guns.append(g)
    motion = {"loop": True, "length": 0.2, "curves": colour_curves(colours) + [
        {"path": "Prop", "property": "localEulerAngles",
         "keys": [{"time": 0, "value": [90, 0, 0]}, {"time": 0.2, "value": [90, 360, 0]}]}]}
    return {
        "name": "Plane01", "tag": "Hero",
        "components": [
            {"type": "AudioSource", "clip": "Audio/aud_airplane", "playOnAwake": True, "loop": True, "volume": 0.8},
            {"type": "Plane", "actorType": 1, "beAttacked": False, "_lifeVal": 100, "moveSpeed": 12,
             "animCtr": ".", "_mRendererList": [c[0] for c in colours[:6]]},
            {"type": "Animator", "defaultState": "idle",
             "states": [{"name": s, "motion": motion} for s in ("idle", "stand", "fire", "move", "dead")]},
        ],
        "children": parts + guns,
    }


# --- Effects ---------------------------------------------------------------------------------------
def ring_png(path, inner, outer, rgb):
    def px(x, y):
        d = ((x - 63.5) ** 2 + (y - 63.5) ** 2) ** 0.5 / 64
        if d < inner or d > outer:
            return (0, 0, 0, 0)
        edge = min(d - inner, outer - d) / (outer - inner)
        return rgb + (int(255 * min(1, 0.35 + edge * 2.5)),)
    base.png(path, 128, 128, px)


def shield():
    # A see-through bubble around the tank.
    return {"name": "eff_shield", "transform": {"scale": 3},
            "children": [{"name": "Bubble", "transform": {"position": [0, 0.15, 0]},
                          "components": [{"type": "MeshFilter", "primitive": SPHERE},
                                         {"type": "MeshRenderer", "materials": ["Materials/Shield"]}]}]}


def protected():
    # The guard: a glowing ring on the ground under the tank.
    return {"name": "eff_protected", "transform": {"scale": 3.2},
            "children": [{"name": "Ring", "transform": {"position": [0, 0.03, 0], "rotation": [90, 0, 0]},
                          "components": [{"type": "MeshFilter", "primitive": QUAD},
                                         {"type": "MeshRenderer", "materials": ["Materials/ProtectedRing"]}]}]}


def clear_wave():
    # The clearing blow: a ring of radius 1 (the skill scales it to its range) that widens and
    # fades, with a burst of sparks.
    wave = base.burst("ClearWave", (0.6, 0.85, 1, 1), (1, 1, 1, 1), 60, 6, 0.35, 0.8)
    wave["children"] = [{"name": "Ring", "transform": {"position": [0, 0.05, 0], "rotation": [90, 0, 0],
                                                        "scale": [2, 2, 1]},
                         "components": [{"type": "MeshFilter", "primitive": QUAD},
                                        {"type": "MeshRenderer", "materials": ["Materials/ClearRing"]}]}]
    wave["components"].append({"type": "Animator", "defaultState": "idle", "states": [{"name": "idle", "motion": {
        "loop": False, "length": 0.6, "curves": [
            {"path": "Ring", "property": "localScale",
             "keys": [{"time": 0, "value": [0.2, 0.2, 1]}, {"time": 0.5, "value": [2, 2, 1]}]}]}}]})
    return wave


def materials():
    write_json(RES + "/Materials/Shield.mat", {"shader": "Transparent", "color": [0.35, 0.75, 1, 0.35]})
    write_json(RES + "/Materials/ProtectedRing.mat",
               {"shader": "Transparent", "color": [0.4, 1, 0.55, 0.9], "texture": "Effect/ring_protected"})
    write_json(RES + "/Materials/ClearRing.mat",
               {"shader": "Transparent", "color": [0.7, 0.9, 1, 0.8], "texture": "Effect/ring_clear"})
    ring_png(RES + "/Effect/ring_protected.png", 0.72, 0.98, (255, 255, 255))
    ring_png(RES + "/Effect/ring_clear.png", 0.9, 0.99, (255, 255, 255))


# --- The paratrooper -------------------------------------------------------------------------------
SOLDIER, SOLDIER_DARK, SKIN = (0.45, 0.42, 0.26, 1), (0.3, 0.28, 0.17, 1), (0.85, 0.68, 0.5, 1)
CANOPY, CANOPY_DARK = (0.92, 0.92, 0.86, 1), (0.75, 0.2, 0.15, 1)


def paratrooper():
    body = [part("Legs", CUBE, (0, 0.2, 0), (0.28, 0.4, 0.18)),
            part("Torso", CUBE, (0, 0.55, 0), (0.34, 0.32, 0.22)),
            part("Head", SPHERE, (0, 0.82, 0), (0.2, 0.2, 0.2)),
            part("Helmet", SPHERE, (0, 0.88, 0), (0.24, 0.14, 0.24))]
    chute = {"name": "parachute", "transform": {"position": [0, 1.05, 0]}, "children": [
        part("Canopy", SPHERE, (0, 0.9, 0), (1.5, 0.55, 1.5)),
        part("Stripe", SPHERE, (0, 0.92, 0), (0.6, 0.57, 1.52)),
        part("LineL", CUBE, (-0.35, 0.35, 0), (0.02, 0.9, 0.02), (0, 0, -35)),
        part("LineR", CUBE, (0.35, 0.35, 0), (0.02, 0.9, 0.02), (0, 0, 35))]}
    rifle = gun("Gun", (0.12, 0.55, 0.2), far=5, rate=1.3, attack=12,
                extra={"bulletRandOffset": 0.08, "canMoveAttack": False})
    rifle["children"] = [part("Rifle", CUBE, (0, 0, 0.12), (0.05, 0.06, 0.45))]
    colours = [("Legs", SOLDIER_DARK), ("Torso", SOLDIER), ("Head", SKIN), ("Helmet", SOLDIER_DARK),
               ("parachute/Canopy", CANOPY), ("parachute/Stripe", CANOPY_DARK), ("parachute/LineL", CANOPY),
               ("parachute/LineR", CANOPY), ("Gun/Rifle", base.BLACK)]
    renders = ["Legs", "Torso", "Head", "Helmet"]
    sway = [{"path": "parachute", "property": "localEulerAngles", "interpolation": "smooth",
             "keys": [{"time": 0, "value": [0, 0, -6]}, {"time": 0.8, "value": [0, 0, 6]},
                      {"time": 1.6, "value": [0, 0, -6]}]}]
    # The landing: a short crouch.
    crouch = [{"path": "Legs", "property": "localScale",
               "keys": [{"time": 0, "value": [0.28, 0.3, 0.18]}, {"time": 0.4, "value": [0.28, 0.4, 0.18]}]}]
    dead = colour_curves([(p, base.CHARRED) for p in renders])
    states = [{"name": "idle02", "motion": {"loop": True, "length": 1.6, "curves": colour_curves(colours) + sway}},
              {"name": "idle03", "motion": {"loop": False, "length": 0.4, "curves": colour_curves(colours) + crouch}}]
    states += [colour_state(s, colours) for s in ("idle", "stand", "fire", "move")]
    states.append({"name": "dead", "motion": {"loop": True, "length": 1, "curves": dead}})
    return {
        "name": "Paratrooper", "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"type": "Rigidbody", "mass": 1, "drag": 4, "useGravity": False, "isKinematic": True,
             "constraints": base.PLANAR_YAW},
            {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [0.5, 0.9, 0.4], "friction": 0},
            {"type": "Paratroops", "actorType": 2, "_lifeVal": 70, "_defendVal": 1, "canMove": True,
             "canRotate": True, "moveSpeed": 9, "searchRadius": 8, "fallHeight": 5, "fallSpeed": 1.5,
             "parachute": "parachute", "center": "Center", "animCtr": ".", "_mRendererList": renders,
             "deadExplodePrefab": {"res": "Effect/explode_small"}, "dieAudio": "Audio/unit_die",
             "fallCoin": 2, "fallHpRate": 0.1, "fallHp": 20, **base.ENEMY_BARS},
            {"type": "Seeker"},
            {"type": "Animator", "defaultState": "idle", "states": states},
        ],
        "children": body + [chute, rifle, {"name": "Center", "transform": {"position": [0, 0.5, 0]}}],
    }


def level_7_2():
    # A squad drops behind the hero (who starts near z = -5) while tanks hold the far end.
    lay = base.layout("7_2", [(-3.5, 1), (3.5, 1), (-4, 7)],
                      [("RifleTank", -2, 6, 180), ("EnemyTank", 2, 8, 180), ("Turret", 0, 5, 180)], (4, -2))
    for i, (x, y, z) in enumerate([(-2.5, 3, -8), (0, 6, -9.5), (2.5, 0, -8)]):
        lay["children"].append({"template": "Units/Paratrooper", "name": "Paratrooper%d" % (i + 1),
                                "transform": {"position": [x, y, z], "rotation": [0, 0, 0]}})
    return lay


def main():
    for did in DRONES:
        write_json("%s/Drone/Drone%d.json" % (RES, did), drone(did))
    write_json(RES + "/Skill/Plane01.json", plane())
    materials()
    write_json(RES + "/Effect/eff_shield.json", shield())
    write_json(RES + "/Effect/eff_protected.json", protected())
    write_json(RES + "/Effect/ClearWave.json", clear_wave())
    write_json(RES + "/Bullet/CircleShot.json", base.projectile("CircleShot", 0.2, (0.45, 0.95, 1, 1), 0.1))
    write_json(RES + "/Units/Paratrooper.json", paratrooper())
    write_json(RES + "/Desert/Level7/7_2.json", level_7_2())


if __name__ == "__main__":
    main()
