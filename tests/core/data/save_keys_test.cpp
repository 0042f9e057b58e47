#include <gtest/gtest.h>

#include <string>

#include "core/data/GameConst.h"
#include "core/data/SaveKeys.h"
#include "core/data/Types.h"

namespace
{
// The built keys of the owners outside GameData (GameData's own are pinned on the file).
TEST(SaveKeysTest, BuiltKeysMatchTheSaveFormat)
{
    struct Case
    {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {SaveKeys::Frag(104), "frag104"},
        {SaveKeys::BuyTankCount(3, 7), "buy_tank_count_3_7"},
        {SaveKeys::TankPart(2, GameConst::EQUIP_SHELL), "2part炮弹"},
        {SaveKeys::TankPart(12, GameConst::EQUIP_ENGIN), "12part引擎"},
        {SaveKeys::Skill(5), "skill_5"},
        {SaveKeys::SkillTimes(5), "skill_5_times"},
        {SaveKeys::StoreToday(3), "store_today_3"},
        {SaveKeys::StoreCount(3), "store_count_3"},
        {SaveKeys::StoreAdsTime(3), "storeads_time_3"},
        {SaveKeys::TankNewLevel(3, 10), "3_newlv_10"},
        {SaveKeys::ReceivedBox(-2, "store"), "storebox_-2"},
        {SaveKeys::LevelTypeShown(LevelType::Normal), "LevelType_普通"},
        {SaveKeys::LevelTypeShown(LevelType::AirDrop), "LevelType_空投"},
        {SaveKeys::LevelTypeShown(LevelType::Supply), "LevelType_补给"},
        {SaveKeys::LevelTypeShown(LevelType::Turntable), "LevelType_转盘"},
        // A value outside the enumeration keeps its number, as the enumeration's text would.
        {SaveKeys::LevelTypeShown(static_cast<LevelType>(9)), "LevelType_9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}
} // namespace
