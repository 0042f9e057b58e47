#pragma once
// Rows of the table "merge": what each tank type and merge level costs and earns on the board.
#include <cstdint>

struct MergeVO
{
    int tank_id = 0;
    std::int64_t coin = 0; // base purchase price
    int level = 0;
    int rate = 0; // coins every 10 seconds on the board
    // Purchase count and price cache, kept by the merge model.
    int _boughtCount = 0;
    int _tempBoughtCount = 0;
    std::int64_t _realCoin = 0;

    template <class R> void LoadRules(R& r)
    {
        r.Require(tank_id > 0 && level > 0, "tank_id and level must be 1 or more");
        r.AtLeast("coin", coin, std::int64_t{0});
        r.AtLeast("rate", rate, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("tank_id", tank_id);
        a("coin", coin);
        a("level", level);
        a("rate", rate);
    }
};
