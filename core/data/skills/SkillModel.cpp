/*
 * Holds the one shared list of battle skills and turns each taken skill into saved state the
 * battle can read. GetInstance() creates the list, and Load() fills it from the table and lays the
 * saved stacks and values over it. A take goes through AddTimeAndValue(int), which looks up its
 * effect in StepOf(), changes the row, writes it to the store and then tells the hero. The
 * multiplier getters compute from the rows on every call, so a change shows at the next read
 * without further work.
 */
#include "core/data/skills/SkillModel.h"

#include <string>

#include "core/data/GameConst.h"
#include "core/data/SaveKeys.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"
#include "engine/store/Prefs.h"

namespace
{
std::unique_ptr<SkillModel>& Instance()
{
    static std::unique_ptr<SkillModel> instance;
    return instance;
}

struct Step
{
    enum Kind
    {
        None,
        Add,
        Set,
    } kind = None;
    float amount = 0;
    bool heals = false;
    float healFraction = 0;
    float tipDelay = 0;
};

// What one take does at each position beyond the stack (the life-to-attack step comes after).
Step StepOf(int pos)
{
    switch (pos)
    {
    case 0:
    case 2:
    case 10:
    case 25:
    case 29:
    case 30:
        return {Step::Add, 0.1f};
    case 1:
    case 3:
    case 11:
    case 26:
    case 27:
    case 31:
        return {Step::Add, 0.2f};
    case 4:
        return {Step::Add, 0.02f};
    case 5:
        return {Step::Add, 0.05f};
    // Set replaces the value instead of adding to it, so further stacks keep it at 2.
    case 17:
        return {Step::Set, 2.0f};
    case 6:
        return {Step::None, 0, true, 0.3f, 0.75f};
    case 7:
        return {Step::None, 0, true, 0.6f, 0.75f};
    case 8:
        return {Step::Add, 0.1f, true, 0.1f, 0.5f};
    case 9:
        return {Step::Add, 0.2f, true, 0.2f, 0.5f};
    // The heal of nothing clamps the life to the maximum this skill lowers.
    case 18:
        return {Step::None, 0, true, 0.0f, 0.5f};
    default:
        // These positions gain a stack but no value here; the Owned() flags look only at stacks
        // and isDebug.
        return {};
    }
}
} // namespace

SkillModel& SkillModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
    {
        // The object is stored before Load() runs because Load() can take debug skills and so call
        // LeaderHook. A GetInstance() made from there finds this object instead of starting a
        // second load.
        instance.reset(new SkillModel());
        instance->Load();
    }
    return *instance;
}

void SkillModel::ResetInstance()
{
    Instance().reset();
}

SkillModel::SkillModel() = default;

void SkillModel::Load()
{
    _allSkills = LoadTable<TaskListVO>().skills;

    if (_allSkills.size() < static_cast<size_t>(SKILL_COUNT))
    {
        engine::Debug::LogError("tank_skill: " + std::to_string(_allSkills.size()) +
                                " rows, the battle needs " + std::to_string(SKILL_COUNT) +
                                "; the missing positions are empty skills");
        while (_allSkills.size() < static_cast<size_t>(SKILL_COUNT))
        {
            SkillBaseVO empty;
            empty.id = static_cast<int>(_allSkills.size()) + 1;
            empty.times = 0; // never takes a stack, never offered
            empty.level = 0;
            _allSkills.push_back(empty);
        }
    }

    for (size_t i = 0; i < _allSkills.size(); ++i)
    {
        SkillBaseVO& s = _allSkills[i];
        if (s.id != static_cast<int>(i) + 1)
            engine::Debug::LogError("tank_skill: position " + std::to_string(i) + " holds id " +
                                    std::to_string(s.id) + ", expected " + std::to_string(i + 1));
        // Store keys use the row's id, while the getters use its position, so both must stay in
        // step for a saved run to reach the right skill.
        s.value = engine::Prefs::GetFloat(SaveKeys::Skill(s.id), 0.0f);
        s.currTimes = engine::Prefs::GetInt(SaveKeys::SkillTimes(s.id), 0);
        // Only a debug row without saved stacks is taken, so repeated loads do not pile up stacks.
        if (s.isDebug && s.currTimes == 0)
            AddTimeAndValue(static_cast<int>(i));
        if (s.level >= 1 && s.level <= 5)
        {
            s._level = GameConst::LEVEL_NAME()[static_cast<size_t>(s.level - 1)];
            s._color = GameConst::LEVEL_BG_COLORS()[static_cast<size_t>(s.level - 1)];
        }
    }
}

ISkillHero* SkillModel::Leader()
{
    return LeaderHook ? LeaderHook() : nullptr;
}

void SkillModel::SaveValue(const SkillBaseVO& s) const
{
    engine::Prefs::SetFloat(SaveKeys::Skill(s.id), s.value);
}

void SkillModel::SaveTimes(const SkillBaseVO& s) const
{
    engine::Prefs::SetInt(SaveKeys::SkillTimes(s.id), s.currTimes);
}

