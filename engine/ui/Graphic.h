#pragma once
// Graphic: the base of everything a canvas draws (images, raw images, texts). A graphic builds its
// mesh in local space when something about it changed (OnPopulateMesh), mesh effects on the same
// object rewrite that mesh in component order, and the canvas places it on screen every frame.
//
// Colour: the graphic's colour is baked into its vertices; the canvas renderer colour (CrossFade*,
// used by button tints) and the canvas groups' alpha multiply at draw time.
// Touches: a graphic with raycastTarget takes touches over its rectangle, unless a canvas group above
// blocks them, a mask above clips the point, or IsRaycastLocationValid says no.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/VertexHelper.h"

namespace engine
{
class Camera;
class Canvas;
class Material;
class RectTransform;
class Texture2D;
namespace ui_detail
{
void MarkHitsChanged(); // UISystem.h
}

// Per-graphic draw-time state: the colour the canvas multiplies in and whether it is culled. A
// change refills every canvas layer (the state does not know its graphic's tree).
class CanvasRendererState
{
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c);
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float a);
    // Culled graphics are not drawn.
    bool cull() const { return cull_; }
    void SetCull(bool v);

private:
    Color color_ = Color::white();
    bool cull_ = false;
};

class Graphic : public Behaviour
{
public:
    ~Graphic() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v);
    // Stored for effects that swap looks; the 2D batch draws with its main colour as a tint.
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m);

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    CanvasRendererState& canvasRenderer() { return renderer_; }
    const CanvasRendererState& canvasRenderer() const { return renderer_; }
    // Position in its canvas layer's draw order in the last rebuild (-1: not drawn).
    int depth() const { return depth_; }

    // The texture the mesh's uvs refer to (null: white).
    virtual std::shared_ptr<Texture2D> mainTexture() const;

    void SetAllDirty() { SetVerticesDirty(); }
    // Virtual so a graphic can update what its mesh depends on when it is marked (rich-text
    // pictures); an override must call this one (it also marks the tree changed, so the canvas
    // layer is refilled).
    virtual void SetVerticesDirty();
    void SetLayoutDirty() {}
    void SetMaterialDirty() {}

    // Fades the canvas renderer colour to a target over seconds (0: at once).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether a screen point hits this graphic (rectangle and IsRaycastLocationValid).
    virtual bool Raycast(const Vector2& screenPoint, Camera* eventCamera);
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera);

    // Layout input (overridden by images and texts): -1 means none.
    virtual float preferredWidth() { return -1; }
    virtual float preferredHeight() { return -1; }

    // The local mesh, rebuilt when dirty or when the rectangle (or pixel scale) changed.
    const VertexHelper& GetMesh(float pixelScale);
    void Rebuild(float pixelScale);

    // Engine-internal: the fade step and the draw order bookkeeping.
    bool StepFade(float scaledDt, float unscaledDt);
    void SetDepth(int d) { depth_ = d; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Default: one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Canvas units to font pixels (texts rebuild when it changes).
    float pixelScale() const { return builtScale_; }
    // The rectangle the mesh was last built for.
    Rect builtRect() const { return builtRect_; }
    virtual bool NeedsRebuildFor(float pixelScale) const;

    template <class A> void GraphicFields(A& a)
    {
        // A visitor may write raycastTarget.
        ui_detail::MarkHitsChanged();
        a("color", color_);
        a("raycastTarget", raycastTarget_);
        a("material", material_);
    }

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;

private:
    CanvasRendererState renderer_;
    VertexHelper mesh_;
    bool dirty_ = true;
    Rect builtRect_{0, 0, -1, -1};
    float builtScale_ = 1;
    int depth_ = -1;
    // Colour fade
    bool fading_ = false;
    Color fadeFrom_, fadeTo_;
    float fadeTime_ = 0, fadeDuration_ = 0;
    bool fadeUnscaled_ = true;
    bool registeredFade_ = false;
};

// A graphic that masks (Mask, RectMask2D) can clip.
class MaskableGraphic : public Graphic
{
public:
    bool maskable() const { return maskable_; }
    void SetMaskable(bool v);

protected:
    template <class A> void MaskableFields(A& a)
    {
        GraphicFields(a);
        a("maskable", maskable_);
    }
    bool maskable_ = true;
};

// A component that rewrites the mesh of the graphic on its object after the graphic built it.
class BaseMeshEffect : public Behaviour
{
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    Graphic* graphic() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
} // namespace engine
