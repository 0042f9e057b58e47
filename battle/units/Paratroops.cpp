/*
 * Takes a soldier through falling, landed and active, in that order. OnUpdate lowers it and starts
 * DelayAction on landing; DelayAction sets _canAction, which opens both UpdateGuns and ReduceLife.
 * The base frame step runs in every state, so those two overrides are what hold back firing and
 * damage.
 */
#include "battle/units/Paratroops.h"

#include "battle/weapons/BaseGun.h"
#include "engine/anim/Animator.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Paratroops);

using namespace engine;

void Paratroops::Start()
{
    BaseActor::Start();
    Vector3 p = transform()->localPosition();
    // fallHeight replaces the local height rather than being added to it, and the landing height
    // is always local 0.
    transform()->SetLocalPosition(Vector3(p.x, fallHeight, p.z));
    _endPos = Vector3(p.x, 0, p.z);
    if (Animator* anim = animCtr.get())
        anim->Play(kFallAnim);
    if (GameObject* bar = _lifeBar.get())
        bar->SetActive(false);
}

void Paratroops::OnUpdate()
{
    if (gameObject()->activeSelf() && !_isOnGround)
    {
        Transform* t = transform();
        t->SetLocalPosition(Vector3::Lerp(t->localPosition(), _endPos, Time::deltaTime() * fallSpeed));
        // The Lerp only approaches 0, hence the cut-off: from 5, with 0.02 s frames and fallSpeed
        // 5, each frame removes a tenth, and 0.02 is passed after about 53 frames.
        if (t->localPosition().y <= kLandHeight)
        {
            Vector3 p = t->localPosition();
            t->SetLocalPosition(Vector3(p.x, 0, p.z));
            // Ends the descent branch, so DelayAction is started only once.
            _isOnGround = true;
            if (Animator* anim = animCtr.get())
                anim->CrossFade(kLandAnim, 0.1f);
            StartCoroutine(DelayAction());
        }
    }
    BaseActor::OnUpdate();
}

Routine Paratroops::DelayAction()
{
    co_await Seconds(kActDelay);
    _canAction = true;
    if (GameObject* chute = parachute.get())
        chute->SetActive(false);
    if (GameObject* bar = _lifeBar.get())
        bar->SetActive(true);
}

void Paratroops::UpdateGuns()
{
    if (_canAction)
        BaseActor::UpdateGuns();
}

void Paratroops::ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit)
{
    if (_canAction)
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
}
