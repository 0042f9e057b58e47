// Mesh effects on texts: fake bold spans, letter spacing per line and alignment, gradients.
#include <gtest/gtest.h>

#include <vector>

#include "core/widgets/effects/BoldTextEffect.h"
#include "core/widgets/effects/Gradient.h"
#include "core/widgets/effects/LetterSpacing.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Compares a text's mesh with and without an effect, or checks vertex colours directly. Streams
// produces the pair for bold and spacing: each source character takes six stream vertices, tags
// and line breaks included, so character c starts at 6 * c. The gradient tests read the indexed
// mesh instead and pick vertices by position.
class TextEffects : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Glyph positions need a real font; without one the test body does not run and the canvas
        // stays null.
        if (!Font::Default())
            GTEST_SKIP() << "the game's font is not installed";
        canvas = MakeCanvas("Canvas");
    }

    Text* MakeText(const std::string& s, int fontSize = 24, TextAnchor anchor = TextAnchor::UpperLeft,
                   const Vector2& size = {360, 200})
    {
        RectTransform* rt = Rect("Label", canvas->transform(), Vector2::zero(), size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetAlignment(anchor);
        t->SetText(s);
        return t;
    }

    // The triangle stream with the effect off and on.
    static void Streams(Text* t, Behaviour* effect, std::vector<UIVertex>& plain, std::vector<UIVertex>& done)
    {
        effect->SetEnabled(false);
        t->GetMesh(1).GetUIVertexStream(plain);
        effect->SetEnabled(true);
        t->GetMesh(1).GetUIVertexStream(done);
    }

    Canvas* canvas = nullptr;
};

struct BoldCase
{
    const char* name;
    const char* text;
    // Zero-based and half-open: spans from start up to but not including end are thickened, so 0,
    // 1 picks just the first and 1, 999 all but the first.
    int start, end;
    // A span runs from the "<" of the opening tag to just before the closing tag: in "a<b>bc</b>d"
    // that is characters 1 to 5, written {1, 6}.
    std::vector<std::pair<int, int>> spans; // character ranges [from, to) expected to be thickened
};

TEST_F(TextEffects, BoldThickensTheSelectedSpansWithShiftedCopies)
{
    const std::vector<BoldCase> cases = {
        {"tag at 1, close at 6: the opening tag is inside", "a<b>bc</b>d", 0, 999, {{1, 6}}},
        {"endBIndex 1: only the first span", "<b>x</b>y<b>z</b>", 0, 1, {{0, 4}}},
        {"startBIndex 1: only the second span", "<b>x</b>y<b>z</b>", 1, 999, {{9, 13}}},
        {"a third <b> without its </b> is left alone", "<b>p</b><b>q</b><b>r", 0, 999, {{0, 4}, {8, 12}}},
        {"no tags, nothing changes", "plain", 0, 999, {}},
    };
    // An alpha of 200 shows that the copies take the effect colour's alpha and not the text's.
    const Color32 red(255, 0, 0, 200);
    for (const BoldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Text* t = MakeText(c.text);
        auto* bold = t->gameObject()->AddComponent<BoldTextEffect>();
        bold->Strength = 5;
        bold->startBIndex = c.start;
        bold->endBIndex = c.end;
        bold->effectColor = Color(red);
        std::vector<UIVertex> plain, done;
        Streams(t, bold, plain, done);

        size_t expectedSize = plain.size();
        // Strength 5 appends six copies of a span. For {1, 6} that is 5 characters * 6 vertices *
        // 6 = 180 extra vertices.
        for (auto& s : c.spans)
            expectedSize += static_cast<size_t>(6 * (s.second - s.first) * (bold->Strength + 1));
        // Has to stop the test on a mismatch, since the loops below index up to this size.
        ASSERT_EQ(done.size(), expectedSize);

        std::vector<bool> inSpan(plain.size(), false);
        // Runs on through all spans without a reset, because the copies of one span are followed
        // directly by those of the next.
        size_t tail = plain.size();
        for (auto& s : c.spans)
        {
            const size_t from = static_cast<size_t>(s.first) * 6, to = static_cast<size_t>(s.second) * 6;
            for (size_t i = from; i < to; ++i)
            {
                inSpan[i] = true;
                // In place: +1 once, then -1 five times, in the effect colour.
                EXPECT_FLOAT_EQ(done[i].position.x, plain[i].position.x - 4);
                EXPECT_EQ(done[i].color, red);
            }
            // Appended after the text: the glyphs as they were, then copies at +1, 0, -1, -2, -3.
            for (int pass = 0; pass <= bold->Strength; ++pass)
                for (size_t i = from; i < to; ++i, ++tail)
                {
                    // Pass 0 is the unshifted original; passes 1 to 5 give 2 - pass, that is +1
                    // down to -3.
                    const float dx = pass == 0 ? 0.0f : static_cast<float>(2 - pass);
                    EXPECT_FLOAT_EQ(done[tail].position.x, plain[i].position.x + dx) << "pass " << pass;
                    EXPECT_FLOAT_EQ(done[tail].position.y, plain[i].position.y);
                    EXPECT_EQ(done[tail].color, pass == 0 ? plain[i].color : red);
                }
        }
        for (size_t i = 0; i < plain.size(); ++i)
        {
            if (inSpan[i])
                continue;
            // Tags and letters outside the chosen spans must keep their place, including a closing
            // tag right after a span.
            EXPECT_EQ(done[i].position, plain[i].position) << "vertex " << i;
        }
        t->gameObject()->SetActive(false);
    }
}

