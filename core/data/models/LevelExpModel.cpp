/*
 * Converts between hero levels and the experience at which they start, using a table loaded once.
 * Both directions expect rows in ascending order.
 */
#include "core/data/models/LevelExpModel.h"

#include <memory>

#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<LevelExpModel>& Instance()
{
    static std::unique_ptr<LevelExpModel> instance;
    return instance;
}
} // namespace

LevelExpModel& LevelExpModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new LevelExpModel());
    return *instance;
}

void LevelExpModel::ResetInstance() { Instance().reset(); }

LevelExpModel::LevelExpModel() : AllLevelExps(LoadTable<LevelExpListVO>().exps) {}

int LevelExpModel::GetExpByLevel(int level) const
{
    if (level < 1)
    {
        engine::Debug::LogWarning("LevelExpModel: level " + std::to_string(level) + " is below 1; taking level 1");
        level = 1;
    }
    // With 10 rows, level 11 has no threshold.
    if (static_cast<size_t>(level) > AllLevelExps.size())
        return INT_MAX;
    return AllLevelExps[level - 1].exp;
}

int LevelExpModel::GetLevelByExp(int exp) const
{
    // The decrement inside the test lets the unsigned index reach 0 without wrapping. With
    // thresholds 0, 100 and 250, 120 experience stops at the second row.
    for (size_t i = AllLevelExps.size(); i-- > 0;)
        if (AllLevelExps[i].exp <= exp)
            return AllLevelExps[i].level;
    return 1;
}
