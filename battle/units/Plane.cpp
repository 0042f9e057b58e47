/*
 * Moves the plane along its forward direction and compares its world z with a limit to choose
 * between firing, coasting and removal. OnUpdate does this during play; FixedUpdate only moves it,
 * and only once the level is completed.
 */
#include "battle/units/Plane.h"

#include "battle/manager/TankGameManager.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Plane);

using namespace engine;

float Plane::FireLimitZ()
{
    TankGameManager* m = TankGameManager::Instance();
    if (GameObject* door = m ? m->Door() : nullptr)
        return door->transform()->position().z;
    // A layout may have no door: the hero's depth stands in for it, or the origin without one.
    Tank* hero = m ? m->leader.get() : nullptr;
    // Following the hero, this limit shifts from frame to frame: a hero at 10 gives firing up to
    // 30 and removal past 40.
    return (hero ? hero->transform()->position().z : 0) + kNoDoorReach;
}

void Plane::OnUpdate()
{
    UpdateShader();
    Transform* t = transform();
    t->SetPosition(t->position() + t->forward() * (moveSpeed * Time::deltaTime()));
    float z = t->position().z;
    float limit = FireLimitZ();
    // Between the limit and kLeaveDistance beyond it the plane flies on silently.
    if (z <= limit)
        UpdateGuns();
    else if (z > limit + kLeaveDistance)
        Destroy(gameObject());
}

void Plane::FixedUpdate()
{
    TankGameManager* m = TankGameManager::Instance();
    if (!m || !m->IsCompleted())
        return;
    Transform* t = transform();
    if (t->position().z < kFlyAwayDepth)
        t->SetPosition(t->position() + t->forward() * (moveSpeed * Time::fixedDeltaTime()));
}
