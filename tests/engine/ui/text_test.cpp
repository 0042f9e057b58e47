// Text layout with the game's font: wrapping Chinese and English inside the rectangle, rich text,
// per-character quads, best fit and preferred sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ui/Layout.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

class TextLayout : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        if (!Font::Default())
            GTEST_SKIP() << "the game's font is not installed";
        canvas = MakeCanvas("Canvas");
    }

    Text* MakeText(const std::string& s, const Vector2& size, int fontSize = 24)
    {
        RectTransform* rt = Rect("Label", canvas->transform(), Vector2::zero(), size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(s);
        return t;
    }

    // Box around the visible (non-degenerate) quads.
    static void Bounds(const VertexHelper& vh, float& x0, float& y0, float& x1, float& y1)
    {
        x0 = y0 = INFINITY;
        x1 = y1 = -INFINITY;
        const auto& v = vh.vertices();
        for (size_t q = 0; q + 3 < v.size(); q += 4)
        {
            if (v[q].position == v[q + 2].position)
                continue;
            for (size_t k = q; k < q + 4; ++k)
            {
                x0 = std::min(x0, v[k].position.x);
                y0 = std::min(y0, v[k].position.y);
                x1 = std::max(x1, v[k].position.x);
                y1 = std::max(y1, v[k].position.y);
            }
        }
    }

    Canvas* canvas = nullptr;
};

TEST_F(TextLayout, ChineseAndEnglishWrapInsideTheRectangle)
{
    const std::string s = "坦克大战开始了！Drive your tank through the desert and 打败所有敌人。";
    Text* t = MakeText(s, Vector2(220, 300));
    t->SetAlignment(TextAnchor::UpperLeft);
    const VertexHelper& m = t->GetMesh(1);
    ASSERT_GT(t->lines().size(), 2u);
    float x0, y0, x1, y1;
    Bounds(m, x0, y0, x1, y1);
    EXPECT_GE(x0, -110 - 0.5f);
    EXPECT_LE(x1, 110 + 0.5f);
    EXPECT_LE(y1, 150 + 0.5f);
    EXPECT_GE(y0, -150);
    // English breaks between words: no line starts inside one.
    std::vector<uint32_t> cps = Font::DecodeUtf8(s);
    for (const UILineInfo& line : t->lines())
    {
        ASSERT_LT(line.startCharIdx, static_cast<int>(cps.size()));
        uint32_t first = cps[static_cast<size_t>(line.startCharIdx)];
        uint32_t before = line.startCharIdx > 0 ? cps[static_cast<size_t>(line.startCharIdx - 1)] : ' ';
        bool latinInsideWord = first < 0x80 && first != ' ' && before < 0x80 && before != ' ';
        EXPECT_FALSE(latinInsideWord) << "line starts inside a word at " << line.startCharIdx;
        EXPECT_NE(first, 0xFF01u) << "closing punctuation starts a line"; // '！'
        EXPECT_NE(first, 0x3002u);
    }
    // Truncation drops lines that do not fit; overflow keeps them.
    t->rectTransform()->SetSizeDelta(Vector2(220, 60));
    t->GetMesh(1);
    size_t truncated = t->lines().size();
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    t->GetMesh(1);
    EXPECT_LT(truncated, t->lines().size());
    // Without wrapping it is one line.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    t->GetMesh(1);
    EXPECT_EQ(t->lines().size(), 1u);
}

TEST_F(TextLayout, OneQuadPerCharacterInSourceOrder)
{
    const std::string s = "a<b>坦克</b>\nc";
    Text* t = MakeText(s, Vector2(400, 200));
    const VertexHelper& m = t->GetMesh(1);
    const int n = static_cast<int>(Font::DecodeUtf8(s).size()); // 14 code points
    ASSERT_EQ(m.currentVertCount(), n * 4);
    std::vector<UIVertex> stream;
    m.GetUIVertexStream(stream);
    EXPECT_EQ(static_cast<int>(stream.size()), n * 6);
    auto area = [&](int ch)
    {
        const auto& v = m.vertices();
        return (v[ch * 4 + 1].position.x - v[ch * 4].position.x) *
               (v[ch * 4].position.y - v[ch * 4 + 3].position.y);
    };
    EXPECT_GT(area(0), 0);  // a
    EXPECT_EQ(area(1), 0);  // <
    EXPECT_EQ(area(3), 0);  // >
    EXPECT_GT(area(4), 0);  // 坦
    EXPECT_EQ(area(6), 0);  // </b>
    EXPECT_EQ(area(10), 0); // \n
    EXPECT_GT(area(11), 0); // c
    // Quads run top-left, top-right, bottom-right, bottom-left; 'c' is on the second line.
    const auto& v = m.vertices();
    EXPECT_LT(v[0].position.x, v[1].position.x);
    EXPECT_GT(v[0].position.y, v[3].position.y);
    EXPECT_LT(v[11 * 4].position.y, v[3].position.y);
    ASSERT_EQ(t->lines().size(), 2u);
    EXPECT_EQ(t->lines()[1].startCharIdx, 11);
    EXPECT_EQ(Text::CodePointIndex(s, s.find("\nc") + 1), 11);
}

