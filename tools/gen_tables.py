#!/usr/bin/env python3
"""Generates the configuration tables in assets/resources/ (balance curves live here).

Usage: python3 tools/gen_tables.py assets/resources
The content check test (tests/core/data/tables) validates what this writes. This is the tables' one
source: a key or row added by hand to a written table is lost at the next rerun, so the test
tables_generator_reproduces_the_tables fails when a rerun would change a committed table.
"""
import json, math, os, sys
OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)

def F(x, nd=4):
    return float(round(x, nd))

def dump_rows(name, rows):
    path = os.path.join(OUT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n]\n")

def geo(a, b, n, i):
    return a * (b / a) ** (i / (n - 1))

# ---------------------------------------------------------------- tanks
tanks_def = [
    # id, name, name_en, des, des_en, atk1, atk15, life1, life15, unlock, value, crit, fire, far, spread, move, defend
    (1, "猎豹", "Cheetah", "轻型坦克，机动灵活，新手的好伙伴。", "A light tank, quick and nimble: a rookie's best friend.", 40, 820, 300, 1900, 1, 0, 0.05, 0.5, 7, 0.2, 6, 10),
    (2, "犀牛", "Rhino", "重装甲坦克，能扛住猛烈的炮火。", "Heavily armoured, it shrugs off enemy fire.", 48, 950, 380, 2150, 2, 2, 0.05, 0.65, 7, 0.18, 5, 20),
    (3, "毒蝎", "Scorpion", "远程炮击坦克，射程超远。", "A long-range gun tank that outranges its foes.", 55, 1050, 320, 1950, 5, 5, 0.08, 0.7, 9.5, 0.1, 5.5, 12),
    (4, "雷霆", "Thunder", "速射型主战坦克，火力凶猛。", "A rapid-fire battle tank with fearsome firepower.", 62, 1200, 400, 2200, 3, 300, 0.1, 0.4, 8, 0.15, 6, 25),
    (5, "猛犸", "Mammoth", "双管重型坦克，攻守兼备。", "A twin-barrelled heavy tank, strong in attack and defence.", 75, 1400, 480, 2350, 3, 600, 0.1, 0.55, 8.5, 0.12, 5.5, 35),
    (6, "泰坦", "Titan", "终极战争机器，所向披靡。", "The ultimate war machine. Nothing stands in its way.", 90, 1600, 560, 2500, 3, 1000, 0.12, 0.5, 9, 0.1, 6, 45),
]
tanks = []
for (tid, n, ne, d, de, a1, a15, l1, l15, ut, val, crit, fire, far, spread, move, defend) in tanks_def:
    row = {"id": tid, "name": n, "name_en": ne, "des": d, "des_en": de,
           "attack": [F(round(geo(a1, a15, 15, i))) for i in range(15)],
           "life": [F(round(geo(l1, l15, 15, i))) for i in range(15)]}
    if ut != 1:
        row["unlocktype"] = ut
        row["value"] = val
    row.update({"criticalChance": F(crit), "fireRate": F(fire), "attackFar": F(far),
                "bulletRandOffset": F(spread), "moveSpeed": F(move), "defendVal": F(defend)})
    tanks.append(row)
dump_rows("tank", tanks)

# ---------------------------------------------------------------- fragments and boxes
kinds = [
    ("合金钢板", "Alloy Plate", "升级装甲的材料。", "Material for upgrading armour."),
    ("精密齿轮", "Precision Gear", "升级引擎的材料。", "Material for upgrading engines."),
    ("火控芯片", "Fire-control Chip", "升级瞄准镜的材料。", "Material for upgrading sights."),
    ("高爆弹药", "HE Charge", "升级炮弹的材料。", "Material for upgrading shells."),
    ("液压马达", "Hydraulic Motor", "升级炮台的材料。", "Material for upgrading turrets."),
]
chapters = ["Desert", "Snowfield", "Jungle", "Wasteland"]
drops = {1: "Desert", 2: "Desert,Snowfield", 3: "Snowfield,Jungle", 4: "Jungle,Wasteland", 5: "Wasteland"}
def frag_id(kind, q):
    return (kind - 1) * 5 + q
fragments = []
for k, (n, ne, d, de) in enumerate(kinds, 1):
    for q in range(1, 6):
        row = {"id": frag_id(k, q)}
        if q != 1:
            row["level"] = q
        row.update({"name": n, "name_en": ne, "des": d, "des_en": de, "from": drops[q]})
        fragments.append(row)
dump_rows("fragment", fragments)
boxes = []
for b in range(1, 5):
    ids = []
    for k in range(1, 6):
        ids += [frag_id(k, b), frag_id(k, b)]
    for k in range(1, 6):
        ids.append(frag_id(k, b + 1))
    boxes.append({"id": b, "fragment_id": ids})
dump_rows("box", boxes)

# ---------------------------------------------------------------- parts
parts = [("炮弹", "Shells", 4), ("瞄准镜", "Sight", 3), ("炮台", "Turret", 5), ("装甲", "Armour", 1), ("引擎", "Engine", 2)]
equips = []
for t in range(1, 7):
    m = 1 + 0.12 * (t - 1)
    for (pn, pe, kind) in parts:
        for r in range(10):
            q = 1 + r // 2
            row = {"tank_id": t, "equip_name": pn, "equip_name_en": pe}
            if r >= 6:
                row["diamond"] = 5 * (r - 5)
            row["coin"] = int(round(m * 300 * 1.7 ** r))
            row["fragment_id"] = frag_id(kind, q)
            row["cost"] = 2 + r
            if r >= 6:
                row["fragment_id2"] = frag_id(kind, q - 1)
                row["cost2"] = 3 + (r - 6) * 2
            if pn == "炮弹":
                row["attack"] = F(round(m * (10 + 12 * r)))
                row["crit"] = F(0.004 * (r + 1))
            elif pn == "瞄准镜":
                row["accuracy"] = F(-0.008 * (r + 1))
                row["far"] = F(0.15 * (r + 1))
            elif pn == "炮台":
                row["attack"] = F(round(m * (4 + 5 * r)))
                row["attack_speed"] = F(1.2 * (r + 1))
            elif pn == "装甲":
                row["life"] = F(round(m * (25 + 22 * r)))
                row["defend"] = F(round(m * (2 + 2.5 * r)))
            else:
                row["life"] = F(round(m * (8 + 8 * r)))
                row["move_speed"] = F(0.12 * (r + 1))
            equips.append(row)
