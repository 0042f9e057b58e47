/*
 * Adds a split to the end of a shell's flight by extending the splash step. Burst calls
 * CalRadiusHurt while the shell is still at the burst point, so its position, facing and damage
 * can be passed on to the pooled children.
 */
#include "battle/weapons/SonMotherBomb.h"

#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(SonMotherBomb);

using namespace engine;

namespace
{
constexpr int kSonCreateCount = 5;
} // namespace

void SonMotherBomb::CalRadiusHurt()
{
    RocketBomb::CalRadiusHurt();
    GameObject* prefab = sonBombPrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !_hasSonBomb || !pool)
        return;
    // The facing along the ground: a shell bursting nose down still sends its children outward.
    Vector3 f = transform()->forward();
    Vector3 flat(f.x, 0, f.z);
    // A shell pointing straight down has no ground direction, so the launch direction stands in,
    // and world forward if that is vertical or zero too.
    if (flat.sqrMagnitude() < 1e-6f)
        flat = Vector3(_dir.x, 0, _dir.z);
    if (flat.sqrMagnitude() < 1e-6f)
        flat = Vector3::forward();
    flat = flat.normalized();
    Vector3 p = transform()->position();
    for (int i = 0; i < 4; ++i)
    {
        Vector3 dir = Quaternion::AngleAxis(i * 90.0f, Vector3::up()) * flat;
        Transform* t = pool->Get(prefab, kSonCreateCount);
        auto* son = t ? t->gameObject()->GetComponent<RocketBomb>() : nullptr;
        if (!son)
        {
            if (t)
                pool->BackToPool(t);
            return;
        }
        t->SetParent(nullptr);
        // Send shrinks the shell by 0.8, so a reused child would get smaller with each launch
        // without this reset.
        t->SetLocalScale(prefab->transform()->localScale());
        t->SetPosition(p);
        // With the default share of 0.2, damage 100 and radius 3 become 20 and 0.6. These fields
        // precede Send, which reads the radius, speed and height.
        son->HurtValue = HurtValue * sonBombHurtChange;
        son->HurtRaidus = HurtRaidus * sonBombHurtChange;
        son->ExcludeTag = ExcludeTag;
        son->MoveSpeed = MoveSpeed;
        son->SetRandRotate(true);
        son->explodeCameraShake = 0;
        son->flyHeight = flyHeight;
        son->Send(p + dir * kSonDistance, true);
    }
}
