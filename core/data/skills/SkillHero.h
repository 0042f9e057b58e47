#pragma once
// What the skill model asks of the battle's hero tank when a skill is taken: the immediate heal and
// the refresh of the hero's skill flags and move speed. The hero tank implements it; the battle
// manager installs SkillModel::LeaderHook so that the model finds the current leader, if any.
#include "core/data/Types.h"

class ISkillHero
{
public:
    virtual ~ISkillHero() = default;

    // Adds change x the life of coverType's base, capped at the maximum life, with a "+N" tip
    // after delayTip seconds, and stores the life for the run.
    virtual void HeroRecoverLife(float change, RecoverLifeType coverType, float delayTip) = 0;
    // Re-reads the skill flags, timers and move speed.
    virtual void UpdateHeroSkillVal() = 0;
};