void SkillModel::AddTimeAndValue(const SkillBaseVO& vo)
{
    AddTimeAndValue(vo.id - 1);
}

void SkillModel::AddTimeAndValue(int index)
{
    if (index < 0 || index >= static_cast<int>(_allSkills.size()))
    {
        engine::Debug::LogError("SkillModel: no skill at position " + std::to_string(index));
        return;
    }
    SkillBaseVO& s = At(index);
    engine::Debug::Log("添加技能:" + s.name);

    // With full stacks this whole block is skipped: no step, no heal and no refresh.
    if (s.currTimes < s.times)
    {
        // Stack and value change before the hero is called, so a hero that reads LifeTopAdd()
        // while healing sees the new maximum.
        s.currTimes += 1;
        Step step = StepOf(index);
        if (step.kind == Step::Add)
            s.value += step.amount;
        else if (step.kind == Step::Set)
            s.value = step.amount;
        ISkillHero* hero = Leader();
        if (step.heals && hero != nullptr)
            hero->HeroRecoverLife(step.healFraction, RecoverLifeType::InitLife, step.tipDelay);
        SaveValue(s);
        SaveTimes(s);
        engine::Prefs::Save();
        if (hero != nullptr)
            hero->UpdateHeroSkillVal();
    }

    // StepOf() gives this position no step, so its value grows only here. With times = 1, the
    // first take gives one stack and 0.2, the second keeps one stack and gives 0.4.
    if (index == LIFE_TO_ATTACK_POS && s.currTimes > 0)
    {
        s.value += 0.2f;
        SaveValue(s);
        engine::Prefs::Save();
        if (ISkillHero* hero = Leader())
            hero->UpdateHeroSkillVal();
    }
}

void SkillModel::ResetValue(int idex)
{
    if (idex < 0 || idex >= static_cast<int>(_allSkills.size()))
        return;
    SkillBaseVO& s = At(idex);
    if (s.currTimes > 0 && s.value > 0)
    {
        // The stacks stay, so the skill is still owned and later takes build up again from 0.
        s.value = 0;
        SaveValue(s);
        engine::Prefs::Save();
    }
}

void SkillModel::Clear()
{
    for (SkillBaseVO& s : _allSkills)
    {
        s.currTimes = 0;
        s.value = 0;
        engine::Prefs::DeleteKey(SaveKeys::Skill(s.id));
        engine::Prefs::DeleteKey(SaveKeys::SkillTimes(s.id));
    }
    engine::Prefs::Save();
}

std::vector<SkillBaseVO*> SkillModel::GetTankSpecialSkill(int tankId)
{
    // The pointers lead into _allSkills, so they must not be kept across ResetInstance() or a
    // change of the vector's size.
    std::vector<SkillBaseVO*> rows;
    for (SkillBaseVO& s : _allSkills)
        if (s.tankId == tankId)
            rows.push_back(&s);
    return rows;
}

std::vector<SkillBaseVO*> SkillModel::GetSkillsByLv(int lv)
{
    std::vector<SkillBaseVO*> rows;
    for (SkillBaseVO& s : _allSkills)
        if (s.player_level == lv)
            rows.push_back(&s);
    return rows;
}

bool SkillModel::IsEnable(const SkillBaseVO& vo, int requireLv, int tankId) { return vo.IsEnable(requireLv, tankId); }

float SkillModel::FireSpeedAdd() const
{
    // One stack at each position gives 1 + 0.1 + 0.2 = 1.3.
    return 1 + V(0) + V(1);
}

float SkillModel::AttackAdd() const
{
    float add = 1 + V(2) + V(3);
    // Position 18 keeps a value of 0, so its effects are fixed amounts tied to having a stack:
    // +0.3 here, +0.2 in MoveAdd() and -0.5 in LifeTopAdd(). More stacks do not raise them.
    if (Stacks(18))
        add += 0.3f;
    if (Stacks(LIFE_TO_ATTACK_POS))
        add += V(LIFE_TO_ATTACK_POS);
    return add;
}

float SkillModel::DroneAttackAdd() const
{
    return 1 + V(27);
}

float SkillModel::MoveAdd() const
{
    float add = 1 + V(25) + V(26);
    if (Stacks(18))
        add += 0.2f;
    return add;
}

float SkillModel::CritAdd() const
{
    return V(4) + V(5) + V(29);
}

float SkillModel::LifeTopAdd() const
{
    // With one stack at 8, 9 and 18 this gives 1 + 0.1 + 0.2 - 0.5 = 0.8.
    float add = 1 + V(8) + V(9);
    if (Stacks(18))
        add -= 0.5f;
    return add;
}

float SkillModel::AccuracyAdd() const
{
    return V(30) + V(31);
}

float SkillModel::FireRangeAdd() const
{
    return 1 + V(10) + V(11);
}

float SkillModel::BulletImplusAdd() const
{
    // Position 17 is set to 2, so this is 1 before the take and 3 after it.
    return 1 + V(17);
}
