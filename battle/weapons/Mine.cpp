#include "battle/weapons/Mine.h"

#include <algorithm>

#include "battle/manager/TankGameManager.h"
#include "battle/map/MapObs.h"
#include "battle/units/BaseActor.h"
#include "battle/weapons/BaseBullet.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTweens.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(Mine);

using namespace engine;

namespace
{
constexpr float kPulseTime = 0.7f;
constexpr float kPulseAlpha = 0.2f;
// The share of the raw blast that becomes the push.
constexpr float kPushShare = 0.8f;

bool Playing()
{
    TankGameManager* m = TankGameManager::Instance();
    return m && m->IsPlaying;
}
} // namespace

float Mine::BlastDamage(float attack, float d)
{
    float raw = attack / std::max(d, 1.0f);
    return std::clamp(raw, 0.3f * attack, std::max(attack, 0.3f * attack));
}

void Mine::UpdateWarningSize(BaseActor* owner)
{
    MeshRenderer* zone = warningZone.get();
    if (!zone || !owner)
        return;
    float ownerScale = owner->transform()->localScale().x;
    Vector3 s = Vector3::one() * (hurtRadius * 2 / (ownerScale != 0 ? ownerScale : 1));
    _warningScale = s;
    zone->transform()->SetLocalScale(s);
    float zoneScale = zone->transform()->localScale().x;
    if (Material* m = zone->material())
        m->SetFloat("_RadiusIn", std::max(0.01f, (attackNear + 0.01f) / (zoneScale != 0 ? zoneScale : 1)));
}

void Mine::OnUpdate(BaseActor* owner)
{
    _ownerActor = Ref<BaseActor>(owner);
    if (!owner || owner->IsDead)
        return;
    // The search keeps the gun's target as other guns do; it does not decide the explosion.
    SearchTarget(owner);
    _fireTickTime += Time::deltaTime();
    if (_isWarning)
    {
        if (_fireTickTime > warningTime)
        {
            _isWarning = false;
            if (HasWarningFire(owner))
                warningZone->gameObject()->SetActive(false);
            Fire(owner, false);
        }
        return;
    }
    if (HasWarningFire(owner))
    {
        StartWarning();
        return;
    }
    if (!warningZone && owner->actorType != ActorType::Emeny && owner->actorType != ActorType::MapObj)
        Fire(owner, false);
}

void Mine::StartWarning()
{
    MeshRenderer* zone = warningZone.get();
    _fireTickTime = 0;
    _isWarning = true;
    zone->gameObject()->SetActive(true);
    UpdateWarningSize(_ownerActor.get());
    KillZoneTweens();
    // The ring grows from nothing to the blast's size and fades, over and over until the blast.
    zone->transform()->SetLocalScale(Vector3::zero());
    TweenScale(zone->transform(), _warningScale, kPulseTime).Ease(Ease::InOutSine).Loops(-1, LoopType::Restart);
    TweenMaterialFade(zone, "_Color", kPulseAlpha, kPulseTime).Ease(Ease::InOutSine).Loops(-1, LoopType::Restart);
}

void Mine::KillZoneTweens()
{
    if (MeshRenderer* zone = warningZone.get())
    {
        KillTweensOf(zone->transform());
        KillTweensOf(zone);
    }
}

void Mine::OnBaseActorCol(const Collision& collision, BaseActor* owner)
{
    GameObject* other = collision.gameObject();
    if (Playing() && other && other->CompareTag("Hero"))
        Fire(owner, false);
}

void Mine::PlayDead()
{
    BaseGun::PlayDead();
    // Only a mine the battle has driven goes off when destroyed (so one caught in a blast chains).
    if (BaseActor* owner = _ownerActor.get())
        Fire(owner, false);
}

void Mine::Fire(BaseActor* owner, bool /*checkRotate*/)
{
    // Once only: a barrel's own death inside its blast would otherwise blast everyone again.
    if (!Playing() || _exploded)
        return;
    _exploded = true;
    if (AudioSource* audio = _fireAudio.get(); audio && audio->clip())
        audio->Play();
    PlayExplosion();
    KillZoneTweens();
    CalRadiusHurt(owner);
    if (owner)
        owner->Hide();
}

void Mine::PlayExplosion()
{
    ParticleSystem* fx = fireParticle.get();
    if (!fx)
        return;
    ParticleSystem* played = fx;
    if (fx->transform()->parent())
        // Out from under the unit, which is hidden next, keeping its place.
        fx->transform()->SetParent(nullptr, true);
    else if (GameObject* copy = Instantiate(fx->gameObject(), transform()->position(), fx->transform()->rotation()))
        played = copy->GetComponent<ParticleSystem>();
    if (!played)
        return;
    played->Play();
    if (auto* audio = played->gameObject()->GetComponent<AudioSource>(); audio && audio->clip())
        audio->Play();
}

void Mine::CalRadiusHurt(BaseActor* owner)
{
    if (!owner)
        return;
    Vector3 at = transform()->position();
    bool everyone = owner->actorType == ActorType::MapObj;
    int ownLayer = owner->gameObject()->layer();
    for (Collider* c : Physics::OverlapSphere(at, hurtRadius, 0xFFFFFFFFu, QueryTriggerInteraction::Ignore))
    {
        GameObject* go = c->gameObject();
        BaseActor* u = go->GetComponent<BaseActor>();
        // The mine's own unit is left out: its death here would set the mine off a second time.
        if (u == owner)
            continue;
        if (u && !u->IsDead)
        {
            float d = Vector3::Distance(at, u->transform()->position());
            float raw = attackVal / std::max(d, 1.0f);
            if (impulse > 0)
                if (Rigidbody* body = u->RB.get(); body && !body->isKinematic())
                    body->AddForce((u->transform()->position() - at).normalized() * (impulse * raw * kPushShare),
                                   ForceMode::Impulse);
            float damage = BlastDamage(attackVal, d);
            if (BaseBullet::IsCritical(criticalChance))
                damage *= 2;
            // Doubled damage still shows as a plain hit.
            if (everyone || u->gameObject()->layer() != ownLayer)
                u->ReduceLife(nullptr, damage, false);
        }
        else if (MapObs* obs = go->GetComponent<MapObs>())
            obs->ReduceLife(BlastDamage(attackVal, Vector3::Distance(at, go->transform()->position())));
    }
}
