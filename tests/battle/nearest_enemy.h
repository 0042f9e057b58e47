#pragma once

// The scripted drivers' target: the nearest enemy still in the fight, on the floor plane.

#include <cmath>

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "engine/core/GameObject.h"

namespace battletest
{
using namespace engine;

inline BaseActor* NearestEnemy(TankGameManager* m, const Vector3& from)
{
    BaseActor* best = nullptr;
    float bestD = 1e9f;
    for (auto& e : m->Enemy())
    {
        BaseActor* a = e.get();
        if (!a || a->IsDead || !a->beAttacked || a->actorType != ActorType::Emeny ||
            !a->gameObject()->activeInHierarchy())
            continue;
        Vector3 d = a->transform()->position() - from;
        float dist = std::sqrt(d.x * d.x + d.z * d.z);
        if (dist < bestD)
            bestD = dist, best = a;
    }
    return best;
}
} // namespace battletest
