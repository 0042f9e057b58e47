/*
 * Effects here work on a flat triangle stream: ModifyMesh takes the vertices out of the helper,
 * ApplyShadow doubles a range of them, and the helper is cleared and refilled with the result. The
 * setters mark the graphic's vertices dirty, so that a changed value reaches the mesh.
 */
#include "engine/ui/MeshEffects.h"

namespace engine
{
void Shadow::SetEffectColor(const Color& c)
{
    effectColor_ = c;
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void Shadow::SetEffectDistance(const Vector2& d)
{
    effectDistance_ = d;
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void Shadow::SetUseGraphicAlpha(bool v)
{
    useGraphicAlpha_ = v;
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& stream, int start, int end, float x, float y) const
{
    stream.reserve(stream.size() + static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i)
    {
        // The original goes to the end unchanged before its own slot is overwritten with the
        // shadow.
        UIVertex v = stream[static_cast<size_t>(i)];
        stream.push_back(v);
        v.position.x += x;
        v.position.y += y;
        // Slot i still holds the original, so its alpha scales the copy's: 128 over 128 gives 128
        // * 128 / 255 = 64.
        Color32 c(effectColor_);
        if (useGraphicAlpha_)
            c.a = static_cast<uint8_t>((c.a * stream[static_cast<size_t>(i)].color.a) / 255);
        v.color = c;
        stream[static_cast<size_t>(i)] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled())
        return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ApplyShadow(stream, 0, static_cast<int>(stream.size()), effectDistance_.x, effectDistance_.y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

void Outline::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled())
        return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const float x = effectDistance_.x, y = effectDistance_.y;
    int start = 0, end = static_cast<int>(stream.size());
    ApplyShadow(stream, start, end, x, y);
    // The originals now sit in the part just appended, so the next pass must start there. With 6
    // vertices the passes take 0-6, 6-12, 12-18 and 18-24, leaving 30 with the originals last.
    start = end;
    end = static_cast<int>(stream.size());
    ApplyShadow(stream, start, end, x, -y);
    start = end;
    end = static_cast<int>(stream.size());
    ApplyShadow(stream, start, end, -x, y);
    start = end;
    end = static_cast<int>(stream.size());
    ApplyShadow(stream, start, end, -x, -y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}
} // namespace engine