TEST_F(TextLayout, RichTextColourSizeAndUnknownTags)
{
    Text* t = MakeText("<color=#00FF00>g</color>w<size=48>B</size><x>", Vector2(400, 200));
    t->SetColor(Color::white());
    const VertexHelper& m = t->GetMesh(1);
    const auto& v = m.vertices();
    const int g = 15, w = 24, big = 34;
    EXPECT_EQ(v[g * 4].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(v[w * 4].color, Color32(255, 255, 255, 255));
    float hW = v[w * 4].position.y - v[w * 4 + 3].position.y;
    float hB = v[big * 4].position.y - v[big * 4 + 3].position.y;
    EXPECT_GT(hB, hW * 1.5f);
    // "<x>" is no tag: drawn as text.
    int last = static_cast<int>(v.size() / 4) - 2; // 'x'
    EXPECT_GT(v[last * 4 + 1].position.x - v[last * 4].position.x, 0);
    // Without rich text the tags are characters.
    t->SetSupportRichText(false);
    const auto& v2 = t->GetMesh(1).vertices();
    EXPECT_LT(v2[0].position.x, v2[1].position.x); // '<' has a glyph
}

TEST_F(TextLayout, BestFitAndPreferredSizes)
{
    Text* t = MakeText("A rather long sentence that needs room", Vector2(200, 60), 40);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(8);
    t->SetResizeTextMaxSize(40);
    t->GetMesh(1);
    int used = t->fontSizeUsedForBestFit();
    EXPECT_LT(used, 40);
    EXPECT_GE(used, 8);
    float x0, y0, x1, y1;
    Bounds(t->GetMesh(1), x0, y0, x1, y1);
    EXPECT_LE(y1 - y0, 60 + 0.5f);

    t->SetResizeTextForBestFit(false);
    t->SetFontSize(20);
    float w = t->preferredWidth();
    EXPECT_GT(w, 200); // one line is wider than the box
    float h = t->preferredHeight();
    EXPECT_GT(h, 2 * 20 * 0.9f); // wraps to at least two lines in 200 units
    // A content size fitter sizes the text to its preferred width.
    auto* fit = t->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    EXPECT_NEAR(t->rectTransform()->rect().width, w, 1e-3f);
    EXPECT_NEAR(t->rectTransform()->rect().height, t->preferredHeight(), 1e-3f);
    EXPECT_EQ(t->lines().size(), 1u);
}

TEST_F(TextLayout, AlignmentAndOutline)
{
    Text* t = MakeText("Hi", Vector2(300, 100));
    t->SetAlignment(TextAnchor::MiddleRight);
    float x0, y0, x1, y1;
    Bounds(t->GetMesh(1), x0, y0, x1, y1);
    EXPECT_NEAR(x1, 150, 4);
    EXPECT_NEAR((y0 + y1) * 0.5f, 0, 8);
    t->SetAlignment(TextAnchor::LowerLeft);
    Bounds(t->GetMesh(1), x0, y0, x1, y1);
    EXPECT_NEAR(x0, -150, 4);
    EXPECT_LT(y0, -30);
    // Outline: four copies first, the original last.
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->SetEffectDistance(Vector2(2, 2));
    const VertexHelper& m = t->GetMesh(1);
    ASSERT_EQ(m.currentVertCount(), 2 * 6 * 5);
    EXPECT_EQ(m.vertices()[0].color.a, 128);
    EXPECT_EQ(m.vertices().back().color, Color32(255, 255, 255, 255));
}

// A fading text keeps its layout and only takes the new colour: after each step its mesh, lines and
// characters are bit for bit those of a text built afresh in that colour and those settings.
TEST_F(TextLayout, AColourChangeGivesTheMeshOfAFreshBuild)
{
    const std::string s = "<color=#00FF00>-12</color> crit\n坦克";
    const Vector2 size(160, 120);
    Text* fading = MakeText(s, size);
    fading->gameObject()->AddComponent<Outline>()->SetEffectDistance(Vector2(1, -1));
    fading->GetMesh(1);
    auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct Step
    {
        const char* what;
        Color color;
        TextAnchor alignment;
        Vector2 size;
    };
    const Step steps[] = {
        {"alpha down", Color(1, 1, 1, 0.6f), TextAnchor::UpperLeft, size},
        {"alpha down again", Color(1, 1, 1, 0.2f), TextAnchor::UpperLeft, size},
        {"tint", Color(1, 0, 0, 1), TextAnchor::UpperLeft, size},
        {"colour with a new alignment", Color(0.5f, 0.5f, 1, 1), TextAnchor::MiddleCenter, size},
        {"colour with a narrower rectangle", Color(0.5f, 0.5f, 1, 0.4f), TextAnchor::MiddleCenter,
         Vector2(70, 120)},
        {"colour back", Color::white(), TextAnchor::MiddleCenter, Vector2(70, 120)},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        fading->SetAlignment(step.alignment);
        fading->rectTransform()->SetSizeDelta(step.size);
        fading->SetColor(step.color);
        const VertexHelper& kept = fading->GetMesh(1);

        Text* fresh = MakeText(s, step.size);
        fresh->gameObject()->AddComponent<Outline>()->SetEffectDistance(Vector2(1, -1));
        fresh->SetAlignment(step.alignment);
        fresh->SetColor(step.color);
        const VertexHelper& built = fresh->GetMesh(1);

        ASSERT_EQ(kept.vertices().size(), built.vertices().size());
        for (size_t i = 0; i < built.vertices().size(); ++i)
        {
            const UIVertex &a = kept.vertices()[i], &b = built.vertices()[i];
            ASSERT_TRUE(sameBits(a.position, b.position) && a.color == b.color && sameBits(a.uv0, b.uv0))
                << "vertex " << i;
        }
        EXPECT_EQ(kept.indices(), built.indices());
        ASSERT_EQ(fading->lines().size(), fresh->lines().size());
        for (size_t i = 0; i < fresh->lines().size(); ++i)
            EXPECT_TRUE(sameBits(fading->lines()[i], fresh->lines()[i])) << "line " << i;
        ASSERT_EQ(fading->characters().size(), fresh->characters().size());
        for (size_t i = 0; i < fresh->characters().size(); ++i)
            EXPECT_TRUE(sameBits(fading->characters()[i], fresh->characters()[i])) << "character " << i;
        EXPECT_EQ(fading->characterCountVisible(), fresh->characterCountVisible());
        DestroyImmediate(fresh->gameObject());
    }
}

// Fonts are watched by address. One loaded where a freed font lived must get a generation of its
// own and be watched for growth, or a text would keep a layout made on the other font's atlas.
TEST_F(TextLayout, AFontAtAFreedFontsAddressIsWatchedAfresh)
{
    std::shared_ptr<Font> font = Font::Load(Font::kDefaultPath);
    ASSERT_TRUE(font);
    auto firstOwner = std::make_shared<int>(0);
    std::shared_ptr<Font> freed(firstOwner, font.get()); // the earlier font at this address
    ui_detail::WatchFont(freed);
    const uint64_t before = ui_detail::FontGeneration(font.get());
    freed.reset();
    firstOwner.reset();

    ui_detail::WatchFont(font);
    const uint64_t after = ui_detail::FontGeneration(font.get());
    EXPECT_NE(after, before);
    ui_detail::WatchFont(font);
    EXPECT_EQ(ui_detail::FontGeneration(font.get()), after) << "watching a live font again changes nothing";
}

TEST_F(TextLayout, GlyphsFollowTheCanvasScale)
{
    Screen::SetResolution(1080, 1920, false);
    canvas->gameObject()->AddComponent<CanvasScaler>();
    Canvas::ForceUpdateCanvases();
    Text* t = MakeText("字", Vector2(200, 100), 30);
    Frame();
    // Built at 30 x 1.44 pixels, still 30 units tall on the canvas.
    float x0, y0, x1, y1;
    Bounds(t->GetMesh(canvas->scaleFactor()), x0, y0, x1, y1);
    EXPECT_NEAR(y1 - y0, 30, 6);
    EXPECT_LT(y1 - y0, 35);
}
} // namespace
