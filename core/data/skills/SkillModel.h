#pragma once
// SkillModel: the battle skills of "tank_skill", addressed by fixed table position (position k
// holds id k + 1, positions 0 to 39), with the run's state of each: stacks taken (currTimes) and
// accumulated value. The state is written through to the store on every change, under
// "skill_" + id (value, float) and "skill_" + id + "_times" (stacks, int), so a run survives the
// scene reload between levels and a restart. The battle reads the multipliers and flags below; the
// offers (skill choice, air drop, supply station, wheel, tutorial) are drawn here too.
//
// Created on the first GetInstance(), which loads the table, reads the saved state and takes every
// isDebug row without stacks once. A table shorter than 40 rows is logged and padded with empty
// rows (no stacks possible, never offered), so every fixed position exists.
//
//     SkillModel& skills = SkillModel::GetInstance();
//     fireRate *= skills.FireSpeedAdd();
//     for (SkillBaseVO* s : skills.RandomSkill(3, GameData::CurrTank())) ...
#include <functional>
#include <memory>
#include <vector>

#include "core/data/skills/SkillHero.h"
#include "core/data/tables/TableLists.h"

class SkillModel
{
public:
    using TaskListVO = SkillModelLists::TaskListVO;

    // Positions every getter addresses.
    static constexpr int SKILL_COUNT = 40;
    // The life-to-attack skill: every take adds a step, even with full stacks.
    static constexpr int LIFE_TO_ATTACK_POS = 32;
    // The drone-attack skill, offered only with a drone in use.
    static constexpr int DRONE_ATTACK_ID = 28;

    static SkillModel& GetInstance();
    // Forgets the instance; the next GetInstance() loads the table and saved state again (tests,
    // and a restart of the game's data).
    static void ResetInstance();

    // The battle's hero leader, or none outside a battle; installed by the battle manager. The heals
    // and the hero refresh of a take go to it and are skipped when there is none.
    static inline std::function<ISkillHero*()> LeaderHook;

    std::vector<SkillBaseVO>& AllSkills() { return _allSkills; }
    const std::vector<SkillBaseVO>& AllSkills() const { return _allSkills; }

    // Takes the skill of id vo.id (position vo.id - 1).
    void AddTimeAndValue(const SkillBaseVO& vo);
    // Takes the skill at that position: one more stack and its step while stacks are left, the
    // heal, the save and the hero refresh; the life-to-attack skill adds its step on every take.
    void AddTimeAndValue(int index);
    // Sets the value of a skill with stacks back to 0 (the life-to-attack bonus once life recovers).
    void ResetValue(int idex);
    // Ends the run's skills: every stack and value 0, both keys deleted, flushed.
    void Clear();

    // The rows of one tank's own skills, table order.
    std::vector<SkillBaseVO*> GetTankSpecialSkill(int tankId);
    // The rows offered from that rank level on, table order.
    std::vector<SkillBaseVO*> GetSkillsByLv(int lv);

    // A row that may still be offered at rank requireLv to that tank: not another tank's, stacks
    // left, rank reached.
    static bool IsEnable(const SkillBaseVO& vo, int requireLv, int tankId);
    // Counts as held in the battle: stacks taken, or the development switch.
    static bool IsOwned(const SkillBaseVO& vo) { return vo.isDebug || vo.currTimes > 0; }

    // --- Multipliers (base 1) and bonuses (base 0) ---
    float FireSpeedAdd() const;
    float AttackAdd() const;
    float DroneAttackAdd() const;
    float MoveAdd() const;
    float CritAdd() const;
    float LifeTopAdd() const;
    float AccuracyAdd() const;
    float FireRangeAdd() const;
    float BulletImplusAdd() const;

