#pragma once
// Rows of the tables "player" (military ranks) and "level" (the hero's in-battle levels).
#include <string>
#include <vector>

// One military rank, in rank order.
struct PlayerVO
{
    int level = 0;
    int exp = 0; // experience needed from the previous rank
    std::string military_rank;
    std::string military_rank_en;
    std::vector<int> rewards; // ids in "military_rewards"
    int _totalExp = 0; // experience at which the rank starts, set by the rank model

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("exp", exp, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("level", level);
        a("exp", exp);
        a("military_rank", military_rank);
        a("military_rank_en", military_rank_en);
        a("rewards", rewards);
    }
    template <class T> void Translations(T& t) { t(military_rank, military_rank_en); }
};

// One hero level: the run experience at which it starts. Rows ascend.
struct LevelExpVO
{
    int exp = 0;
    int level = 0;

    template <class R> void LoadRules(R& r)
    {
        r.AtLeast("exp", exp, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("exp", exp);
        a("level", level);
    }
};
