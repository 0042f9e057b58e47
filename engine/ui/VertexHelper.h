#pragma once
// The mesh a UI graphic builds in its own local space (relative to its pivot), before the canvas
// places it on screen. Mesh effects rewrite it (BaseMeshEffect::ModifyMesh).
//
// Quads are added as top-left, top-right, bottom-right, bottom-left with the triangles (0, 1, 2) and
// (2, 3, 0); the triangle stream (GetUIVertexStream) therefore holds 6 vertices per quad in the order
// v0 v1 v2 v2 v3 v0.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
struct UIVertex
{
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;

    static UIVertex Make(const Vector3& p, Color32 c, const Vector2& uv)
    {
        UIVertex v;
        v.position = p;
        v.color = c;
        v.uv0 = uv;
        return v;
    }
};

class VertexHelper
{
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0);
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c);
    // Corners top-left, top-right, bottom-right, bottom-left.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);

    // Out-of-range indices are ignored (reads give a default vertex).
    void PopulateUIVertex(UIVertex& out, int index) const;
    void SetUIVertex(const UIVertex& v, int index);

    // Every triangle's three vertices, in index order.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    // Appends triangles given three vertices each (a count not divisible by 3 drops the rest).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    // Appends vertices with triangles indexing into them.
    void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    std::vector<UIVertex>& vertices() { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
};
} // namespace engine
