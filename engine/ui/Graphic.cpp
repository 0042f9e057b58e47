/*
 * Turns a component's rectangle and colour into a local mesh and keeps the draw-time tint that the
 * canvas multiplies in. Setters mark the mesh dirty and the tree changed; nothing is built until
 * GetMesh finds the dirty flag, a new rectangle or a subclass's NeedsRebuildFor, and then Rebuild
 * runs OnPopulateMesh followed by the enabled mesh effects. Fades take another path:
 * CrossFadeColor puts the graphic on a shared fading list and StepFade moves the renderer colour,
 * so the mesh stays as it is.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine
{
Graphic::~Graphic()
{
    // The fading list holds a plain pointer to this graphic, so it has to be taken off before the
    // object goes away.
    if (registeredFade_)
        ui_detail::Remove(ui_detail::R().fading, this);
}

void CanvasRendererState::SetColor(const Color& c)
{
    color_ = c;
    ui_detail::MarkAllLayersChanged();
}

void CanvasRendererState::SetAlpha(float a)
{
    color_.a = a;
    ui_detail::MarkAllLayersChanged();
}

void CanvasRendererState::SetCull(bool v)
{
    cull_ = v;
    ui_detail::MarkAllLayersChanged();
}

void Graphic::SetRaycastTarget(bool v)
{
    if (raycastTarget_ == v)
        return;
    raycastTarget_ = v;
    ui_detail::MarkHitsChanged();
}

void Graphic::SetVerticesDirty()
{
    dirty_ = true;
    ui_detail::MarkTreeLooksChanged(*this);
}

void MaskableGraphic::SetMaskable(bool v)
{
    maskable_ = v;
    ui_detail::MarkTreeLooksChanged(*this);
}

void Graphic::SetColor(const Color& c)
{
    if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a)
        return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m)
{
    material_ = std::move(m);
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const
{
    return ComponentCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const
{
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            return c;
    return nullptr;
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const
{
    return nullptr;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    Color cur = renderer_.GetColor();
    Color to = target;
    // Without useAlpha the tint keeps its current alpha, and only red, green and blue move to the
    // target.
    if (!useAlpha)
        to.a = cur.a;
    // A disabled graphic jumps straight to the target. It may still be on the fading list; its
    // next StepFade sees fading_ false and clears the registration.
    if (duration <= 0 || !isActiveAndEnabled())
    {
        renderer_.SetColor(to);
        fading_ = false;
        return;
    }
    fadeFrom_ = cur;
    fadeTo_ = to;
    fadeTime_ = 0;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
    // A fade started during another one overwrites the fields above and reuses the list entry, so
    // the graphic is not added twice.
    if (!registeredFade_)
    {
        ui_detail::EnsureInstalled();
        ui_detail::Add(ui_detail::R().fading, this);
        registeredFade_ = true;
    }
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // Starts from the tint of this moment, so a colour fade in progress is replaced and its colour
    // stays where it had got to.
    Color c = renderer_.GetColor();
    c.a = alpha;
    CrossFadeColor(c, duration, ignoreTimeScale, true);
}

bool Graphic::StepFade(float scaledDt, float unscaledDt)
{
    if (!fading_)
    {
        registeredFade_ = false;
        return false;
    }
    fadeTime_ += fadeUnscaled_ ? unscaledDt : scaledDt;
    // With a duration of 0.5 and 0.25 seconds elapsed t is 0.5, halfway; the clamp makes a long
    // frame land exactly on fadeTo_.
    float t = Mathf::Clamp01(fadeTime_ / fadeDuration_);
    renderer_.SetColor(Color::Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1)
        fading_ = false;
    // The flag matches the returned value: after false, the next CrossFadeColor registers the
    // graphic again.
    registeredFade_ = fading_;
    return fading_;
}

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera)
{
    if (!isActiveAndEnabled())
        return false;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera) &&
           IsRaycastLocationValid(screenPoint, eventCamera);
}

bool Graphic::IsRaycastLocationValid(const Vector2&, Camera*)
{
    return true;
}

bool Graphic::NeedsRebuildFor(float) const
{
    return false;
}

const VertexHelper& Graphic::GetMesh(float pixelScale)
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    if (dirty_ || r != builtRect_ || NeedsRebuildFor(pixelScale))
        Rebuild(pixelScale);
    return mesh_;
}

void Graphic::Rebuild(float pixelScale)
{
    RectTransform* rt = rectTransform();
    builtRect_ = rt ? rt->rect() : Rect();
    builtScale_ = pixelScale > 0 ? pixelScale : 1;
    // Cleared before the mesh is built, so a mark made during OnPopulateMesh or by an effect
    // survives and causes another build at the next GetMesh.
    dirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    for (BaseMeshEffect* e : GetComponents<BaseMeshEffect>())
        if (e->isActiveAndEnabled())
            e->ModifyMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    Rect r = builtRect_;
    Color32 c(color_);
    UIVertex q[4] = {UIVertex::Make(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(0, 1)),
                     UIVertex::Make(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(1, 1)),
                     UIVertex::Make(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(1, 0)),
                     UIVertex::Make(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(0, 0))};
    vh.AddUIVertexQuad(q);
}

void Graphic::OnEnable()
{
    ui_detail::EnsureInstalled();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    depth_ = -1;
}

Graphic* BaseMeshEffect::graphic() const
{
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable()
{
    // Rebuild skips disabled effects, so switching one on or off changes the mesh and needs a new
    // build.
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable()
{
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void BaseMeshEffect::OnDestroy()
{
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}
} // namespace engine
