/*
 * Keeps the rig at a fixed distance behind the leader along its own view direction. Start measures
 * that distance once, and LateUpdate rebuilds the whole position from it each frame, so no error
 * builds up. While the manager or its leader is missing, or the leader is dead, the rig stays
 * where it is. Shake only sets an amplitude, which LateUpdate spends.
 */
#include "battle/camera/CameraFollower.h"

#include <algorithm>

#include "battle/manager/TankGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(CameraFollower);

using namespace engine;

void CameraFollower::Awake()
{
    MonoSingleton<CameraFollower>::Awake();
    if (IsDuplicate())
        return;
    _worldCamera = Ref<Camera>(GetComponentInChildren<Camera>(true));
}

void CameraFollower::Start()
{
    Canvas* canvas = nullptr;
    for (Canvas* c : GetComponentsInChildren<Canvas>(true))
        if (c->gameObject() != gameObject())
        {
            canvas = c;
            break;
        }
    if (canvas)
    {
        if (static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > kTallRatio)
            _edge = kTallEdge;
        // The canvas takes its scale for the screen when canvases are laid out.
        Canvas::ForceUpdateCanvases();
        // A local scale of 0.0125 gives 1.25 here, which turns an orthographic size of 10 into 8.
        float scale = canvas->transform()->localScale().x * 100;
        if (Camera* cam = _worldCamera.get(); cam && scale > 0)
            cam->SetOrthographicSize(cam->orthographicSize() / scale);
        Destroy(canvas->gameObject());
    }
    TankGameManager* m = TankGameManager::Instance();
    if (Tank* hero = m ? m->leader.get() : nullptr)
    {
        dir = -transform()->forward().normalized();
        distance = Vector3::Distance(transform()->position(), hero->transform()->position());
        Vector3 p = hero->transform()->position() + dir * distance;
        transform()->SetPosition(Vector3(0, p.y, p.z));
    }
}

void CameraFollower::LateUpdate()
{
    TankGameManager* m = TankGameManager::Instance();
    Tank* hero = m ? m->leader.get() : nullptr;
    if (!hero || hero->IsDead)
        return;
    Vector3 p = hero->transform()->position() + dir * distance;
    Vector3 out(std::clamp(p.x, -_edge, _edge), p.y, p.z);
    if (_shake > kShakeEnd)
    {
        // The noise comes after the clamp, so a shake may pass _edge. An amplitude of 0.4 lasts
        // about half a second.
        out += Random::onUnitSphere() * _shake;
        _shake -= Time::deltaTime() * kShakeDecay;
    }
    transform()->SetPosition(out);
}
