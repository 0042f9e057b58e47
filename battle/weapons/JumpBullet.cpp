/*
 * Moves a shot along a chain of parabolas. Send builds the first arc from the muzzle; FixedUpdate
 * advances the arc's time and moves the body, and at each landing either bursts or calls
 * ResetParabolaPath for the next hop. The arc object is created once and set up anew for each hop,
 * so Send must run before ResetParabolaPath, which uses it without a test.
 */
#include "battle/weapons/JumpBullet.h"

#include "battle/weapons/RocketBomb.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

REGISTER_COMPONENT(JumpBullet);

using namespace engine;

void JumpBullet::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, offset);
    Vector3 launch = transform()->position();
    _startPos = Vector3(launch.x, 0, launch.z);
    Vector3 end = launch + transform()->forward() * jumpDistance;
    _gravity = RocketBomb::ArcGravity(Vector3::Distance(launch, end), MoveSpeed);
    if (!_parabolaPath)
    {
        _parabolaPath = std::make_unique<ParabolaPath>();
        _parabolaPath->isClampStartEnd = true;
    }
    // The apex is an absolute height, so the first hop adds the muzzle's height; later hops start
    // from floor height 0 and pass jumpHeight alone.
    _parabolaPath->Init(launch, end, launch.y + jumpHeight, _gravity);
}

void JumpBullet::ResetParabolaPath(const Vector3& from)
{
    _startPos = Vector3(from.x, 0, from.z);
    Vector3 end = _startPos + transform()->forward() * jumpDistance;
    _gravity = RocketBomb::ArcGravity(Vector3::Distance(_startPos, end), MoveSpeed);
    _parabolaPath->Init(_startPos, end, jumpHeight, _gravity);
}

void JumpBullet::FixedUpdate()
{
    if (Paused() || !_flying || !_parabolaPath)
        return;
    ParabolaPath& arc = *_parabolaPath;
    arc.SetTime(arc.time() + Time::fixedDeltaTime());
    Vector3 next = arc.position();
    MoveBody(next);
    if (arc.time() >= arc.totalTime())
    {
        // Range is tested only at landings: with MaxDistance 5 and jumpDistance 2 the hops land
        // about 2, 4 and 6 units out, and the third bursts.
        if (Vector3::Distance(_pos, next) >= MaxDistance)
        {
            // The transform is put on the landing point before the burst, so that does not depend
            // on when MoveBody takes effect.
            transform()->SetPosition(next);
            CreateExpodeEffect();
            CalRadiusHurt();
            BackToPool();
            return;
        }
        ResetParabolaPath(next);
    }
    // A shot that ends up well under the floor is taken back without a burst.
    if (next.y < -2)
        BackToPool();
}

void JumpBullet::OnTriggerEnter(Collider& other)
{
    GameObject* go = other.gameObject();
    if (!_flying || !go)
        return;
    if (go->layer() == attackLayer)
    {
        HitObject(go);
        return;
    }
    // Hops over everything else; an obstacle is hurt by the shot, then again by the base rule.
    if (HurtMapObs(go))
        HitObject(go);
}
