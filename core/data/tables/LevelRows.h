#pragma once
// Rows of a chapter's level table (chapter id + "/config"), one per level in level order.
#include "core/data/Types.h"

struct TankLevelVO
{
    int lv = 0;
    int count = 0; // layout variants 1 to count
    LevelType type = LevelType::Normal;

    template <class A> void Fields(A& a)
    {
        a("lv", lv);
        a("count", count);
        a("type", type);
    }
};
