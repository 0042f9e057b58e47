#pragma once
// Mesh: vertices with normals, uvs and colours, and one triangle list. Front faces wind clockwise
// seen from outside (the world is left-handed), so Cross(b - a, c - a) points outwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
// Sizes of the primitives (scene files scale them by these): cube 1, sphere diameter 1, cylinder and capsule 2 high
// and 1 wide, plane 10 x 10 facing up, quad 1 x 1 facing -z. The cone is 1 high (base at y -0.5) and
// 1 wide.
enum class PrimitiveType
{
    Sphere,
    Capsule,
    Cylinder,
    Cube,
    Plane,
    Quad,
    Cone,
};

class Mesh
{
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A fresh copy (a renderer's own mesh).
    std::shared_ptr<Mesh> Clone() const;

    // A new mesh of that shape.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // One shared mesh per shape; do not edit it.
    static const std::shared_ptr<Mesh>& GetPrimitive(PrimitiveType type);

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setting fewer vertices than the triangles use drops those triangles (reported).
    void SetVertices(std::vector<Vector3> v);
    // Normals, uvs and colours must be empty or one per vertex; other sizes are reported and ignored.
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> c);
    // Three indices a triangle; indices outside the vertices drop the whole list (reported).
    void SetTriangles(std::vector<int> t);
    void Clear();

    // Face normals averaged on shared vertices.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    uint64_t uid() const { return uid_; }
    uint64_t revision() const { return revision_; }

private:
    void Changed() { ++revision_; }
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<int> triangles_;
    Bounds bounds_;
    uint64_t uid_ = 0;
    uint64_t revision_ = 1;
};
} // namespace engine
