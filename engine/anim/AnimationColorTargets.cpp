#include "engine/anim/AnimationColorTargets.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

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

void AnimationColorTargets::Register(ColorAccessor accessor)
{
    if (accessor.get && accessor.set)
        Accessors().push_back(std::move(accessor));
}

bool AnimationColorTargets::Get(GameObject& object, Color& out)
{
    auto& list = Accessors();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->get(object, out))
            return true;
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
    {
        out = sprite->color();
        return true;
    }
    if (auto* r = object.GetComponent<Renderer>())
    {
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
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
    {
        sprite->SetColor(value);
        return true;
    }
    bool any = false;
    for (Renderer* r : object.GetComponents<Renderer>())
    {
        // The renderer's own copy: a shared material would colour every object using it.
        r->material()->SetColor(value);
        any = true;
    }
    return any;
}
} // namespace engine
