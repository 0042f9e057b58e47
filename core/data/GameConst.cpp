/*
 * Looks up the five fragment quality names once, on the first call to either accessor, and from
 * then on serves them and the fixed colours by reference.
 */
#include "core/data/GameConst.h"

#include "core/data/tables/LocalizationModel.h"

namespace
{
std::array<std::string, 5> levelNames;
bool setUp = false;

constexpr std::array<engine::Color32, 5> kLevelColors{
    engine::Color32(255, 255, 255, 255), engine::Color32(90, 232, 43, 255), engine::Color32(43, 153, 255, 255),
    engine::Color32(201, 18, 247, 255), engine::Color32(253, 228, 57, 255)};
} // namespace

void GameConst::SetUp()
{
    if (setUp)
        return;
    setUp = true;
    const LocalizationModel& localization = LocalizationModel::GetInstance();
    for (int i = 0; i < 5; ++i)
        levelNames[i] = localization.GetValue("comm_frag_level" + std::to_string(i + 1));
}

// Clears only the flag: the old texts stay until the next SetUp overwrites them in place, which
// references handed out earlier see too.
void GameConst::Reset() { setUp = false; }

const std::array<std::string, 5>& GameConst::LEVEL_NAME()
{
    SetUp();
    return levelNames;
}

const std::array<engine::Color32, 5>& GameConst::LEVEL_BG_COLORS()
{
    SetUp();
    return kLevelColors;
}
