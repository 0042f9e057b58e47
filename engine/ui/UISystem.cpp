#include "engine/ui/UISystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine
{
// Every UI component can be named in templates and scene files (RectTransform registers itself,
// with a reader that relayouts after its fields are read).
REGISTER_COMPONENT(Canvas);
REGISTER_COMPONENT(CanvasScaler);
REGISTER_COMPONENT(CanvasGroup);
REGISTER_COMPONENT(GraphicRaycaster);
REGISTER_COMPONENT(EventSystem);
REGISTER_COMPONENT(Image);
REGISTER_COMPONENT(RawImage);
REGISTER_COMPONENT(Text);
REGISTER_COMPONENT(Shadow);
REGISTER_COMPONENT(Outline);
REGISTER_COMPONENT(Button);
REGISTER_COMPONENT(Toggle);
REGISTER_COMPONENT(ToggleGroup);
REGISTER_COMPONENT(ScrollRect);
REGISTER_COMPONENT(Mask);
REGISTER_COMPONENT(RectMask2D);
REGISTER_COMPONENT(HorizontalLayoutGroup);
REGISTER_COMPONENT(VerticalLayoutGroup);
REGISTER_COMPONENT(GridLayoutGroup);
REGISTER_COMPONENT(ContentSizeFitter);
REGISTER_COMPONENT(LayoutElement);
REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);
REGISTER_COMPONENT(PolygonCollider2D);

