// Rich text with links and inline pictures: the drawn text, tap hits per line, picture placement
// and the picture pool.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/widgets/effects/LinkImageText.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Drives LinkImageText with a stub sprite loader in place of real assets and records the targets
// of tapped links. Text set through Make is parsed into link ranges and picture tags; once the
// mesh is built, the tests compare link boxes and image positions with the laid-out characters.
// Link boxes are in the text's local space, so they go through ScreenOf before a tap.
class LinkText : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // A skip here also skips the test body, so nothing uses the canvas and texture that were
        // not made; TearDown still runs.
        if (!Font::Default())
            GTEST_SKIP() << "the game's font is not installed";
        canvas = MakeCanvas("Canvas");
        texture = std::make_shared<Texture2D>(8, 8, Color32(255, 255, 255, 255));
        // The loader is static and shared by all LinkImageText objects, so it must be in place
        // before a text with pictures is set. Naming the sprite after the request lets tests see
        // which picture an image got.
        LinkImageText::funLoadSprite = [this](const std::string& name)
        {
            ++loads[name];
            auto s = Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
            s->name = name;
            return s;
        };
    }
    void TearDown() override
    {
        // The lambda holds this fixture's address, and each test has its own fixture, so leaving
        // it set would let a later call reach a destroyed object.
        LinkImageText::funLoadSprite = nullptr;
        UITest::TearDown();
    }

    // The font size of 24 matters to callers: percentage picture sizes and the wrapping width are
    // worked out against it.
    LinkImageText* Make(const std::string& s, const Vector2& size = {360, 200})
    {
        RectTransform* rt = Rect("Rich", canvas->transform(), Vector2::zero(), size);
        auto* t = rt->gameObject()->AddComponent<LinkImageText>();
        t->SetFontSize(24);
        t->SetText(s);
        t->onHrefClick().Add([this](const std::string& target) { clicked.push_back(target); });
        return t;
    }

    Vector2 ScreenOf(LinkImageText* t, const Vector2& local)
    {
        return RectTransformUtility::WorldToScreenPoint(
            nullptr, t->transform()->TransformPoint(Vector3(local.x, local.y, 0)));
    }

    Canvas* canvas = nullptr;
    std::shared_ptr<Texture2D> texture;
    // Loader calls per sprite name, to tell a kept sprite from one loaded again.
    std::map<std::string, int> loads;
    std::vector<std::string> clicked;
};

TEST_F(LinkText, OutputTextDropsTheLinkTagsAndIndexesTheVisibleText)
{
    RectTransform* rt = Rect("Bare", canvas->transform(), Vector2::zero(), {100, 100});
    auto* t = rt->gameObject()->AddComponent<LinkImageText>();
    EXPECT_EQ(t->GetOutputText("Go <a href=shop>to shop</a>, <a href=x>y</a>!"), "Go to shop, y!");
    ASSERT_EQ(t->hrefInfos().size(), 2u);
    EXPECT_EQ(t->hrefInfos()[0].name, "shop");
    // Indices are vertex numbers at four per character. "to shop" starts at character 3, so vertex
    // 12, and its last character, 9, ends at vertex 39.
    EXPECT_EQ(t->hrefInfos()[0].startIndex, 4 * 3);
    EXPECT_EQ(t->hrefInfos()[0].endIndex, 4 * (3 + 7 - 1) + 3);
    EXPECT_EQ(t->hrefInfos()[1].startIndex, 4 * 12);
    EXPECT_EQ(t->hrefInfos()[1].endIndex, 4 * 12 + 3);
    // Indices count characters, not bytes.
    EXPECT_EQ(t->GetOutputText("金币<a href=buy>买</a>"), "金币买");
    // Two characters precede the link, so 2 * 4 = 8; their six UTF-8 bytes would have given 24.
    EXPECT_EQ(t->hrefInfos()[0].startIndex, 8);
    // A tag without its closing part stays as written.
    EXPECT_EQ(t->GetOutputText("<a href=x>open"), "<a href=x>open");
    // The links of the earlier calls are gone too: each call starts the list afresh.
    EXPECT_TRUE(t->hrefInfos().empty());
}

