/*
 * Places root canvases over the screen or a camera's viewport, works out which canvas in a tree
 * decides each shared setting, and owns the draw layer that the UI system fills. Scale, camera and
 * pixel area come from the topmost canvas; sorting comes from the nearest canvas upwards that
 * draws its own layer. Most setters here store a value and mark the tree, leaving the rebuild for
 * later. Dropping or hiding the layer also clears its record of inputs and its pending flag, so
 * the next rebuild has to fill it again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine
{
namespace
{
bool Differs(const Vector3& a, const Vector3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}
} // namespace

Canvas::Canvas() = default;

Canvas::~Canvas()
{
    // Repeats the removal done in OnDestroy, so the shared list keeps no pointer to a dead canvas
    // even if that call did not run.
    ui_detail::Remove(ui_detail::R().borrowedLayers, this);
}

ui_detail::HitCandidates& Canvas::EnsureHitCandidates()
{
    if (!hitCandidates_)
        hitCandidates_ = std::make_unique<ui_detail::HitCandidates>();
    return *hitCandidates_;
}

Camera* Canvas::worldCamera() const
{
    return worldCamera_.get();
}
void Canvas::SetWorldCamera(Camera* camera)
{
    worldCamera_ = Ref<Camera>(camera);
    ui_detail::MarkTreeChanged(*this);
}

void Canvas::SetRenderMode(RenderMode m)
{
    renderMode_ = m;
    ui_detail::MarkTreeChanged(*this);
}

void Canvas::SetPlaneDistance(float d)
{
    planeDistance_ = d;
    ui_detail::MarkTreeLooksChanged(*this);
}

void Canvas::SetOverrideSorting(bool v)
{
    // This flag decides drawsOwnLayer, so changing it can move the graphics below from one layer
    // to another.
    overrideSorting_ = v;
    ui_detail::MarkTreeChanged(*this);
}

float Canvas::scaleFactor() const
{
    const Canvas* root = rootCanvas();
    // The recursion is one step deep, because the topmost canvas is its own root.
    return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::SetScaleFactor(float s)
{
    // Zero, negative and NaN all fail the comparison and become 1, which keeps the division in
    // UpdateRootPlacement defined.
    scaleFactor_ = s > 0 ? s : 1;
    ui_detail::MarkTreeLooksChanged(*this);
}

float Canvas::referencePixelsPerUnit() const
{
    const Canvas* root = rootCanvas();
    if (root != this)
        return root->referencePixelsPerUnit();
    // An enabled scaler on the root object wins over the canvas's own field.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->referencePixelsPerUnit;
    return referencePixelsPerUnit_;
}

bool Canvas::isRootCanvas() const
{
    // The enabled state is not looked at here, so a disabled canvas above still makes this one
    // nested.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    // Does not stop at the first canvas found: each one higher up replaces it, so the last is the
    // topmost.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            root = c;
    return root;
}

Camera* Canvas::eventCamera() const
{
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    // Camera mode with no camera set returns null, and the callers then treat the tree like an
    // overlay. Only world space falls back to the main camera.
    Camera* cam = root->worldCamera_.get();
    if (!cam && root->renderMode_ == RenderMode::WorldSpace)
        cam = Camera::main();
    return cam;
}

Rect Canvas::pixelRect() const
{
    if (Camera* cam = eventCamera())
        return cam->pixelRect();
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

bool Canvas::drawsOwnLayer() const
{
    return overrideSorting_ || isRootCanvas();
}

const Canvas* Canvas::layerCanvas() const
{
    const Canvas* c = this;
    // With root A, B below it overriding sorting and a plain C below B, C resolves to B. A root
    // draws its own layer, so the climb ends there at the latest.
    while (!c->drawsOwnLayer())
    {
        const Canvas* up = nullptr;
        for (Transform* t = c->transform()->parent(); t && !up; t = t->parent())
            up = t->gameObject()->GetComponent<Canvas>();
        if (!up)
            break;
        c = up;
    }
    return c;
}

int Canvas::effectiveSortingLayer() const
{
    const Canvas* c = layerCanvas();
    return SortingLayer::GetLayerValueFromName(c->sortingLayerName_);
}

float Canvas::layerPlaneDistance() const
{
    const Canvas* c = layerCanvas();
    const Canvas* root = c->rootCanvas();
    Camera* cam = c->eventCamera();
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera && c == root)
        return root->planeDistance_;
    if (!cam)
        return 0;
    // The canvas's own depth along the view, never behind the near plane.
    const Transform* ct = cam->transform();
    // The dot product measures depth along the view only: an offset of (3, 0, 5) with forward (0,
    // 0, 1) gives 5, not the straight-line distance.
    return std::max(cam->nearClipPlane(),
                    Vector3::Dot(c->transform()->position() - ct->position(), ct->forward()));
}

int Canvas::effectiveSortingOrder() const
{
    const Canvas* c = layerCanvas();
    return c->sortingOrder_;
}

Vector3 Canvas::WorldToScreenPoint(const Vector3& world) const
{
    if (Camera* cam = eventCamera())
        return cam->WorldToScreenPoint(world);
    return Vector3(world.x, world.y, 0);
}

float CanvasScaler::ScaleFor(const Vector2& screenSize) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1;
    // Both sizes must be positive, as they are divided and then passed to log2.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    // For a 1500x1334 screen and a 750x1334 reference, sx is 2 and sy is 1: Expand gives 1, Shrink
    // gives 2, and a match of 0.5 gives 2^0.5, about 1.41.
    float sx = screenSize.x / referenceResolution.x;
    float sy = screenSize.y / referenceResolution.y;
    switch (screenMatchMode)
    {
    case ScreenMatchMode::Expand:
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    default:
    {
        // A blend in log space, so matching half-way between a doubled width and a halved height is 1.
        float t = Mathf::Clamp01(matchWidthOrHeight);
        float logW = std::log2(sx), logH = std::log2(sy);
        return std::pow(2.0f, Mathf::LerpUnclamped(logW, logH, t));
    }
    }
}

void Canvas::UpdateRootPlacement()
{
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt)
        return;
    Rect px = pixelRect();
    // An enabled scaler overwrites scaleFactor_ on each placement, so a value from SetScaleFactor
    // lasts only without one.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ScaleFor(px.size());
    // Checked again because Fields can write scaleFactor_ without going through the setter.
    const float s = scaleFactor_ > 0 ? scaleFactor_ : 1;

    rt->SetAnchorMin(Vector2::zero());
    rt->SetAnchorMax(Vector2::zero());
    rt->SetPivot(Vector2(0.5f, 0.5f));
    // Pixels divided by scale give canvas units: 1500x2668 pixels at scale 2 make a 750x1334
    // rectangle.
    rt->SetSizeDelta(Vector2(px.width / s, px.height / s));

    Vector3 pos, scale;
    Quaternion rot = Quaternion::identity();
    Camera* cam = eventCamera();
    if (renderMode_ == RenderMode::WorldSpace)
        return; // placed by its owner
    if (!cam)
    {
        // The pivot is the centre, so the position is the middle of the pixel area: (960, 540) for
        // 1920x1080.
        pos = Vector3(px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0);
        scale = Vector3(s, s, s);
    }
    else
    {
        Transform* ct = cam->transform();
        rot = ct->rotation();
        pos = ct->position() + ct->forward() * planeDistance_;
        // World height visible at the plane. With a 90 degree field of view and distance 100 it is
        // 200; over 1000 pixels that is 0.2 units per pixel, and a scale factor of 2 makes the
        // canvas scale 0.4.
        float worldHeight = cam->orthographic()
                                ? 2 * cam->orthographicSize()
                                : 2 * planeDistance_ * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        float perPixel = px.height > 0 ? worldHeight / px.height : 1;
        scale = Vector3(s * perPixel, s * perPixel, s * perPixel);
    }
    Transform* parent = rt->parent();
    if (parent)
    {
        // The scale worked out above is a world scale but is set as a local one, so the parent's
        // is divided out: 1 under a parent of scale 2 becomes 0.5. A zero parent axis leaves the
        // value as it is.
        Vector3 ps = parent->lossyScale();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        scale = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
    }
    // The comparisons are exact, and a root that is already in place gets no transform writes.
    if (Differs(rt->localScale(), scale))
        rt->SetLocalScale(scale);
    if (Differs(rt->position(), pos))
        rt->SetPosition(pos);
    Quaternion cur = rt->rotation();
    if (cur.x != rot.x || cur.y != rot.y || cur.z != rot.z || cur.w != rot.w)
        rt->SetRotation(rot);
}

DrawLayer2D* Canvas::EnsureLayer()
{
    if (!layer_)
        layer_ = std::make_unique<DrawLayer2D>();
    return layer_.get();
}

DrawLayer2D* Canvas::drawLayer() const
{
    // Fills a waiting layer on first read, so this const getter can change the canvas; layerSlot
    // returns the layer without filling it.
    if (geometryPending_ && layer_)
        ui_detail::FillPendingLayer(const_cast<Canvas&>(*this));
    return layer_.get();
}

void Canvas::DropLayer()
{
    layer_.reset();
    filledFrom_.reset();
    geometryPending_ = false;
}

void Canvas::HideLayer()
{
    if (!layer_)
        return;
    layer_->enabled = false;
    layer_->batch.Clear();
    // The batch was just emptied, so the old inputs must go too, or unchanged inputs could pass
    // for an already filled layer.
    filledFrom_.reset();
    geometryPending_ = false;
}

std::unique_ptr<ui_detail::LayerInputs> Canvas::TakeFilledFrom()
{
    // Leaves the member null, which means "must be filled" until SetFilledFrom stores a new
    // record.
    return std::move(filledFrom_);
}

void Canvas::SetFilledFrom(std::unique_ptr<ui_detail::LayerInputs> inputs)
{
    filledFrom_ = std::move(inputs);
}

void Canvas::OnEnable()
{
    ui_detail::EnsureInstalled();
    ui_detail::Add(ui_detail::R().canvases, this);
    // Placed at once, so the root's rectangle is usable before the next placement pass.
    if (isRootCanvas())
        UpdateRootPlacement();
}

void Canvas::OnDisable()
{
    ui_detail::Remove(ui_detail::R().canvases, this);
    // Kept: an enabled canvas nested below may still draw in it.
    HideLayer();
}

void Canvas::OnDestroy()
{
    ui_detail::Remove(ui_detail::R().borrowedLayers, this);
    DropLayer();
}

void Canvas::ForceUpdateCanvases()
{
    ui_detail::EnsureInstalled();
    // Roots need their size before layout can use it. They are placed again after layout, so the
    // layers are rebuilt from current root placement.
    ui_detail::PlaceRoots();
    ui_detail::RunLayout();
    ui_detail::PlaceRoots();
    ui_detail::RebuildLayers();
}
} // namespace engine
