#pragma once
// Rows of the chapter tables ("map", "map_box", "map_reward", "map_intro") and the store tables
// ("store", "store_box", "store_box_frag"). A reward and a box have the same record in the chapter,
// store and rank tables. The resolved joins (a chapter's boxes, a box's rewards, an offer's boxes)
// are kept by the chapter and store models.
#include <string>
#include <vector>

// One reward: "坦克" (type_id = tank id), "碎片" (type_id = fragment id), "钻石" or "金币".
struct MapRewardVO
{
    int id = 0;
    int count = 0;
    std::string type;
    int type_id = 0;

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
        r.AtLeast("count", count, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("count", count);
        a("type", type);
        a("type_id", type_id);
    }
};

// A reward box; des is translated for chapter boxes only (the store box table keeps its Chinese).
struct MapBoxVO
{
    int id = 0;
    int map_level = 0; // chapter level that must have been reached to open it
    std::string des;
    std::string des_en;
    std::vector<int> rewards; // reward ids in the companion reward table
    int _index = 0; // position among its chapter's boxes, set by chapter selection

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("map_level", map_level);
        a("des", des);
        a("des_en", des_en);
        a("rewards", rewards);
    }
    template <class T> void Translations(T& t) { t(des, des_en); }
};

// One chapter, in chapter order. id is also the resource folder of its levels.
struct MapVO
{
    std::string id;
    std::string prev_id; // empty for the first chapter
    std::string name;
    std::string name_en;
    std::string airdropTip;
    std::string airdropTip_en;
    bool locked = false;
    std::vector<int> map_box; // no boxes when empty or when the first id is 0 or less
    int totalLevel = 20;
    int _mapIndex = 0; // position in the table, set by the chapter model

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("prev_id", prev_id);
        a("name", name);
        a("name_en", name_en);
        a("airdropTip", airdropTip);
        a("airdropTip_en", airdropTip_en);
        a("locked", locked);
        a("map_box", map_box);
        a("totalLevel", totalLevel);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(airdropTip, airdropTip_en);
    }
};

// An enemy introduction of a chapter (paragraph = chapter number from 1).
struct MapIntroVO
{
    std::string img;
    std::string introduce;
    std::string introduce_en;
    std::string name;
    std::string name_en;
    int paragraph = 0;

    template <class A> void Fields(A& a)
    {
        a("img", img);
        a("introduce", introduce);
        a("introduce_en", introduce_en);
        a("name", name);
        a("name_en", name_en);
        a("paragraph", paragraph);
    }
    template <class T> void Translations(T& t)
    {
        t(introduce, introduce_en);
        t(name, name_en);
    }
};

enum class StoreType : int
{
    Reward_Diamond = 1,
    Reward_OpenBox = 2,
    Coin_Store = 3,
};

// One store offer. A coin offer's name holds "%d" where the amount goes (replaced by the store, not
// a printf format).
struct StoreVO
{
    int id = 0;
    std::string name;
    std::string name_en;
    std::string describe;
    std::string describe_en;
    StoreType type = static_cast<StoreType>(0);
    int timesOneDay = 0;
    bool watchad = false;
    int costDiamond = 0;
    // Reward_Diamond: [0] diamonds; Reward_OpenBox: store box ids; Coin_Store: [0] seconds of production.
    std::vector<int> value;

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
        r.AtLeast("timesOneDay", timesOneDay, 0);
        r.AtLeast("costDiamond", costDiamond, 0);
        r.AtLeast("value", value, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("name_en", name_en);
        a("describe", describe);
        a("describe_en", describe_en);
        a("type", type);
        a("timesOneDay", timesOneDay);
        a("watchad", watchad);
        a("costDiamond", costDiamond);
        a("value", value);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(describe, describe_en);
    }
};