namespace ui_detail
{
Registry& R()
{
    static auto* r = new Registry();
    return *r;
}

namespace
{
uint64_t& AllLayersRevision()
{
    static uint64_t revision = 1;
    return revision;
}

// Atomic like the tree's counters: template reads bump it through the graphics' fields.
std::atomic<uint64_t>& HitsRevision()
{
    static std::atomic<uint64_t> revision{1};
    return revision;
}
} // namespace

void MarkTreeChanged(const Component& c)
{
    if (c.gameObject() && c.transform())
        c.transform()->MarkTreeChanged();
}

void MarkTreeLooksChanged(const Component& c)
{
    if (c.gameObject() && c.transform())
        c.transform()->MarkTreeLooksChanged();
}

void MarkAllLayersChanged()
{
    ++AllLayersRevision();
}

void MarkHitsChanged()
{
    ++HitsRevision();
}

namespace
{
void ApplyGroups(const GameObject* go, DrawState& st)
{
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled())
        {
            if (g->ignoreParentGroups())
            {
                st.alpha = g->alpha();
                st.interactable = g->interactable();
                st.blocksRaycasts = g->blocksRaycasts();
            }
            else
            {
                st.alpha *= g->alpha();
                st.interactable = st.interactable && g->interactable();
                st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts();
            }
        }
}

void Clip(DrawState& st, const Rect& r)
{
    if (!st.clipped)
    {
        st.clip = r;
        st.clipped = true;
        return;
    }
    float x0 = std::max(st.clip.xMin(), r.xMin()), y0 = std::max(st.clip.yMin(), r.yMin());
    float x1 = std::min(st.clip.xMax(), r.xMax()), y1 = std::min(st.clip.yMax(), r.yMax());
    st.clip = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// What a component is to the walk below; a class's role never changes, so it is found once per
// class by casting (up to five failed casts per component and node made a large share of a
// battle frame's layer refill) and looked up by the class's type after that.
enum Role : uint8_t
{
    kRoleNone = 0,
    kRoleCanvas = 1,
    kRoleGraphic = 2,
    kRoleMask = 4,
    kRoleRectMask = 8,
    kRoleGroup = 16,
    kRoleMeshOnly = 32, // see OnlyDrawsItsMesh
};

bool OnlyDrawsItsMesh(const Graphic& g);

// Every node of every walk asks for each of its components: a class found lately answers from a
// slot picked by a hash of its type's address (the address alone put the battle HUD's classes in
// the same few slots, where they pushed each other out).
std::pair<const std::type_info*, uint8_t> recentRoles[256] = {};

[[gnu::noinline]] uint8_t FindRole(const Component* comp, const std::type_info* type,
                                   std::pair<const std::type_info*, uint8_t>& slot)
{
    static std::vector<std::pair<const std::type_info*, uint8_t>> known;
    for (const auto& [t, role] : known)
        if (t == type)
        {
            slot = {t, role};
            return role;
        }
    uint8_t role = kRoleNone;
    if (dynamic_cast<const Canvas*>(comp))
        role |= kRoleCanvas;
    if (auto* g = dynamic_cast<const Graphic*>(comp))
    {
        role |= kRoleGraphic;
        if (OnlyDrawsItsMesh(*g))
            role |= kRoleMeshOnly;
    }
    if (dynamic_cast<const Mask*>(comp))
        role |= kRoleMask;
    if (dynamic_cast<const RectMask2D*>(comp))
        role |= kRoleRectMask;
    if (dynamic_cast<const CanvasGroup*>(comp))
        role |= kRoleGroup;
    known.emplace_back(type, role);
    slot = {type, role};
    return role;
}

inline uint8_t RoleOf(const Component* comp)
{
    const std::type_info* type = &typeid(*comp);
    auto& slot = recentRoles[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 56];
    if (slot.first == type)
        return slot.second;
    return FindRole(comp, type, slot);
}

[[gnu::noinline]] void FindRoles(const Transform* t, const GameObject* go, NodeRoles& out)
{
    out.componentsRevision = go->componentsRevision();
    out.count = 0;
    for (auto& c : go->components())
    {
        Component* comp = c.get();
        if (comp == t)
            continue;
        const uint8_t role = RoleOf(comp);
        if (role == kRoleNone)
            continue;
        if (out.count == NodeRoles::kSlots)
        {
            out.count = NodeRoles::kSlots + 1;
            return;
        }
        out.items[out.count] = comp;
        out.roles[out.count] = role;
        ++out.count;
    }
}

// The role-bearing components of t's object, from the record its rectangle keeps (found again
// when the object's components changed); nullptr for a plain transform or more than fit, whose
// components are read one by one.
const NodeRoles* KnownRoles(const Transform* t, const GameObject* go)
{
    if (typeid(*t) != typeid(RectTransform))
        return nullptr;
    NodeRoles& known = static_cast<const RectTransform*>(t)->uiRoles();
    if (known.componentsRevision != go->componentsRevision())
        FindRoles(t, go, known);
    return known.count <= NodeRoles::kSlots ? &known : nullptr;
}

struct Walker
{
    Canvas& layer;
    Camera* cam;
    FunctionRef<void(Graphic&, const DrawState&, Canvas&)> visit;

    void Visit(const Transform* t, const DrawState& in, Canvas* nearest)
    {
        const GameObject* go = t->gameObject();
        if (!go->activeInHierarchy())
            return;
        Graphic* graphic = nullptr;
        Mask* mask = nullptr;
        RectMask2D* rectMask = nullptr;
        bool groups = false;
        // false: the object is a canvas drawing a layer of its own, walked apart.
        auto take = [&](Component* comp, uint8_t role)
        {
            if (role & kRoleCanvas)
            {
                auto* canvas = static_cast<Canvas*>(comp);
                if (canvas != &layer && canvas->drawsOwnLayer())
                    return false;
                // Disabled: its own graphics go, enabled canvases below still draw.
                nearest = canvas;
            }
            else if (!graphic && (role & kRoleGraphic))
                graphic = static_cast<Graphic*>(comp);
            else if (auto* m = role & kRoleMask ? static_cast<Mask*>(comp) : nullptr; m && m->enabled())
                mask = m;
            else if (auto* rm = role & kRoleRectMask ? static_cast<RectMask2D*>(comp) : nullptr; rm && rm->enabled())
                rectMask = rm;
            else if (role & kRoleGroup)
                groups = true;
            return true;
        };
        if (const NodeRoles* known = KnownRoles(t, go))
        {
            for (int i = 0; i < known->count; ++i)
                if (!take(known->items[i], known->roles[i]))
                    return;
        }
        else
            for (auto& c : go->components())
            {
                Component* comp = c.get();
                if (comp == t)
                    continue; // a transform has no role here
                const uint8_t role = RoleOf(comp);
                if (role != kRoleNone && !take(comp, role))
                    return;
            }
        // A mask keeps clipping what lies below even when its own canvas is off.
        const bool shown = graphic && nearest->enabled();
        if (!groups && !mask && !rectMask)
        {
            if (shown)
                visit(*graphic, in, *nearest);
            VisitChildren(t, in, nearest);
            return;
        }
        VisitWithState(t, in, nearest, graphic, mask, rectMask, groups, shown);
    }

    // A node that changes the state below it: kept out of Visit, whose frame every node pays for.
    [[gnu::noinline]] void VisitWithState(const Transform* t, const DrawState& in, Canvas* nearest,
                                          Graphic* graphic, Mask* mask, RectMask2D* rectMask, bool groups,
                                          bool shown)
    {
        const GameObject* go = t->gameObject();
        DrawState own = in;
        if (groups)
            ApplyGroups(go, own);
        auto* rt = dynamic_cast<const RectTransform*>(t);
        if (rectMask && rt)
        {
            Clip(own, RectTransformUtility::ScreenRect(rt, cam));
            own.masks.push_back(rt);
        }
        DrawState kids = own;
        if (mask && rt && graphic && graphic->isActiveAndEnabled())
        {
            Clip(kids, RectTransformUtility::ScreenRect(rt, cam));
            kids.masks.push_back(rt);
            if (!mask->showMaskGraphic())
                own.drawGraphic = false;
        }
        if (shown)
            visit(*graphic, own, *nearest);
        VisitChildren(t, kids, nearest);
    }

    void VisitChildren(const Transform* t, const DrawState& st, Canvas* nearest)
    {
        const auto& children = t->childObjects();
        for (size_t i = 0; i < children.size(); ++i)
            Visit(children[i]->transform(), st, nearest);
    }
};

void StepFades()
{
    auto fading = R().fading;
    for (Graphic* g : fading)
        if (!g->StepFade(Time::deltaTime(), Time::unscaledDeltaTime()))
            Remove(R().fading, g);
}

void BeforeUpdate()
{
    PlaceRoots();
    if (EventSystem* es = EventSystem::current())
        es->Process();
}

void AfterLateUpdate()
{
    StepFades();
    PlaceRoots();
    RunLayout();
    RebuildLayers();
}

void ResetState()
{
    R().fading.clear();
}

// The inputs of c's layer as they stand, but for the materials (gathered while filling).
void ReadInputs(Canvas& c, Canvas& root, Camera* cam, LayerInputs& in)
{
    in.root = c.transform()->root();
    in.treeRevision = in.root->treeRevision();
    in.structureRevision = in.root->treeStructureRevision();
    in.allLayersRevision = AllLayersRevision();
    in.camera = cam;
    if (cam)
    {
        in.worldToCamera = cam->worldToCameraMatrix();
        in.projection = cam->projectionMatrix();
        in.viewport = cam->pixelRect();
    }
    in.screenWidth = Screen::width();
    in.screenHeight = Screen::height();
    in.scaleFactor = root.scaleFactor();
}

bool SameInputs(const LayerInputs& was, const LayerInputs& now)
{
    if (was.root != now.root || was.treeRevision != now.treeRevision ||
        was.allLayersRevision != now.allLayersRevision || was.camera != now.camera ||
        was.screenWidth != now.screenWidth || was.screenHeight != now.screenHeight ||
        was.scaleFactor != now.scaleFactor)
        return false;
    if (now.camera && (!(was.worldToCamera == now.worldToCamera) || !(was.projection == now.projection) ||
                       was.viewport != now.viewport))
        return false;
    for (const auto& [material, revision] : was.materials)
    {
        auto m = material.lock();
        if (!m || m->revision() != revision)
            return false;
    }
    return true;
}

// The engine's images build nothing but their mesh; mesh effects change the mesh alone. A text
// also lays out the lines, characters and best-fit size its readers take after a frame, and builds
// at the refill so they read as the frame built them and a font atlas it grows is seen by the
// refill pass; any other class may set what others read while it builds (a text placing its
// pictures).
bool OnlyDrawsItsMesh(const Graphic& g)
{
    const std::type_info& type = typeid(g);
    return type == typeid(Image) || type == typeid(RawImage);
}

// Finds a layer's hit candidates again in a walk of the layer, when they are out of date (the
// layer's refill walks it anyway when its structure changed, so a touch the next frame need not).
// The inputs are read before the walk, which changes nothing.
class HitRecorder
{
public:
    explicit HitRecorder(Canvas& layerCanvas)
    {
        HitCandidates& hc = layerCanvas.EnsureHitCandidates();
        const Transform* root = layerCanvas.transform()->root();
        if (hc.root == root && hc.structureRevision == root->treeStructureRevision() &&
            hc.hitsRevision == HitsRevision())
            return;
        hc.root = root;
        hc.structureRevision = root->treeStructureRevision();
        hc.hitsRevision = HitsRevision();
        hc.entries.clear();
        hc.masks.clear();
        hc_ = &hc;
    }
    bool Needed() const { return hc_ != nullptr; }

    // What a touch checks of the walk's state: a graphic listed may stop taking touches without a
    // change above (it is checked again at the touch), one left out may not start.
    void operator()(Graphic& g, const DrawState& st, Canvas& nearest)
    {
        if (!hc_)
            return;
        const int d = depth_++;
        if (!g.isActiveAndEnabled() || !g.raycastTarget() || !st.blocksRaycasts)
            return;
        HitCandidates::Entry e;
        e.graphic = &g;
        e.nearest = &nearest;
        e.depth = d;
        e.masksBegin = static_cast<uint32_t>(hc_->masks.size());
        hc_->masks.insert(hc_->masks.end(), st.masks.begin(), st.masks.end());
        e.masksEnd = static_cast<uint32_t>(hc_->masks.size());
        hc_->entries.push_back(e);
    }

private:
    HitCandidates* hc_ = nullptr;
    int depth_ = 0;
};

// Numbers the graphics of c's layer in draw order (what scripts read of a fill) and lists those
// whose mesh build others read.
void OrderLayer(Canvas& c, std::vector<Ref<Graphic>>& eager)
{
    eager.clear();
    int depth = 0;
    HitRecorder hits(c);
    WalkLayer(c,
              [&](Graphic& g, const DrawState& st, Canvas& nearest)
              {
                  hits(g, st, nearest);
                  if (!g.isActiveAndEnabled())
                      return;
                  g.SetDepth(depth++);
                  if (!(RoleOf(&g) & kRoleMeshOnly))
                      eager.emplace_back(&g);
              });
}

// geometry false: the graphics' depths alone; the meshes, tints, materials and vertices wait for a
// reader (Canvas::drawLayer) or a GPU to fill the layer, as nothing else reads them.
void BuildLayer(Canvas& c, bool force, bool geometry)
{
    DrawLayer2D* layer = c.EnsureLayer();
    Canvas* root = c.rootCanvas();
    Camera* cam = c.eventCamera();
    layer->enabled = true;
    layer->sortingLayerName = c.sortingLayerName();
    layer->sortingOrder = c.sortingOrder();
    if (cam)
        layer->camera = Ref<Camera>(cam);
    else
        layer->camera.Reset();
    layer->planeDistance = c.layerPlaneDistance();
    std::unique_ptr<LayerInputs> inputs = c.TakeFilledFrom();
    // Vertices left for a reader are filled once something draws.
    if (inputs && !force && !(geometry && c.geometryPending()))
    {
        static LayerInputs now;
        ReadInputs(c, *root, cam, now);
        if (SameInputs(*inputs, now))
        {
            c.SetFilledFrom(std::move(inputs));
            return;
        }
    }
    if (!geometry)
    {
        // What only moved or redraws (a life bar following its unit, its label) keeps every
        // graphic's depth: the layer's graphics are walked again only when its tree's structure
        // changed.
        const bool ordered = inputs && inputs->root == c.transform()->root() &&
                             inputs->structureRevision == inputs->root->treeStructureRevision();
        if (!inputs)
            inputs = std::make_unique<LayerInputs>();
        ReadInputs(c, *root, cam, *inputs);
        inputs->materials.clear();
        layer->batch.Clear();
        c.SetGeometryPending(true);
        if (!ordered)
            OrderLayer(c, inputs->eagerMeshes);
        for (const Ref<Graphic>& g : inputs->eagerMeshes)
            if (g && g->isActiveAndEnabled())
                g->GetMesh(root->scaleFactor());
        c.SetFilledFrom(std::move(inputs));
        return;
    }
    if (!inputs)
        inputs = std::make_unique<LayerInputs>();
    // Read before filling: a change made while filling (a mesh built late) fills it again next frame.
    LayerInputs& filled = *inputs;
    ReadInputs(c, *root, cam, filled);
    filled.materials.clear();
    filled.eagerMeshes.clear();
    Batch2D& batch = layer->batch;
    batch.Clear();
    c.SetGeometryPending(false);
    const float pixelScale = root->scaleFactor();
    // The camera's pose is the same for every vertex of the fill: its matrices are read once.
    Camera* screenCam = root->eventCamera();
    const Camera::ScreenMapping toScreen = screenCam ? screenCam->WorldToScreenMapping() : Camera::ScreenMapping{};
    // One graphic's vertices on their way into the batch; kept with their capacity between frames.
    static std::vector<Vertex2D> verts;
    static std::vector<uint32_t> indices;
    int depth = 0;
    HitRecorder hits(c);
    WalkLayer(c,
              [&](Graphic& g, const DrawState& st, Canvas& nearest)
              {
                  hits(g, st, nearest);
                  if (!g.isActiveAndEnabled())
                      return;
                  g.SetDepth(depth++);
                  if (!(RoleOf(&g) & kRoleMeshOnly))
                      filled.eagerMeshes.emplace_back(&g);
                  const Color rc = g.canvasRenderer().GetColor();
                  const float alpha = st.alpha * rc.a;
                  if (!st.drawGraphic || alpha <= 0 || g.canvasRenderer().cull())
                      return;
                  const VertexHelper& mesh = g.GetMesh(pixelScale);
                  if (mesh.indices().empty())
                      return;
                  Color tint = rc;
                  tint.a = alpha;
                  if (const auto& m = g.material())
                  {
                      tint = tint * m->color();
                      auto seen = std::find_if(filled.materials.begin(), filled.materials.end(),
                                               [&](const auto& e) { return e.first.lock() == m; });
                      if (seen == filled.materials.end())
                          filled.materials.emplace_back(m, m->revision());
                  }
                  const Matrix4x4 toWorld = g.transform()->localToWorldMatrix();
                  verts.resize(mesh.vertices().size());
                  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
                  for (size_t i = 0; i < verts.size(); ++i)
                  {
                      const UIVertex& v = mesh.vertices()[i];
                      const Vector3 w = toWorld.MultiplyPoint3x4(v.position);
                      const Vector3 s = screenCam ? toScreen(w) : Vector3(w.x, w.y, 0);
                      verts[i].position = Vector2(s.x, s.y);
                      verts[i].uv = v.uv0;
                      verts[i].color = Color32(Color(v.color) * tint);
                      x0 = std::min(x0, s.x);
                      y0 = std::min(y0, s.y);
                      x1 = std::max(x1, s.x);
                      y1 = std::max(y1, s.y);
                  }
                  auto* maskable = dynamic_cast<MaskableGraphic*>(&g);
                  const bool clip = st.clipped && (!maskable || maskable->maskable());
                  if (clip)
                  {
                      // Wholly outside its mask: culled.
                      if (x1 <= st.clip.xMin() || x0 >= st.clip.xMax() || y1 <= st.clip.yMin() ||
                          y0 >= st.clip.yMax())
                          return;
                      batch.SetScissor(st.clip);
                  }
                  else
                      batch.ClearScissor();
                  std::shared_ptr<Texture2D> tex = g.mainTexture();
                  if (tex)
                      batch.Retain(tex);
                  indices.assign(mesh.indices().begin(), mesh.indices().end());
                  batch.AddTriangles(tex.get(), verts.data(), verts.size(), indices.data(), indices.size());
              });
    batch.ClearScissor();
    c.SetFilledFrom(std::move(inputs));
}
} // namespace

void FillPendingLayer(Canvas& c)
{
    if (c.geometryPending() && c.layerSlot())
        BuildLayer(c, true, true);
}

namespace
{
// The groups from the root down to t.
void ApplyGroupsDownTo(const Transform* t, DrawState& st)
{
    if (!t)
        return;
    ApplyGroupsDownTo(t->parent(), st);
    ApplyGroups(t->gameObject(), st);
}

std::vector<std::vector<Canvas*>>& CanvasListPool()
{
    static auto* pool = new std::vector<std::vector<Canvas*>>();
    return *pool;
}
} // namespace

CanvasList::CanvasList()
{
    auto& pool = CanvasListPool();
    if (!pool.empty())
    {
        list_ = std::move(pool.back());
        pool.pop_back();
        list_.clear();
    }
}

CanvasList::~CanvasList()
{
    CanvasListPool().push_back(std::move(list_));
}

DrawState StateAbove(const Transform* t, const Canvas& /*layerCanvas*/)
{
    DrawState st;
    if (t)
        ApplyGroupsDownTo(t->parent(), st);
    return st;
}

Canvas* LayerOwner(Canvas& c)
{
    Canvas* owner = &c;
    while (!owner->drawsOwnLayer())
    {
        Canvas* up = nullptr;
        for (Transform* t = owner->transform()->parent(); t && !up; t = t->parent())
            up = t->gameObject()->GetComponent<Canvas>();
        if (!up)
            break;
        owner = up;
    }
    return owner;
}

void DrawnLayers(std::vector<Canvas*>& out)
{
    out.clear();
    for (Canvas* c : R().canvases)
    {
        if (!c->isActiveAndEnabled())
            continue;
        Canvas* owner = LayerOwner(*c);
        if (owner == c || !owner->enabled())
            Add(out, owner);
    }
}

void WalkLayer(Canvas& layerCanvas, FunctionRef<void(Graphic&, const DrawState&, Canvas& nearest)> visit)
{
    DrawState st = StateAbove(layerCanvas.transform(), layerCanvas);
    Walker w{layerCanvas, layerCanvas.eventCamera(), visit};
    w.Visit(layerCanvas.transform(), st, &layerCanvas);
}

const HitCandidates& HitCandidatesOf(Canvas& layerCanvas)
{
    HitRecorder record(layerCanvas);
    if (record.Needed())
        WalkLayer(layerCanvas, record);
    return layerCanvas.EnsureHitCandidates();
}

void PlaceRoots()
{
    CanvasList canvases;
    canvases->assign(R().canvases.begin(), R().canvases.end());
    for (Canvas* c : *canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            c->UpdateRootPlacement();
    // A disabled root still frames the enabled canvases drawn in its layer.
    CanvasList drawn;
    DrawnLayers(*drawn);
    for (Canvas* c : *drawn)
        if (!c->enabled() && c->isRootCanvas())
            c->UpdateRootPlacement();
}

void RebuildLayers()
{
    // A font atlas that grew since the last fill moved the uvs of texts in every layer.
    bool force = TakeFontAtlasChanged();
    const bool geometry = RenderWorld::Get().drawing;
    for (int pass = 0; pass < 3; ++pass)
    {
        CanvasList drawnList;
        DrawnLayers(*drawnList);
        const std::vector<Canvas*>& drawn = *drawnList;
        auto isDrawn = [&](Canvas* c) { return std::find(drawn.begin(), drawn.end(), c) != drawn.end(); };
        CanvasList canvases;
        canvases->assign(R().canvases.begin(), R().canvases.end());
        for (Canvas* c : *canvases)
            if (!isDrawn(c))
                c->DropLayer();
        // A disabled canvas no longer carrying an enabled one: its layer goes dark again.
        CanvasList borrowed;
        for (Canvas* c : R().borrowedLayers)
            if (!isDrawn(c))
                c->HideLayer();
        for (Canvas* c : drawn)
        {
            if (!c->enabled())
                borrowed->push_back(c);
            BuildLayer(*c, force, geometry);
        }
        R().borrowedLayers.swap(*borrowed);
        // A font atlas that grew during the pass left earlier texts with stale uvs: once more.
        if (!TakeFontAtlasChanged())
            break;
        force = true;
    }
}

void EnsureInstalled()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    FrameHooks::Add(FramePhase::BeforeUpdate, &BeforeUpdate, 0);
    FrameHooks::Add(FramePhase::AfterLateUpdate, &AfterLateUpdate, 0);
    FrameHooks::AddReset(&ResetState);
}
} // namespace ui_detail
} // namespace engine
