/*
 * Finds where an object's colour lives and reads or writes it there, trying registered accessors
 * before the built-in components. AnimationColorTargets searches the object at every call, while
 * ColorTarget keeps the pointers Find collected until the object's components revision differs.
 * ColorTarget::Get also records the material it read and its revisions, which StillReads later
 * compares to skip a read. Both classes must try the holders in the same order, or a kept target
 * would colour something else.
 */
#include "engine/anim/AnimationColorTargets.h"
#include "engine/anim/AnimationColorTargetsInline.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine
{
namespace
{
std::vector<ColorAccessor>& Accessors()
{
    static auto* a = new std::vector<ColorAccessor>();
    return *a;
}
} // namespace

namespace detail
{
// Kept equal to the list's size by Register, the one place that adds; StillReads tests it on its
// fast path.
size_t gColorAccessorCount = 0;
} // namespace detail

void AnimationColorTargets::Register(ColorAccessor accessor)
{
    // An accessor lacking either function is dropped silently, so the loops below call both
    // unchecked.
    if (accessor.get && accessor.set)
    {
        Accessors().push_back(std::move(accessor));
        detail::gColorAccessorCount = Accessors().size();
    }
}

bool AnimationColorTargets::Get(GameObject& object, Color& out)
{
    auto& list = Accessors();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->get(object, out))
            return true;
    if (auto* graphic = object.GetComponent<Graphic>())
    {
        out = graphic->color();
        return true;
    }
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
    {
        out = sprite->color();
        return true;
    }
    if (auto* r = object.GetComponent<Renderer>())
    {
        // A renderer without a material still counts as found and reads as white.
        out = r->sharedMaterial() ? r->sharedMaterial()->color() : Color::white();
        return true;
    }
    return false;
}

bool AnimationColorTargets::Set(GameObject& object, const Color& value)
{
    auto& list = Accessors();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->set(object, value))
            return true;
    if (auto* graphic = object.GetComponent<Graphic>())
    {
        graphic->SetColor(value);
        return true;
    }
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
    {
        sprite->SetColor(value);
        return true;
    }
    bool any = false;
    // Every renderer is written, though Get reads just the first.
    for (Renderer* r : object.GetComponents<Renderer>())
    {
        // The renderer's own copy: a shared material would colour every object using it.
        r->material()->SetColor(value);
        any = true;
    }
    return any;
}

void ColorTarget::Find(GameObject& object)
{
    found_ = true;
    componentsRevision_ = object.componentsRevision();
    graphic_ = object.GetComponent<Graphic>();
    // A graphic hides a sprite, and either one hides the renderers, so at most one of the three
    // pointers is set.
    sprite_ = graphic_ ? nullptr : object.GetComponent<SpriteRenderer>();
    renderer_ = nullptr;
    severalRenderers_ = false;
    if (graphic_ || sprite_)
        return;
    const std::vector<Renderer*> renderers = object.GetComponents<Renderer>();
    renderer_ = renderers.empty() ? nullptr : renderers.front();
    severalRenderers_ = renderers.size() > 1;
}

bool ColorTarget::Get(GameObject& object, Color& out)
{
    // Cleared first, so a return that read no material leaves 0 and StillReads answers false.
    readRevision_ = 0;
    if (!Accessors().empty())
        return AnimationColorTargets::Get(object, out);
    if (!found_ || componentsRevision_ != object.componentsRevision())
        Find(object);
    if (graphic_)
    {
        out = graphic_->color();
        return true;
    }
    if (sprite_)
    {
        out = sprite_->color();
        return true;
    }
    if (renderer_)
    {
        const auto& m = renderer_->sharedMaterial();
        out = m ? Color(m->GetVector(ShaderProps::Color(), Vector4(1, 1, 1, 1))) : Color::white();
        // Without a material this stays 0, so StillReads returns before it could use the null
        // material_.
        readRevision_ = m ? m->colorRevision() : 0;
        material_ = m.get();
        materialsRevision_ = renderer_->materialsRevision();
        return true;
    }
    return false;
}

bool ColorTarget::Set(GameObject& object, const Color& value)
{
    readRevision_ = 0;
    if (!Accessors().empty())
        return AnimationColorTargets::Set(object, value);
    if (!found_ || componentsRevision_ != object.componentsRevision())
        Find(object);
    if (graphic_)
    {
        graphic_->SetColor(value);
        return true;
    }
    if (sprite_)
    {
        sprite_->SetColor(value);
        return true;
    }
    // The kept pointer covers one renderer; with two or more, the full search below colours them
    // all.
    if (renderer_ && !severalRenderers_)
    {
        renderer_->material()->SetColor(value);
        return true;
    }
    return AnimationColorTargets::Set(object, value);
}
} // namespace engine
