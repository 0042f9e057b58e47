/*
 * Turns the arcing shell into a mine with a fuse. In flight FixedUpdate steps the arc until it
 * ends, nears the floor or a contact calls OnGround; from then on the armed branch runs instead,
 * sinking the mine and counting up to the burst. The active state of warningZone is the only
 * record of being armed, so both Send overloads hide it to make a reused shell start unarmed.
 */
#include "battle/weapons/RocketMine.h"

#include <algorithm>

#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MaterialTweens.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(RocketMine);

using namespace engine;

void RocketMine::Send(BaseActor* fightTarget, const Vector3& offset)
{
    RocketBomb::Send(fightTarget, offset);
    HideZone();
}

void RocketMine::Send(const Vector3& endPos, bool isBesize)
{
    RocketBomb::Send(endPos, isBesize);
    HideZone();
}

void RocketMine::HideZone()
{
    MeshRenderer* zone = warningZone.get();
    if (!zone)
        return;
    // The tweens are stopped before the size is set, because a running pulse would write its own
    // scale over it.
    KillTweensOf(zone->transform());
    KillTweensOf(zone);
    UpdateWarningSize();
    zone->gameObject()->SetActive(false);
}

bool RocketMine::IsArmed() const
{
    MeshRenderer* zone = warningZone.get();
    return zone && zone->gameObject()->activeSelf();
}

void RocketMine::UpdateWarningSize()
{
    MeshRenderer* zone = warningZone.get();
    if (!zone)
        return;
    GameObject* owner = OwnerActor.get();
    float ownerScale = owner ? owner->transform()->localScale().x : 1;
    if (ownerScale == 0)
        ownerScale = 1;
    // A splash of 1.5 fired by a unit of scale 0.5 gives 2 x 1.5 / 0.5 = 6. A missing owner or a
    // zero scale counts as 1.
    float s = 2 * HurtRaidus / ownerScale;
    _warningScale = Vector3(s, s, s);
    zone->transform()->SetLocalScale(_warningScale);
    if (Material* m = zone->material())
        m->SetFloat("_RadiusIn", s > 0 ? std::max(0.01f / s, 0.01f) : 0.01f);
}

// Replaces the base contact rule. The Ground layer is tested before the tag, so a floor carrying
// the excluded tag still arms the mine.
void RocketMine::OnTriggerEnter(Collider& other)
{
    GameObject* go = other.gameObject();
    if (!_flying || !go)
        return;
    // Its own side passes over it; anything else (the floor included) arms it.
    if (go->layer() == LayerMask::NameToLayer("Ground") || !go->CompareTag(ExcludeTag))
        OnGround();
}

// Can be called again by later contacts. The active check keeps those from restarting the fuse and
// the pulse, which would put off the burst.
void RocketMine::OnGround()
{
    transform()->SetLocalEulerAngles(Vector3(-90, 0, 0));
    MeshRenderer* zone = warningZone.get();
    if (!zone || zone->gameObject()->activeSelf())
        return;
    zone->gameObject()->SetActive(true);
    _fireTickTime = 0;
    Transform* t = zone->transform();
    KillTweensOf(t);
    KillTweensOf(zone);
    t->SetLocalScale(Vector3::zero());
    TweenScale(t, _warningScale, 0.7f).Ease(Ease::OutQuart).Loops(-1, LoopType::Restart);
    TweenMaterialFade(zone, "_Color", 0.4f, 0.9f).Ease(Ease::OutQuart).Loops(-1, LoopType::Restart);
}

void RocketMine::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    if (IsArmed())
    {
        Vector3 p = transform()->position();
        // Settles on the floor unless it lies on a wall or an obstacle.
        if (!Physics::Raycast(p, Vector3::down(), 0.1f, LayerMask::GetMask({"Other", "Obs"})))
        {
            // Closes a share of the height each step: at 0.02 that is 0.2, so 0.5 becomes 0.4,
            // then 0.32. The clamp keeps a long step from overshooting the floor.
            p.y += (0 - p.y) * std::clamp(dt * 10, 0.0f, 1.0f);
            MoveTo(p);
        }
        _fireTickTime += dt;
        if (_fireTickTime >= warnningTime)
            Burst(p);
        return;
    }
    if (!_parabolaPath)
    {
        MoveTo(transform()->position() + Vector3::down() * (MoveSpeed * dt));
        return;
    }
    Vector3 next;
    // Facing is off here, so the shell does not turn along its arc.
    bool done = ArcStep(dt, ArcTimeFactor(MoveSpeed, flyHeight), false, next);
    if (done || next.y < 0.02f)
        OnGround();
}

void RocketMine::BombDestroy() { Burst(transform()->position()); }
