/*
 * Pushes planar-shadow parameters into the materials of the listed renderers, once from Start or
 * each frame from LateUpdate, depending on executeOnce. The light direction is shared by all
 * instances through a static reference.
 */
#include "core/widgets/visual/PlarShadow.h"

#include "engine/core/RegisterComponent.h"
#include "engine/render/Material.h"

using namespace engine;

REGISTER_COMPONENT(PlarShadow);

void PlarShadow::Start()
{
    // Raised before the first write, so the materials do not receive a smaller lift from the
    // loaded value.
    if (_shadowOffsetY < 0.01f)
        _shadowOffsetY = 0.01f;
    if (executeOnce)
        SetShaderValues();
}

void PlarShadow::LateUpdate()
{
    // After every Update, so a model moved this frame casts from where it now is.
    if (!executeOnce)
        SetShaderValues();
}

void PlarShadow::SetShaderValues()
{
    Vector4 dir = kDefaultProjDir;
    if (Transform* light = battleLight_.get())
    {
        const Vector3 f = light->forward();
        dir = Vector4(f.x, f.y, f.z, 0);
    }
    for (const Ref<Renderer>& ref : _mRendererList)
    {
        Renderer* r = ref.get();
        // Renderers that no longer exist are skipped, so the list may hold dead entries.
        if (!r)
            continue;
        Material* m = r->material();
        const Vector3 p = r->transform()->position();
        m->SetVector("_WorldPos", Vector4(p.x, p.y, p.z, 0));
        m->SetVector("_ShadowProjDir", dir);
        m->SetVector("_ShadowPlane", Vector4(0, 1, 0, 0));
        m->SetVector("_ShadowFadeParams", Vector4(0, 1.5f, 0.7f, 0));
        m->SetFloat("_ShadowY", _shadowOffsetY);
    }
}

void PlarShadow::NoShadow()
{
    // SetShaderValues does not write _ShadowInvLen, so the per-frame refresh leaves this 0 in
    // place.
    for (const Ref<Renderer>& ref : _mRendererList)
        if (Renderer* r = ref.get())
            r->material()->SetFloat("_ShadowInvLen", 0);
}
