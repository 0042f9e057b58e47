/*
 * Alternates between a ground phase, run by the inherited frame step, and an air phase, run by the
 * BossFlyFight coroutine. NextGun starts the air phase when the gun index wraps, and _isBossFly
 * then keeps OnUpdate from running the ground logic until the coroutine has landed. The patrol
 * index advances after each landing, so it holds the place of the coming flight.
 */
#include "battle/units/FlyBoss.h"

#include "battle/units/ActorAnimType.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(FlyBoss);

using namespace engine;

void FlyBoss::NextGun()
{
    // Comparing with the earlier index tells a wrap from an index that merely stays at 0: with
    // three guns, 2 to 0 starts a flight, 0 to 0 does not.
    int before = FireGunIdex;
    FlyActor::NextGun();
    // The turn came back to the first gun: the cycle is complete.
    if (fireOneByOne && FireGunIdex != before && FireGunIdex == 0 && !_isBossFly && !IsDead)
        StartCoroutine(BossFlyFight());
}

void FlyBoss::OnUpdate()
{
    if (!_isBossFly)
    {
        FlyActor::OnUpdate();
        return;
    }
    if (IsDead)
        return;
    // In the air only the bar and the shadow follow; the air gun is driven by the phase.
    UpdateLooks();
}

// The given path is ignored. In the air IsStopped is false, so the call ends at once.
Routine FlyBoss::MoveByPath(std::vector<Vector3> /*path*/)
{
    if (IsDead || !IsStopped)
        co_return;
    while (_isBossFly)
        co_await NextFrame();
    SetAirborne(false);
}

Routine FlyBoss::BossFlyFight()
{
    // Both marks are set before the delayFly wait, so the boss is already immune and its ground
    // guns silent while it still stands.
    _isBossFly = true;
    SetAirborne(true);
    Transform* t = transform();
    KillTweensOf(t);
    co_await Seconds(delayFly);

    FlyEffects(true);
    if (Animator* anim = animCtr.get())
        anim->CrossFade(ActorAnimType::MOVE, 0.2f);
    Vector3 hover = t->localPosition();
    if (PathCollect* patrol = pathCollect.get())
    {
        if (_pathRoads.empty())
            _pathRoads = patrol->worldPath();
        // An index outside the path leaves the boss rising over its present spot.
        if (_pathRoadsIndex >= 0 && _pathRoadsIndex < static_cast<int>(_pathRoads.size()))
        {
            Vector3 p = _pathRoads[_pathRoadsIndex];
            // Path points are in world space but the tween moves the local position, so the point
            // is converted into the parent's space.
            hover = t->parent() ? t->parent()->InverseTransformPoint(p) : p;
        }
    }
    Debug::Log("FlyBoss: " + gameObject()->name + " takes off to hover at patrol point " + std::to_string(_pathRoadsIndex));
    co_await TweenLocalMove(t, Vector3(hover.x, flyHeight, hover.z), moveSpeed).SpeedBased().Ease(Ease::InOutSine);

    BaseGun* air = gunOnAir.get();
    if (air)
    {
        air->Reset();
        air->SetIsChildGun(true);
    }
    else if (!_warnedNoAirGun)
    {
        _warnedNoAirGun = true;
        Debug::LogWarning("FlyBoss: " + gameObject()->name + " has no gunOnAir; it hovers without firing");
    }
    for (float stayed = 0; stayed < stayTime;)
    {
        // The reference is read again each frame, so the hover runs its full time even if the gun
        // disappears midway.
        if (BaseGun* g = gunOnAir.get())
            g->OnUpdate(this);
        co_await NextFrame();
        stayed += Time::deltaTime();
    }

    KillTweensOf(t);
    Vector3 at = t->localPosition();
    co_await TweenLocalMove(t, Vector3(at.x, 0, at.z), moveSpeed).SpeedBased().Ease(Ease::InOutSine);

    Landed();
    SetAirborne(false);
    _isBossFly = false;
    // With three patrol points the index runs 0, 1, 2, 0.
    if (!_pathRoads.empty())
        _pathRoadsIndex = (_pathRoadsIndex + 1) % static_cast<int>(_pathRoads.size());
}
