/*
 * Recolours the finished mesh in place, measuring the span of all its vertices first. The gradient
 * therefore runs once over the whole graphic, not once per glyph or quad.
 */
#include "core/widgets/effects/Gradient.h"

#include <algorithm>

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

REGISTER_COMPONENT(Gradient);

using namespace engine;

void Gradient::SetColors(Color32 top, Color32 bottom)
{
    topColor = top;
    bottomColor = bottom;
}

void Gradient::SetColors(const Color& top, const Color& bottom)
{
    SetColors(Color32(top), Color32(bottom));
}

void Gradient::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled())
        return;
    auto& verts = vh.vertices();
    if (verts.empty())
        return;
    auto coord = [this](const UIVertex& v) { return isTopToBottom ? v.position.y : v.position.x; };
    float lo = coord(verts[0]), hi = lo;
    for (const UIVertex& v : verts)
    {
        lo = std::min(lo, coord(v));
        hi = std::max(hi, coord(v));
    }
    const float range = hi - lo;
    for (UIVertex& v : verts)
    {
        // With y from 0 to 10, a vertex at 5 gets t = 0.5, an even mix. A flat mesh avoids the
        // division, and its fallback differs by direction because the two Lerp calls below have
        // their ends swapped.
        float t = range > 0 ? (coord(v) - lo) / range : (isTopToBottom ? 1.0f : 0.0f);
        v.color =
            isTopToBottom ? Color32::Lerp(bottomColor, topColor, t) : Color32::Lerp(topColor, bottomColor, t);
    }
}
