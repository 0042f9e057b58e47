#include "battle/weapons/BounceBullet.h"

#include <algorithm>

#include "battle/units/BaseActor.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

REGISTER_COMPONENT(BounceBullet);

using namespace engine;

namespace
{
// The ball skims the ground at this height.
constexpr float kSkimHeight = 0.25f;
// The probe that finds the surface and its normal: from a little behind the ball along its facing.
constexpr float kProbeBack = 0.2f;
constexpr float kProbeLength = 0.4f;
} // namespace

void BounceBullet::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, offset);
    _prevCollder = {};
    _bounceTime = bounceTime;
}

void BounceBullet::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    if (Transform* spin = rotateTarget.get())
        // A fixed turn per step, whatever the step's length.
        spin->Rotate(Vector3::right(), MoveSpeed * 5, Space::Self);
    float dt = Time::fixedDeltaTime();
    Vector3 p = transform()->position();
    Vector3 next = p + transform()->forward() * (MoveSpeed * dt);
    if (Vector3::Distance(_pos, p) > MaxDistance)
    {
        if (InstantDestroy)
        {
            BackToPool();
            return;
        }
        next += Physics::gravity() * (dt * 0.25f);
    }
    else
        next.y = next.y + (kSkimHeight - next.y) * std::clamp(MoveSpeed * dt, 0.0f, 1.0f);
    FlyTo(next);
}

void BounceBullet::OnTriggerEnter(Collider& other) { OnContact(other); }

void BounceBullet::OnTriggerStay(Collider& other) { OnContact(other); }

void BounceBullet::OnContact(Collider& other)
{
    GameObject* go = other.gameObject();
    if (!_flying || !go || go->CompareTag(ExcludeTag) || go->CompareTag("Ignore"))
        return;
    Vector3 f = transform()->forward();
    uint32_t mask = Physics::AllLayers & ~LayerMask::GetMask({"Bullet", "Default"});
    RaycastHit hit;
    if (!Physics::Raycast(transform()->position() - f * kProbeBack, f, hit, kProbeLength, mask))
        return;
    Collider* met = hit.collider();
    if (met && met->gameObject()->layer() == attackLayer)
    {
        HitObject(go);
        return;
    }
    if (HurtMapObs(go))
    {
        // The obstacle's own hurt, then the base rule hurts it again.
        HitObject(go);
        return;
    }
    if (&other != _prevCollder.get())
    {
        _bounceTime -= 1;
        _prevCollder = Ref<Collider>(&other);
    }
    if (_bounceTime > 0)
    {
        // Off the wall's face, levelled so the ball keeps to the ground.
        Vector3 n(hit.normal().x, 0, hit.normal().z);
        if (n.sqrMagnitude() > 1e-6f)
            transform()->SetForward(Vector3::Reflect(f, n.normalized()));
        return;
    }
    HitObject(go);
}
