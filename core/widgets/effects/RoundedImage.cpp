/*
 * Builds a rounded rectangle as a triangle fan whenever the mesh is populated. BuildArrays fills
 * the vertex, colour, UV and index arrays from the current rectangle and corner settings, and
 * OnPopulateMesh copies them into the helper. The arrays stay afterwards, so the accessors
 * describe the last build rather than later field changes.
 */
#include "core/widgets/effects/RoundedImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

REGISTER_COMPONENT(RoundedImage);

using namespace engine;

void RoundedImage::SetTexture(std::shared_ptr<Texture2D> t)
{
    // Setting the same texture again costs no rebuild.
    if (t == m_Texture)
        return;
    m_Texture = std::move(t);
    SetMaterialDirty();
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> RoundedImage::mainTexture() const
{
    if (m_Texture)
        return m_Texture;
    return material_ ? material_->mainTexture() : nullptr;
}

void RoundedImage::BuildArrays()
{
    // The angle step divides by n - 1, so one point per corner would divide by zero. The field
    // itself is raised, not just a local copy.
    if (CornerVertexCount < 2)
        CornerVertexCount = 2;
    const Rect r = builtRect();
    const float hw = std::max(0.0f, r.width * 0.5f), hh = std::max(0.0f, r.height * 0.5f);
    // Centred on the rectangle, so a pivot off the centre still draws inside it.
    const Vector2 c = r.center();
    // RoundEdges 0.25 asks for 25 units; on an 80 x 40 rectangle the limit is min(40, 20), so the
    // radius becomes 20. Negative sizes were raised to 0 above, which keeps the clamp's bounds in
    // order.
    const float rad = std::clamp(RoundEdges * 100.0f, 0.0f, std::min(hw, hh));
    radius_ = rad;
    const int n = CornerVertexCount;
    const size_t count = static_cast<size_t>(4 * n + 1);
    if (m_Vertices.size() != count)
    {
        m_Vertices.resize(count);
        m_Colors.resize(count);
        m_UV.resize(count);
    }
    if (m_Triangles.size() != static_cast<size_t>(3 * 4 * n))
        m_Triangles.resize(static_cast<size_t>(3 * 4 * n));

    m_Vertices[0] = Vector3(c.x, c.y, 0);
    const float halfPi = static_cast<float>(M_PI) * 0.5f;
    for (int i = 1; i <= n; ++i)
    {
        // Runs from 0 at the first point to a quarter turn at the last. The top left arc thus goes
        // from (-hw, hh - rad) to (-hw + rad, hh), and each next corner continues clockwise. A
        // sharp corner puts all n points on the same spot, so the index layout is unchanged.
        const float th = static_cast<float>(i - 1) / static_cast<float>(n - 1) * halfPi;
        const float co = std::cos(th), si = std::sin(th);
        const size_t k = static_cast<size_t>(i), nn = static_cast<size_t>(n);
        m_Vertices[k] =
            enableLeftTop ? Vector3(-hw + rad - rad * co, hh - rad + rad * si, 0) : Vector3(-hw, hh, 0);
        m_Vertices[k + nn] =
            enableRightTop ? Vector3(hw - rad + rad * si, hh - rad + rad * co, 0) : Vector3(hw, hh, 0);
        m_Vertices[k + 2 * nn] =
            enableRightBottom ? Vector3(hw - rad + rad * co, -hh + rad - rad * si, 0) : Vector3(hw, -hh, 0);
        m_Vertices[k + 3 * nn] =
            enableLeftBottom ? Vector3(-hw + rad - rad * si, -hh + rad - rad * co, 0) : Vector3(-hw, -hh, 0);
    }
    const Color32 col(color_);
    for (size_t i = 0; i < count; ++i)
    {
        Vector3& p = m_Vertices[i];
        // Taken while the points are still relative to the centre: x = -hw maps to 0 and x = hw to
        // 1. The shift by c must come after this. A zero extent uses 0.5 instead of dividing by
        // it.
        m_UV[i] =
            i == 0 ? Vector2(0.5f, 0.5f)
                   : Vector2(hw > 0 ? p.x / hw * 0.5f + 0.5f : 0.5f, hh > 0 ? p.y / hh * 0.5f + 0.5f : 0.5f);
        if (i > 0)
        {
            p.x += c.x;
            p.y += c.y;
        }
        m_Colors[i] = col;
    }
    const int tris = 4 * n;
    for (int k = 0; k < tris; ++k)
    {
        const size_t t = static_cast<size_t>(3 * k);
        m_Triangles[t] = 0;
        m_Triangles[t + 1] = k + 1;
        // The last triangle returns to rim point 1 to close the fan; with 8 points per corner it
        // is (0, 32, 1).
        m_Triangles[t + 2] = k + 1 == tris ? 1 : k + 2;
    }
}

void RoundedImage::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    BuildArrays();
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        vh.AddVert(m_Vertices[i], m_Colors[i], CreateUV ? m_UV[i] : Vector2::zero());
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
        vh.AddTriangle(m_Triangles[t], m_Triangles[t + 1], m_Triangles[t + 2]);
}
