#pragma once
// The ground marker of a falling shot (a shell's landing point, a missile's dive point): a flat
// pooled quad lying on the floor under the point, as wide as the shot's splash. There are no
// projected decals in the battle, so the marker is placed on the floor itself.
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace fallmarker
{
// A marker from the pool (create count 2), detached and sized to the splash radius; null without a
// template or a pool.
engine::Transform* Take(engine::GameObject* prefab, float radius);
// On the floor under point.
void Place(engine::Transform* marker, const engine::Vector3& point);
// Back to the pool while it still exists; the reference is cleared either way.
void Return(engine::Ref<engine::Transform>& marker);
} // namespace fallmarker
