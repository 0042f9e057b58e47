/*
 * Turns a level type into its save-key text; unlisted values leave the switch and become decimal
 * text.
 */
#include "core/data/Types.h"

std::string LevelTypeName(LevelType type)
{
    switch (type)
    {
    case LevelType::Normal:
        return "普通";
    case LevelType::AirDrop:
        return "空投";
    case LevelType::Supply:
        return "补给";
    case LevelType::Turntable:
        return "转盘";
    }
    return std::to_string(static_cast<int>(type));
}
