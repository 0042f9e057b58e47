/*
 * Picks the mesh an object shows and turns it into a draw item. MeshFilter holds either an
 * assigned mesh or a primitive number; MeshRenderer asks it through sharedMesh() for both bounds
 * and drawing, so the two agree on the shape.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"

namespace engine
{
REGISTER_COMPONENT(MeshFilter);
REGISTER_COMPONENT(MeshRenderer);

std::shared_ptr<Mesh> MeshFilter::sharedMesh() const
{
    if (mesh_)
        return mesh_;
    // The stored number is checked before the cast, which relies on Cone staying the last
    // enumerator.
    if (primitive_ >= 0 && primitive_ <= static_cast<int>(PrimitiveType::Cone))
        return Mesh::GetPrimitive(static_cast<PrimitiveType>(primitive_));
    return nullptr;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m)
{
    // primitive_ is kept, so assigning null brings back a primitive chosen earlier.
    mesh_ = std::move(m);
    ownMesh_ = false;
}

// The first call clones the shared mesh, or starts an empty one, so that edits don't reach other
// users; later calls return the same copy.
Mesh* MeshFilter::mesh()
{
    if (!ownMesh_)
    {
        auto src = sharedMesh();
        mesh_ = src ? src->Clone() : std::make_shared<Mesh>();
        ownMesh_ = true;
    }
    return mesh_.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m)
{
    mesh_ = std::move(m);
    ownMesh_ = true;
}

void MeshFilter::SetPrimitive(PrimitiveType type)
{
    primitive_ = static_cast<int>(type);
    // An assigned mesh takes precedence in sharedMesh() and would hide the primitive.
    mesh_.reset();
    ownMesh_ = false;
}

namespace
{
// World box of a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m)
{
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Absolute values give the furthest reach on each world axis. Extents (2, 1, 1) turned 90
    // degrees about y become (1, 1, 2).
    Vector3 ext(std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z);
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}
} // namespace

bool MeshRenderer::GetWorldBounds(Bounds& out) const
{
    auto* f = GetComponent<MeshFilter>();
    auto mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh)
        return false;
    out = TransformBounds(mesh->bounds(), transform()->localToWorldMatrix());
    return true;
}

void MeshRenderer::CollectDraws(const RenderView& view, DrawList& out)
{
    auto* f = GetComponent<MeshFilter>();
    auto mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh || mesh->triangles().empty())
        return;
    DrawItem item;
    // A plain pointer: the filter or the primitive cache keeps the mesh alive.
    item.mesh = mesh.get();
    item.model = transform()->localToWorldMatrix();
    // Has to come before the material is read below.
    Describe(item, view, item.model.MultiplyPoint3x4(mesh->bounds().center));
    const Material* m = item.material;
    Vector4 plane = m->GetVector(ShaderProps::ShadowPlane(), Vector4::zero());
    // An unset "_ShadowInvLen" reads as 1 here, so only an explicit 0 hides the shadow.
    item.planarShadow = m->shader()->lit && (plane.x != 0 || plane.y != 0 || plane.z != 0) &&
                        m->GetFloat(ShaderProps::ShadowInvLen(), 1) != 0;
    if (m->HasProperty(ShaderProps::WorldPos()))
        item.worldPosition = m->GetVector(ShaderProps::WorldPos());
    out.items.push_back(item);
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Transform* parent)
{
    // Must follow the order of PrimitiveType, which indexes it.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad", "Cone"};
    GameObject* go = GameObject::Create(name.empty() ? names[static_cast<int>(type)] : name, parent);
    go->AddComponent<MeshFilter>()->SetPrimitive(type);
    go->AddComponent<MeshRenderer>();
    return go;
}
} // namespace engine
