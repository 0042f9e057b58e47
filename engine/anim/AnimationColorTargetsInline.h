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
    // A read revision is set only by a Get that read the first renderer's material, and cleared
    // by every Get and Set after it: while it stands, that renderer is where the colour is read,
    // and while its materials are the same, material_ is the first of them.
    if (revision == 0 || revision != readRevision_ || detail::gColorAccessorCount != 0 ||
        componentsRevision_ != object.componentsRevision())
        return false;
    return renderer_->materialsRevision() == materialsRevision_ && material_->colorRevision() == revision;
}
} // namespace engine
