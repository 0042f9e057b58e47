/*
 * Builds the primitive shapes and keeps a mesh's arrays consistent while they are replaced. Each
 * shape function fills a Builder with vertices and index triples, Finish passes the arrays through
 * the Mesh setters, and GetPrimitive keeps one result per shape. The setters check sizes and
 * indices against the current vertices, so vertices have to be set first. A setter that accepts
 * its data moves the revision on; one that refuses leaves both the data and the revision as they
 * were.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderResources.h"

namespace engine
{
namespace
{
// Counts from 1, so 0 is never handed out.
uint64_t NextMeshUid()
{
    static uint64_t next = 0;
    return ++next;
}

// Steps around a full turn. The smooth rings hold one vertex more, 25, because the seam needs the
// same position twice, with u = 0 and u = 1.
constexpr int kSegments = 24;

// Builds a primitive; triangles are given in any order and wound outwards at the end.
struct Builder
{
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    // Returns the new vertex's index. Pushing to all three arrays together keeps them the same
    // length, which the Mesh setters insist on.
    int Add(const Vector3& p, const Vector3& normal, const Vector2& tex)
    {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c)
    {
        // Degenerate triangles (poles of a sphere) are skipped.
        Vector3 cr = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // The cross product's length is twice the triangle's area, so this drops triangles whose
        // doubled area is under 1e-7.
        if (cr.sqrMagnitude() < 1e-14f)
            return;
        // The summed vertex normals stand for the outward direction. If the cross product points
        // against them, swapping b and c reverses the winding, so callers must give outward
        // normals but need not care about corner order.
        Vector3 avg = n[a] + n[b] + n[c];
        if (Vector3::Dot(cr, avg) < 0)
            std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // The corners must follow the outline, either way round, since the quad is split along the a-c
    // diagonal.
    void QuadTris(int a, int b, int c, int d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name)
    {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        // Vertices go in first: the normal, uv and triangle setters compare against the vertex
        // count and would refuse their data on an empty mesh. The arrays are moved out, so a
        // Builder serves for one mesh.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(t));
        m->RecalculateBounds();
        return m;
    }
};

std::shared_ptr<Mesh> Cube()
{
    Builder b;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : normals)
    {
        // Two axes spanning the face.
        Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // u and w are unit vectors in the face, so the corners lie half a unit from its centre
        // along each. Every face adds its own four vertices, 24 in all, to keep the normals flat
        // and the edges hard.
        Vector3 w = Vector3::Cross(nrm, u);
        Vector3 c = nrm * 0.5f;
        int i0 = b.Add(c - u * 0.5f - w * 0.5f, nrm, {0, 0});
        int i1 = b.Add(c + u * 0.5f - w * 0.5f, nrm, {1, 0});
        int i2 = b.Add(c + u * 0.5f + w * 0.5f, nrm, {1, 1});
        int i3 = b.Add(c - u * 0.5f + w * 0.5f, nrm, {0, 1});
        b.QuadTris(i0, i1, i2, i3);
    }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> Plane()
{
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({x - 5.0f, 0, z - 5.0f}, Vector3::up(), {x / float(cells), z / float(cells)});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            // A row holds 11 vertices for 10 cells. For z = 1, x = 2, i is 13 and the corners are
            // 13, 14, 25 and 24.
            int i = z * (cells + 1) + x;
            b.QuadTris(i, i + 1, i + cells + 2, i + cells + 1);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Quad()
{
    Builder b;
    Vector3 n = Vector3::back();
    int i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    int i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    int i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    int i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.QuadTris(i0, i1, i2, i3);
    return b.Finish("Quad");
}

// A ring of latitude rows from angle a0 to a1 (radians from the top), centred at yOffset.
void SphereBand(Builder& b, float radius, float yOffset, float a0, float a1, int rows, float v0, float v1)
{
    // The builder may already hold other parts, as when the capsule adds its lower half, so
    // indices are counted from here.
    int first = static_cast<int>(b.v.size());
    for (int r = 0; r <= rows; ++r)
    {
        float a = a0 + (a1 - a0) * r / rows;
        // On a unit sphere the position is also the normal; radius and yOffset are applied to the
        // position alone.
        float y = std::cos(a), s = std::sin(a);
        for (int k = 0; k <= kSegments; ++k)
        {
            float phi = 2 * Mathf::PI * k / kSegments;
            Vector3 nrm(s * std::cos(phi), y, s * std::sin(phi));
            b.Add(nrm * radius + Vector3(0, yOffset, 0), nrm,
                  {float(k) / kSegments, v0 + (v1 - v0) * r / rows});
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < kSegments; ++k)
        {
            int i = first + r * (kSegments + 1) + k;
            b.QuadTris(i, i + 1, i + kSegments + 2, i + kSegments + 1);
        }
}

std::shared_ptr<Mesh> Sphere()
{
    Builder b;
    // The whole sphere is one band from pole to pole, with v running from 1 at the top to 0 at the
    // bottom. At the poles a row shrinks to a point, and Tri discards the triangles that collapse
    // there.
    SphereBand(b, 0.5f, 0, 0, Mathf::PI, 16, 1, 0);
    return b.Finish("Sphere");
}

// Adds a flat disc as a fan around a centre vertex. The rim has its own vertices, not the side
// wall's, so that its normals can point straight up or down. Both directions use the same index
// order, as Tri settles the winding.
void Cap(Builder& b, float y, float radius, bool up)
{
    Vector3 nrm = up ? Vector3::up() : Vector3::down();
    int c = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
    int first = static_cast<int>(b.v.size());
    for (int k = 0; k <= kSegments; ++k)
    {
        float phi = 2 * Mathf::PI * k / kSegments;
        float cx = std::cos(phi), cz = std::sin(phi);
        b.Add({cx * radius, y, cz * radius}, nrm, {0.5f + cx * 0.5f, 0.5f + cz * 0.5f});
    }
    for (int k = 0; k < kSegments; ++k)
        b.Tri(c, first + k, first + k + 1);
}

std::shared_ptr<Mesh> Cylinder()
{
    Builder b;
    int first = static_cast<int>(b.v.size());
    for (int k = 0; k <= kSegments; ++k)
    {
        float phi = 2 * Mathf::PI * k / kSegments;
        Vector3 nrm(std::cos(phi), 0, std::sin(phi));
        b.Add(nrm * 0.5f + Vector3(0, -1, 0), nrm, {float(k) / kSegments, 0});
        b.Add(nrm * 0.5f + Vector3(0, 1, 0), nrm, {float(k) / kSegments, 1});
    }
    for (int k = 0; k < kSegments; ++k)
    {
        // Vertices come in bottom and top pairs. For k = 1 the corners are 2, 3, 5 and 4: bottom,
        // top, next top, next bottom.
        int i = first + 2 * k;
        b.QuadTris(i, i + 1, i + 3, i + 2);
    }
    Cap(b, 1, 0.5f, true);
    Cap(b, -1, 0.5f, false);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Capsule()
{
    Builder b;
    // Two half spheres of radius 0.5 are centred at y 0.5 and -0.5, with a wall of height 1
    // between them, giving a total height of 2. v meets at the joins: 1 to 0.75, 0.75 to 0.25,
    // then 0.25 to 0.
    SphereBand(b, 0.5f, 0.5f, 0, Mathf::PI / 2, 8, 1, 0.75f);
    int first = static_cast<int>(b.v.size());
    for (int k = 0; k <= kSegments; ++k)
    {
        float phi = 2 * Mathf::PI * k / kSegments;
        Vector3 nrm(std::cos(phi), 0, std::sin(phi));
        b.Add(nrm * 0.5f + Vector3(0, -0.5f, 0), nrm, {float(k) / kSegments, 0.25f});
        b.Add(nrm * 0.5f + Vector3(0, 0.5f, 0), nrm, {float(k) / kSegments, 0.75f});
    }
    for (int k = 0; k < kSegments; ++k)
    {
        int i = first + 2 * k;
        b.QuadTris(i, i + 1, i + 3, i + 2);
    }
    SphereBand(b, 0.5f, -0.5f, Mathf::PI / 2, Mathf::PI, 8, 0.25f, 0);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Cone()
{
    Builder b;
    // Side normals lean outwards by the slope (radius 0.5 over height 1).
    const float slope = 0.5f;
    for (int k = 0; k < kSegments; ++k)
    {
        float p0 = 2 * Mathf::PI * k / kSegments, p1 = 2 * Mathf::PI * (k + 1) / kSegments;
        float pm = (p0 + p1) / 2;
        // The side runs 0.5 outwards for 1 down; its dot product with (1, 0.5) is 0.5 - 0.5 = 0,
        // so this normal is perpendicular to it.
        Vector3 n0 = Vector3(std::cos(p0), slope, std::sin(p0)).normalized();
        Vector3 n1 = Vector3(std::cos(p1), slope, std::sin(p1)).normalized();
        Vector3 nm = Vector3(std::cos(pm), slope, std::sin(pm)).normalized();
        int a = b.Add({std::cos(p0) * 0.5f, -0.5f, std::sin(p0) * 0.5f}, n0, {float(k) / kSegments, 0});
        int c = b.Add({std::cos(p1) * 0.5f, -0.5f, std::sin(p1) * 0.5f}, n1, {float(k + 1) / kSegments, 0});
        // Each segment has its own tip vertex, with the normal and u of the segment's middle,
        // because one shared tip could hold only one normal.
        int tip = b.Add({0, 0.5f, 0}, nm, {(k + 0.5f) / kSegments, 1});
        b.Tri(a, tip, c);
    }
    Cap(b, -0.5f, 0.5f, false);
    return b.Finish("Cone");
}
} // namespace

Mesh::Mesh() : uid_(NextMeshUid()) {}
Mesh::~Mesh()
{
    detail::ReleaseMesh(uid_);
}

// The constructor gives the copy its own uid. The arrays were already checked in the source, so
// they are copied directly, and the copy's revision starts at 1 whatever the source's is.
std::shared_ptr<Mesh> Mesh::Clone() const
{
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->triangles_ = triangles_;
    m->bounds_ = bounds_;
    return m;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Sphere:
        return Sphere();
    case PrimitiveType::Capsule:
        return Capsule();
    case PrimitiveType::Cylinder:
        return Cylinder();
    case PrimitiveType::Cube:
        return Cube();
    case PrimitiveType::Plane:
        return Plane();
    case PrimitiveType::Quad:
        return Quad();
    case PrimitiveType::Cone:
        return Cone();
    }
    // Reached only by a value outside the enumerators.
    return Cube();
}

// Builds each shape at its first request. The type indexes the array unchecked, so it must be one
// of the seven enumerators, and a new one needs a larger array.
const std::shared_ptr<Mesh>& Mesh::GetPrimitive(PrimitiveType type)
{
    // Leaked: drawn until exit.
    static auto* cache = new std::array<std::shared_ptr<Mesh>, 7>();
    auto& slot = (*cache)[static_cast<size_t>(type)];
    if (!slot)
        slot = CreatePrimitive(type);
    return slot;
}

void Mesh::SetVertices(std::vector<Vector3> v)
{
    vertices_ = std::move(v);
    if (!triangles_.empty())
    {
        // One index past the end drops the whole list: cutting 4 vertices to 3 under triangles 0 1
        // 2 and 0 2 3 loses both.
        for (int i : triangles_)
            if (i >= static_cast<int>(vertices_.size()))
            {
                Debug::LogError("Mesh " + name + ": triangles use vertices that are gone; triangles dropped");
                triangles_.clear();
                break;
            }
    }
    // Per-vertex data of another length no longer matches and is dropped. With an unchanged count
    // it stays, so normals may need recalculating after vertices move.
    if (!normals_.empty() && normals_.size() != vertices_.size())
        normals_.clear();
    if (!uv_.empty() && uv_.size() != vertices_.size())
        uv_.clear();
    if (!colors_.empty() && colors_.size() != vertices_.size())
        colors_.clear();
    RecalculateBounds();
    Changed();
}

// An empty list is accepted and removes the normals.
void Mesh::SetNormals(std::vector<Vector3> n)
{
    if (!n.empty() && n.size() != vertices_.size())
    {
        Debug::LogError("Mesh " + name + ": normals do not match the vertex count");
        return;
    }
    normals_ = std::move(n);
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2> uv)
{
    if (!uv.empty() && uv.size() != vertices_.size())
    {
        Debug::LogError("Mesh " + name + ": uvs do not match the vertex count");
        return;
    }
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color32> c)
{
    if (!c.empty() && c.size() != vertices_.size())
    {
        Debug::LogError("Mesh " + name + ": colours do not match the vertex count");
        return;
    }
    colors_ = std::move(c);
    Changed();
}

void Mesh::SetTriangles(std::vector<int> t)
{
    if (t.size() % 3 != 0)
    {
        Debug::LogError("Mesh " + name + ": triangle list length is not a multiple of 3");
        return;
    }
    // The whole list is checked before it is stored, which lets RecalculateNormals index the
    // vertices without checks.
    for (int i : t)
        if (i < 0 || i >= static_cast<int>(vertices_.size()))
        {
            Debug::LogError("Mesh " + name + ": triangle index " + std::to_string(i) + " out of range");
            return;
        }
    triangles_ = std::move(t);
    Changed();
}

void Mesh::Clear()
{
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    Changed();
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> n(vertices_.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3)
    {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // The cross product is left unnormalised, so larger triangles weigh more: one of area 2
        // counts four times as much as one of area 0.5.
        Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n)
        v = v.normalized();
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateBounds()
{
    if (vertices_.empty())
    {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box of a mesh
    // that lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_)
    {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}
} // namespace engine