struct SpacingCase
{
    const char* name;
    const char* text;
    TextAnchor anchor;
    std::vector<float> dx; // per character of the source, line breaks included
};

TEST_F(TextEffects, LetterSpacingMovesLettersByLineAndAlignment)
{
    // spacing 10 at 30 points: 3 units per letter.
    const float nan = -999;
    // Left-aligned letter i of a line moves by 3 * i. Right alignment subtracts the whole added
    // width, so in "ABC" the first moves by -6 and the last by 0. Centring subtracts half: two
    // letters get -1.5 and 1.5. Each line starts counting again.
    const std::vector<SpacingCase> cases = {
        {"centred line of 5", "ABCDE", TextAnchor::MiddleCenter, {-6, -3, 0, 3, 6}},
        {"left", "ABCDE", TextAnchor::UpperLeft, {0, 3, 6, 9, 12}},
        {"right", "ABC", TextAnchor::LowerRight, {-6, -3, 0}},
        {"two lines, the break unmoved", "AB\nCDE", TextAnchor::UpperLeft, {0, 3, nan, 0, 3, 6}},
        {"two centred lines", "AB\nCDE", TextAnchor::UpperCenter, {-1.5f, 1.5f, nan, -3, 0, 3}},
    };
    for (const SpacingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Text* t = MakeText(c.text, 30, c.anchor);
        auto* ls = t->gameObject()->AddComponent<LetterSpacing>();
        ls->SetSpacing(10);
        std::vector<UIVertex> plain, done;
        Streams(t, ls, plain, done);
        // Spacing moves vertices but adds none, unlike the bold effect.
        ASSERT_EQ(done.size(), plain.size());
        // Confirms that the line break has its own six vertices; otherwise each later letter would
        // be compared with the wrong offset.
        ASSERT_EQ(plain.size(), c.dx.size() * 6);
        for (size_t ch = 0; ch < c.dx.size(); ++ch)
            for (size_t v = ch * 6; v < ch * 6 + 6; ++v)
            {
                const float want = c.dx[ch] == nan ? 0.0f : c.dx[ch];
                EXPECT_NEAR(done[v].position.x - plain[v].position.x, want, 1e-4f) << "char " << ch;
                EXPECT_FLOAT_EQ(done[v].position.y, plain[v].position.y);
            }
        t->gameObject()->SetActive(false);
    }
}