dump_rows("equip", equips)

# ---------------------------------------------------------------- drones
drones_def = [
    (1, "蜂鸟", "Hummingbird", "小巧的维修无人机，战斗中为坦克恢复生命。", "A small repair drone that patches your tank up mid-fight.", 1, 0, "life", 3),
    (2, "猎鹰", "Falcon", "侦察无人机，帮你搜刮更多钻石。", "A scout drone that finds you more diamonds.", 3, 200, "settle", 3),
    (3, "守护者", "Guardian", "护卫无人机，定时展开护盾挡下伤害。", "An escort drone that raises a shield against a hit now and then.", 4, 30000, "guard", 3),
    (4, "雷鸟", "Thunderbird", "精英无人机，火力强大，修复能力出众。", "An elite drone with heavy guns and superb repairs.", 2, 7, "life", 2),
]
drones = []
levels = []
lid = 1
for (did, n, ne, d, de, ut, val, skill, start) in drones_def:
    row = {"id": did, "name": n, "name_en": ne, "des": d, "des_en": de, "unlocktype": ut}
    if val:
        row["value"] = val
    drones.append(row)
    md = 1 + 0.25 * (did - 1)
    for lv in range(1, 11):
        r = {"id": lid, "droneId": did}
        lid += 1
        if lv != 1:
            r["level"] = lv
        if lv in (4, 7):
            r["watchad"] = True
        elif lv > 1:
            r["costCoin"] = int(round(md * 600 * 1.75 ** (lv - 2)))
        r["attack"] = F(round(md * 15 * 1.28 ** (lv - 1)))
        r["criticalChance"] = F(0.02 + 0.008 * (lv - 1))
        r["fireRate"] = F(0.8 - 0.03 * (lv - 1))
        r["attackFar"] = F(6 + 0.2 * (lv - 1))
        r["bulletRandOffset"] = F(0.3 - 0.02 * (lv - 1))
        on = lv >= start
        if skill == "life":
            v = (20 + 10 * (lv - start)) if did == 1 else (30 + 12 * (lv - start))
            if on:
                r["skillDes"] = "每20秒为坦克恢复%d点生命" % v
                r["skillDes_en"] = "Restores %d HP to your tank every 20 s" % v
                r["addLife"] = F(v)
            else:
                r["skillDes"] = "%d级解锁：定时为坦克恢复生命" % start
                r["skillDes_en"] = "At Lv%d: restores HP to your tank now and then" % start
        elif skill == "settle":
            v = 0.1 + 0.05 * (lv - start)
            if on:
                r["skillDes"] = "结算时额外获得%d%%钻石" % round(v * 100)
                r["skillDes_en"] = "%d%% more diamonds at the end of a run" % round(v * 100)
                r["settlementIncrease"] = F(v)
            else:
                r["skillDes"] = "%d级解锁：结算时额外获得钻石" % start
                r["skillDes_en"] = "At Lv%d: more diamonds at the end of a run" % start
        else:
            v = 25 - 2 * (lv - start)
            if on:
                r["skillDes"] = "每%d秒生成护盾，抵挡一次伤害" % v
                r["skillDes_en"] = "Every %d s a shield blocks one hit" % v
                r["protectedInterval"] = F(v)
            else:
                r["skillDes"] = "%d级解锁：定时生成护盾抵挡伤害" % start
                r["skillDes_en"] = "At Lv%d: a shield blocks a hit now and then" % start
        levels.append(r)
dump_rows("drone", drones)
dump_rows("drone_level", levels)

# ---------------------------------------------------------------- merge
merge_def = [(1, 20, 1.0), (2, 32, 1.5), (3, 50, 2.2), (4, 80, 3.2), (5, 120, 4.5), (6, 180, 6.5)]
merges = []
for (t, c0, r0) in merge_def:
    prev_rate = 0
    for lv in range(1, 16):
        coin = int(round(c0 * 2.1 ** (lv - 1)))
        rate = max(prev_rate + 1, int(round(r0 * 1.88 ** (lv - 1))))
        prev_rate = rate
        merges.append({"tank_id": t, "coin": coin, "level": lv, "rate": rate})
dump_rows("merge", merges)

# ---------------------------------------------------------------- chapters, boxes, rewards
map_rewards = []
def reward(rows, rtype, count, type_id=0):
    rid = len(rows) + 1
    row = {"id": rid, "count": count, "type": rtype}
    if type_id:
        row["type_id"] = type_id
    rows.append(row)
    return rid
COIN, DIA, FRAG, TANK = "金币", "钻石", "碎片", "坦克"
map_boxes = []
def map_box(level, rewards, tank=False):
    bid = len(map_boxes) + 1
    if tank:
        des, des_en = "通关章节获得新坦克", "Clear the chapter to win a new tank"
    else:
        des, des_en = "到达第%d关领取" % level, "Reach stage %d" % level
    map_boxes.append({"id": bid, "map_level": level, "des": des, "des_en": des_en, "rewards": rewards})
    return bid
def R(*spec):
    out = []
    for s in spec:
        out.append(reward(map_rewards, *s))
    return out
desert = [map_box(3, R((COIN, 300), (DIA, 10))),
          map_box(6, R((COIN, 800), (DIA, 20), (FRAG, 3, frag_id(1, 1)))),
          map_box(10, R((COIN, 2000), (DIA, 50), (FRAG, 5, frag_id(4, 1)))),
          map_box(10, R((TANK, 1, 4)), tank=True)]
snow = [map_box(4, R((COIN, 3000), (DIA, 20))),
        map_box(8, R((COIN, 6000), (DIA, 30), (FRAG, 3, frag_id(2, 2)))),
        map_box(15, R((COIN, 12000), (DIA, 80), (FRAG, 4, frag_id(3, 2)), (FRAG, 4, frag_id(5, 2)))),
        map_box(15, R((TANK, 1, 5)), tank=True)]
jungle = [map_box(5, R((COIN, 20000), (DIA, 30))),
          map_box(10, R((COIN, 40000), (DIA, 50), (FRAG, 4, frag_id(1, 3)))),
          map_box(20, R((COIN, 80000), (DIA, 120), (FRAG, 5, frag_id(4, 3)), (FRAG, 5, frag_id(5, 3)))),
          map_box(20, R((TANK, 1, 6)), tank=True)]
