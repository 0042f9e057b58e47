/*
 * Thickens tagged spans by adding shifted copies of their quads to the text's triangle stream.
 * ModifyMesh finds the tags, pairs the first opening tag with the first closing one and so on, and
 * runs CopyPass several times over each pair. Positions rely on six stream vertices per code
 * point, tag characters included.
 */
#include "core/widgets/effects/BoldTextEffect.h"

#include <algorithm>
#include <string>

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

REGISTER_COMPONENT(BoldTextEffect);

using namespace engine;

namespace
{
void FindAll(const std::string& s, const char* tag, std::vector<int>& out)
{
    out.clear();
    const std::string t(tag);
    for (size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + t.size()))
        out.push_back(Text::CodePointIndex(s, p));
}

// Appends the span as it is now, then moves it in place by dx and recolours it.
void CopyPass(std::vector<UIVertex>& stream, size_t from, size_t to, float dx, Color32 color)
{
    // The copy is pushed before the original moves, so each pass starts where the last one left
    // the span. The caller's from and to stay valid because copies go to the end.
    for (size_t i = from; i < to; ++i)
    {
        UIVertex v = stream[i];
        stream.push_back(v);
        v.position.x += dx;
        v.color = color;
        stream[i] = v;
    }
}
} // namespace

Text* BoldTextEffect::TextComp()
{
    if (!m_Text.get())
        m_Text = GetComponent<Text>();
    return m_Text.get();
}

void BoldTextEffect::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled())
        return;
    Text* text = TextComp();
    if (!text)
        return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    FindAll(text->text(), "<b>", begin_);
    FindAll(text->text(), "</b>", end_);
    const int spans = std::min({endBIndex, static_cast<int>(begin_.size()), static_cast<int>(end_.size())});
    const Color32 color(effectColor);
    // Only the glyphs that exist are touched: truncated lines have no vertices.
    const size_t count = stream.size();
    for (int i = std::max(startBIndex, 0); i < spans; ++i)
    {
        // For "a<b>xy</b>" the tags start at code points 1 and 6, so the span is vertices 6 to 35.
        size_t from = std::min(count, static_cast<size_t>(begin_[static_cast<size_t>(i)]) * 6);
        size_t to = std::min(count, static_cast<size_t>(end_[static_cast<size_t>(i)]) * 6);
        if (from >= to)
            continue;
        // With Strength 5 the span goes to +1 and then five steps left to -4, leaving a copy at
        // each stop.
        CopyPass(stream, from, to, 1, color);
        for (int k = 0; k < Strength; ++k)
            CopyPass(stream, from, to, -1, color);
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}
