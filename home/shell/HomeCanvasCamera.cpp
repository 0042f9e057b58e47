/*
 * On Awake, finds a camera by name, or else the main camera, and sets it as the world camera of
 * the Canvas on the same object.
 */
#include "home/shell/HomeCanvasCamera.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(HomeCanvasCamera);

void HomeCanvasCamera::Awake()
{
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas)
        return;
    engine::Camera* cam = nullptr;
    if (engine::GameObject* go = engine::GameObject::Find(cameraName))
        cam = go->GetComponent<engine::Camera>();
    // Also reached when the named object exists but has no Camera.
    if (!cam)
        cam = engine::Camera::main();
    if (!cam)
    {
        engine::Debug::LogWarning("HomeCanvasCamera: no camera for " + gameObject()->name);
        return;
    }
    canvas->SetWorldCamera(cam);
}