waste = [map_box(7, R((COIN, 120000), (DIA, 50), (FRAG, 4, frag_id(2, 4)))),
         map_box(14, R((COIN, 250000), (DIA, 80), (FRAG, 4, frag_id(3, 4)), (FRAG, 4, frag_id(1, 4)))),
         map_box(20, R((COIN, 500000), (DIA, 200), (FRAG, 3, frag_id(4, 5)), (FRAG, 3, frag_id(5, 5))))]
dump_rows("map_reward", map_rewards)
dump_rows("map_box", map_boxes)

maps_def = [
    ("Desert", "", "沙漠", "Desert", "沙漠空投到了！选一项技能带上战场。", "A desert air drop! Pick a skill for the fight.", desert, 10),
    ("Snowfield", "Desert", "雪原", "Snowfield", "风雪中的空投补给，抓紧拿上！", "Supplies dropped into the blizzard. Grab them!", snow, 15),
    ("Jungle", "Snowfield", "丛林", "Jungle", "空投落在丛林深处，带上它继续前进。", "A drop deep in the jungle. Take it and push on.", jungle, 20),
    ("Wasteland", "Jungle", "废土", "Wasteland", "废土上的最后补给，决战就在眼前！", "The last supplies of the wasteland. The final battle awaits!", waste, 20),
]
maps = []
for (mid, prev, n, ne, tip, tipe, bx, total) in maps_def:
    row = {"id": mid, "prev_id": prev, "name": n, "name_en": ne, "airdropTip": tip, "airdropTip_en": tipe,
           "map_box": bx}
    if total != 20:
        row["totalLevel"] = total
    maps.append(row)
dump_rows("map", maps)

level_types = {
    "Desert": [0, 0, 0, 1, 0, 2, 0, 3, 0, 0],
    "Snowfield": [0, 0, 1, 0, 2, 0, 0, 3, 0, 1, 0, 2, 0, 0, 0],
    "Jungle": [0, 0, 1, 0, 0, 2, 0, 3, 0, 0, 1, 0, 2, 0, 0, 3, 0, 1, 0, 0],
    "Wasteland": [0, 1, 0, 0, 2, 0, 3, 0, 1, 0, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0],
}
for mid, types in level_types.items():
    rows = []
    for i, t in enumerate(types):
        row = {"lv": i + 1, "count": 3}
        if t:
            row["type"] = t
        rows.append(row)
    dump_rows(mid + "/config", rows)

intros = [
    (1, "enemy_dune_runner", "沙地轻坦", "Dune Runner", "速度很快的侦察坦克，装甲薄弱。", "A fast scout tank with thin armour."),
    (1, "enemy_mortar_team", "迫击炮兵", "Mortar Team", "躲在掩体后面远程轰炸。", "Shells you from behind cover."),
    (1, "enemy_scorpion_king", "沙漠蝎王", "Scorpion King", "沙漠的首领，炮火密集。", "The desert's boss, with a storm of shells."),
    (2, "enemy_snow_raider", "雪地突击车", "Snow Raider", "冲锋迅猛，小心被包围。", "Charges hard. Don't get surrounded."),
    (2, "enemy_drone_swarm", "无人机群", "Drone Swarm", "成群结队，从空中发动攻击。", "Attacks from the air in swarms."),
    (2, "enemy_frost_fortress", "冰霜要塞", "Frost Fortress", "厚重的移动堡垒，生命值极高。", "A heavy moving fortress with huge HP."),
    (3, "enemy_guerrilla", "丛林游击兵", "Jungle Guerrilla", "藏身丛林，伺机偷袭。", "Hides in the jungle and strikes by surprise."),
    (3, "enemy_rocket_buggy", "火箭车", "Rocket Buggy", "发射追踪火箭。", "Fires homing rockets."),
    (3, "enemy_gunship", "武装直升机", "Gunship", "空中首领，火力覆盖全场。", "A boss in the air that covers the field in fire."),
    (4, "enemy_suicide_car", "自爆车", "Suicide Car", "高速冲来自爆，务必提前击毁。", "Rushes in and explodes. Destroy it early."),
    (4, "enemy_laser_turret", "激光炮塔", "Laser Turret", "发射持续激光，伤害极高。", "Fires a steady beam that hits very hard."),
    (4, "enemy_doom_crawler", "末日战车", "Doom Crawler", "废土霸主，最终的考验。", "Ruler of the wasteland and the final test."),
]
dump_rows("map_intro", [{"img": i, "introduce": it, "introduce_en": ite, "name": n, "name_en": ne, "paragraph": p}
                        for (p, i, n, ne, it, ite) in intros])

# ---------------------------------------------------------------- store
store_frags = []
store_boxes = []
def store_box(des, *spec):
    ids = [reward(store_frags, *s) for s in spec]
    bid = len(store_boxes) + 1
    store_boxes.append({"id": bid, "des": des, "rewards": ids})
    return bid
b1 = store_box("补给箱", (DIA, 10), (FRAG, 3, frag_id(1, 1)), (FRAG, 3, frag_id(2, 1)))
b2 = store_box("补给箱", (DIA, 10), (FRAG, 3, frag_id(4, 1)), (FRAG, 3, frag_id(5, 1)), (FRAG, 2, frag_id(3, 1)))
b3 = store_box("精英箱", (DIA, 30), (FRAG, 3, frag_id(1, 2)), (FRAG, 3, frag_id(3, 2)), (FRAG, 3, frag_id(5, 2)))
b4 = store_box("精英箱", (DIA, 30), (FRAG, 3, frag_id(2, 3)), (FRAG, 3, frag_id(4, 3)))
b5 = store_box("传奇箱", (DIA, 80), (FRAG, 4, frag_id(1, 4)), (FRAG, 4, frag_id(3, 4)), (FRAG, 2, frag_id(4, 5)))
dump_rows("store_box_frag", store_frags)
dump_rows("store_box", store_boxes)
stores = [
    {"id": 1, "name": "钻石补给", "name_en": "Diamond Drop", "describe": "观看视频免费领取20钻石", "describe_en": "Watch a video for 20 free diamonds",
     "type": 1, "timesOneDay": 5, "watchad": True, "value": [20]},
    {"id": 2, "name": "免费宝箱", "name_en": "Free Crate", "describe": "观看视频开启补给箱", "describe_en": "Watch a video to open a supply crate",
     "type": 2, "timesOneDay": 3, "watchad": True, "value": [b1, b2]},
    {"id": 3, "name": "精英宝箱", "name_en": "Elite Crate", "describe": "大量优质配件碎片", "describe_en": "Plenty of fine part fragments",
     "type": 2, "costDiamond": 120, "value": [b3, b4]},
    {"id": 4, "name": "传奇宝箱", "name_en": "Legend Crate", "describe": "史诗与传说碎片", "describe_en": "Epic and legendary fragments",
     "type": 2, "costDiamond": 300, "value": [b5]},
    {"id": 5, "name": "%d金币", "name_en": "%d Coins", "describe": "30分钟的坦克产出", "describe_en": "30 minutes of your tanks' output",
     "type": 3, "costDiamond": 50, "value": [1800]},
    {"id": 6, "name": "%d金币", "name_en": "%d Coins", "describe": "2小时的坦克产出", "describe_en": "2 hours of your tanks' output",
     "type": 3, "costDiamond": 150, "value": [7200]},
    {"id": 7, "name": "%d金币", "name_en": "%d Coins", "describe": "6小时的坦克产出", "describe_en": "6 hours of your tanks' output",
     "type": 3, "costDiamond": 400, "value": [21600]},
]
dump_rows("store", stores)