    // --- Flags (owned) and the rows behind them ---
    bool IsRecoverLifeWhenKillEnemy() const { return Owned(12); }
    bool IsHasHpAdd() const { return Owned(13); }
    bool IsHasShield() const { return Owned(14); }
    SkillBaseVO& ShieldSkill() { return At(14); }
    bool IsFireTwice() const { return Owned(15); }
    bool IsHasPlane01() const { return Owned(16); }
    SkillBaseVO& Plane01Skill() { return At(16); }
    bool IsHasGrenade() const { return Owned(19); }
    SkillBaseVO& GrenadeSkill() { return At(19); }
    bool IsHasMissile() const { return Owned(20); }
    SkillBaseVO& MissileSkill() { return At(20); }
    bool IsHasDoubleMissile() const { return Owned(21); }
    SkillBaseVO& DoubleMissileSkill() { return At(21); }
    bool IsHasShotGunSkill() const { return Owned(22); }
    SkillBaseVO& ShotGunSkill() { return At(22); }
    bool IsHasSonMotherBombSkill() const { return Owned(23); }
    SkillBaseVO& SonMotherBombSkill() { return At(23); }
    bool IsHasBulletThroughSkill() const { return Owned(24); }
    SkillBaseVO& ShotBulletThroughSkill() { return At(24); }
    bool IsLifeAutoAdd() const { return Owned(28); }
    SkillBaseVO& LifeAutoAddSkill() { return At(28); }
    bool IsHasLifeToAttack() const { return Owned(32); }
    bool IsHasInjury() const { return Owned(33); }
    bool IsHasDodge() const { return Owned(34); }
    bool IsHasCirclegun() const { return Owned(35); }
    SkillBaseVO& CircleGunSkill() { return At(35); }
    bool IsHasBulletFire() const { return Owned(36); }
    bool IsHasClearEnemy() const { return Owned(37); }
    SkillBaseVO& ClearEnemySkill() { return At(37); }
    bool IsHasBulletFocusSkill() const { return Owned(38); }
    SkillBaseVO& BulletFocusSkill() { return At(38); }
    bool IsHasFrozenSkill() const { return Owned(39); }
    SkillBaseVO& FrozenSkill() { return At(39); }

    // --- Offers (SkillOffers.cpp) ---
    // At least 3 skills own for the current tank, with stacks left and allowed at the current rank.
    bool HasEnabledSkill() const;
    // Up to count distinct skills drawn by weight among those own for tankId, open, allowed at the
    // current rank and passing the drone rule; fewer when fewer have a weight above 0.
    std::vector<SkillBaseVO*> RandomSkill(int count, int tankId);
    // The tutorial's fixed trio for level 2 or 3 (whatever their stacks); empty for other levels.
    std::vector<SkillBaseVO*> GuideSkill(int lv);
    // One general skill for the air drop, or none when every candidate is full: the popup then
    // offers only its heal.
    SkillBaseVO* RandomAirDropSkill();
    // Up to three general skills for the supply station and the video wheel.
    std::vector<SkillBaseVO*> RandomSupplyStationSkill(int count);
    // False only for the drone-attack skill while no drone is in use.
    bool IsCanDroneSkill(const SkillBaseVO& vo) const;

    // The level of the military rank reached with the saved player experience (PlayerModel); 0
    // without ranks.
    int CurrentRankLevel() const;

    SkillModel(const SkillModel&) = delete;
    SkillModel& operator=(const SkillModel&) = delete;

private:
    SkillModel();
    void Load();

    SkillBaseVO& At(int pos) { return _allSkills[static_cast<size_t>(pos)]; }
    const SkillBaseVO& At(int pos) const { return _allSkills[static_cast<size_t>(pos)]; }
    float V(int pos) const { return At(pos).value; }
    bool Owned(int pos) const { return IsOwned(At(pos)); }
    bool Stacks(int pos) const { return At(pos).currTimes > 0; }

    static ISkillHero* Leader();
    void SaveValue(const SkillBaseVO& s) const;
    void SaveTimes(const SkillBaseVO& s) const;

    std::vector<SkillBaseVO> _allSkills;
};
