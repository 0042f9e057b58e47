/*
 * Chains several arcs into one flight. Send lets the base class fly the first arc and stores
 * direction, hop length and hop count; whenever ArcStep reports an arc's end, FixedUpdate either
 * bursts or calls ResetParabolaPath for the next hop.
 */
#include "battle/weapons/Tank2JumpBullet.h"

#include <algorithm>

#include "battle/units/BaseActor.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Tank2JumpBullet);

using namespace engine;

void Tank2JumpBullet::Send(BaseActor* fightTarget, const Vector3& offset)
{
    Vector3 launch = transform()->position();
    RocketBomb::Send(fightTarget, offset);
    _startPos = Vector3(launch.x, 0, launch.z);
    _jumpCount = jumpCount;
    Vector3 unit = fightTarget ? fightTarget->transform()->position() : _fightTargetPos;
    _jumpDistance = Vector3::Distance(_startPos, unit) / 2;
    // Along the floor: the hops start and end on it.
    Vector3 d(unit.x - launch.x, 0, unit.z - launch.z);
    _dir = d.sqrMagnitude() > 1e-8f ? d.normalized() : Vector3(transform()->forward().x, 0, transform()->forward().z).normalized();
    _at = launch;
}

void Tank2JumpBullet::ResetParabolaPath()
{
    // Uses the position last asked for, since the body's own move lands only at the next physics
    // step.
    _startPos = Vector3(_at.x, 0, _at.z);
    Vector3 end = _startPos + _dir * _jumpDistance;
    // Halved after use: a target 8 away gives hops of 4, 2 and 1. Gravity stays that of the first
    // arc.
    _jumpDistance /= 2;
    _parabolaPath->Init(_startPos, end, flyHeight, _gravity);
}

void Tank2JumpBullet::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    Vector3 next = transform()->position();
    if (_parabolaPath)
    {
        // High or flat, the hops keep at least half speed.
        bool done = ArcStep(dt, std::clamp(MoveSpeed * 0.2f, 0.5f, 1.0f), !_randRotate, next);
        _at = next;
        if (done)
        {
            // With jumpCount 2 the count reads 2, 1 and 0 at the three arc ends, and the third
            // bursts.
            if (_jumpCount <= 0)
            {
                Burst(next);
                return;
            }
            _jumpCount -= 1;
            ResetParabolaPath();
        }
    }
    if (_randRotate)
        Tumble(dt);
    if (_jumpCount <= 0 && next.y < -2)
        BackToPool();
}
