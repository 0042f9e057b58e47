/*
 * Update drives a drop through two phases: at rest it spins while its shadow grows, and after
 * SetMoveToHero(true) it swells, counts down _delayMove and closes in on the leader until it
 * destroys itself. Start prepares the looks and then calls FirstFrame, where MapHp stores the
 * height its RestingMotion swings around.
 */
#include "battle/map/MapDrop.h"

#include <algorithm>
#include <cmath>

#include "battle/manager/TankGameManager.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

REGISTER_COMPONENT(MapPickup);
REGISTER_COMPONENT(MapBox);
REGISTER_COMPONENT(MapHp);

using namespace engine;

void MapDrop::SetMoveToHero(bool value)
{
    _moveToHero = value;
    if (!value)
        return;
    _delayMove = 0.2f + Random::value() * 0.2f;
    if (GameObject* s = shadow.get())
        s->SetActive(false);
    if (TrailRenderer* t = trail.get())
        t->gameObject()->SetActive(true);
    // It no longer falls or collides on its way to the hero.
    if (Collider* c = GetComponent<Collider>())
        Destroy(c);
    if (Rigidbody* rb = GetComponent<Rigidbody>())
        Destroy(rb);
}

void MapDrop::Start()
{
    transform()->SetLocalScale(transform()->localScale() * 0.8f);
    if (Transform* r = rotateObj.get())
        r->SetLocalEulerAngles(Vector3(0, Random::Range(0.0f, 360.0f), 0));
    _rotateSpeed = Random::Range(SpinMin(), SpinMax());
    if (GameObject* s = shadow.get())
    {
        // The full size is saved before the scale is zeroed, as Update needs it as the goal to
        // grow towards.
        _shadowSc = s->transform()->localScale();
        s->transform()->SetLocalScale(Vector3::zero());
    }
    if (TrailRenderer* t = trail.get())
        t->gameObject()->SetActive(false);
    FirstFrame();
}

void MapDrop::Update()
{
    float dt = Time::deltaTime();
    if (GameObject* s = shadow.get(); s && s->activeSelf())
        s->transform()->SetLocalScale(Vector3::Lerp(s->transform()->localScale(), _shadowSc, dt * 5));
    Transform* r = rotateObj.get();
    if (!_moveToHero)
    {
        RestingMotion();
        if (r)
            r->Rotate(Vector3(0, _rotateSpeed, 0), Space::Self);
        return;
    }
    if (r)
    {
        float s = FlyingScale();
        r->SetLocalScale(Vector3::Lerp(r->localScale(), Vector3(s, s, s), dt * 10));
    }
    _delayMove -= dt;
    if (_delayMove > 0)
        return;
    TankGameManager* m = TankGameManager::Instance();
    Tank* hero = m ? m->leader.get() : nullptr;
    if (!hero)
        return;
    Vector3 target = hero->CenterPosition();
    // The fraction is capped at 1, so a long frame lands on the target and not past it. _moveSpeed
    // starts at 0: at 60 frames per second the first homing frame moves nothing, and the next
    // covers 1/60 of the remaining way.
    Vector3 p = Vector3::Lerp(transform()->position(), target, std::min(1.0f, _moveSpeed * dt));
    transform()->SetPosition(p);
    if (Vector3::Distance(p, target) < kReachDistance)
    {
        Destroy(gameObject());
        return;
    }
    _moveSpeed = std::min(_moveSpeed + dt * kHomingAcceleration, 2 * hero->moveSpeed);
}

void MapHp::FirstFrame()
{
    if (Transform* r = rotateObj.get())
        _defPos = r->localPosition() + Vector3(0, 0.1f, 0);
}

void MapHp::RestingMotion()
{
    // Set from the fixed _defPos each frame, so the bob can't drift. The phase advances 0.1 per
    // frame, about 63 frames a cycle.
    if (Transform* r = rotateObj.get())
        r->SetLocalPosition(_defPos + Vector3(0, std::sin(Time::frameCount() * 0.1f) * 0.1f, 0));
}
