/*
 * Runs a burn as a projectile that stays on its victim. Send arms the tick counter and clock and
 * sizes the object to the unit; FixedUpdate then deals the ticks and follows the unit's centre,
 * and Reset restarts a live burn by way of Send. The last tick and the unit's death both end it,
 * and both call Forget before the object goes to the pool.
 */
#include "battle/weapons/ContinousHurt.h"

#include "battle/units/BaseActor.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

REGISTER_COMPONENT(ContinousHurt);

using namespace engine;

void ContinousHurt::Send(BaseActor* fightTarget, const Vector3& offset)
{
    BaseBullet::Send(fightTarget, offset);
    _count = hurtCount;
    _time = 0;
    if (fightTarget)
        if (Collider* col = fightTarget->GetComponent<Collider>())
        {
            // Covers the unit: twice its collision width.
            float w = 2 * col->bounds().size().x;
            Vector3 s = fightTarget->transform()->localScale();
            transform()->SetLocalScale(Vector3(w * s.x, w * s.y, w * s.z) * 0.8f);
        }
}

void ContinousHurt::Reset(BaseActor* fightTarget, const Vector3& offset)
{
    // Send zeroes _time, so it is saved here and put back; otherwise hits arriving faster than
    // _hurtInterval would postpone the next tick for ever.
    float keep = _time;
    gameObject()->SetActive(true);
    transform()->SetParent(nullptr);
    Send(fightTarget, offset);
    _time = keep;
}

void ContinousHurt::Forget(BaseActor* unit)
{
    // Only a link that still names this burn is cleared, so another burn on the unit keeps its
    // own.
    if (unit && unit->ContinueFire.get() == this)
        unit->ContinueFire = {};
}

void ContinousHurt::FixedUpdate()
{
    if (Paused() || !_flying)
        return;
    _time += Time::fixedDeltaTime();
    BaseActor* target = _fightTarget.get();
    if (_count > 0 && _time >= _hurtInterval)
    {
        // The decay comes before the damage: a HurtValue of 100 gives ticks of 75, 56.25 and about
        // 42.2.
        HurtValue *= 0.75f;
        _count -= 1;
        _time = 0;
        if (target && !target->IsDead && target->beAttacked)
            target->ReduceLife(this, HurtValue, false);
        if (_count <= 0)
        {
            Forget(target);
            _flying = false;
            if (VexelPoolManager* pool = VexelPoolManager::Instance())
                pool->BackToPool(transform(), 1);
            return;
        }
    }
    if (target)
    {
        transform()->SetPosition(target->CenterPosition());
        // The tick above may have just killed the unit, so the burn can end in that same step.
        if (target->IsDead)
        {
            Forget(target);
            BackToPool();
        }
    }
}