TEST_F(LinkText, TappingTheLinkRaisesItsTargetAndTappingElsewhereNothing)
{
    LinkImageText* t = Make("Press <a href=shop>here</a> now");
    EXPECT_EQ(t->text(), "Press <a href=shop>here</a> now");
    // The link boxes come from laid-out characters, so a frame has to pass before they are read.
    Frame();
    EXPECT_EQ(t->outputText(), "Press here now");
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
    const engine::Rect box = t->hrefInfos()[0].boxes[0];
    // Rules out an empty or one-letter box before its edges are compared.
    EXPECT_GT(box.width, 20);

    // The box covers the quads of "here" (output characters 6 to 9).
    const auto& chars = t->characters();
    ASSERT_GT(chars.size(), 10u);
    EXPECT_NEAR(box.xMin(), chars[6].cursorPos.x, 3);
    EXPECT_NEAR(box.xMax(), chars[9].cursorPos.x + chars[9].charWidth, 3);

    Tap(ScreenOf(t, box.center()));
    EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
    // Same height as the link and a different x, so only the box's horizontal range can reject
    // this tap.
    Tap(ScreenOf(t, Vector2(chars[1].cursorPos.x + 2, box.center().y))); // on "Press"
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(LinkText, AWrappedLinkHasABoxPerLineAndEitherTakesTheTap)
{
    LinkImageText* t = Make("Go <a href=far>aaaa bbbb</a>", {90, 200});
    Frame();
    // Precondition: at a width of 90 the link must really break, or the box count would prove
    // nothing.
    ASSERT_GE(t->lines().size(), 2u);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    const auto& boxes = t->hrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_GT(boxes[0].yMin(), boxes[1].yMax() - 1); // the second box is on the line below
    for (const engine::Rect& b : boxes)
        Tap(ScreenOf(t, b.center()));
    EXPECT_EQ(clicked, (std::vector<std::string>{"far", "far"}));
}

TEST_F(LinkText, APictureTagShowsASizedImageAtItsPlaceholder)
{
    LinkImageText* t = Make("A<quad name=coin size=32 width=1 />B");
    const VertexHelper& m = t->GetMesh(1);
    ASSERT_EQ(t->imagesPool().size(), 1u);
    Image* img = t->imagesPool()[0];
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->enabled());
    EXPECT_EQ(img->transform()->parent(), t->transform());
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(img->sprite()->name, "coin");
    // size=32 with width=1 gives a 32 x 32 picture; half of that, 16, is the offset from corner to
    // centre used below.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(32, 32));

    // The placeholder's bottom-left corner is the pen position of character 1 on the baseline.
    const Vector2 corner = t->characters()[1].cursorPos;
    const Vector2 pos = img->rectTransform()->anchoredPosition();
    EXPECT_NEAR(pos.x, corner.x + 16, 1e-3f);
    EXPECT_NEAR(pos.y, corner.y + 16, 1e-3f);
    // Its quad collapsed onto its top-left corner: nothing of it is drawn.
    ASSERT_GE(m.currentVertCount(), 8);
    // Character 1 owns vertices 4 to 7, and 4 is its top-left one.
    const Vector3 topLeft = m.vertices()[4].position;
    EXPECT_NEAR(topLeft.y, corner.y + 32, 1e-3f);
    for (int v = 5; v < 8; ++v)
        EXPECT_EQ(m.vertices()[static_cast<size_t>(v)].position, topLeft);

    // Still collapsed after a rebuild caused by a resize alone.
    t->rectTransform()->SetSizeDelta({380, 200});
    const VertexHelper& again = t->GetMesh(1);
    EXPECT_EQ(again.vertices()[7].position, again.vertices()[4].position);
}

TEST_F(LinkText, ThePoolGrowsPerTagReusesImagesAndDisablesTheSpare)
{
    LinkImageText* t =
        Make("<quad name=a size=20 width=1 /><quad name=b size=20 width=1 /><quad name=c size=20 width=1 />");
    // No frame or GetMesh came before: setting the text is enough to fill the pool.
    ASSERT_EQ(t->imagesPool().size(), 3u);
    EXPECT_EQ(loads["a"], 1);

    t->SetText("x<quad name=a size=40 width=1 />y<quad name=d size=10% width=1 />");
    auto pool = t->imagesPool();
    ASSERT_EQ(pool.size(), 3u);
    // Each entry is the last vertex of the tag's first character. Tags count at full source
    // length: x is 1 character, the first tag 31 and y 1, so the second tag starts at 33 and gives
    // 135.
    EXPECT_EQ(t->imagesVertexIndex(), (std::vector<int>{4 * 1 + 3, 4 * 33 + 3}));
    EXPECT_TRUE(pool[0]->enabled());
    EXPECT_TRUE(pool[1]->enabled());
    // The third image has no tag now; it is switched off but stays in the pool for reuse.
    EXPECT_FALSE(pool[2]->enabled());
    EXPECT_EQ(loads["a"], 1); // same name: kept
    EXPECT_EQ(pool[1]->sprite()->name, "d");
    EXPECT_EQ(pool[0]->rectTransform()->sizeDelta(), Vector2(40, 40));
    // A percentage is of the font size (24).
    EXPECT_NEAR(pool[1]->rectTransform()->sizeDelta().x, 2.4f, 1e-4f);

    // A destroyed picture leaves the pool and a new one is made.
    DestroyImmediate(pool[0]->gameObject());
    t->SetText(
        "<quad name=e size=16 width=1 /><quad name=f size=16 width=1 /><quad name=g size=16 width=1 />");
    // The local pool is a copy that still lists the destroyed image, so it has to be fetched
    // again.
    pool = t->imagesPool();
    ASSERT_EQ(pool.size(), 3u);
    for (Image* img : pool)
    {
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->enabled());
    }
    // Two images reused and one made: three children, with no leftovers.
    EXPECT_EQ(t->transform()->childCount(), 3);
}

TEST_F(LinkText, AnInactiveTextMakesItsPicturesWhenItComesBack)
{
    LinkImageText* t = Make("");
    t->gameObject()->SetActive(false);
    t->SetText("<quad name=a size=20 width=1 />");
    // While inactive, setting the text makes no images; activation alone must do it, with no frame
    // in between.
    EXPECT_TRUE(t->imagesPool().empty());
    t->gameObject()->SetActive(true);
    ASSERT_EQ(t->imagesPool().size(), 1u);
    EXPECT_EQ(t->imagesPool()[0]->sprite()->name, "a");
}
} // namespace
