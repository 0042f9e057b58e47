#pragma once
// ColorTarget::StillReads, inline for the animator's frame pass (a call per kept colour otherwise).
#include <cstddef>

#include "engine/anim/AnimationColorTargets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine
{
namespace detail
{
// How many accessors are registered, readable without the list's first-use check.
extern size_t gColorAccessorCount;
} // namespace detail

inline bool ColorTarget::StillReads(GameObject& object, uint64_t revision) const
{
    if (revision == 0 || detail::gColorAccessorCount != 0 || !found_ ||
        componentsRevision_ != object.componentsRevision() || graphic_ || sprite_ || !renderer_)
        return false;
    const auto& m = renderer_->sharedMaterial();
    return m && m->revision() == revision;
}
} // namespace engine
