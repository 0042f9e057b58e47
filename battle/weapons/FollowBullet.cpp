/*
 * Steers a homing shot one physics step at a time. Send restarts the flight clock, clears old
 * trails and draws the turn rate; FixedUpdate refreshes the target point, chooses homing or
 * sinking flight, limits the height and hands the new position to MoveBody. Once a step is under
 * way, its early returns all give the copy back to the pool, and only the one for a dead target
 * bursts first.
 */
#include "battle/weapons/FollowBullet.h"

#include <algorithm>

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

REGISTER_COMPONENT(FollowBullet);

using namespace engine;

void FollowBullet::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, offset);
    _followTime = 0;
    // No streak from the copy's last flight.
    for (TrailRenderer* trail : gameObject()->GetComponentsInChildren<TrailRenderer>(true))
        trail->Clear();
    _rotateSpeed = rotateSpeed + Random::value() * rotateSpeedVar;
}

void FollowBullet::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    if (BaseActor* target = _fightTarget.get())
    {
        // Stored at every step while the target exists, so a last known point remains once the
        // reference is empty.
        _fightTargetPos = target->CenterPosition();
        if (target->IsDead)
        {
            CreateExpodeEffect();
            CalRadiusHurt();
            BackToPool();
            return;
        }
    }
    Vector3 p = transform()->position();
    Vector3 next;
    TankGameManager* m = TankGameManager::Instance();
    // A completed battle ends the homing early, whatever time is left.
    if (_followTime > followTime || (m && m->IsCompleted()))
    {
        if (InstantDestroy)
        {
            BackToPool();
            return;
        }
        // The sink is a steady speed, not a growing fall: gravity of -9.8 gives 2.45 units per
        // second.
        next = p + transform()->forward() * (MoveSpeed * dt) + Physics::gravity() * (dt * 0.25f);
    }
    else
    {
        // A target that is gone leaves the shot homing on the last point it had.
        Vector3 to = _fightTargetPos - p;
        if (to.sqrMagnitude() > 1e-8f)
        {
            // The product is the share of the turn made in this step: a rate of 3 and a step of
            // 0.02 s blend 6% toward the target.
            Vector3 f = Vector3::Lerp(transform()->forward(), to.normalized(), dt * _rotateSpeed);
            if (f.sqrMagnitude() > 1e-8f)
                transform()->SetForward(f.normalized());
        }
        next = p + transform()->forward() * (MoveSpeed * dt);
    }
    next.y = std::max(next.y, kMinHeight);
    _followTime += dt;
    // Never below 0.5 and without a range, a miss would fly on for ever.
    if (Vector3::Distance(_pos, next) > kMaxFlight)
    {
        BackToPool();
        return;
    }
    MoveBody(next);
}
