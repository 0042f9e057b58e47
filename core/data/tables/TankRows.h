#pragma once
// Rows of the tables "tank", "equip", "drone", "drone_level", "box" and "fragment".
// Fields are the tables' columns with their defaults for a missing column; fields starting with "_"
// and SkillType are filled by the owning model, never by a table. Translations lists the texts
// whose "_en" twin replaces them on a non-Chinese device.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/Types.h"
#include "engine/math/Color.h"

// The help a drone level gives the hero.
enum class DroneSkillType : int
{
    None = 0,
    AddLife = 1,
    SettlementIncrease = 2,
    ProtectedInterval = 3,
};

// One tank type. Rows stand in id order from 1.
struct TankBasicVO
{
    int id = 0;
    std::string name;
    std::string name_en;
    std::string des;
    std::string des_en;
    std::vector<float> attack; // per merge level, element level - 1
    std::vector<float> life;
    DroneUnlockType unlocktype = DroneUnlockType::FREE;
    int value = 0; // videos to watch (VIDEO), price (DIAMOND, COIN), login day (LOGIN)
    float criticalChance = 0;
    float fireRate = 0; // seconds between shots
    float attackFar = 0;
    float bulletRandOffset = 0;
    float moveSpeed = 0;
    float defendVal = 0;

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
        r.AtLeast("value", value, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("name_en", name_en);
        a("des", des);
        a("des_en", des_en);
        a("attack", attack);
        a("life", life);
        a("unlocktype", unlocktype);
        a("value", value);
        a("criticalChance", criticalChance);
        a("fireRate", fireRate);
        a("attackFar", attackFar);
        a("bulletRandOffset", bulletRandOffset);
        a("moveSpeed", moveSpeed);
        a("defendVal", defendVal);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(des, des_en);
    }
};

// One level of one of the five parts of one tank; a part's rows stand in level order. equip_name is
// the Chinese part name in every language (it is also the part's localisation key).
struct EquipVO
{
    int tank_id = 0;
    std::string equip_name;
    std::string equip_name_en;
    int diamond = 0;
    std::int64_t coin = 0;
    int fragment_id = 0;
    int cost = 0;
    int fragment_id2 = 0; // 0 or less: no second fragment
    int cost2 = 0;
    // What the part gives at this level (not an increment over the previous level).
    float life = 0;
    float attack = 0;
    float accuracy = 0; // added to the spread: negative values aim better
    float attack_speed = 0; // percent off the fire interval
    float move_speed = 0;
    float crit = 0;
    float defend = 0;
    float far = 0;

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("diamond", diamond, 0);
        r.AtLeast("coin", coin, std::int64_t{0});
        r.AtLeast("cost", cost, 0);
        r.AtLeast("cost2", cost2, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("tank_id", tank_id);
        a("equip_name", equip_name);
        a("equip_name_en", equip_name_en);
        a("diamond", diamond);
        a("coin", coin);
        a("fragment_id", fragment_id);
        a("cost", cost);
        a("fragment_id2", fragment_id2);
        a("cost2", cost2);
        a("life", life);
        a("attack", attack);
        a("accuracy", accuracy);
        a("attack_speed", attack_speed);
        a("move_speed", move_speed);
        a("crit", crit);
        a("defend", defend);
        a("far", far);
    }
};

// One drone. unlocktype has no construction default of its own (0).
struct DroneBasicVO
{
    int id = 0;
    std::string name;
    std::string name_en;
    std::string des;
    std::string des_en;
    DroneUnlockType unlocktype = static_cast<DroneUnlockType>(0);
    int value = 0;

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
        r.AtLeast("value", value, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("name_en", name_en);
        a("des", des);
        a("des_en", des_en);
        a("unlocktype", unlocktype);
        a("value", value);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(des, des_en);
    }
};

// One level of one drone; a drone's rows carry levels 1, 2, ... in table order.
struct DroneLevelVO
{
    int id = 0;
    int droneId = 0;
    int level = 1;
    bool watchad = false;
    int costDiamond = 0;
    std::int64_t costCoin = 0;
    float attack = 0;
    float criticalChance = 0;
    float fireRate = 0;
    float attackFar = 0;
    float bulletRandOffset = 0;
    std::string skillDes;
    std::string skillDes_en;
    float addLife = 0;
    float settlementIncrease = 0;
    float protectedInterval = 0;
    DroneSkillType SkillType = DroneSkillType::None; // derived by the drone model

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("costDiamond", costDiamond, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("droneId", droneId);
        a("level", level);
        a("watchad", watchad);
        a("costDiamond", costDiamond);
        a("costCoin", costCoin);
        a("attack", attack);
        a("criticalChance", criticalChance);
        a("fireRate", fireRate);
        a("attackFar", attackFar);
        a("bulletRandOffset", bulletRandOffset);
        a("skillDes", skillDes);
        a("skillDes_en", skillDes_en);
        a("addLife", addLife);
        a("settlementIncrease", settlementIncrease);
        a("protectedInterval", protectedInterval);
    }
    template <class T> void Translations(T& t) { t(skillDes, skillDes_en); }
};

// A fragment box; rows in id order from 1 (box n is row n - 1). An id listed twice is drawn twice
// as often.
struct FragBoxVO
{
    int id = 0;
    std::vector<int> fragment_id;

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("fragment_id", fragment_id);
    }
};

// A fragment; rows in id order from 1. Fragments of one kind share a name and differ in level.
struct FragmentVO
{
    int id = 0;
    int level = 1; // quality 1 to 5
    std::string name;
    std::string name_en;
    std::string des;
    std::string des_en;
    std::string from; // chapter ids where it drops, separated by ","
    std::string _level; // quality name, set by the fragment model
    engine::Color32 _color; // quality colour, set by the fragment model

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("level", level);
        a("name", name);
        a("name_en", name_en);
        a("des", des);
        a("des_en", des_en);
        a("from", from);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(des, des_en);
    }
};
