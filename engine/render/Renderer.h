#pragma once
// Renderer: the base of everything drawn in a camera (meshes, sprites, lines, trails, particles).
// Each has materials, a sorting layer and an order: transparent renderers (and the UI's 2D layers
// inside a camera) are drawn by sorting layer, then order, then far to near.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine
{
// Named sorting layers, drawn in list order ("Default" first). Unknown names sort as "Default".
class SortingLayer
{
public:
    static const std::vector<std::string>& layers();
    // Appends a layer above the others (no effect when it exists).
    static void Add(const std::string& name);
    // Replaces the list; "Default" is kept (first when missing).
    static void SetLayers(std::vector<std::string> names);
    // Position of the layer in the list; 0 ("Default") when unknown.
    static int GetLayerValueFromName(const std::string& name);
    static bool Exists(const std::string& name);
    // {"Default", "UI"}.
    static void ResetToDefaults();
};

class Renderer : public Behaviour
{
public:
    ~Renderer() override;

    // The first shared material (null when none). Inline: animators and units ask every frame.
    const std::shared_ptr<Material>& sharedMaterial() const
    {
        return materials_.empty() ? NoMaterial() : materials_.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    // Changes at every setter of the materials, so a reader that kept a material it found here
    // knows, finding it unchanged, that it is still the one here and alive. (Fields are read only
    // into a renderer being made, before anything can have looked at it.)
    uint64_t materialsRevision() const { return materialsRevision_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // This renderer's own copy of the first material: made on first use from the shared one (or a
    // default one), so changing it affects no other renderer.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m);

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& name) { sortingLayerName_ = name; }
    int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // World-space bounds of what is drawn; false when the renderer is not culled by bounds.
    virtual bool GetWorldBounds(Bounds& out) const;
    Bounds bounds() const;
    // Drawn by any camera in the last frame.
    bool isVisible() const { return visibleFrame_ >= 0 && visibleFrame_ + 1 >= lastRenderedFrame(); }

    // Engine-internal.
    virtual void CollectDraws(const RenderView& view, DrawList& out) = 0;
    void MarkVisible(int frame) { visibleFrame_ = frame; }
    static int lastRenderedFrame();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The material to draw with: the own copy, else the shared one, else the renderer's default.
    const Material* DrawMaterial() const;
    virtual const std::shared_ptr<Material>& DefaultMaterial() const;
    static const std::shared_ptr<Material>& NoMaterial();
    // Fills sorting and material fields of an item.
    void Describe(DrawItem& item, const RenderView& view, const Vector3& center) const;

    template <class A> void RendererFields(A& a)
    {
        a("materials", materials_);
        a("sortingLayerName", sortingLayerName_);
        a("sortingOrder", sortingOrder_);
    }

    // The list, whether its first is the own copy, and the list's revision, read together (the
    // last by the animators' colour checks, every frame).
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownMaterial_ = false;
    bool registered_ = false;
    uint64_t materialsRevision_ = 0;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    int visibleFrame_ = -1;

private:
    friend struct RenderWorld;
    size_t drawSlot_ = static_cast<size_t>(-1); // place in the render world's list of renderers
};
} // namespace engine
