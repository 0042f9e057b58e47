/*
 * Collects a UI mesh as a vertex list and a list of indices into it, three per triangle, and
 * converts between that form and a flat stream of triangle corners. The adding methods append, so
 * indices are offset by the vertex count at the time of the call. Both lists are cleared together
 * because indices mean nothing without their vertices.
 */
#include "engine/ui/VertexHelper.h"

namespace engine
{
void VertexHelper::Clear()
{
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector2& uv0)
{
    vertices_.push_back(UIVertex::Make(position, color, uv0));
}

// The indices are absolute positions in this helper's vertex list and are stored unchecked. A
// negative one turns into a huge unsigned value, which GetUIVertexStream skips.
void VertexHelper::AddTriangle(int a, int b, int c)
{
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4])
{
    // Taken before the corners are pushed: with 8 vertices present the quad becomes 8 to 11 and
    // its triangles (8, 9, 10) and (10, 11, 8).
    int base = currentVertCount();
    for (const UIVertex& v : quad)
        vertices_.push_back(v);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

void VertexHelper::PopulateUIVertex(UIVertex& out, int index) const
{
    if (index >= 0 && index < currentVertCount())
        out = vertices_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int index)
{
    if (index >= 0 && index < currentVertCount())
        vertices_[static_cast<size_t>(index)] = v;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const
{
    // Replaces whatever the caller's vector held. Shared corners are written out again for each
    // triangle, so the stream is usually longer than the vertex list.
    stream.clear();
    stream.reserve(indices_.size());
    for (uint32_t i : indices_)
        if (i < vertices_.size())
            stream.push_back(vertices_[i]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream)
{
    // Integer division rounds down to whole triangles: 8 vertices give 8 / 3 * 3 = 6. Vertices are
    // not shared again, so a quad that went through a stream comes back with 6 instead of 4.
    size_t n = stream.size() / 3 * 3;
    int base = currentVertCount();
    for (size_t i = 0; i < n; ++i)
    {
        vertices_.push_back(stream[i]);
        indices_.push_back(static_cast<uint32_t>(base) + static_cast<uint32_t>(i));
    }
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices)
{
    int base = currentVertCount();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    size_t n = indices.size() / 3 * 3;
    // A bad index is pointed at the first new vertex, not dropped, so the following indices stay
    // grouped in threes. With 4 vertices already present, index 2 is stored as 6.
    for (size_t i = 0; i < n; ++i)
        if (indices[i] >= 0 && static_cast<size_t>(indices[i]) < vertices.size())
            indices_.push_back(static_cast<uint32_t>(base + indices[i]));
        else
            indices_.push_back(static_cast<uint32_t>(base));
}
} // namespace engine
