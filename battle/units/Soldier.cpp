/*
 * Adds formation walking in front of the base frame step. Start measures the offset to the leader,
 * and OnUpdate aims for the leader's ground position plus that offset, walking or standing by
 * distance. IsStopped links this to aiming: it is cleared while walking, and RotateToTarget then
 * leaves the facing to the walk. _moveTo and _turnTo carry a requested move over frames that have
 * no physics step.
 */
#include "battle/units/Soldier.h"

#include "battle/units/ActorAnimType.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

REGISTER_COMPONENT(Soldier);

using namespace engine;

void Soldier::Start()
{
    BaseActor::Start();
    if (Tank* l = leader.get())
    {
        // Measured once, in world axes: the formation does not turn with the leader, and a leader
        // assigned later gets no offset measured.
        _relativePos = transform()->position() - l->transform()->position();
        _relativePos.y = 0;
    }
    else if (!_posted)
        Debug::LogWarning("Soldier: " + gameObject()->name + " has no leader; it holds no formation");
}

void Soldier::OnUpdate()
{
    // Returning here also skips the base step, so a frozen soldier neither walks nor fights.
    if (IsDead || IsFrozen())
        return;
    if (Tank* l = leader.get())
    {
        Vector3 lp = l->transform()->position();
        Vector3 f = Vector3(lp.x, 0, lp.z) + _relativePos;
        Vector3 pos = transform()->position();
        Vector3 dir = (f - pos).normalized();
        dir.y = 0;
        Rigidbody* rb = RB.get();
        if (Vector3::Distance(pos, f) > kFormationReach)
        {
            IsStopped = false;
            if (Animator* anim = animCtr.get(); anim && !anim->GetCurrentAnimatorStateInfo(0).IsName(ActorAnimType::MOVE))
                anim->Play(ActorAnimType::MOVE);
            float dt = Time::deltaTime();
            // A body move waits for the next physics step, and frames come more often than steps:
            // a frame without a step carries on from the move still pending, so the soldier
            // keeps its leader's speed.
            bool pending = rb && _moving && Vector3::Distance(pos, _moveTo) > 1e-5f;
            // With a leader speed of 5, two 0.01 s frames before one physics step request 0.05 and
            // then 0.10; starting from pos both times would move only 0.05.
            Vector3 from = pending ? _moveTo : pos;
            Quaternion facing = pending ? _turnTo : transform()->rotation();
            // Directly above or below the point the flattened direction is zero, so the facing is
            // kept.
            if (dir.sqrMagnitude() > 0)
                facing = Quaternion::Lerp(facing, Quaternion::LookRotation(dir), l->rotateSpeed * dt);
            _moveTo = from + dir * (l->moveSpeed * dt);
            _turnTo = facing;
            _moving = true;
            if (rb)
            {
                rb->MoveRotation(_turnTo);
                rb->MovePosition(_moveTo);
            }
            else
            {
                transform()->SetRotation(_turnTo);
                transform()->SetPosition(_moveTo);
            }
        }
        else if (rb && rb->velocity().sqrMagnitude() > 0)
        {
            // Forgets the last request, so the next walk starts from the real position and not
            // from an old _moveTo.
            _moving = false;
            rb->SetVelocity(Vector3::zero());
            Stand();
        }
        else if (!rb)
            Stand();
    }
    // Runs after the walking part, and is all that a soldier without a leader does.
    BaseActor::OnUpdate();
}

void Soldier::RotateToTarget()
{
    if (IsStopped)
        BaseActor::RotateToTarget();
}
