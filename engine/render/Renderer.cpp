/*
 * Keeps the global list of sorting layers and the state shared by everything drawn: membership in
 * the RenderWorld, materials and sort keys. A renderer joins the world's list in OnEnable and
 * leaves it in OnDisable or, at the latest, in its destructor. Material setters go through the
 * first slot of materials_, which holds either a shared material or the renderer's own copy, as
 * ownMaterial_ tells. Describe then turns material, layer, order and depth into the fields of a
 * DrawItem.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace engine
{
namespace
{
// Allocated once and never freed, so the list can still be read while other statics are destroyed
// at exit.
std::vector<std::string>& Layers()
{
    static auto* l = new std::vector<std::string>{"Default", "UI"};
    return *l;
}
} // namespace

const std::vector<std::string>& SortingLayer::layers()
{
    return Layers();
}

void SortingLayer::Add(const std::string& name)
{
    if (!Exists(name) && !name.empty())
        Layers().push_back(name);
}

// {"Back", "Front"} becomes {"Default", "Back", "Front"}, while {"Back", "Default"} stays as given
// and draws "Back" below "Default".
void SortingLayer::SetLayers(std::vector<std::string> names)
{
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    Layers() = std::move(names);
}

// The value is a position in the current list, searched anew on each call, so changing the list
// re-sorts renderers that keep only the name. With {"Back", "Default"} an unknown name gives 1,
// not 0.
int SortingLayer::GetLayerValueFromName(const std::string& name)
{
    auto& l = Layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name)
            return static_cast<int>(i);
    // Unknown layers draw with "Default".
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == "Default")
            return static_cast<int>(i);
    return 0;
}

bool SortingLayer::Exists(const std::string& name)
{
    auto& l = Layers();
    return std::find(l.begin(), l.end(), name) != l.end();
}

void SortingLayer::ResetToDefaults()
{
    Layers() = {"Default", "UI"};
}

// Each set is told which member of its items stores their place in the list, which is what lets
// Remove work without a search. Those members must start as the set's kNone.
RenderWorld::RenderWorld() : renderers(&Renderer::drawSlot_), particleSystems(&ParticleSystem::stepSlot_) {}

Renderer::~Renderer()
{
    // A renderer destroyed while still enabled would otherwise leave a dangling pointer in the
    // world's list.
    if (registered_)
        RenderWorld::Get().renderers.Remove(this);
}

void Renderer::OnEnable()
{
    RenderWorld::Get().renderers.Add(this);
    registered_ = true;
}

void Renderer::OnDisable()
{
    RenderWorld::Get().renderers.Remove(this);
    registered_ = false;
}

const std::shared_ptr<Material>& Renderer::NoMaterial()
{
    static const std::shared_ptr<Material> none;
    return none;
}

// Replaces the first slot only; further materials stay. Clearing ownMaterial_ makes the next
// material() call copy again.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m)
{
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_.front() = std::move(m);
    ++materialsRevision_;
    ownMaterial_ = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m)
{
    materials_ = std::move(m);
    ++materialsRevision_;
    ownMaterial_ = false;
}

Material* Renderer::material()
{
    if (!ownMaterial_)
    {
        // src may refer to the very slot that SetSharedMaterial overwrites below, so the copy and
        // its name are taken first.
        const std::shared_ptr<Material>& src = sharedMaterial() ? sharedMaterial() : DefaultMaterial();
        auto copy = std::make_shared<Material>(*src);
        copy->name = src->name + " (Instance)";
        SetSharedMaterial(copy);
        // Set after the call above, which clears the flag.
        ownMaterial_ = true;
    }
    return materials_.front().get();
}

// The material is taken over as it is: material() will return this object, not a copy of it.
void Renderer::SetMaterial(std::shared_ptr<Material> m)
{
    SetSharedMaterial(std::move(m));
    ownMaterial_ = true;
}

const Material* Renderer::DrawMaterial() const
{
    if (!materials_.empty() && materials_.front())
        return materials_.front().get();
    return DefaultMaterial().get();
}

// One material, made on first use, is shared by all renderers that do not override this.
// material() copies it before handing out anything that can be changed.
const std::shared_ptr<Material>& Renderer::DefaultMaterial() const
{
    static auto* m = []
    {
        auto mat = std::make_shared<Material>(Shader::Find("Lit"));
        mat->name = "Default-Material";
        return new std::shared_ptr<Material>(mat);
    }();
    return *m;
}

bool Renderer::GetWorldBounds(Bounds&) const
{
    return false;
}

// Without bounds of its own the renderer reports a zero-size box at its transform's position.
Bounds Renderer::bounds() const
{
    Bounds b;
    if (!GetWorldBounds(b))
        b = Bounds(transform()->position(), Vector3::zero());
    return b;
}

int Renderer::lastRenderedFrame()
{
    return RenderWorld::Get().renderedFrames;
}

// Depth is measured at the center the caller passes, which may differ from the transform's
// position stored beside it. The material comes first because the queue is read from it.
void Renderer::Describe(DrawItem& item, const RenderView& view, const Vector3& center) const
{
    item.material = DrawMaterial();
    item.queue = item.material->renderQueue();
    item.sortingLayer = sortingLayerValue();
    item.sortingOrder = sortingOrder_;
    item.depth = view.Depth(center);
    item.worldPosition = transform()->position();
}
} // namespace engine
