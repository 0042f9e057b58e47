/*
 * Resolves the contact of a frost shot in one pass: OnTriggerEnter filters the collider, deals the
 * damage, applies the slow or freeze, then shows the explosion and the ice and returns the shot to
 * the pool. The ice is a separate pooled object with its own lifetime, so it outlasts the shot
 * that ShowIce takes its position from.
 */
#include "battle/weapons/FrozenBullet.h"

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "battle/units/Tank.h"
#include "core/data/skills/SkillModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/RegisterComponent.h"
#include "engine/physics/Collider.h"

REGISTER_COMPONENT(FrozenBullet);

using namespace engine;

namespace
{
constexpr int kIceCreateCount = 3;
constexpr float kIceLife = 5;
} // namespace

void FrozenBullet::OnTriggerEnter(Collider& other)
{
    GameObject* go = other.gameObject();
    // Objects with an excluded tag do not stop the shot; it stays in flight and can still strike
    // something else.
    if (!_flying || !go || go->CompareTag(ExcludeTag) || go->CompareTag("Ignore"))
        return;
    bool fullIce = false;
    if (BaseActor* unit = go->GetComponent<BaseActor>())
    {
        TankGameManager* m = TankGameManager::Instance();
        bool freezes = m && unit == m->leader.get() && SkillModel::GetInstance().IsHasFrozenSkill();
        // Set before the life checks, so the ice is full size even when the shot kills the leader
        // or finds him dead.
        fullIce = freezes;
        if (!unit->IsDead)
        {
            if (IsCritical(CriticalChance))
                unit->ReduceLife(this, 2 * HurtValue, true);
            else
                unit->ReduceLife(this, HurtValue, false);
            // A shot that kills neither slows nor freezes.
            if (!unit->IsDead)
            {
                if (freezes)
                    unit->Frozen(FrozenTime);
                else
                    unit->Slow(FrozenTime);
            }
        }
    }
    else
        HurtMapObs(go);
    CreateExpodeEffect();
    ShowIce(fullIce);
    BackToPool();
}

void FrozenBullet::ShowIce(bool full)
{
    GameObject* prefab = iceParticle.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    // Without a template or a pool only the ice is skipped; the hit has already been dealt.
    if (!prefab || !pool)
        return;
    Transform* ice = pool->Get(prefab, kIceCreateCount);
    if (!ice)
        return;
    ice->SetParent(nullptr);
    // The scale is read from the template, not the copy: a reused copy may still be at half size
    // and would shrink again with each use.
    Vector3 s = prefab->transform()->localScale();
    ice->SetLocalScale(full ? s : s * 0.5f);
    Vector3 p = transform()->position();
    // Height 0 puts the ice on the floor, however high the shot struck.
    ice->SetPosition(Vector3(p.x, 0, p.z));
    if (auto* ps = ice->gameObject()->GetComponent<ParticleSystem>())
        ps->Play();
    pool->BackToPool(ice, kIceLife);
}
