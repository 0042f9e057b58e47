#pragma once
// Rows of the table "tank_skill": the 40 battle skills, row k holding id k + 1.
#include <string>

#include "engine/math/Color.h"

struct SkillBaseVO
{
    int id = 0;
    std::string name;
    std::string name_en;
    std::string des;
    std::string des_en;
    int priceInGame = 0; // diamonds at the supply station
    std::string des2; // garage text of a tank's own skill
    std::string des2_en;
    int tankId = 0; // 0: any tank
    float cdTime = 10; // period of a timed skill
    float hurtChange = 2; // damage factor of a weapon skill
    int times = 0; // most stacks a run holds
    int weight = 0;
    int level = 1; // quality 1 to 5
    int player_level = 0; // military rank level from which it is offered
    // Run state, kept by the skill model (never in the table).
    int currTimes = 0;
    float value = 0;
    std::string _level;
    engine::Color32 _color;
    bool isDebug = false; // development switch: counts as owned

    // Can still be offered: meant for this tank (or any), not at its stack limit, reached by the rank.
    bool IsEnable(int requireLv, int askTankId) const
    {
        if (tankId > 0 && tankId != askTankId)
            return false;
        if (currTimes >= times)
            return false;
        return requireLv >= player_level;
    }

    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("name", name);
        a("name_en", name_en);
        a("des", des);
        a("des_en", des_en);
        a("priceInGame", priceInGame);
        a("des2", des2);
        a("des2_en", des2_en);
        a("tankId", tankId);
        a("cdTime", cdTime);
        a("hurtChange", hurtChange);
        a("times", times);
        a("weight", weight);
        a("level", level);
        a("player_level", player_level);
        a("isDebug", isDebug);
    }
    template <class T> void Translations(T& t)
    {
        t(name, name_en);
        t(des, des_en);
        t(des2, des2_en);
    }
};
