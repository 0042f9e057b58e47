/*
 * Builds the sectors of a wheel spin from skill offers and table rows. The constructor sorts the
 * rows by type once; each GetFrees or GetVideos call then asks SkillModel for new skills and lets
 * Spin fill up and mix the wheel, leaving the stored rows unchanged.
 */
#include "core/data/models/TurntableModel.h"

#include <string>

#include "core/data/GameData.h"
#include "core/data/skills/RandomOrder.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<TurntableModel>& Instance()
{
    static std::unique_ptr<TurntableModel> instance;
    return instance;
}

std::vector<TurntableVO> Spin(const std::vector<SkillBaseVO*>& skills, const std::vector<TurntableVO>& rows,
                              const char* wheel)
{
    std::vector<TurntableVO> sectors;
    for (const SkillBaseVO* skill : skills)
    {
        TurntableVO sector;
        // Skill sectors are typed FREE on the video wheel too, so the type does not tell which
        // wheel a sector came from.
        sector.type = TurntableType::FREE;
        sector.skill = skill;
        sectors.push_back(sector);
    }
    // This shuffle decides which rows get in, as the loop stops at six sectors: with two skills,
    // the first four shuffled rows are taken.
    std::vector<TurntableVO> shuffled = RandomOrder(rows);
    for (const TurntableVO& row : shuffled)
    {
        if (sectors.size() >= static_cast<size_t>(TurntableModel::COUNT))
            break;
        sectors.push_back(row);
    }
    if (sectors.size() < static_cast<size_t>(TurntableModel::COUNT))
        engine::Debug::LogError(std::string("turntable: the ") + wheel + " wheel has only " +
                                std::to_string(sectors.size()) +
                                " sectors; the table needs more rows of its type");
    // Shuffled again, since the skills would otherwise always fill the first sectors.
    return RandomOrder(std::move(sectors));
}
} // namespace

TurntableModel& TurntableModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new TurntableModel());
    return *instance;
}

void TurntableModel::ResetInstance()
{
    Instance().reset();
}

TurntableModel::TurntableModel()
{
    for (TurntableVO& row : LoadTable<MyTurntableListVO>().turns)
    {
        if (row.type == TurntableType::VIDEO)
            _videoTurns.push_back(row);
        else if (row.type == TurntableType::FREE)
            _freeTurns.push_back(row);
    }
}

std::vector<TurntableVO> TurntableModel::GetFrees()
{
    return Spin(SkillModel::GetInstance().RandomSkill(3, GameData::CurrTank()), _freeTurns, "free");
}

std::vector<TurntableVO> TurntableModel::GetVideos()
{
    return Spin(SkillModel::GetInstance().RandomSupplyStationSkill(3), _videoTurns, "video");
}
