#include "battle/weapons/FallMarker.h"

#include <algorithm>

#include "core/services/pool/VexelPoolManager.h"

using namespace engine;

namespace fallmarker
{
namespace
{
constexpr int kMarkerCreateCount = 2;
// Just above the floor, so the quad is not hidden in it.
constexpr float kFloorLift = 0.03f;
} // namespace

Transform* Take(GameObject* prefab, float radius)
{
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return nullptr;
    Transform* t = pool->Get(prefab, kMarkerCreateCount);
    if (!t)
        return nullptr;
    t->SetParent(nullptr);
    // The quad is one unit wide: its width is the splash's diameter.
    float d = 2 * std::max(radius, 0.1f);
    t->SetLocalScale(Vector3(d, 1, d));
    return t;
}

void Place(Transform* marker, const Vector3& point)
{
    if (marker)
        marker->SetPosition(Vector3(point.x, kFloorLift, point.z));
}

void Return(Ref<Transform>& marker)
{
    if (Transform* t = marker.get())
        if (VexelPoolManager* pool = VexelPoolManager::Instance())
            pool->BackToPool(t);
    marker = {};
}
} // namespace fallmarker
