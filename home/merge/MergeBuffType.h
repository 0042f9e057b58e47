#pragma once
// MergeBuffType: the bull buff running on the merge board. YELLOW shortens the production period
// (x 0.222), GREEN multiplies the coins of a period by 5, BLUE drops a box every 5 s.
#include <string>

enum class MergeBuffType
{
    NONE = 0,
    YELLOW = 1,
    GREEN = 2,
    BLUE = 3,
};

// The enumeration's name, as the analytics events spell it.
inline std::string MergeBuffTypeName(MergeBuffType t)
{
    switch (t)
    {
    case MergeBuffType::YELLOW:
        return "YELLOW";
    case MergeBuffType::GREEN:
        return "GREEN";
    case MergeBuffType::BLUE:
        return "BLUE";
    case MergeBuffType::NONE:
        break;
    }
    return "NONE";
}
