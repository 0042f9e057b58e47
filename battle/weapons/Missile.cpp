/*
 * Steers a homing shell in two phases, one fixed step at a time. Send clears what an earlier
 * flight left, then FixedUpdate climbs over the middle of the way and, from flyHeight on, dives
 * along the shell's own facing. Both phases share _fightTargetPos, which keeps its launch value
 * during the climb and is updated only in the dive. Each step ends in a burst at that point or in
 * a plain move.
 */
#include "battle/weapons/Missile.h"

#include <algorithm>

#include "battle/units/BaseActor.h"
#include "battle/weapons/FallMarker.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

REGISTER_COMPONENT(Missile);

using namespace engine;

namespace
{
constexpr float kReach = 0.1f;

// Whether the move from a to b passes within kReach of point: at fixed steps a fast missile rarely
// stops within 0.1 of it, so the whole step is measured.
bool Reaches(const Vector3& a, const Vector3& b, const Vector3& point)
{
    // The point is projected onto the step and held between its ends. A step from x = 0 to 0.4
    // past a point at 0.2 gives t = 0.5 and distance 0, though both ends are 0.2 away. A step of
    // almost no length is measured at b, so nothing is divided by zero.
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(point - a, ab) / len2, 0.0f, 1.0f) : 1.0f;
    return Vector3::Distance(a + ab * t, point) <= kReach;
}
} // namespace

void Missile::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, offset);
    _isFlyup = true;
    _followTime = 0;
    SetShape(false);
}

void Missile::SetShape(bool on)
{
    if (Collider* c = GetComponent<Collider>())
        if (c->enabled() != on)
            c->SetEnabled(on);
}

void Missile::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    float step = MoveSpeed * dt;
    Vector3 p = transform()->position();
    Vector3 next;
    if (_isFlyup)
    {
        SetShape(false);
        // The aim lies 0.3 above flyHeight so that the climb crosses that height before arriving:
        // with 6 it aims at 6.3 and ends at 6.
        Vector3 aim((_pos.x + _fightTargetPos.x) / 2, flyHeight + 0.3f, (_pos.z + _fightTargetPos.z) / 2);
        Vector3 dir = (aim - p).normalized();
        next = p + dir * step;
        if (dir.sqrMagnitude() > 0)
            transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), Quaternion::LookRotation(dir), step));
        if (next.y >= flyHeight)
            _isFlyup = false;
    }
    else
    {
        SetShape(true);
        _followTime += dt;
        BaseActor* target = _fightTarget.get();
        if (_followTime < followTime && target && !target->IsDead)
            _fightTargetPos = target->CenterPosition();
        else
            // Falls to the floor under the last tracked point.
            _fightTargetPos.y = 0;
        Vector3 to = _fightTargetPos - p;
        if (to.sqrMagnitude() > 1e-8f)
            transform()->SetRotation(
                Quaternion::Slerp(transform()->rotation(), Quaternion::LookRotation(to.normalized()), step));
        // Moves along the facing and not straight at the point, so the gradual turn above bends
        // the dive into a curve.
        next = p + transform()->forward() * step;
        if (!_warning && fallPosWarnPrefab)
            _warning = Ref<Transform>(fallmarker::Take(fallPosWarnPrefab.get(), HurtRaidus));
        fallmarker::Place(_warning.get(), _fightTargetPos);
    }
    if (Reaches(p, next, _fightTargetPos))
    {
        transform()->SetPosition(_fightTargetPos);
        CreateExpodeEffect();
        CalRadiusHurt();
        BackToPool();
        return;
    }
    FlyTo(next);
}

void Missile::OnTriggerEnter(Collider& other)
{
    // Nothing meets a climbing missile.
    if (!_isFlyup)
        BaseBullet::OnTriggerEnter(other);
}

void Missile::OnDisable() { fallmarker::Return(_warning); }