TEST_F(TextEffects, LetterSpacingWidensThePreferredWidthAndRebuildsOnChange)
{
    Text* t = MakeText("ABCDE", 30);
    auto* ls = t->gameObject()->AddComponent<LetterSpacing>();
    const float textWidth = t->preferredWidth();
    // With no spacing set yet, the effect must not change what the layout asks for.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t->rectTransform()), textWidth);
    ls->SetSpacing(10);
    // Five letters have four gaps of 3 units each, so nothing is added after the last letter.
    EXPECT_FLOAT_EQ(ls->preferredWidth(), textWidth + 3 * 4);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t->rectTransform()), textWidth + 12);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(t->rectTransform()), t->preferredHeight());

    std::vector<UIVertex> before, after;
    t->GetMesh(1).GetUIVertexStream(before);
    ls->SetSpacing(20); // the setter alone must rebuild
    t->GetMesh(1).GetUIVertexStream(after);
    ASSERT_EQ(before.size(), after.size());
    // The fifth letter has four gaps before it: 4 * 3 = 12 at spacing 10 and 4 * 6 = 24 at spacing
    // 20, a difference of 12.
    EXPECT_NEAR(after[6 * 4].position.x - before[6 * 4].position.x, 12, 1e-4f);

    t->SetText("");
    // No letters would mean minus one gap, or -6 units at spacing 20; the width must not drop
    // below zero.
    EXPECT_GE(ls->preferredWidth(), 0);
}

TEST_F(TextEffects, GradientColoursByHeightOrWidth)
{
    // Two lines give vertices between the highest and lowest, which the middle check needs. The
    // colours are not set, so this also fixes the defaults: white on top, black below.
    Text* t = MakeText("Hg\nHg", 30);
    auto* g = t->gameObject()->AddComponent<Gradient>();
    auto extremes = [](const VertexHelper& vh, bool useY, float& lo, float& hi)
    {
        lo = 1e9f;
        hi = -1e9f;
        for (auto& v : vh.vertices())
        {
            float c = useY ? v.position.y : v.position.x;
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
    };
    float lo, hi;
    const VertexHelper& m = t->GetMesh(1);
    extremes(m, true, lo, hi);
    // Also protects the division by hi - lo further down.
    ASSERT_LT(lo, hi);
    bool sawMiddle = false;
    for (auto& v : m.vertices())
    {
        // Exact comparison works here because hi and lo were taken from these same vertices.
        if (v.position.y == hi)
            EXPECT_EQ(v.color, Color32(255, 255, 255, 255));
        else if (v.position.y == lo)
            EXPECT_EQ(v.color, Color32(0, 0, 0, 255));
        else
        {
            sawMiddle = true;
            const float t01 = (v.position.y - lo) / (hi - lo);
            // Allows one colour step for rounding to a whole byte.
            EXPECT_NEAR(v.color.r, 255 * t01, 1.01f);
        }
    }
    // Without a vertex in between, the blend would never have been checked.
    EXPECT_TRUE(sawMiddle);

    // Horizontal, translucent colours: leftmost top colour, rightmost bottom colour, alpha replaced.
    g->isTopToBottom = false;
    g->SetColors(Color32(255, 0, 0, 128), Color32(0, 0, 255, 64));
    // isTopToBottom is a plain field and SetColors does not ask for a rebuild, so the text has to
    // be marked dirty by hand.
    t->SetVerticesDirty();
    const VertexHelper& h = t->GetMesh(1);
    extremes(h, false, lo, hi);
    for (auto& v : h.vertices())
    {
        if (v.position.x == lo)
        {
            EXPECT_EQ(v.color, Color32(255, 0, 0, 128));
        }
        if (v.position.x == hi)
        {
            EXPECT_EQ(v.color, Color32(0, 0, 255, 64));
        }
    }
}

TEST_F(TextEffects, GradientColoursShowAtTheNextRebuildAndAFlatMeshTakesTheTopColour)
{
    Text* t = MakeText("   ", 30); // spaces: every vertex on the baseline
    auto* g = t->gameObject()->AddComponent<Gradient>();
    g->SetColors(Color(0, 1, 0, 1), Color(0, 0, 1, 1));
    // Highest and lowest coincide, so there is no height range to divide by; every vertex is
    // expected to take the top colour.
    for (auto& v : t->GetMesh(1).vertices())
        EXPECT_EQ(v.color, Color32(0, 255, 0, 255));
    g->SetColors(Color32(9, 9, 9, 9), Color32(1, 1, 1, 1));
    EXPECT_EQ(t->GetMesh(1).vertices()[0].color, Color32(0, 255, 0, 255)); // no rebuild asked for
    // Unlike LetterSpacing, whose setter rebuilds by itself, new gradient colours wait until the
    // text is marked dirty.
    t->SetVerticesDirty();
    EXPECT_EQ(t->GetMesh(1).vertices()[0].color, Color32(9, 9, 9, 9));
}
} // namespace
