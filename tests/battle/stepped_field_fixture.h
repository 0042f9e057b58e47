#pragma once
// The open field driven by a fixed 0.02 s step, for the hero's skills and its drone: the drone
// model is made afresh for every test, and the skills are reached by their table position.
#include "core/data/models/DroneModel.h"
#include "fight_fixture.h"

namespace battletest
{
class SteppedFieldWorld : public FightWorld
{
protected:
    static constexpr float kStep = 0.02f;

    void TearDown() override
    {
        DroneModel::ResetInstance();
        FightWorld::TearDown();
    }

    void Step() { app.Step(kStep); }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }

    static SkillBaseVO& Skill(int pos)
    {
        return SkillModel::GetInstance().AllSkills()[static_cast<size_t>(pos)];
    }
};
} // namespace battletest
