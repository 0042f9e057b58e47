// The offers of skills: who may be offered what, and how each kind of offer draws.
#include <algorithm>

#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/skills/RandomOrder.h"
#include "core/data/skills/SkillModel.h"
#include "engine/core/Time.h"

namespace
{
// Any tankId below 1 fits every tank here, while General() accepts exactly 0.
bool Own(const SkillBaseVO& s, int tankId)
{
    return s.tankId < 1 || s.tankId == tankId;
}
bool General(const SkillBaseVO& s)
{
    return s.tankId == 0;
}
bool Open(const SkillBaseVO& s)
{
    // Padded rows have times = 0, so they fail here and stay out of every random offer.
    return s.currTimes < s.times;
}
// The instant heals and the maximum-life skills make a poor air drop.
bool HealOrLifeTop(const SkillBaseVO& s)
{
    // Ids are one above positions, so these are positions 6 to 9 in StepOf().
    return s.id >= 7 && s.id <= 10;
}
} // namespace

int SkillModel::CurrentRankLevel() const
{
    // Without ranks nothing is allowed by rank; the content check reports the empty table.
    const PlayerVO* rank = PlayerModel::GetInstance().GetPlayerByExp(GameData::PlayerExp());
    return rank == nullptr ? 0 : rank->level;
}

bool SkillModel::IsCanDroneSkill(const SkillBaseVO& vo) const
{
    return !(vo.id == DRONE_ATTACK_ID && GameData::CurrDrone() < 1);
}

bool SkillModel::HasEnabledSkill() const
{
    const int tankId = GameData::CurrTank();
    const int rank = CurrentRankLevel();
    int enabled = 0;
    // Counts by tank, stacks and rank only; weights and the drone rule come into play in
    // RandomSkill().
    for (const SkillBaseVO& s : _allSkills)
        if (Own(s, tankId) && Open(s) && s.player_level <= rank)
            ++enabled;
    return enabled >= 3;
}

// Draws in passes: every weighted candidate gets its own roll against weight / total, and passes
// repeat until enough are picked. Weights 1, 1 and 2 give chances of 0.25, 0.25 and 0.5 per roll.
std::vector<SkillBaseVO*> SkillModel::RandomSkill(int count, int tankId)
{
    const int rank = CurrentRankLevel();
    std::vector<SkillBaseVO*> candidates;
    double total = 0;
    size_t weighted = 0;
    for (SkillBaseVO& s : _allSkills)
    {
        if (!Own(s, tankId) || !Open(s) || s.player_level > rank || !IsCanDroneSkill(s))
            continue;
        candidates.push_back(&s);
        // A weight of 0 or less is never drawn and adds nothing to the total, so the chances of
        // the others stay proper fractions and the passes end.
        if (s.weight > 0)
        {
            total += s.weight;
            ++weighted;
        }
    }
    // Earlier candidates roll first and can fill the last place, so without the shuffle table
    // order would favour the first rows.
    candidates = RandomOrder(std::move(candidates));
    // The target never exceeds the number of weighted rows. Otherwise the loop below would run
    // forever once all of them were picked. A negative count becomes 0 and gives an empty result.
    const size_t target = std::min({static_cast<size_t>(std::max(count, 0)), candidates.size(), weighted});

    std::vector<SkillBaseVO*> result;
    while (result.size() < target)
    {
        for (SkillBaseVO* s : candidates)
        {
            if (s->weight <= 0)
                continue;
            float r = engine::Random::value();
            // A row already in the result is refused, which keeps the offer distinct.
            if (r <= s->weight / total && std::find(result.begin(), result.end(), s) == result.end())
            {
                result.push_back(s);
                if (result.size() >= target)
                    break;
            }
        }
    }
    return result;
}

std::vector<SkillBaseVO*> SkillModel::GuideSkill(int lv)
{
    std::vector<SkillBaseVO*> trio;
    // These are positions, so level 2 shows ids 16, 20 and 22, and level 3 shows ids 21, 36 and
    // 37.
    if (lv == 2)
        trio = {&At(15), &At(19), &At(21)};
    else if (lv == 3)
        trio = {&At(20), &At(35), &At(36)};
    return trio;
}

SkillBaseVO* SkillModel::RandomAirDropSkill()
{
    // The first call asks for level 3 and up; the second drops that demand, so lower levels appear
    // only when no higher row is left. Rank and weight play no part.
    auto pick = [this](bool needLevel)
    {
        std::vector<SkillBaseVO*> candidates;
        for (SkillBaseVO& s : _allSkills)
            if (General(s) && (!needLevel || s.level > 2) && Open(s) && !HealOrLifeTop(s) &&
                IsCanDroneSkill(s))
                candidates.push_back(&s);
        return candidates;
    };
    std::vector<SkillBaseVO*> candidates = pick(true);
    if (candidates.empty())
        candidates = pick(false);
    if (candidates.empty())
        return nullptr;
    return RandomOrder(std::move(candidates)).front();
}

std::vector<SkillBaseVO*> SkillModel::RandomSupplyStationSkill(int count)
{
    std::vector<SkillBaseVO*> candidates;
    for (SkillBaseVO& s : _allSkills)
        if (General(s) && s.level > 1 && Open(s) && IsCanDroneSkill(s))
            candidates.push_back(&s);
    // count only decides whether low-level rows join. Once they do, the shuffle treats them like
    // the others, and the cut below is three whatever count was.
    if (static_cast<int>(candidates.size()) < count)
        for (SkillBaseVO& s : _allSkills)
            if (General(s) && s.level <= 1 && Open(s) && IsCanDroneSkill(s))
                candidates.push_back(&s);
    candidates = RandomOrder(std::move(candidates));
    if (candidates.size() > 3)
        candidates.resize(3);
    return candidates;
}
