#pragma once
// MeshFilter holds the mesh of an object (a primitive shape or a custom mesh); MeshRenderer draws it
// with its material at the object's transform.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine
{
class MeshFilter : public Component
{
public:
    // The mesh drawn: the one set, else the primitive chosen; null when neither.
    std::shared_ptr<Mesh> sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own copy, made on first use, for editing without touching other objects.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> m);
    // A shared primitive shape (scene files use this instead of a mesh asset); -1 for none.
    int primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType type);

    template <class A> void Fields(A& a)
    {
        a("mesh", mesh_);
        a("primitive", primitive_);
    }

private:
    std::shared_ptr<Mesh> mesh_;
    int primitive_ = -1;
    bool ownMesh_ = false;
};

class MeshRenderer : public Renderer
{
public:
    void CollectDraws(const RenderView& view, DrawList& out) override;
    bool GetWorldBounds(Bounds& out) const override;

    template <class A> void Fields(A& a) { RendererFields(a); }
};

// Adds a MeshFilter with the primitive and a MeshRenderer (with a material of the shader, "Lit"
// by default) to a new object: the quick way of tests, demos and placeholders.
class GameObject;
class Transform;
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "", Transform* parent = nullptr);
} // namespace engine
