/*
 * Holds the stateless steps that guns share for preparing and firing a shot. At setup a gun quiets
 * its sound and flash and fills the pool or makes its beam; for a shot it takes a projectile,
 * turns it with Spread or FanYaw and may flatten its arc. The helpers that fetch or make something
 * return null on failure, so the caller must test the result before using it.
 */
#include "battle/weapons/GunSteps.h"

#include <string>

#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/RocketBomb.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace GunSteps
{
AudioSource* TakeFireAudio(Component* gun)
{
    auto* audio = gun->GetComponent<AudioSource>();
    if (audio)
    {
        audio->SetLoop(false);
        audio->SetPlayOnAwake(false);
    }
    return audio;
}

void QuietFlash(ParticleSystem* flash)
{
    // A gun without a flash is allowed, so null simply does nothing.
    if (!flash)
        return;
    flash->Stop();
    if (auto* audio = flash->gameObject()->GetComponent<AudioSource>())
    {
        audio->SetPlayOnAwake(false);
        audio->Stop();
    }
}

void FillPool(GameObject* prefab)
{
    // A template with a parent is taken to be part of a scene object and gets no pool in advance.
    if (prefab && !prefab->transform()->parent())
        if (VexelPoolManager* pool = VexelPoolManager::Instance())
            pool->Init(prefab, kPoolBatch);
}

BaseBullet* PooledBullet(GameObject* prefab, const Vector3& position, const Quaternion& rotation)
{
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!pool || !prefab)
        return nullptr;
    Transform* t = pool->Get(prefab, kPoolBatch);
    BaseBullet* b = t ? t->gameObject()->GetComponent<BaseBullet>() : nullptr;
    // A copy without a projectile goes straight back, so a wrong template does not drain the pool.
    if (!b)
    {
        if (t)
            pool->BackToPool(t);
        return nullptr;
    }
    t->SetParent(nullptr);
    // A reused copy can carry a scale changed in its last flight, as a burn does when it fits
    // itself to a unit, so the template's scale is set again.
    t->SetLocalScale(prefab->transform()->localScale());
    t->SetPosition(position);
    t->SetRotation(rotation);
    return b;
}

BaseBullet* MakeBeam(GameObject* prefab, Transform* muzzle, const char* who, const std::string& gunName)
{
    GameObject* beam = Instantiate(prefab, muzzle, false);
    beam->transform()->SetLocalRotation(Quaternion::identity());
    beam->transform()->SetLocalScale(prefab->transform()->localScale());
    if (auto* line = beam->GetComponent<LineRenderer>())
        line->SetWidthMultiplier(0.8f);
    auto* b = beam->GetComponent<BaseBullet>();
    if (!b)
        Debug::LogWarning(std::string(who) + ": the beam template of '" + gunName + "' has no projectile component");
    return b;
}

Vector3 Spread(BaseBullet* b, float amount)
{
    // One random vector serves both turn and aim. With amount 0.1 it is at most 0.1 long, which
    // against the doubled forward tilts the shot by under 3 degrees, and the returned offset is at
    // most 0.5 long.
    Vector3 v = Random::insideUnitSphere() * amount;
    b->transform()->SetForward((b->transform()->forward() * 2 + v).normalized());
    return v * 5;
}

void FlattenArc(BaseBullet* b, GunType gunType, float muzzleY)
{
    if (auto* shell = dynamic_cast<RocketBomb*>(b); shell && gunType == GunType::StraightRocket)
        shell->flyHeight = -muzzleY;
}

float FanYaw(float yaw, float sendAngle, int count, int i)
{
    // The test avoids dividing by zero for one pellet. For yaw 90, sendAngle 30 and count 4 the
    // step is 10, so the pellets leave at 75, 85, 95 and 105.
    float step = count > 1 ? sendAngle / static_cast<float>(count - 1) : 0;
    return yaw - sendAngle / 2 + static_cast<float>(i) * step;
}
} // namespace GunSteps