# ---------------------------------------------------------------- ranks and hero levels
mil = []
ranks_def = [
    ("列兵", "Private", 0, []),
    ("下士", "Corporal", 100, [(DIA, 30), (COIN, 2000)]),
    ("中士", "Sergeant", 200, [(DIA, 50), (FRAG, 5, frag_id(1, 1))]),
    ("上士", "Staff Sergeant", 300, [(DIA, 60), (COIN, 10000), (FRAG, 5, frag_id(2, 1))]),
    ("少尉", "Second Lieutenant", 450, [(DIA, 80), (FRAG, 5, frag_id(3, 2)), (FRAG, 5, frag_id(4, 2))]),
    ("中尉", "Lieutenant", 600, [(DIA, 100), (COIN, 50000), (FRAG, 5, frag_id(5, 2))]),
    ("上尉", "Captain", 800, [(DIA, 120), (FRAG, 5, frag_id(1, 3)), (FRAG, 5, frag_id(2, 3))]),
    ("少校", "Major", 1000, [(DIA, 150), (COIN, 200000), (FRAG, 5, frag_id(3, 3))]),
    ("中校", "Lieutenant Colonel", 1300, [(DIA, 200), (FRAG, 5, frag_id(4, 4)), (FRAG, 5, frag_id(5, 4))]),
    ("上校", "Colonel", 1600, [(DIA, 300), (COIN, 500000), (FRAG, 5, frag_id(1, 5)), (FRAG, 5, frag_id(2, 5))]),
]
players = []
for lv, (n, ne, exp, rw) in enumerate(ranks_def, 1):
    ids = [reward(mil, *s) for s in rw]
    row = {"level": lv, "exp": exp, "military_rank": n, "military_rank_en": ne}
    if ids:
        row["rewards"] = ids
    players.append(row)
dump_rows("military_rewards", mil)
dump_rows("player", players)
dump_rows("level", [{"exp": e, "level": i + 1} for i, e in
                    enumerate([0, 10, 20, 35, 55, 80, 110, 145, 185, 230, 280, 335, 395, 460, 530, 605])])

