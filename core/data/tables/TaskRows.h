#pragma once
// Rows of the table "task": the daily tasks to draw from.
#include <string>

#include "core/data/Types.h"

struct TaskVO
{
    int id = 0;
    TaskType type = TaskType::None;
    int count = 0; // target
    std::string info; // "%d" stands for count (replaced by the task panel, not a printf format)
    std::string info_en;
    int diamond = 0;
    int exp = 0; // military experience

    template <class R> void LoadRules(R& r)
    {
        r.Require(id > 0, "id must be 1 or more");
        r.AtLeast("count", count, 1); // the target divides the progress fill
        r.AtLeast("diamond", diamond, 0);
        r.AtLeast("exp", exp, 0);
    }
    template <class A> void Fields(A& a)
    {
        a("id", id);
        a("type", type);
        a("count", count);
        a("info", info);
        a("info_en", info_en);
        a("diamond", diamond);
        a("exp", exp);
    }
    template <class T> void Translations(T& t) { t(info, info_en); }
};
