#pragma once
// The first level's ground with its own units taken out: its floor, walls and grid stay, the hero
// stands at its start, and the test's units are the only others on it. Frames of 1/60 s.
#include "fight_fixture.h"

namespace battletest
{
class LevelGroundWorld : public FightWorld
{
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    enum class Hero
    {
        AsLoaded,
        // Life 1e9: it outlasts whatever the test's units fire at it.
        Sturdy,
    };

    // The level with every unit but the hero hidden.
    TankGameManager* LoadLevel(Hero hero = Hero::AsLoaded)
    {
        TankGameManager* m = LoadBattle();
        for (auto* list : {&m->Enemy(), &m->Hero()})
            for (auto& r : *list)
                if (BaseActor* a = r.get(); a && a != m->leader.get())
                    a->Hide();
        if (hero == Hero::Sturdy)
            m->leader->LifeVal = 1e9f;
        return m;
    }

    // The distance on the ground plane (heights ignored).
    static float Ground(const Vector3& a, const Vector3& b)
    {
        return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }
};
} // namespace battletest
