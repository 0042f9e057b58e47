/*
 * Animates a colour, a float or a colour's alpha on a renderer's material by handing TweenTo a
 * getter, a setter, a target and a duration. The lambdas ask the renderer for its material at each
 * call instead of keeping a pointer to it.
 */
#include "engine/render/MaterialTweens.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenValue.h"

namespace engine
{
Tween TweenMaterialColor(Renderer* renderer, const std::string& property, const Color& to, float duration)
{
    Ref<Renderer> r(renderer);
    return TweenTo<Color>(
        renderer, [r, property] { return r->material()->GetColor(property); },
        [r, property](Color c) { r->material()->SetColor(property, c); }, to, duration);
}

Tween TweenMaterialFloat(Renderer* renderer, const std::string& property, float to, float duration)
{
    Ref<Renderer> r(renderer);
    return TweenTo<float>(
        renderer, [r, property] { return r->material()->GetFloat(property); },
        [r, property](float v) { r->material()->SetFloat(property, v); }, to, duration);
}

Tween TweenMaterialFade(Renderer* renderer, const std::string& property, float alpha, float duration)
{
    Ref<Renderer> r(renderer);
    return TweenTo<float>(
        renderer, [r, property] { return r->material()->GetColor(property).a; },
        [r, property](float a) {
            // The colour is read afresh at each step and only its alpha replaced, so red, green
            // and blue written by others meanwhile survive.
            Color c = r->material()->GetColor(property);
            c.a = a;
            r->material()->SetColor(property, c);
        },
        alpha, duration);
}
} // namespace engine
