/*
 * Moves a text's glyph quads apart along x at mesh rebuild and reports the matching width to the
 * layout. ModifyMesh and preferredWidth both take their step from Offset, so a change to it
 * affects drawing and layout together.
 */
#include "core/widgets/effects/LetterSpacing.h"

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

REGISTER_COMPONENT(LetterSpacing);

using namespace engine;

namespace
{
// The share of a line's added width that is taken back to the left: none for left, half for
// centre, all for right.
float AlignmentFactor(TextAnchor a)
{
    switch (a)
    {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}
} // namespace

Text* LetterSpacing::text() const
{
    return GetComponent<Text>();
}

float LetterSpacing::Offset(const Text& t) const
{
    // A spacing of 50 at font size 20 gives 10 units per letter.
    return m_spacing * static_cast<float>(t.fontSize()) / 100.0f;
}

void LetterSpacing::SetSpacing(float value)
{
    if (value == m_spacing)
        return;
    m_spacing = value;
    if (Graphic* g = graphic())
    {
        g->SetVerticesDirty();
        g->SetLayoutDirty();
    }
}

void LetterSpacing::ModifyMesh(VertexHelper& vh)
{
    if (!isActiveAndEnabled())
        return;
    Text* t = text();
    if (!t)
        return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const float offset = Offset(*t);
    const float factor = AlignmentFactor(t->alignment());
    // Counted in code points, not bytes, to match the character indices of the lines.
    const int total = static_cast<int>(Font::DecodeUtf8(t->text()).size());
    const auto& lines = t->lines();
    const size_t last = stream.empty() ? 0 : stream.size() - 1;
    size_t glyph = 0;
    bool out = stream.empty();
    for (size_t k = 0; k < lines.size() && !out; ++k)
    {
        const int start = lines[k].startCharIdx;
        // A line ends before the break that precedes the next line's first character.
        const int stop = k + 1 < lines.size() ? lines[k + 1].startCharIdx - 1 : total;
        const int length = stop - start;
        // Four centred letters with a step of 10 give 3 x 10 x 0.5 = 15, so they move by -15, -5,
        // 5 and 15 and the line keeps its centre.
        const float lineOffset = static_cast<float>(length - 1) * offset * factor;
        for (int c = 0; c < length; ++c)
        {
            // Past the last vertex (truncated lines): the rest stays as laid out.
            if (glyph * 6 + 5 > last)
            {
                out = true;
                break;
            }
            const float dx = offset * static_cast<float>(c) - lineOffset;
            for (size_t v = glyph * 6; v < glyph * 6 + 6; ++v)
                stream[v].position.x += dx;
            ++glyph;
        }
        // Steps over the character between two lines, which the loop left out but which still
        // counts as a glyph; without this, later lines would shift the wrong quads.
        ++glyph;
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

float LetterSpacing::minWidth() const
{
    return 0;
}

float LetterSpacing::preferredWidth() const
{
    Text* t = text();
    if (!t)
        return -1;
    // Spacing lies between letters, so four letters with a step of 10 add 30.
    const int length = static_cast<int>(Font::DecodeUtf8(t->text()).size());
    // An empty text gets no negative room.
    return t->preferredWidth() + Offset(*t) * static_cast<float>(length > 0 ? length - 1 : 0);
}

float LetterSpacing::flexibleWidth() const
{
    return -1;
}

float LetterSpacing::minHeight() const
{
    return 0;
}

float LetterSpacing::preferredHeight() const
{
    Text* t = text();
    return t ? t->preferredHeight() : -1;
}

float LetterSpacing::flexibleHeight() const
{
    return -1;
}

int LetterSpacing::layoutPriority() const
{
    return 0;
}
