/*
 * Flies a pooled shot from launch to contact or range end and turns the contact into damage,
 * effects and a possible burn. Send records the launch point and raises _flying; FixedUpdate moves
 * the body while that flag holds, and a trigger contact goes through HitObject, which hurts,
 * explodes and ends the flight in BackToPool. The launcher has to place the copy and fill in its
 * values before Send, because range and hits are worked out from them. Smoke and explosions are
 * pool objects too and go back later than the shot, after their own delays.
 */
#include "battle/weapons/BaseBullet.h"

#include <algorithm>

#include "battle/camera/CameraFollower.h"
#include "battle/manager/TankGameManager.h"
#include "battle/map/MapObs.h"
#include "battle/popups/TankPausePopCtr.h"
#include "battle/units/BaseActor.h"
#include "battle/weapons/ContinousHurt.h"
#include "core/services/GameUtil.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(BaseBullet);

using namespace engine;

namespace
{
constexpr int kEffectCreateCount = 3;
constexpr int kBurnCreateCount = 5;
} // namespace

bool BaseBullet::Paused() { return TankPausePopCtr::Instance() != nullptr; }

bool BaseBullet::IsCritical(float chance) { return Random::value() <= chance; }

float BaseBullet::SplashDamage(float hurtValue, float d)
{
    // A base of 100 gives 100 at distance 0.5, 50 at 2 and, at 5, the 20 is raised to 30. Taking
    // at least 1 as the divisor also rules out a division by zero.
    return std::clamp(hurtValue / std::max(d, 1.0f), 0.3f * hurtValue, hurtValue);
}

void BaseBullet::Awake()
{
    _rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (VexelPoolManager* pool = VexelPoolManager::Instance())
    {
        if (explodeEffectPrefab)
            pool->Init(explodeEffectPrefab.get(), kEffectCreateCount);
        if (followSmokeEffectPrefab)
            pool->Init(followSmokeEffectPrefab.get(), kEffectCreateCount);
    }
    // This multiplies the copy's own scale, so it has to run once per copy: a second pass would
    // leave 0.64 of the size.
    transform()->SetLocalScale(transform()->localScale() * 0.8f);
}

void BaseBullet::Send(BaseActor* fightTarget, const Vector3& offset)
{
    // Kinematic, because MoveBody sets the position step by step and forces must not add to it.
    if (Rigidbody* rb = _rb.get())
        rb->SetIsKinematic(true);
    _fightTarget = Ref<BaseActor>(fightTarget);
    if (fightTarget)
        _fightTargetPos = fightTarget->CenterPosition() + offset;
    // FixedUpdate measures the range from here, so a copy moved to the muzzle after Send would
    // sink or vanish at the wrong point.
    _pos = transform()->position();
    _flying = true;
    CreateFollowSmoke();
}

void BaseBullet::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    float dt = Time::fixedDeltaTime();
    Vector3 p = transform()->position();
    Vector3 step = transform()->forward() * (MoveSpeed * dt);
    // The distance is tested before the step is added, so a shot can pass its range by part of a
    // step.
    if (Vector3::Distance(_pos, p) > MaxDistance)
    {
        if (InstantDestroy)
        {
            BackToPool();
            return;
        }
        // Past its range a shot keeps flying and sinks at a constant rate.
        step += Physics::gravity() * (dt * 0.25f);
    }
    FlyTo(p + step);
}

void BaseBullet::MoveBody(const Vector3& next)
{
    if (Rigidbody* rb = _rb.get())
        rb->MovePosition(next);
    else
        transform()->SetPosition(next);
}

void BaseBullet::FlyTo(const Vector3& next)
{
    MoveBody(next);
    if (next.y < -2)
        BackToPool();
}

void BaseBullet::OnTriggerEnter(Collider& other) { HitObject(other.gameObject()); }

void BaseBullet::HitObject(GameObject* other)
{
    // Two contacts may be reported in the same physics step; the first clears _flying through
    // BackToPool, so the second does no damage.
    if (!_flying || !other)
        return;
    // Own side and "Ignore" objects are passed through unharmed.
    if (other->CompareTag(ExcludeTag) || other->CompareTag("Ignore"))
        return;
    // With a radius the struck object gets no separate direct hit or push; it is hurt through the
    // sphere query like its neighbours.
    if (HurtRaidus > 0)
        CalRadiusHurt();
    else if (BaseActor* unit = other->GetComponent<BaseActor>(); unit && !unit->IsDead)
    {
        if (Impulse > 0)
            if (Rigidbody* body = unit->RB.get(); body && !body->isKinematic())
                body->AddForce(transform()->forward() * (Impulse * 0.8f), ForceMode::Impulse);
        if (IsCritical(CriticalChance))
            unit->ReduceLife(this, 2 * HurtValue, true);
        else
            unit->ReduceLife(this, HurtValue, false);
    }
    else if (!other->GetComponent<BaseActor>())
        // An obstacle takes the plain value (no critical hit); walls and ground take nothing.
        HurtMapObs(other);
    // This comes after the damage, so a unit marked dead by then is not set alight.
    if (HasContinueFire)
        ShowContinueFire(other);
    // The explosion is placed at this transform, so it must be made before the copy returns to the
    // pool.
    CreateExpodeEffect();
    BackToPool();
}

