#pragma once
// Engine-internal: the UI module's frame work and bookkeeping.
//   step 3 (BeforeUpdate): size the root canvases, then the event system dispatches pointer events;
//   step 5 (AfterLateUpdate): colour fades, layout (layout groups, content size fitters), then every
//   canvas layer's batch is refilled from its tree when anything it is filled from changed (meshes
//   are cached per graphic).
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace engine
{
class Behaviour;
class Canvas;
class CanvasGroup;
class Camera;
class Collider2D;
class Component;
class Material;
class EventSystem;
class Graphic;
class GraphicRaycaster;
class RectTransform;
class Transform;

namespace ui_detail
{
struct Registry
{
    std::vector<Canvas*> canvases; // enabled, in enable order
    // Disabled canvases whose layer was built last frame for the enabled canvases drawn inline in it.
    std::vector<Canvas*> borrowedLayers;
    std::vector<GraphicRaycaster*> raycasters;
    std::vector<Collider2D*> colliders;
    std::vector<Graphic*> fading;
    std::vector<EventSystem*> eventSystems;
    std::vector<Behaviour*> layouts; // layout groups and content size fitters
};
Registry& R();

template <class T> void Add(std::vector<T*>& list, T* item)
{
    for (T* p : list)
        if (p == item)
            return;
    list.push_back(item);
}
template <class T> void Remove(std::vector<T*>& list, T* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
        {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Joins the frame once per process and registers the UI component types.
void EnsureInstalled();

// A change to what a component draws: its tree's layers are refilled (Transform::MarkTreeChanged).
void MarkTreeChanged(const Component& c);
// A change to how a component draws that leaves which graphics its tree draws, and in what order,
// as they were (a mesh, a rectangle, an alpha): Transform::MarkTreeLooksChanged.
void MarkTreeLooksChanged(const Component& c);
// A change no tree is known for (a canvas renderer's colour): every layer is refilled.
void MarkAllLayersChanged();
// A change to which graphics may take touches that leaves every tree's structure as it was (a
// graphic's raycast target, a group's blocksRaycasts): every layer's hit candidates are found again.
void MarkHitsChanged();

// What a canvas layer's batch was filled from, besides the graphics' meshes (which mark their
// tree when they change): the layer's tree, the camera and screen it was placed for, the revisions
// of the materials its graphics tint with. A layer whose inputs are all the same keeps its batch.
struct LayerInputs
{
    const Transform* root = nullptr;
    uint64_t treeRevision = 0;
    uint64_t structureRevision = 0; // the graphics' depths follow it alone
    uint64_t allLayersRevision = 0;
    const Camera* camera = nullptr;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Rect viewport;
    int screenWidth = 0;
    int screenHeight = 0;
    float scaleFactor = 0;
    std::vector<std::pair<std::weak_ptr<Material>, uint64_t>> materials;
    // Without a GPU: the layer's graphics whose mesh build sets what others read (a text's lines,
    // left to its readers; a class of the game's that places pictures or link boxes, built at each
    // refill as with a GPU). Kept while the structure revision holds.
    std::vector<Ref<Graphic>> eagerMeshes;
};

// The graphics of one canvas layer a touch may meet, in draw order with their depth in the walk,
// their own canvas and the masks above them (whose shapes are read at the touch). Which graphics
// these are follows the layer's tree structure (what is active, enabled, present and in what order)
// and what MarkHitsChanged reports, never where things are: a layer whose graphics only move or
// redraw (life bars following their units) keeps them, and a touch tests them without a walk.
struct HitCandidates
{
    struct Entry
    {
        Graphic* graphic = nullptr;
        Canvas* nearest = nullptr;
        int depth = 0;
        uint32_t masksBegin = 0, masksEnd = 0; // into masks
    };
    const Transform* root = nullptr;
    uint64_t structureRevision = 0;
    uint64_t hitsRevision = 0;
    std::vector<Entry> entries;
    std::vector<const RectTransform*> masks;
};

// What holds for a graphic where it sits in the tree.
struct DrawState
{
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;                               // screen pixels, when clipped
    std::vector<const RectTransform*> masks; // exact shapes for touches
    bool drawGraphic = true;                 // false: a mask's hidden graphic (still takes touches)
};

// A callable passed down a call without being copied (a std::function made from a lambda with
// several captures allocates): it must not outlive the call it is passed to.
template <class Sig> class FunctionRef;
template <class R, class... Args> class FunctionRef<R(Args...)>
{
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f)
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, Args... args) -> R
                { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...); })
    {
    }
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

// A list of canvases for one pass, taken from a pool and given back with its capacity, so a pass
// run every frame allocates nothing; a pass inside another gets a list of its own.
class CanvasList
{
public:
    CanvasList();
    ~CanvasList();
    CanvasList(const CanvasList&) = delete;
    CanvasList& operator=(const CanvasList&) = delete;
    std::vector<Canvas*>& operator*() { return list_; }
    std::vector<Canvas*>* operator->() { return &list_; }

private:
    std::vector<Canvas*> list_;
};

// Visits the graphics of one canvas layer in draw order (parents before children, siblings in
// order), with the state inherited from above the layer's canvas. Nested canvases with their own
// layer are skipped. Graphics whose own canvas is disabled are skipped, but an enabled canvas
// below a disabled one is walked as usual. nearest is the graphic's own canvas.
void WalkLayer(Canvas& layerCanvas, FunctionRef<void(Graphic&, const DrawState&, Canvas& nearest)> visit);

// The hit candidates of layerCanvas's layer as its tree stands, walked again only when it changed.
const HitCandidates& HitCandidatesOf(Canvas& layerCanvas);

// The canvas whose layer c is drawn in: c itself when it draws its own layer.
Canvas* LayerOwner(Canvas& c);
// The canvases whose layers are drawn this frame: every enabled canvas drawing its own layer, and
// a disabled one when an enabled canvas is drawn inline in its layer (it keeps its place in the
// draw order). In registry order, into out (emptied first).
void DrawnLayers(std::vector<Canvas*>& out);

// The state above a transform (its ancestors only), for walks that start inside a tree.
DrawState StateAbove(const Transform* t, const Canvas& layerCanvas);

// Runs the layout pass over every root canvas.
void RunLayout();
// Sizes every enabled root canvas to its screen or viewport.
void PlaceRoots();
// Rebuilds every canvas layer's batch. Without a GPU a layer keeps its graphics' depths (walked
// again only when its tree's structure changed) and what it was built from; the meshes and vertices
// wait for FillPendingLayer: nothing is drawn, and they were most of a battle frame's UI work.
void RebuildLayers();
// Fills the vertices of a layer built without them (Canvas::drawLayer calls it).
void FillPendingLayer(Canvas& c);
} // namespace ui_detail
} // namespace engine
