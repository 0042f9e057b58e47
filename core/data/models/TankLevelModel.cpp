/*
 * Turns the saved level number into a row of the chapter's level list and into the path of the
 * layout to build. The list is held in memory, while chapter and level number are read afresh on
 * each call, so a chapter change without LoadLevelConfig would pair one chapter's path with
 * another's row. A draw in RandomLevelPath also leaves its result in CurrLv_SmallLv and IsNormalLv
 * for later readers.
 */
#include "core/data/models/TankLevelModel.h"

#include <algorithm>
#include <memory>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/MapModel.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"

namespace
{
std::unique_ptr<TankLevelModel>& Instance()
{
    static std::unique_ptr<TankLevelModel> instance;
    return instance;
}
} // namespace

TankLevelModel& TankLevelModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new TankLevelModel());
    return *instance;
}

void TankLevelModel::ResetInstance() { Instance().reset(); }

TankLevelModel::TankLevelModel() { LoadLevelConfig(); }

std::string TankLevelModel::CurrentChapterId()
{
    std::string saved = GameData::CurrMap();
    if (MapModel::GetInstance().GetMapById(saved) != nullptr)
        return saved;
    engine::Debug::LogWarning("TankLevelModel: the saved chapter \"" + saved + "\" is not in \"map\"; playing " +
                              kDefaultChapter);
    return kDefaultChapter;
}

void TankLevelModel::LoadLevelConfig()
{
    // Replacing the vector invalidates row pointers handed out earlier by GetCurrentLevelVO and
    // GetPrevLevelVO.
    AllLevels = LoadTable<LevelListVO>(ChapterConfigPath(CurrentChapterId())).levels;
}

int TankLevelModel::CurrLv() { return engine::Prefs::GetInt(SaveKeys::CurrLv, 1); }

void TankLevelModel::SetCurrLv(int value)
{
    engine::Prefs::SetInt(SaveKeys::CurrLv, value);
    engine::Prefs::Save();
}

int TankLevelModel::LevelNumber()
{
    int level = CurrLv();
    if (level < 1)
    {
        engine::Debug::LogWarning("TankLevelModel: current level " + std::to_string(level) + " read as 1");
        return 1;
    }
    return level;
}

TankLevelVO* TankLevelModel::RowAt(int index, const char* what)
{
    // A negative index turns into a huge unsigned value, so this one test rejects both ends.
    if (static_cast<size_t>(index) >= AllLevels.size())
    {
        engine::Debug::LogWarning(std::string("TankLevelModel: no ") + what + " level: row " + std::to_string(index + 1) +
                                  " of " + std::to_string(AllLevels.size()));
        return nullptr;
    }
    return &AllLevels[index];
}

TankLevelVO* TankLevelModel::GetCurrentLevelVO() { return RowAt(std::max(CurrLv() - 1, 0), "current"); }

// At level 1 the clamp gives row 0, so the first level counts as its own previous one.
TankLevelVO* TankLevelModel::GetPrevLevelVO() { return RowAt(std::max(CurrLv() - 2, 0), "previous"); }

// True on reaching the last level, not on finishing it: with 30 rows it holds from level 30 on. An
// empty list also gives true.
bool TankLevelModel::IsAllLevelPass() const { return CurrLv() >= static_cast<int>(AllLevels.size()); }

std::string TankLevelModel::VariantPath(const std::string& chapter, int level, int variant)
{
    std::string n = std::to_string(level);
    return chapter + "/Level" + n + "/" + n + "_" + std::to_string(variant);
}

std::optional<std::string> TankLevelModel::RandomLevelPath()
{
    int n = LevelNumber();
    std::string chapter = CurrentChapterId();
    // Comes before the range check, so the tutorial path is built even when the list has no such
    // row.
    if (!GameData::Guide_TankLevel_IsCompleted())
    {
        CurrLv_SmallLv = 0;
        IsNormalLv = true;
        return VariantPath(chapter, n, 0);
    }
    if (static_cast<size_t>(n - 1) >= AllLevels.size())
        return std::nullopt;
    IsNormalLv = true;
    const TankLevelVO& row = AllLevels[n - 1];
    // The upper bound is excluded: a count of 4 draws from 1 to 4.
    int k = engine::Random::Range(1, row.count + 1);
    if (row.type != LevelType::Normal && GameData::Guide_TankMerge_IsCompleted() && !GameData::IsShowLevel(row.type))
    {
        if (engine::Random::value() < kSpecialLevelChance)
            IsNormalLv = false;
    }
    // Other special kinds keep the drawn variant's path and differ only in IsNormalLv.
    if (!IsNormalLv && row.type == LevelType::Supply)
    {
        CurrLv_SmallLv = row.count;
        return chapter + "/SupplyLevel";
    }
    CurrLv_SmallLv = k;
    return VariantPath(chapter, n, k);
}

std::optional<std::string> TankLevelModel::GetFirstLevelPath() const
{
    int n = LevelNumber();
    if (static_cast<size_t>(n - 1) >= AllLevels.size())
        return std::nullopt;
    return VariantPath(CurrentChapterId(), n, 1);
}
