#pragma once
// Engine-internal: what renderers hand the device for one camera. Static meshes are referenced;
// generated geometry (particles, lines, trails, sprites) goes into the list's own vertex pool.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Camera;
class DrawLayer2D;
class Material;
class Mesh;
class Texture2D;

struct RenderVertex
{
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color32 color;
};

// The camera being drawn, with everything derived from it once per frame.
struct RenderView
{
    const Camera* camera = nullptr;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    bool orthographic = false;
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    // Camera pixel rectangle in the frame.
    int x = 0, y = 0, width = 1, height = 1;

    // Distance along the view direction (for sorting).
    float Depth(const Vector3& p) const { return Vector3::Dot(p - position, forward); }
};

struct DrawItem
{
    const Mesh* mesh = nullptr; // static mesh, or generated geometry when null
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    Matrix4x4 model;
    const Material* material = nullptr;
    const Texture2D* texture = nullptr; // replaces the material's main texture (sprites)
    int sortingLayer = 0;               // layer value (its position in the list of sorting layers)
    int sortingOrder = 0;
    int queue = 2000;
    float depth = 0;
    uint32_t sequence = 0;
    bool planarShadow = false;
    Vector3 worldPosition;
    const DrawLayer2D* layer2d = nullptr; // a 2D layer drawn inside this camera
};

struct DrawList
{
    std::vector<DrawItem> items;
    std::vector<RenderVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear()
    {
        items.clear();
        vertices.clear();
        indices.clear();
    }
    // Starts generated geometry: returns the item to fill; append vertices and indices (relative to
    // the item's first vertex) and then call EndGeometry.
    DrawItem& BeginGeometry()
    {
        items.emplace_back();
        DrawItem& d = items.back();
        d.firstVertex = static_cast<uint32_t>(vertices.size());
        d.firstIndex = static_cast<uint32_t>(indices.size());
        return d;
    }
    void EndGeometry(DrawItem& d)
    {
        d.vertexCount = static_cast<uint32_t>(vertices.size()) - d.firstVertex;
        d.indexCount = static_cast<uint32_t>(indices.size()) - d.firstIndex;
    }
    // A quad of four vertices (already appended) starting at base (relative).
    void QuadIndices(uint32_t base)
    {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};
} // namespace engine
