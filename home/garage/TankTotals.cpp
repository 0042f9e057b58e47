/*
 * Adds a tank's row at one merge level to the rows of its installed parts, then turns the sums
 * into bar fractions and display texts. For looks up the tank row and the current part rows and
 * passes them to Of, which does the summing; AttackFill, LifeFill and TankStatTexts::From work on
 * a finished total. No totals are kept between calls, so a caller must ask again after a part or
 * level changes.
 */
#include "home/garage/TankTotals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/CompositeFormat.h"
#include "engine/core/Debug.h"

namespace
{
// Level n is element n - 1. The tables cover every merge level, so this only guards a row that
// was cut short: the nearest level is a better guess than reading past the end.
float AtLevel(const std::vector<float>& perLevel, int tankLv, int tankId, const char* what)
{
    // The clamp further down needs at least one element: an empty list would give it an upper
    // bound of -1, below its lower bound of 0.
    if (perLevel.empty())
    {
        engine::Debug::LogWarning("TankTotals: tank " + std::to_string(tankId) + " has no " + what + " levels");
        return 0;
    }
    // In 64 bits: the level may come from a damaged save.
    int64_t index = int64_t{tankLv} - 1;
    if (index < 0 || index >= static_cast<int64_t>(perLevel.size()))
    {
        engine::Debug::LogWarning("TankTotals: tank " + std::to_string(tankId) + " has no " + what +
                                  " at level " + std::to_string(tankLv));
        // With 30 levels, level 0 gives index -1 and reads element 0, while level 35 gives index
        // 34 and reads element 29.
        index = std::clamp<int64_t>(index, 0, static_cast<int64_t>(perLevel.size()) - 1);
    }
    return perLevel[static_cast<size_t>(index)];
}

float Fill(float value, float maximum)
{
    float f = value / maximum;
    // Zero over a zero maximum is NaN, which clamp would let through because comparisons with NaN
    // are false. A positive value over zero is infinity and clamps to 1.
    if (std::isnan(f))
        return 0;
    return std::clamp(f, 0.0f, 1.0f);
}

std::string Formatted(float value, const char* format)
{
    std::string out;
    // A format that FormatValue refuses falls back to plain decimal digits instead of a blank
    // text.
    if (!FormatValue(FormatArg(value), format, out))
        return std::to_string(value);
    return out;
}
} // namespace

const std::array<const char*, kTankPartCount>& TankPartNames()
{
    // The position of a name here is also the slot of its row in TankPartRows, so both must keep
    // one order.
    static const std::array<const char*, kTankPartCount> names = {
        GameConst::EQUIP_SHELL, GameConst::EQUIP_ARMOR, GameConst::EQUIP_BATTERY,
        GameConst::EQUIP_SIGHT, GameConst::EQUIP_ENGIN,
    };
    return names;
}

TankPartRows CurrentTankPartRows(int tankId)
{
    EquipModel& equips = EquipModel::GetInstance();
    TankPartRows rows{};
    for (int i = 0; i < kTankPartCount; ++i)
        rows[static_cast<size_t>(i)] = equips.GetCurrentEquipVO(tankId, TankPartNames()[static_cast<size_t>(i)]);
    return rows;
}

TankTotals TankTotals::Of(const TankBasicVO& tank, int tankLv, const TankPartRows& parts)
{
    TankTotals t;
    t.life = AtLevel(tank.life, tankLv, tank.id, "life");
    t.attack = AtLevel(tank.attack, tankLv, tank.id, "attack");
    t.defend = tank.defendVal;
    t.baseCrit = tank.criticalChance;
    t.fireRate = tank.fireRate;
    t.randOffset = tank.bulletRandOffset;
    t.range = tank.attackFar;
    t.moveSpeed = tank.moveSpeed;
    for (const EquipVO* p : parts)
    {
        if (!p)
            continue;
        t.life += p->life;
        t.attack += p->attack;
        t.defend += p->defend;
        t.partsCrit += p->crit;
        // The rate is a period, so a faster part shortens it: 0.5 less 0.1 leaves 0.4.
        t.fireRate -= p->attack_speed;
        t.randOffset += p->accuracy;
        t.range += p->far;
        t.moveSpeed += p->move_speed;
    }
    // Summed after the loop, once partsCrit is complete.
    t.crit = t.baseCrit + t.partsCrit;
    return t;
}

std::optional<TankTotals> TankTotals::For(int tankId, int tankLv)
{
    const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(tankId);
    if (!tank)
        return std::nullopt;
    return Of(*tank, tankLv, CurrentTankPartRows(tankId));
}

float TankTotals::AttackFill() const { return Fill(attack, GameConst::max_attack); }
float TankTotals::LifeFill() const { return Fill(life, GameConst::max_life); }

// Seven significant digits: the float noise of sums like 0.3f * 100 must not show.
std::string GeneralNumberText(float value) { return Formatted(value, "G7"); }

std::string NumberText(float value, const char* format) { return Formatted(value, format); }

TankStatTexts TankStatTexts::From(const TankTotals& t)
{
    TankStatTexts s;
    s.attack = GeneralNumberText(t.attack);
    s.life = GeneralNumberText(t.life);
    s.defend = GeneralNumberText(t.defend);
    // A base of 0.05 and parts of 0.1 give 10 + 5, shown as "15%".
    s.crit = GeneralNumberText(t.partsCrit * 100 + t.baseCrit * 100) + "%";
    // A period of 0.4 shows "60"; one of 1.2 shows "-20".
    s.attackSpeed = Formatted((1 - t.fireRate) * 100, "N0");
    // Clamped before scaling, so a spread of 1.3 reads "0%" and one of -0.1 reads "100%".
    s.accuracy = GeneralNumberText(std::clamp(1 - t.randOffset, 0.0f, 1.0f) * 100) + "%";
    s.range = GeneralNumberText(t.range);
    s.moveSpeed = GeneralNumberText(t.moveSpeed);
    return s;
}
