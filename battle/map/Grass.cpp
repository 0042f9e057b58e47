/*
 * Feeds one material vector from trigger callbacks: each stay overwrites it, so among several
 * colliders the latest call wins, and an exit zeroes it.
 */
#include "battle/map/Grass.h"

#include "engine/core/RegisterComponent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"

REGISTER_COMPONENT(Grass);

using namespace engine;

void Grass::Start()
{
    // A renderer already assigned is kept over the object's own.
    if (!_r)
        _r = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
}

void Grass::Apply()
{
    if (MeshRenderer* r = _r.get())
        if (Material* m = r->material())
            m->SetVector(kPlayerPos, _pos);
}

void Grass::OnTriggerStay(Collider& other)
{
    Vector3 p = other.transform()->position();
    _pos = Vector4(p.x, p.y, p.z, _pos.w);
    Apply();
}

void Grass::OnTriggerExit(Collider& /*other*/)
{
    _pos = Vector4(0, 0, 0, 0);
    Apply();
}
