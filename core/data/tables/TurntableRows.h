#pragma once
// Rows of the table "turntable": the sectors of the free and the video lucky wheel.
#include <string>

struct SkillBaseVO;

enum class TurntableType : int
{
    FREE = 1,
    VIDEO = 2,
};

struct TurntableVO
{
    std::string iconName; // sprite in the shared atlas
    int diamond = 0; // run diamonds the sector gives
    std::string info;
    std::string info_en;
    TurntableType type = TurntableType::FREE;
    const SkillBaseVO* skill = nullptr; // a skill sector's skill (a row of the skill model); never in the table

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("diamond", diamond, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("iconName", iconName);
        a("diamond", diamond);
        a("info", info);
        a("info_en", info_en);
        a("type", type);
    }
    template <class T> void Translations(T& t) { t(info, info_en); }
};
