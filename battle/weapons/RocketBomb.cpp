/*
 * Launches a shell, moves it each fixed step and bursts it when its arc's clock runs out. Both
 * Send overloads fix the end point, start the arc through StartArc and show the marker;
 * FixedUpdate then advances the clock in ArcStep, and the shell chases the arc's point instead of
 * sitting on it. A shell without an arc drops straight down. MoveSpeed, flyHeight and HurtRaidus
 * are read during Send, so a launcher sets them first.
 */
#include "battle/weapons/RocketBomb.h"

#include <algorithm>

#include "battle/units/BaseActor.h"
#include "battle/weapons/FallMarker.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(RocketBomb);

using namespace engine;

namespace
{
// The shell is drawn toward the arc's point by this much a second, so it follows it smoothly.
constexpr float kFollowBlend = 15;
} // namespace

// A length of 5 at speed 6 gives -30, while 2 at speed 4 makes only 8 and is raised to the floor,
// -19.8.
float RocketBomb::ArcGravity(float length, float moveSpeed) { return -std::clamp(length * moveSpeed, 19.8f, 100.0f); }

// At speed 4 a high arc runs at 0.8 and a flat one at 0.4; at speed 2 both fall under their floors
// and get 0.5 and 0.3.
float RocketBomb::ArcTimeFactor(float moveSpeed, float height)
{
    return height >= 0 ? std::clamp(moveSpeed * 0.2f, 0.5f, 1.0f) : std::clamp(moveSpeed * 0.1f, 0.3f, 1.0f);
}

void RocketBomb::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, Vector3(offset.x, 0, offset.z));
    if (!fightTarget)
    {
        // No unit to aim at: the ground point at full range straight ahead.
        Vector3 p = transform()->position() + transform()->forward() * MaxDistance;
        _fightTargetPos = Vector3(p.x, 0, p.z);
    }
    if (!_parabolaPath)
    {
        _parabolaPath = std::make_unique<ParabolaPath>();
        _parabolaPath->isClampStartEnd = true;
    }
    StartArc(_fightTargetPos);
    if (!_randRotate)
        MoveFacing(_parabolaPath->GetPosition(Time::deltaTime()));
    ShowMarker(_fightTargetPos);
}

// Does its own launch set-up, since it does not go through BaseBullet::Send. A shell that already
// has an arc flies it even when isBesize is false.
void RocketBomb::Send(const Vector3& endPos, bool isBesize)
{
    if (Rigidbody* rb = _rb.get())
        rb->SetIsKinematic(true);
    Vector3 start = transform()->position();
    _fightTargetPos = endPos;
    _pos = start;
    _flying = true;
    // This multiplies the current scale: launched twice without a reset, a shell of scale 1 would
    // end at 0.64.
    transform()->SetLocalScale(transform()->localScale() * 0.8f);
    CreateFollowSmoke();
    if (!_parabolaPath && isBesize)
    {
        _parabolaPath = std::make_unique<ParabolaPath>();
        _parabolaPath->isClampStartEnd = true;
    }
    if (_parabolaPath)
    {
        StartArc(endPos);
        if (_randRotate)
            transform()->SetRotation(Random::rotation());
        else
            MoveFacing(_parabolaPath->GetPosition(Time::deltaTime()));
    }
    else if (_randRotate)
        transform()->SetRotation(Random::rotation());
    ShowMarker(endPos);
    _dir = (endPos - start).normalized();
}

// Needs _parabolaPath to exist. The apex is handed over as a world height, hence start.y is added
// to flyHeight.
void RocketBomb::StartArc(const Vector3& end)
{
    Vector3 start = transform()->position();
    _gravity = ArcGravity(Vector3::Distance(start, end), MoveSpeed);
    _parabolaPath->Init(start, end, start.y + flyHeight, _gravity);
}

void RocketBomb::MoveFacing(const Vector3& toward)
{
    Vector3 d = toward - transform()->position();
    if (d.sqrMagnitude() > 1e-10f)
        transform()->SetForward(d.normalized());
}

bool RocketBomb::ArcStep(float dt, float k, bool face, Vector3& next)
{
    ParabolaPath& arc = *_parabolaPath;
    arc.SetTime(arc.time() + dt * k);
    Vector3 p = transform()->position();
    // At a step of 0.02 the shell covers 0.02 x 15 = 0.3 of its gap to the arc's point.
    next = Vector3::Lerp(p, arc.position(), dt * kFollowBlend);
    if (face)
    {
        Vector3 d = arc.GetPosition(arc.time() + dt * k) - next;
        if (d.sqrMagnitude() > 1e-10f)
            transform()->SetForward(d.normalized());
    }
    MoveTo(next);
    // The clock decides the end, not the distance, so the shell can still be trailing the arc's
    // point when this turns true.
    return arc.time() >= arc.totalTime();
}

void RocketBomb::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    Vector3 next;
    if (_parabolaPath)
    {
        if (ArcStep(dt, ArcTimeFactor(MoveSpeed, flyHeight), !_randRotate, next))
        {
            Burst(next);
            return;
        }
    }
    else
    {
        next = transform()->position() + Vector3::down() * (MoveSpeed * dt);
        MoveTo(next);
    }
    if (_randRotate)
        Tumble(dt);
    // A shell that has dropped this far below the floor goes back without explosion or splash.
    if (next.y < -2)
        BackToPool();
}

void RocketBomb::Tumble(float dt)
{
    // Speed 8 at a step of 0.02 gives a vector 8 x 0.02 x 20 = 3.2 degrees long.
    transform()->Rotate(transform()->right() * (MoveSpeed * dt * 20), Space::Self);
}

void RocketBomb::ShowMarker(const Vector3& point)
{
    if (!_warning && fallPosWarnPrefab)
        _warning = Ref<Transform>(fallmarker::Take(fallPosWarnPrefab.get(), HurtRaidus));
    fallmarker::Place(_warning.get(), point);
}

void RocketBomb::MoveTo(const Vector3& p)
{
    if (Rigidbody* rb = _rb.get())
        rb->MovePosition(p);
    else
        transform()->SetPosition(p);
}

void RocketBomb::Burst(const Vector3& at)
{
    // The body's move lands only at the next physics step: burst where the shell now is.
    transform()->SetPosition(at);
    CreateExpodeEffect();
    // The splash is virtual and may read the shell's position and fields, so it comes before the
    // return to the pool.
    CalRadiusHurt();
    BackToPool();
}

void RocketBomb::OnDisable() { fallmarker::Return(_warning); }