# ---------------------------------------------------------------- skills
# pos: name, name_en, des, des_en, level, times, weight, player_level, price, cd, hurt, tank, des2, des2_en
S = [
    ("速射", "Rapid Fire", "射速提升10%", "Fire rate +10%", 1, 5, 10, 1, 30),
    ("狂暴速射", "Frenzy Fire", "射速提升20%", "Fire rate +20%", 2, 3, 6, 2, 60),
    ("火力强化", "Firepower", "攻击力提升10%", "Attack +10%", 1, 5, 10, 1, 30),
    ("重型炮弹", "Heavy Shells", "攻击力提升20%", "Attack +20%", 2, 3, 6, 2, 60),
    ("精准打击", "Precision", "暴击率提升2%", "Critical chance +2%", 1, 5, 10, 1, 30),
    ("致命一击", "Deadly Strike", "暴击率提升5%", "Critical chance +5%", 2, 3, 6, 2, 60),
    ("紧急维修", "Field Repair", "立即恢复30%生命", "Restore 30% HP at once", 1, 10, 8, 1, 20),
    ("全面维修", "Overhaul", "立即恢复60%生命", "Restore 60% HP at once", 2, 5, 5, 1, 40),
    ("装甲加固", "Reinforced Hull", "生命上限提升10%", "Max HP +10%", 1, 5, 10, 1, 30),
    ("钢铁堡垒", "Iron Fortress", "生命上限提升20%", "Max HP +20%", 2, 3, 6, 2, 60),
    ("远程瞄准", "Long Sight", "射程提升10%", "Range +10%", 1, 3, 8, 1, 30),
    ("鹰眼", "Eagle Eye", "射程提升20%", "Range +20%", 2, 2, 5, 3, 60),
    ("嗜血", "Bloodthirst", "每消灭一个敌人恢复2%生命", "Each kill restores 2% HP", 3, 1, 5, 2, 80),
    ("急救包", "First-aid Kit", "血包的治疗效果翻倍", "Health pickups heal twice as much", 2, 1, 6, 1, 50),
    ("能量护盾", "Energy Shield", "每隔一段时间获得5秒护盾", "A 5-second shield at regular intervals", 3, 1, 5, 1, 100, 15, None),
    ("双重射击", "Double Shot", "每次开火发射两次", "Every shot fires twice", 4, 1, 3, 3, 150),
    ("空中支援", "Air Support", "定时呼叫战机轰炸敌人", "Calls in a bomber at intervals", 4, 1, 3, 3, 150, 20, 1.5),
    ("冲击弹", "Impact Rounds", "子弹的击退效果提升3倍", "Shots knock enemies back three times harder", 2, 1, 5, 1, 50),
    ("狂战士", "Berserker", "攻击+30%，移速+20%，生命上限-50%", "Attack +30%, speed +20%, max HP -50%", 4, 1, 3, 4, 120),
    ("手雷", "Grenades", "定时向四周投掷手雷", "Throws grenades all around at intervals", 3, 1, 5, 1, 100, 8, 1.5),
    ("追踪导弹", "Homing Missile", "定时发射追踪导弹", "Fires a homing missile at intervals", 3, 1, 5, 1, 100, 6, 2.0),
    ("双联导弹", "Twin Missiles", "定时发射两枚导弹", "Fires two missiles at intervals", 4, 1, 3, 2, 150, 10, 1.8),
    ("霰弹改装", "Shotgun Kit", "猎豹的主炮变为霰弹炮", "The Cheetah's gun becomes a shotgun", 4, 1, 4, 1, 150, None, 0.7, 1,
     "主炮一次发射3发散射炮弹", "The main gun fires 3 pellets in a spread"),
    ("子母弹", "Cluster Shells", "犀牛的炮弹会分裂", "The Rhino's shells split apart", 4, 1, 4, 1, 150, None, None, 2,
     "炮弹爆炸后分裂出子弹", "Shells burst into bomblets"),
    ("穿甲弹", "Piercing Rounds", "毒蝎的炮弹可以穿透敌人", "The Scorpion's shells pierce enemies", 4, 1, 4, 1, 150, None, None, 3,
     "炮弹穿透路径上的所有敌人", "Shells pass through every enemy in their path"),
    ("引擎超频", "Overdrive", "移动速度提升10%", "Move speed +10%", 1, 3, 8, 1, 30),
    ("涡轮增压", "Turbo", "移动速度提升20%", "Move speed +20%", 2, 2, 5, 2, 60),
    ("无人机强化", "Drone Upgrade", "无人机攻击力提升20%", "Drone attack +20%", 2, 3, 6, 1, 60),
    ("自动修复", "Auto Repair", "定时恢复20%当前生命", "Restores 20% of current HP at intervals", 3, 1, 5, 2, 100, 10, None),
    ("弱点洞察", "Weak Spot", "暴击率提升10%", "Critical chance +10%", 3, 2, 4, 3, 100),
    ("稳定器", "Stabiliser", "命中率提升10%", "Accuracy +10%", 1, 3, 8, 1, 30),
    ("火控雷达", "Fire Radar", "命中率提升20%", "Accuracy +20%", 2, 2, 5, 2, 60),
    ("背水一战", "Last Stand", "生命低于20%时，每次受伤攻击力+20%", "Below 20% HP, each hit taken adds 20% attack", 3, 1, 4, 3, 100),
    ("反伤装甲", "Thorn Armour", "攻击者受到10%的反弹伤害", "Attackers take back 10% of the damage", 3, 1, 4, 2, 100),
    ("闪避", "Evasion", "15%几率闪避攻击", "15% chance to dodge a hit", 3, 1, 4, 2, 100),
    ("环形弹幕", "Bullet Ring", "定时向四周发射一圈子弹", "Fires a ring of bullets at intervals", 4, 1, 3, 2, 150, 5, 0.8),
    ("燃烧弹", "Incendiary Rounds", "子弹使敌人燃烧", "Shots set enemies on fire", 4, 1, 3, 3, 150),
    ("清场", "Clear the Field", "定时清除附近的敌人（首领关无效）", "Wipes out nearby enemies at intervals (not on boss stages)", 5, 1, 1, 5, 200, 30, None),
    ("集火", "Focus Fire", "机枪集中火力射击", "Machine guns concentrate their fire", 4, 1, 3, 4, 150, None, 0.6),
    ("冰冻弹", "Frost Rounds", "子弹有几率冰冻敌人", "Shots can freeze enemies", 5, 1, 1, 4, 200),
]
skills = []
for i, s in enumerate(S):
    n, ne, d, de, lvl, times, weight, pl, price = s[:9]
    cd = s[9] if len(s) > 9 else None
    hurt = s[10] if len(s) > 10 else None
    tank = s[11] if len(s) > 11 else 0
    row = {"id": i + 1, "name": n, "name_en": ne, "des": d, "des_en": de, "priceInGame": price}
    if tank:
        row["des2"] = s[12]
        row["des2_en"] = s[13]
        row["tankId"] = tank
    if cd is not None:
        row["cdTime"] = F(cd)
    if hurt is not None:
        row["hurtChange"] = F(hurt)
    row["times"] = times
    row["weight"] = weight
    if lvl != 1:
        row["level"] = lvl
    row["player_level"] = pl
    skills.append(row)
assert len(skills) == 40
dump_rows("tank_skill", skills)

# ---------------------------------------------------------------- lucky wheel
turns = []
for d, icon in [(5, 1), (8, 1), (10, 1), (12, 2), (15, 2), (20, 3)]:
    turns.append({"iconName": "turn_diamond%d" % icon, "diamond": d, "info": "钻石x%d" % d, "info_en": "Diamonds x%d" % d})
for d, icon in [(20, 1), (25, 1), (30, 2), (40, 2), (50, 3), (80, 3)]:
    turns.append({"iconName": "turn_diamond%d" % icon, "diamond": d, "info": "钻石x%d" % d, "info_en": "Diamonds x%d" % d, "type": 2})
dump_rows("turntable", turns)

# ---------------------------------------------------------------- daily rewards (an object of five groups)
def day(i, t, count=0, other=0):
    row = {"id": i, "type": t}
    if other:
        row["otherId"] = other
    if count:
        row["count"] = count
    return row
