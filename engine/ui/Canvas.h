#pragma once
// Canvas: the root of a UI tree, drawn by the renderer as one 2D layer.
//
// A root canvas (no canvas above it) is sized every frame to what it covers: the screen (overlay, the
// default) or its camera's viewport (camera mode, placed planeDistance in front of the camera and drawn
// inside that camera's pass). Its rectangle is that pixel size divided by scaleFactor (set by a
// CanvasScaler on the same object), so children lay out in reference units. In overlay mode world
// space is screen pixels (origin bottom-left).
//
// A nested canvas lays out like any rectangle and is drawn with its root, unless it overrides sorting:
// then it is its own layer with its own sorting layer and order (a popup kept on top). A disabled
// canvas neither draws nor takes touches on its own graphics; an enabled canvas nested below it
// still does (inline ones in the disabled canvas's layer, which keeps its place). Overlay layers
// draw after every camera, in sorting layer, then sorting order, then creation order.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"

namespace engine
{
class RectTransform;
namespace ui_detail
{
struct LayerInputs;
struct HitCandidates;
}

enum class RenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2, // drawn as camera mode: the canvas keeps its own placement only for layout
};

class Canvas : public Behaviour
{
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m);
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& name) { sortingLayerName_ = name; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v);
    bool pixelPerfect() const { return pixelPerfect_; }
    void SetPixelPerfect(bool v) { pixelPerfect_ = v; }
    // Canvas units to pixels; the root's value applies to the whole tree.
    float scaleFactor() const;
    void SetScaleFactor(float s);
    float referencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    bool isRootCanvas() const;
    // The topmost canvas above (or this one).
    Canvas* rootCanvas() const;
    // The camera events on this canvas are seen through: null for overlay canvases.
    Camera* eventCamera() const;
    // The screen pixels the root covers.
    Rect pixelRect() const;
    // Drawn as a layer of its own (root, or nested with override sorting).
    bool drawsOwnLayer() const;
    // The sorting layer and order it is drawn with (an inline nested canvas: its layer's).
    // How far in front of its camera the layer is drawn and depth-tested: a camera-mode root at its
    // plane distance; a nested canvas drawing its own layer at its own depth (a popup placed nearer
    // the camera draws over a model standing in front of the root's plane); 0 without a camera.
    float layerPlaneDistance() const;
    int effectiveSortingLayer() const;
    int effectiveSortingOrder() const;

    // A world point of this tree in screen pixels (z: distance for camera canvases, 0 for overlay).
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // Sizes the roots, runs layout and rebuilds every canvas now (tests, and after building a UI in
    // code when its rectangles are needed the same frame).
    static void ForceUpdateCanvases();

    template <class A> void Fields(A& a)
    {
        a("renderMode", renderMode_);
        a("worldCamera", worldCamera_);
        a("planeDistance", planeDistance_);
        a("sortingOrder", sortingOrder_);
        a("sortingLayerName", sortingLayerName_);
        a("overrideSorting", overrideSorting_);
        a("pixelPerfect", pixelPerfect_);
        a("scaleFactor", scaleFactor_);
        a("referencePixelsPerUnit", referencePixelsPerUnit_);
    }

    // The layer as drawn (null while the canvas draws none). In a run that draws nothing, its
    // vertices are filled here, at the first read after a change, instead of every frame.
    DrawLayer2D* drawLayer() const;
    // Engine-internal: the layer as it stands, its vertices perhaps still waiting for a reader.
    DrawLayer2D* layerSlot() const { return layer_.get(); }
    // Engine-internal: built from its current inputs but for the vertices (nothing is drawn).
    bool geometryPending() const { return geometryPending_; }
    void SetGeometryPending(bool pending) { geometryPending_ = pending; }
    DrawLayer2D* EnsureLayer();
    void DropLayer();
    // Stops drawing the layer but keeps it, and so its place among equal-sorted layers.
    void HideLayer();
    void UpdateRootPlacement();
    // What the layer's batch was last filled from (null: it must be filled).
    std::unique_ptr<ui_detail::LayerInputs> TakeFilledFrom();
    void SetFilledFrom(std::unique_ptr<ui_detail::LayerInputs> inputs);
    // The graphics of its layer a touch may meet (ui_detail::HitCandidatesOf).
    ui_detail::HitCandidates& EnsureHitCandidates();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The canvas whose layer this one is drawn in: the first canvas up from here (this one included)
    // that draws its own layer, or the topmost one.
    const Canvas* layerCanvas() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    bool overrideSorting_ = false;
    bool pixelPerfect_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    std::unique_ptr<DrawLayer2D> layer_;
    std::unique_ptr<ui_detail::LayerInputs> filledFrom_;
    std::unique_ptr<ui_detail::HitCandidates> hitCandidates_;
    bool geometryPending_ = false;
};

// Sets the scale factor of the root canvas on the same object from the screen size.
class CanvasScaler : public Behaviour
{
public:
    enum class ScaleMode
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
    };
    enum class ScreenMatchMode
    {
        MatchWidthOrHeight = 0,
        Expand = 1, // the whole reference area fits on screen
        Shrink = 2, // the reference area covers the screen
    };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1; // ConstantPixelSize
    Vector2 referenceResolution{750, 1334};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0: match the width, 1: the height, between: a blend in log space.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The scale factor for a screen (or viewport) of this size.
    float ScaleFor(const Vector2& screenSize) const;

    template <class A> void Fields(A& a)
    {
        a("uiScaleMode", uiScaleMode);
        a("scaleFactor", scaleFactor);
        a("referenceResolution", referenceResolution);
        a("screenMatchMode", screenMatchMode);
        a("matchWidthOrHeight", matchWidthOrHeight);
        a("referencePixelsPerUnit", referencePixelsPerUnit);
    }
};
} // namespace engine