bool BaseBullet::HurtMapObs(GameObject* go)
{
    MapObs* obs = go ? go->GetComponent<MapObs>() : nullptr;
    if (!obs || go->GetComponent<BaseActor>())
        return false;
    obs->ReduceLife(HurtValue);
    return true;
}

void BaseBullet::CalRadiusHurt()
{
    Vector3 p = transform()->position();
    for (Collider* c : Physics::OverlapSphere(p, HurtRaidus))
    {
        GameObject* go = c->gameObject();
        BaseActor* unit = go->GetComponent<BaseActor>();
        if (!unit)
        {
            // Obstacles in range are hurt whatever their tag, never critically.
            if (MapObs* obs = go->GetComponent<MapObs>())
                obs->ReduceLife(SplashDamage(HurtValue, Vector3::Distance(p, obs->transform()->position())));
            continue;
        }
        // Each shape inside the radius hurts its unit once.
        if (unit->IsDead || go->CompareTag(ExcludeTag))
            continue;
        // The distance runs to the unit's transform, not to the shape that was touched, so it may
        // exceed HurtRaidus; the 30 % floor covers that case.
        float damage = SplashDamage(HurtValue, Vector3::Distance(p, unit->transform()->position()));
        if (IsCritical(CriticalChance))
            unit->ReduceLife(this, 2 * damage, true);
        else
            unit->ReduceLife(this, damage, false);
    }
}

void BaseBullet::OnDisbale()
{
    followSmokeTarget = {};
    _smoke = {};
    ExcludeTag.clear();
}

void BaseBullet::CreateExpodeEffect()
{
    GameObject* prefab = explodeEffectPrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return;
    if (Transform* fx = pool->Get(prefab, kEffectCreateCount))
    {
        // Detached before the local values are set: with no parent they are world values, and the
        // template's scale and rotation replace what an earlier use left.
        fx->SetParent(nullptr);
        fx->SetLocalScale(prefab->transform()->localScale());
        fx->SetLocalRotation(prefab->transform()->localRotation());
        fx->SetPosition(transform()->position());
        if (auto* ps = fx->gameObject()->GetComponent<ParticleSystem>())
            ps->Play();
        pool->BackToPool(fx, explodeDestroyDelay);
    }
    if (explodeCameraShake > 0)
    {
        if (CameraFollower* cam = CameraFollower::Instance())
            cam->Shake(explodeCameraShake * 0.5f);
        if (GameUtil::VirateEnable())
            InternalSDK::Vibrate(IOSVibrateType::Medium);
    }
}

void BaseBullet::CreateFollowSmoke()
{
    GameObject* prefab = followSmokeEffectPrefab.get();
    Transform* anchor = followSmokeTarget.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !anchor || !pool)
        return;
    if (Transform* smoke = pool->Get(prefab, kEffectCreateCount))
    {
        smoke->SetParent(anchor, false);
        smoke->SetLocalPosition(Vector3::zero());
        smoke->SetLocalRotation(Quaternion::identity());
        smoke->SetLocalScale(Vector3::one());
        if (auto* ps = smoke->gameObject()->GetComponent<ParticleSystem>())
            ps->Play();
        _smoke = Ref<Transform>(smoke);
    }
}

void BaseBullet::BackToPool()
{
    _flying = false;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (Transform* smoke = _smoke.get())
    {
        // Detached and told only to stop emitting, the trail stays behind and fades while its own
        // return is delayed.
        smoke->SetParent(nullptr);
        if (auto* ps = smoke->gameObject()->GetComponent<ParticleSystem>())
            ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
        if (pool)
            pool->BackToPool(smoke, followSmokeDestroyDelay);
        // Forgotten once handed back, so a second BackToPool cannot return the same smoke twice.
        _smoke = {};
    }
    if (pool)
        pool->BackToPool(transform());
    else
        gameObject()->SetActive(false);
}

void BaseBullet::ShowContinueFire(GameObject* target)
{
    if (!HasContinueFire || !target)
        return;
    BaseActor* unit = target->GetComponent<BaseActor>();
    if (!unit || unit->IsDead)
        return;
    if (auto* burn = dynamic_cast<ContinousHurt*>(unit->ContinueFire.get()))
    {
        burn->Reset(unit, Vector3::zero());
        return;
    }
    TankGameManager* m = TankGameManager::Instance();
    GameObject* prefab = m ? m->continueFireBulletPrefab.get() : nullptr;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return;
    Transform* t = pool->Get(prefab, kBurnCreateCount);
    auto* burn = t ? t->gameObject()->GetComponent<ContinousHurt>() : nullptr;
    if (!burn)
        return;
    t->SetLocalScale(prefab->transform()->localScale());
    t->SetParent(nullptr);
    t->SetPosition(unit->transform()->position());
    burn->HurtValue = HurtValue;
    // The unit keeps the reference so that the next burning hit finds this burn and renews it.
    unit->ContinueFire = Ref<Behaviour>(burn);
    burn->Send(unit, Vector3::zero());
}