groups = {
    "r1": [day(1, 1, 500), day(2, 4, 0, 2), day(3, 2, 30), day(4, 3, 3, frag_id(1, 1)), day(5, 1, 3000), day(6, 2, 50), day(7, 5, 0, 4)],
    "r2": [day(1, 1, 2000), day(2, 2, 20), day(3, 3, 3, frag_id(2, 1)), day(4, 1, 5000), day(5, 2, 30), day(6, 3, 3, frag_id(3, 1)), day(7, 2, 80)],
    "r3": [day(1, 1, 5000), day(2, 2, 25), day(3, 3, 4, frag_id(4, 1)), day(4, 1, 10000), day(5, 2, 40), day(6, 3, 3, frag_id(5, 2)), day(7, 2, 100)],
    "r4": [day(1, 1, 10000), day(2, 2, 30), day(3, 3, 4, frag_id(1, 2)), day(4, 1, 20000), day(5, 2, 50), day(6, 3, 4, frag_id(2, 2)), day(7, 2, 120)],
    "r5": [day(1, 1, 20000), day(2, 2, 40), day(3, 3, 4, frag_id(3, 2)), day(4, 1, 40000), day(5, 2, 60), day(6, 3, 4, frag_id(4, 2)), day(7, 2, 150)],
}
with open(os.path.join(OUT, "daily_reward.json"), "w", encoding="utf-8") as f:
    f.write("{\n")
    f.write(",\n".join('  "%s": [\n%s\n  ]' % (k, ",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in v))
                       for k, v in groups.items()))
    f.write("\n}\n")

# ---------------------------------------------------------------- tasks
T = [
    (1, 3, 30, 30, "观看%d次广告视频", "Watch %d videos"),
    (2, 30, 10, 15, "消灭%d个敌人", "Destroy %d enemies"),
    (2, 80, 20, 25, "消灭%d个敌人", "Destroy %d enemies"),
    (2, 150, 30, 40, "消灭%d个敌人", "Destroy %d enemies"),
    (3, 10, 10, 15, "合成坦克%d次", "Merge tanks %d times"),
    (3, 25, 20, 30, "合成坦克%d次", "Merge tanks %d times"),
    (4, 1, 10, 15, "升级坦克配件%d次", "Upgrade tank parts %d times"),
    (4, 3, 25, 30, "升级坦克配件%d次", "Upgrade tank parts %d times"),
    (5, 15, 15, 20, "单局战斗获得%d颗钻石", "Win %d diamonds in one run"),
    (5, 40, 30, 35, "单局战斗获得%d颗钻石", "Win %d diamonds in one run"),
    (6, 5, 10, 15, "通过%d个关卡", "Clear %d stages"),
    (6, 12, 25, 30, "通过%d个关卡", "Clear %d stages"),
    (7, 2000, 10, 15, "购买坦克花费%d金币", "Spend %d coins on tanks"),
    (7, 20000, 25, 30, "购买坦克花费%d金币", "Spend %d coins on tanks"),
    (8, 5, 15, 20, "单局战斗到达第%d关", "Reach stage %d in one run"),
    (8, 10, 30, 40, "单局战斗到达第%d关", "Reach stage %d in one run"),
    (9, 5, 20, 25, "累计观看%d次奖励视频", "Watch %d reward videos in total"),
    (10, 1, 15, 20, "升级无人机%d次", "Upgrade a drone %d times"),
    (10, 2, 25, 30, "升级无人机%d次", "Upgrade a drone %d times"),
    (11, 1, 10, 15, "在商店兑换金币%d次", "Exchange coins in the store %d times"),
]
dump_rows("task", [{"id": i + 1, "type": t, "count": c, "info": info, "info_en": info_en, "diamond": d, "exp": e}
                   for i, (t, c, d, e, info, info_en) in enumerate(T)])
print("ok")

# ---------------------------------------------------------------- localisation
L = [
    ("alert_title_tip", "提示", "Notice"),
    ("alert_backhome_title", "返回基地", "Back to Base"),
    ("alert_backhome_des", "返回基地将放弃本局获得的钻石和金币，确定返回吗？", "Going home gives up this run's diamonds and coins. Go home?"),
    ("alert_fuel_isfull", "燃油已满，无需补充。", "Your fuel tank is already full."),
    ("alert_jxtz", "你有一局未完成的战斗，要继续挑战吗？", "You have an unfinished run. Carry on with it?"),
    ("alert_jxtz_btn1", "重新开始", "Start Over"),
    ("alert_jxtz_btn2", "继续挑战", "Carry On"),
    ("alert_no_coin", "金币不足！", "Not enough coins!"),
    ("alert_no_diamond", "钻石不足！", "Not enough diamonds!"),
    ("alert_no_frag", "碎片不足！", "Not enough fragments!"),
    ("alert_no_fuel_title", "燃油不足", "Out of Fuel"),
    ("alert_no_fuel_info", "燃油不足，观看视频即可加满燃油。", "Out of fuel. Watch a video to fill the tank."),
    ("cell_full_tip", "格子已满，先合成或出售坦克吧！", "The board is full. Merge or sell a tank first!"),
    ("merge_sell", "出售", "Sell"),
    ("merge_btn_auto", "自动", "Auto"),
    ("merge_btn_tank_store", "坦克", "Tanks"),
    ("merge_locked", "未解锁", "Locked"),
    ("buffpop_blue_title", "空投狂欢", "Crate Rush"),
    ("buffpop_blue_des", "每5秒空投一个宝箱！", "A crate drops every 5 seconds!"),
    ("buffpop_green_title", "金币暴击", "Coin Frenzy"),
    ("buffpop_green_des", "坦克产出的金币变为5倍！", "Tanks earn five times the coins!"),
    ("buffpop_yellow_title", "生产加速", "Production Boost"),
    ("buffpop_yellow_des", "坦克的金币产出速度大幅提升！", "Tanks make coins much faster!"),
    ("home_bluebull", "空投", "Crates"),
    ("home_greenbull", "暴击", "Frenzy"),
    ("home_yellowbull", "加速", "Boost"),
    ("chapterpop_chapter_num", "第{0}章 ", "Chapter {0}: "),
    ("chapterview_canopenbox", "可领取", "Claim!"),
    ("chapterview_fcqjs", "通关第{0}章解锁", "Clear Chapter {0} to unlock"),
    ("chapterview_jjkf", "敬请期待", "Coming soon"),
    ("chapterview_passbox", "通关奖励", "Stage reward"),
    ("chapterview_unloced", "已解锁", "Unlocked"),
    ("chapterview_unlock_chapter", "新章节已解锁：", "New chapter unlocked: "),
    ("chapterview_zjcd", "关卡总数：", "Stages: "),
    ("chapterview_zjjl", "最佳纪录：", "Best: "),
    ("chapterpop_title", "选择章节", "Chapters"),
    ("chapterview_play", "出击", "Play"),
    ("chapterview_drops", "掉落", "Drops"),
    ("chapterview_early_unlock", "提前解锁", "Unlock now"),
    ("chapterfall_title", "章节情报", "Chapter Intel"),
    ("chapterfall_enemies", "敌军情报", "Enemies"),
    ("jumplevel_title", "从第几关开始？", "Start at which stage?"),
    ("jumplevel_hint", "输入关卡", "Stage number"),
    ("taskpop_title", "每日任务", "Daily Tasks"),
    ("taskpop_watch", "观看", "Watch"),
    ("taskpop_undone", "未完成", "Not done"),
    ("taskpop_alldone", "今日任务已全部完成，明天再来吧！", "All of today's tasks are done. Come back tomorrow!"),
    ("comm_back", "返回", "Back"),
    ("comm_bullet_speed", "攻击速度", "Attack Speed"),
    ("comm_coin", "金币", "Coins"),
    ("comm_comesoon", "敬请期待", "Coming soon"),
    ("comm_defend", "防御", "Defence"),
    ("comm_diamond", "钻石", "Diamonds"),
    ("comm_fire_crit2", "暴击率", "Critical Chance"),
    ("comm_fire_far", "射程", "Range"),
    ("comm_frag_level1", "普通", "Common"),
    ("comm_frag_level2", "优秀", "Uncommon"),
    ("comm_frag_level3", "精良", "Rare"),
    ("comm_frag_level4", "史诗", "Epic"),
    ("comm_frag_level5", "传说", "Legendary"),
    ("comm_frag_name", "{0}碎片", "{0} Fragment"),
    ("comm_level", "等级", "Level"),
    ("comm_max_lv", "已满级", "Max Level"),
    ("comm_receive", "领取", "Claim"),
    ("comm_received", "已领取", "Claimed"),
    ("comm_txt_ok1", "确定", "OK"),
    ("comm_unlock", "解锁", "Unlock"),
    ("comm_upgrade", "升级", "Upgrade"),
    ("comm_use", "出战", "Use"),
    ("comm_ydmz", "命中率", "Accuracy"),
    ("comm_ydsd", "移动速度", "Move Speed"),
    ("comm_ygmai", "已购买", "Bought"),
    ("dailypop_day", "第{0}天", "Day {0}"),
    ("dailypop_today", "今天", "Today"),
    ("dailypop_today_received", "今日已领", "Claimed"),
    ("droneview_buy_drone_success", "成功解锁无人机：{0}", "Drone unlocked: {0}"),
    ("droneview_cancel_drone", "无人机已撤回", "Drone recalled"),
    ("droneview_cancel_use", "撤回", "Recall"),
    ("droneview_free_upgrade", "免费升级", "Free Upgrade"),
    ("droneview_lock_tip", "通关第1章后开放无人机", "Drones open once you clear Chapter 1"),
    ("droneview_locked", "未解锁", "Locked"),
    ("droneview_unlockbylogin", "登录第{0}天解锁", "Log in on day {0} to unlock"),
    ("droneview_unlockbyvideo", "观看{0}次视频解锁", "Watch {0} videos to unlock"),
    ("droneview_use_drone", "{0}已出战", "{0} joins the fight"),
    ("game_tip_shanbi", "闪避！", "Dodge!"),
    ("game_tip_wrjgd", "无人机护盾！", "Drone shield!"),
    ("game_tip_wrjzl", "无人机治疗", "Drone repair "),
    ("game_tip_zhanlincg", "占领成功！", "Captured!"),
    ("gamedead_info1", "坦克被击毁了！升级配件可以变得更强。", "Your tank was destroyed! Upgrade its parts to grow stronger."),
    ("gamedead_info2", "合成更高等级的坦克，战斗会更轻松！", "Merge higher-level tanks for an easier fight!"),
    ("gamedead_info3", "带上无人机，它会帮你作战。", "Take a drone along. It fights at your side."),
    ("gameview_lv", "第{0}关", "Stage {0}"),
    ("overpop_ggcg", "过关成功", "Stage Cleared"),
    ("overpop_lv", "到达第{0}关", "Reached stage {0}"),
    ("overpop_newrecord", "新纪录！", "New record!"),
    ("overpop_tgcg", "章节通关！", "Chapter cleared!"),
    ("overpop_wrjjc", "无人机加成", "Drone bonus"),
    ("revive_des1_10", "复活后获得护盾，继续战斗！", "Revive with a shield and fight on!"),
    ("revive_des11_20", "胜利就在眼前，复活继续战斗！", "Victory is close. Revive and fight on!"),
    # The end-of-run popups' own labels.
    ("revivepop_title", "复活", "Revive"),
    ("revivepop_yes", "看视频复活", "Watch & Revive"),
    ("revivepop_no", "放弃", "No thanks"),
    ("overpop_title", "战斗结算", "Battle Results"),
    ("overpop_rewards", "本局奖励", "Run Rewards"),
    ("overpop_double", "看视频双倍领取", "Watch to Double"),
    ("overpop_back", "返回基地", "Home"),
    ("overpop_retry", "再战", "Retry"),
    ("skillpop_getskill_tip", "获得技能：{0}", "Skill gained: {0}"),
    ("skillpop_title", "升级了！选择一项技能", "Level up! Choose a skill"),
    ("skillpop_title_guide", "选择一项技能，让坦克更强大", "Choose a skill to power up your tank"),
    ("turnable_title2", "超级转盘", "Super Wheel"),
    ("supplystation_title", "补给站", "Supply Station"),
    ("supplystation_des", "用钻石购买技能，每种限购一次", "Buy skills with diamonds, one of each"),
    ("supplystation_buy", "购买", "Buy"),
    ("supplystation_empty", "补给已售罄", "Sold out"),
    ("airdrop_title", "空投补给", "Air Drop"),
    ("airdrop_heal_name", "生命回满", "Full Heal"),
    ("airdrop_heal_des", "立即恢复全部生命", "Fills your life bar at once"),
    ("airdrop_video", "看视频全部领取", "Watch & Take Both"),
    ("turnable_title", "幸运转盘", "Lucky Wheel"),
    ("turnable_spin", "免费转动", "Free Spin"),
    ("turnable_video", "看视频再转一次", "Watch & Spin Again"),
    ("unlocknewpop_drone", "获得新无人机", "New Drone!"),
    ("unlocknewpop_tank", "获得新坦克", "New Tank!"),
    ("guide_1", "点击这里，购买你的第一辆坦克", "Tap here to buy your first tank"),
    ("guide_automerge", "开启自动合成，坦克会自己合并！", "Switch on auto-merge and tanks merge by themselves!"),
    ("guide_buytank_bybtn", "再买一辆相同的坦克", "Buy another tank of the same kind"),
    ("guide_buytank_merge", "把两辆相同的坦克拖到一起进行合成", "Drag two equal tanks together to merge them"),
    ("guide_equip_upgrade", "点击配件进行升级", "Tap a part to upgrade it"),
    ("guide_militarylevelup", "军衔提升了！点这里查看军衔", "You were promoted! Tap here to see your rank"),
    ("guide_militaryview_tip", "完成每日任务获得经验，提升军衔可解锁更多技能", "Daily tasks give experience; higher ranks unlock more skills"),
    ("guide_unlock_dronefun", "无人机已开放，快去看看吧！", "Drones are open. Go and take a look!"),
    ("guide_use_drone", "点击出战，让无人机陪你战斗", "Tap Use to take the drone into battle"),
    ("guide_usetank", "把坦克拖到这里出战", "Drag a tank here to take it into battle"),
    ("localnofication1", "你的坦克生产了大量金币，快回来领取！", "Your tanks have made a pile of coins. Come and collect them!"),
    ("localnofication2", "燃油已加满，出发战斗吧！", "Your fuel is full. Time to roll out!"),
    ("localnofication3", "新的每日任务已刷新！", "New daily tasks are waiting!"),
    ("localnofication4", "每日奖励等你来领！", "Your daily reward is waiting!"),
    ("localnofication5", "敌人正在集结，指挥官快回来！", "The enemy is massing. Commander, come back!"),
    ("localnofication6", "合成更强的坦克，挑战新章节！", "Merge stronger tanks and take on a new chapter!"),
    ("openbox_box1", "恭喜获得", "Rewards"),
    ("openbox_box2", "豪华宝箱", "Deluxe Crate"),
    ("openbox_box3", "免费宝箱", "Free Crate"),
    ("storepop_free", "免费", "Free"),
    ("storepop_title", "商店", "Store"),
    ("storepop_no_diamond", "钻石不足！", "Not enough diamonds!"),
    ("storepop_reeset_time", "今日剩余次数：", "Left today: "),
    ("garage_special_skill", "专属技能", "Special Skill"),
    ("tank_unlockbylogin", "登录第{0}天解锁", "Log in on day {0} to unlock"),
    ("tank_unlockbyvideo", "再看{0}次视频解锁", "{0} more videos to unlock"),
    ("tank_unlocked_success", "成功解锁坦克：{0}", "Tank unlocked: {0}"),
    ("tankstore_crjs", "次日解锁", "Unlocks tomorrow"),
    ("tankstore_hcjs", "合成Lv{0}解锁", "Merge to Lv{0} to unlock"),
    ("金币", "金币", "Coins"),
    ("钻石", "钻石", "Diamonds"),
    ("碎片", "碎片", "Fragments"),
    ("坦克", "坦克", "Tank"),
    ("炮弹", "炮弹", "Shells"),
    ("瞄准镜", "瞄准镜", "Sight"),
    ("炮台", "炮台", "Turret"),
    ("装甲", "装甲", "Armour"),
    ("引擎", "引擎", "Engine"),
    # The home screen's own labels.
    ("home_btn_garage", "车库", "Garage"),
    ("home_btn_battle", "出击", "Battle"),
    ("home_btn_drones", "无人机", "Drones"),
    ("home_btn_store", "商店", "Store"),
    ("home_btn_setting", "设置", "Settings"),
    ("home_btn_daily", "签到", "Daily"),
    ("home_btn_task", "任务", "Tasks"),
    ("home_tankuse_drop", "拖入坦克出战", "Drop a tank here"),
    ("home_fuel_icon", "油", "F"),
    ("comm_cancel", "取消", "Cancel"),
    ("comm_attack", "攻击", "Attack"),
    ("comm_life", "生命", "Life"),
    ("loading_go", "出发", "GO"),
    ("setting_title", "设置", "Settings"),
    ("setting_sound", "音效", "Sound"),
    ("setting_vibrate", "震动", "Vibration"),
    ("dailypop_title", "每日奖励", "Daily rewards"),
    ("militarylevelup_title", "军衔提升！", "Rank up!"),
    # The debug panel of the settings.
    ("debug_all_skills", "全部技能", "All skills"),
    ("debug_unlock_maps", "解锁全部章节", "Unlock chapters"),
    ("debug_add_diamond", "钻石 +99999", "+99999 diamonds"),
    ("debug_add_coin", "金币 +9999999999", "+9999999999 coins"),
    ("debug_set_frag", "碎片 90000", "Fragments 90000"),
    ("debug_unlock_tanks", "解锁全部坦克", "Unlock tanks"),
    ("debug_unlock_drones", "解锁全部无人机", "Unlock drones"),
    ("debug_delete_all", "删除全部存档", "Delete all"),
    # The battle's pause, skill choice and how-to-play popups.
    ("pause_title", "暂停", "Paused"),
    ("pause_skills_des", "本局已获得的技能", "Skills gained this run"),
    ("pause_continue", "继续战斗", "Continue"),
    ("pause_home", "返回基地", "Home"),
    ("skillpop_refresh", "换一批", "Re-spin"),
    ("skillpop_getall", "全部获得", "Take all"),
    ("guide_battle_title", "操作说明", "How to play"),
    ("guide_battle_drag", "拖动屏幕移动坦克，炮塔会自动开火", "Drag to move, your guns fire by themselves"),
    ("guide_battle_fire", "躲开敌人的炮火，消灭所有敌人", "Dodge enemy fire and clear out every enemy"),
    ("guide_battle_go", "开始战斗", "Start"),
    # The opening story.
    ("story_1", "警报！敌军坦克正在逼近我们的基地。", "Alert! Enemy tanks are closing in on our base."),
    ("story_2", "指挥官，最后一辆坦克交给你了。", "Commander, our last tank is yours to lead."),
    ("story_3", "合成相同的坦克，造出更强的战车！", "Merge equal tanks into stronger ones!"),
    ("story_4", "出发！夺回每一片战场！", "Roll out and win back every battlefield!"),
    ("story_skip", "跳过", "Skip"),
    # The merge board's popups: boxes, new level, cell unlock, time away, buffs and auto-merge.
    ("openbox_double", "双倍领取", "Double it"),
    ("openbox_collect", "直接领取", "Just collect"),
    ("mergenew_title", "解锁新等级", "New level!"),
    ("comm_ok", "确定", "OK"),
    ("mergeunlock_title", "解锁格子", "Unlock a Cell"),
    ("mergeunlock_des", "解锁后可以放置更多坦克。", "Room for one more tank on the board."),
    ("mergeunlock_free", "免费", "Free"),
    ("offline_title", "离线收益", "While You Were Away"),
    ("offline_des", "你的坦克在离线期间赚取了金币：", "Your tanks earned coins while you were away:"),
    ("offline_video", "三倍领取", "Triple it"),
    ("offline_collect", "直接领取", "Just collect"),
    ("buffpop_free", "免费15秒", "Free 15 s"),
    ("buffpop_video", "60秒", "60 s"),
    ("automerge_title", "自动合成", "Auto-merge"),
    ("automerge_video", "+2分钟", "+2 min"),
]
ids = [k for k, _, _ in L]
assert len(ids) == len(set(ids)), "duplicate localisation key"
dump_rows("localization", [{"id": k, "zh": zh, "en": en} for k, zh, en in L])
print("localization", len(L))
