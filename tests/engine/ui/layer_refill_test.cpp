// A canvas layer keeps last frame's batch while nothing it is filled from changed. Every change
// that moves, hides, tints, clips or reorders what a layer draws must refill it: each case makes
// one such change, steps a frame and compares the batch with one filled afresh, so a change the
// layer missed shows as the stale frame it would put on screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::ImageAt;
using uitest::Rect;

// What a layer puts on screen: its vertices, indices and draw commands, comparable as a whole.
struct Drawn
{
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch2D::Command> commands;
    bool shown = false;

    static Drawn Of(const Canvas* c)
    {
        Drawn d;
        const DrawLayer2D* l = c->drawLayer();
        if (!l || !l->enabled)
            return d;
        d.shown = true;
        d.vertices = l->batch.vertices();
        d.indices = l->batch.indices();
        d.commands = l->batch.commands();
        return d;
    }

    bool operator==(const Drawn& o) const
    {
        if (shown != o.shown || vertices.size() != o.vertices.size() || indices != o.indices ||
            commands.size() != o.commands.size())
            return false;
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            const Vertex2D &a = vertices[i], &b = o.vertices[i];
            if (a.position.x != b.position.x || a.position.y != b.position.y || a.uv.x != b.uv.x ||
                a.uv.y != b.uv.y || std::memcmp(&a.color, &b.color, sizeof(Color32)) != 0)
                return false;
        }
        for (size_t i = 0; i < commands.size(); ++i)
        {
            const Batch2D::Command &a = commands[i], &b = o.commands[i];
            if (a.texture != b.texture || a.scissor != b.scissor ||
                (a.scissor && a.scissorRect != b.scissorRect) || a.firstIndex != b.firstIndex ||
                a.indexCount != b.indexCount)
                return false;
        }
        return true;
    }
};

// Two root canvases, so a change in one tree can be seen not to need the other's refill: "Home"
// with a panel holding a red card and a blue badge, "Top" with a green bar.
class LayerRefill : public uitest::UITest
{
public:
    void SetUp() override
    {
        UITest::SetUp();
        home = MakeCanvas("Home");
        top = MakeCanvas("Top", 1);
        Canvas::ForceUpdateCanvases();
        panel = Rect("Panel", home->transform(), Vector2::zero(), Vector2(300, 300));
        card = ImageAt("Card", panel, Vector2(-50, 0), Vector2(100, 100));
        card->SetColor(Color(1, 0, 0, 1));
        badge = ImageAt("Badge", panel, Vector2(50, 0), Vector2(100, 100));
        badge->SetColor(Color(0, 0, 1, 1));
        bar = ImageAt("Bar", top->transform(), Vector2(0, 250), Vector2(400, 60));
        bar->SetColor(Color(0, 1, 0, 1));
        Frames(2);
    }

    // Both layers as a refill from scratch draws them now.
    std::vector<Drawn> Afresh()
    {
        ui_detail::MarkAllLayersChanged();
        Canvas::ForceUpdateCanvases();
        return Now();
    }
    std::vector<Drawn> Now() const { return {Drawn::Of(home), Drawn::Of(top)}; }

    // Every active graphic of both trees by path, with its depth in its layer.
    std::vector<std::pair<std::string, int>> Depths() const
    {
        std::vector<std::pair<std::string, int>> out;
        std::function<void(const Transform*)> walk = [&](const Transform* t)
        {
            if (!t->gameObject()->activeInHierarchy())
                return;
            if (auto* g = t->gameObject()->GetComponent<Graphic>(); g && g->isActiveAndEnabled())
                out.emplace_back(t->GetPath(), g->depth());
            for (const auto& child : t->childObjects())
                walk(child->transform());
        };
        walk(home->transform());
        walk(top->transform());
        return out;
    }

    // The topmost object a touch meets at the card's, the badge's and the bar's first places and
    // where the moves in the cases take them.
    std::vector<std::string> Hits() const
    {
        std::vector<std::string> out;
        for (const Vector2& at : {Vector2(150, 300), Vector2(250, 300), Vector2(200, 550), Vector2(140, 310),
                                  Vector2(200, 200), Vector2(200, 340)})
        {
            PointerEventData data;
            data.position = at;
            std::vector<RaycastResult> found;
            events->RaycastAll(data, found);
            out.push_back(found.empty() ? "" : found.front().gameObject->name);
        }
        return out;
    }

    Canvas* home = nullptr;
    Canvas* top = nullptr;
    RectTransform* panel = nullptr;
    Image* card = nullptr;
    Image* badge = nullptr;
    Image* bar = nullptr;
    std::shared_ptr<Material> material;
};

struct Change
{
    const char* what;
    std::function<void(LayerRefill&, Image* card, Image* badge, RectTransform* panel)> make;
};

class LayerRefillCase : public LayerRefill, public ::testing::WithParamInterface<Change>
{
};

TEST_P(LayerRefillCase, TheFrameAfterTheChangeDrawsWhatAFreshFillDraws)
{
    const std::vector<Drawn> before = Now();
    GetParam().make(*this, card, badge, panel);
    Frame();
    const std::vector<Drawn> drawn = Now();
    EXPECT_FALSE(drawn == before) << "the case changes nothing on screen";
    EXPECT_TRUE(drawn == Afresh()) << "stale layer after: " << GetParam().what;
}

// Without a GPU a layer whose tree only moved or redrew keeps its graphics' depths without a walk,
// and its vertices wait for a reader. After each change, read as a frame without a GPU left it: the
// depths (the draw order scripts check a click against), what a touch hits and the frame a reader
// then draws are all what a fill with a GPU gives.
TEST_P(LayerRefillCase, WithoutAGpuTheFrameAfterTheChangeOrdersHitsAndDrawsAsAFreshFill)
{
    const bool drawing = RenderWorld::Get().drawing;
    RenderWorld::Get().drawing = false;
    Frame();
    GetParam().make(*this, card, badge, panel);
    Frame();
    const std::vector<std::pair<std::string, int>> depths = Depths();
    const std::vector<std::string> hits = Hits();
    const std::vector<Drawn> drawn = Now();
    RenderWorld::Get().drawing = true;
    const std::vector<Drawn> fresh = Afresh();
    EXPECT_EQ(depths, Depths()) << "stale draw order after: " << GetParam().what;
    EXPECT_EQ(hits, Hits()) << "stale touches after: " << GetParam().what;
    EXPECT_TRUE(drawn == fresh) << "stale layer after: " << GetParam().what;
    RenderWorld::Get().drawing = drawing;
}

const Change kChanges[] = {
    {"a graphic moved",
     [](auto&, Image* c, Image*, RectTransform*) {
         c->rectTransform()->SetAnchoredPosition({-60, 10});
     }},
    {"a graphic resized in place",
     [](auto&, Image* c, Image*, RectTransform*) {
         c->rectTransform()->SetSizeDelta({120, 80});
     }},
    {"a parent without a graphic moved",
     [](auto&, Image*, Image*, RectTransform* p) {
         p->SetAnchoredPosition({0, 40});
     }},
    {"a parent scaled",
     [](auto&, Image*, Image*, RectTransform* p) {
         p->SetLocalScale({0.5f, 0.5f, 1});
     }},
    {"a parent turned",
     [](auto&, Image*, Image*, RectTransform* p) {
         p->SetLocalEulerAngles({0, 0, 30});
     }},
    {"a graphic deactivated",
     [](auto&, Image* c, Image*, RectTransform*) { c->gameObject()->SetActive(false); }},
    {"a parent deactivated",
     [](auto&, Image*, Image*, RectTransform* p) { p->gameObject()->SetActive(false); }},
    {"a graphic disabled", [](auto&, Image* c, Image*, RectTransform*) { c->SetEnabled(false); }},
    {"a graphic recoloured", [](auto&, Image* c, Image*, RectTransform*) { c->SetColor(Color(1, 1, 0, 1)); }},
    {"a canvas renderer tinted", [](auto&, Image* c, Image*, RectTransform*)
     { c->canvasRenderer().SetColor(Color(0.5f, 0.5f, 0.5f, 1)); }},
    {"a canvas renderer culled",
     [](auto&, Image* c, Image*, RectTransform*) { c->canvasRenderer().SetCull(true); }},
    {"a fade stepped", [](auto&, Image* c, Image*, RectTransform*) { c->CrossFadeAlpha(0, 1, true); }},
    {"a canvas group added at half alpha", [](auto&, Image*, Image*, RectTransform* p)
     { p->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
    {"a material's colour changed",
     [](auto& t, Image* c, Image*, RectTransform*)
     {
         // Filled with the material first: the change is the material's own, not the graphic's.
         t.material = std::make_shared<Material>();
         c->SetMaterial(t.material);
         Canvas::ForceUpdateCanvases();
         t.material->SetColor(Color(0, 1, 1, 1));
     }},
    {"a rect mask added",
     [](auto&, Image*, Image*, RectTransform* p)
     {
         p->gameObject()->AddComponent<RectMask2D>();
         p->SetSizeDelta({120, 300});
     }},
    {"a sibling order changed",
     [](auto&, Image* c, Image*, RectTransform*) { c->transform()->SetAsLastSibling(); }},
    {"a graphic moved to the other canvas",
     [](auto& t, Image* c, Image*, RectTransform*) { c->transform()->SetParent(t.top->transform(), false); }},
    {"a graphic destroyed at once",
     [](auto&, Image*, Image* b, RectTransform*) { DestroyImmediate(b->gameObject()); }},
    {"a graphic created",
     [](auto&, Image*, Image*, RectTransform* p) {
         ImageAt("New", p, {0, -100}, {40, 40});
     }},
    {"the screen resized",
     [](auto&, Image*, Image*, RectTransform*) { Screen::SetResolution(500, 600, false); }},
    {"a nested canvas sorted on its own",
     [](auto&, Image*, Image* b, RectTransform*)
     {
         auto* c = b->gameObject()->AddComponent<Canvas>();
         c->SetOverrideSorting(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(EachChange, LayerRefillCase, ::testing::ValuesIn(kChanges),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(LayerRefill, AFrameWithoutChangesKeepsEveryLayerAsAFreshFillDrawsIt)
{
    Frames(3);
    EXPECT_TRUE(Now() == Afresh());
}

// Without a GPU a layer that must refill is built but for its vertices, which its first reader
// fills; the draw order (the graphics' depths, which scripts read) is current at once. A GPU taking
// over fills what waits in its first frame, with nobody reading.
TEST_F(LayerRefill, WithoutAGpuTheVerticesWaitForTheFirstReader)
{
    // As without a GPU, whatever an earlier test of the run opened.
    const bool drawing = RenderWorld::Get().drawing;
    RenderWorld::Get().drawing = false;
    card->rectTransform()->SetAnchoredPosition({-60, 10});
    Frame();
    ASSERT_TRUE(home->geometryPending());
    EXPECT_TRUE(home->layerSlot()->batch.empty()) << "vertices mapped with nobody to read them";
    EXPECT_LT(card->depth(), badge->depth());
    card->transform()->SetAsLastSibling();
    Frame();
    EXPECT_GT(card->depth(), badge->depth()) << "the draw order waited too";
    const std::vector<Drawn> read = Now();
    EXPECT_FALSE(home->geometryPending());
    EXPECT_TRUE(read == Afresh());

    card->rectTransform()->SetAnchoredPosition({-40, 0});
    Frame();
    ASSERT_TRUE(home->geometryPending());
    RenderWorld::Get().drawing = true;
    Frame();
    RenderWorld::Get().drawing = false;
    EXPECT_FALSE(home->geometryPending());
    EXPECT_FALSE(home->layerSlot()->batch.empty()) << "the GPU's first frame draws an empty layer";
    EXPECT_TRUE(Now() == Afresh());
    RenderWorld::Get().drawing = drawing;
}

TEST_F(LayerRefill, AMaskShowingItsGraphicAgainIsDrawn)
{
    panel->gameObject()->AddComponent<Image>()->SetColor(Color(1, 1, 1, 1));
    auto* mask = panel->gameObject()->AddComponent<Mask>();
    mask->SetShowMaskGraphic(false);
    Frame();
    const std::vector<Drawn> hidden = Now();
    mask->SetShowMaskGraphic(true);
    Frame();
    EXPECT_FALSE(Now() == hidden);
    EXPECT_TRUE(Now() == Afresh());
}

// A world-space canvas stays where its owner put it: only the camera moves, and with it the screen.
TEST_F(LayerRefill, AWorldCanvasSeenThroughAMovedCameraIsDrawnWhereItNowAppears)
{
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition(Vector3(0, 0, -100));
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(300);
    home->SetRenderMode(RenderMode::WorldSpace);
    home->SetWorldCamera(cam);
    Frames(2);
    const std::vector<Drawn> before = Now();
    camGo->transform()->SetPosition(Vector3(40, 0, -100));
    Frame();
    EXPECT_FALSE(Now() == before);
    EXPECT_TRUE(Now() == Afresh());
}

// Destroy takes the object away at the end of the frame: the next frame no longer draws it.
TEST_F(LayerRefill, AGraphicDestroyedAtTheEndOfAFrameIsGoneTheFrameAfter)
{
    const std::vector<Drawn> before = Now();
    Destroy(badge->gameObject());
    Frames(2);
    EXPECT_FALSE(Now() == before);
    EXPECT_TRUE(Now() == Afresh());
}

TEST_F(LayerRefill, TextsInAnUnchangedLayerTakeTheUvsOfAFontAtlasThatGrew)
{
    if (!Font::Default())
        GTEST_SKIP() << "the game's font is not installed";
    auto* label = Rect("Label", top->transform(), Vector2(0, -100), Vector2(300, 60))
                      ->gameObject()
                      ->AddComponent<Text>();
    label->SetFontSize(23);
    label->SetText("AB");
    Frames(2);
    // New glyphs in the other tree grow the atlas the first label's uvs point into.
    auto* other =
        Rect("Other", panel, Vector2(0, -100), Vector2(300, 200))->gameObject()->AddComponent<Text>();
    other->SetFontSize(90);
    std::string many;
    for (char ch = 'C'; ch <= 'Z'; ++ch)
        many += ch;
    other->SetText(
        many +
        "的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会那后能对着事其");
    Frame();
    EXPECT_TRUE(Now() == Afresh());
}
// The battle's life bars without a GPU: a bar with its fill and label follows its unit every
// frame, the fill shrinks and the label shows new digits (new glyphs grow the font atlas only when
// the layer or the label's layout is read). Frames of moves only keep the depths; a bar added among them
// orders the layer again. Touches follow the bar at once, and the frame a reader draws is a fresh fill's.
TEST_F(LayerRefill, WithoutAGpuABarFollowingItsUnitEveryFrameIsCurrentWhenRead)
{
    if (!Font::Default())
        GTEST_SKIP() << "the game's font is not installed";
    const bool drawing = RenderWorld::Get().drawing;
    RenderWorld::Get().drawing = false;
    RectTransform* node = Rect("Node", top->transform(), Vector2(0, -200), Vector2(0, 0));
    Image* back = ImageAt("Back", node, Vector2::zero(), Vector2(100, 20));
    Image* fill = ImageAt("Fill", back->transform(), Vector2::zero(), Vector2(100, 20));
    fill->SetColor(Color(1, 0, 0, 1));
    auto* label = Rect("Label", node, Vector2(0, 20), Vector2(100, 30))->gameObject()->AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("100");
    Frame();
    const std::string digits = "0123456789";
    for (int i = 1; i <= 6; ++i)
    {
        node->SetAnchoredPosition(Vector2(-120.0f + 40.0f * i, -200.0f + 15.0f * i));
        fill->rectTransform()->SetSizeDelta(Vector2(100.0f - 12.0f * i, 20));
        label->SetText(std::to_string(100 - 7 * i) + digits.substr(0, i));
        if (i == 4)
            ImageAt("Later", node, Vector2(0, -20), Vector2(60, 10));
        Frame();
    }
    // The node ends at (120, -110) from the centre: screen (320, 190).
    PointerEventData data;
    data.position = Vector2(320, 190);
    std::vector<RaycastResult> found;
    events->RaycastAll(data, found);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().gameObject->name, "Fill") << "a touch met the bar where it was";
    EXPECT_EQ(label->characters().size(), std::string("58012345").size())
        << "the label's layout is an old frame's";
    const std::vector<std::pair<std::string, int>> depths = Depths();
    const std::vector<Drawn> drawn = Now();
    RenderWorld::Get().drawing = true;
    const std::vector<Drawn> fresh = Afresh();
    EXPECT_EQ(depths, Depths());
    EXPECT_TRUE(drawn == fresh);
    RenderWorld::Get().drawing = drawing;
}
// A graphic of the game's own may set, while it builds its mesh, what touches read (a text with
// links places its pictures and link boxes): without a GPU it still builds at the frame's refill,
// in a layer that only moved as in one that changed.
class BuildCounter : public Image
{
public:
    int builds = 0;

protected:
    void OnPopulateMesh(VertexHelper& vh) override
    {
        ++builds;
        Image::OnPopulateMesh(vh);
    }
};

TEST_F(LayerRefill, WithoutAGpuAGraphicOfTheGamesOwnBuildsAtTheFrame)
{
    const bool drawing = RenderWorld::Get().drawing;
    RenderWorld::Get().drawing = false;
    auto* own =
        Rect("Own", panel, Vector2(0, -100), Vector2(40, 40))->gameObject()->AddComponent<BuildCounter>();
    Frame();
    EXPECT_EQ(own->builds, 1) << "not built in the frame it was added";
    own->rectTransform()->SetSizeDelta(Vector2(60, 40));
    Frame();
    EXPECT_EQ(own->builds, 2) << "not built in a frame its layer only redrew";
    panel->SetAnchoredPosition(Vector2(0, 30));
    Frame();
    EXPECT_EQ(own->builds, 2) << "built again with nothing of its mesh changed";
    RenderWorld::Get().drawing = drawing;
}

// Without a GPU a text still builds at the frame's refill: what a reader takes after the frame is
// the frame's build, and a text whose new glyphs grow the font atlas makes the refill pass run
// again, so no text read into the layer keeps coordinates into the smaller atlas.
TEST_F(LayerRefill, WithoutAGpuATextIsReadAsTheFrameBuiltIt)
{
    if (!Font::Default())
        GTEST_SKIP() << "the game's font is not installed";
    const bool drawing = RenderWorld::Get().drawing;
    RenderWorld::Get().drawing = false;
    auto* label = Rect("Label", top->transform(), Vector2(0, -100), Vector2(300, 200))
                      ->gameObject()
                      ->AddComponent<Text>();
    label->SetFontSize(24);
    label->SetText("one");
    Frame();
    label->SetText("one\ntwo");
    EXPECT_EQ(label->lines().size(), 1u) << "read as a later text than the frame built";
    Frame();
    EXPECT_EQ(label->lines().size(), 2u);

    // Glyphs no other test draws, enough to grow the atlas.
    auto* other = Rect("Other", panel, Vector2::zero(), Vector2(4000, 4000))->gameObject()->AddComponent<Text>();
    other->SetFontSize(24);
    std::string many;
    for (char32_t cp = 0x5E00; cp < 0x5E00 + 900; ++cp)
    {
        many += static_cast<char>(0xE0 | (cp >> 12));
        many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (cp & 0x3F));
    }
    other->SetText(many);
    Frame();
    const std::vector<Drawn> drawn = Now();
    RenderWorld::Get().drawing = true;
    EXPECT_TRUE(drawn == Afresh()) << "a layer read without a GPU kept uvs from before the atlas grew";
    RenderWorld::Get().drawing = drawing;
}

// The walk keeps, per object, which of its components it acts on. Each case walks the home layer,
// then adds, removes or switches a component on an object walked before and walks again: the second
// walk must see the object's components as they now are. A walk is written as each graphic it
// visits with the alpha, clip and shown state it hands down.
struct ComponentChange
{
    const char* what;
    std::function<void(LayerRefill&)> prepare; // before the first walk
    std::function<void(LayerRefill&)> change;
    const char* walked;                        // the second walk
};

class ComponentChangeCase : public LayerRefill, public ::testing::WithParamInterface<ComponentChange>
{
public:
    std::string Walk()
    {
        std::string out;
        ui_detail::WalkLayer(*home,
                             [&](Graphic& g, const ui_detail::DrawState& st, Canvas&)
                             {
                                 char line[96];
                                 std::snprintf(line, sizeof line, "%s%s a%g%s%s", out.empty() ? "" : " | ",
                                               g.gameObject()->name.c_str(), st.alpha, st.clipped ? " clip" : "",
                                               st.drawGraphic ? "" : " hidden");
                                 out += line;
                             });
        return out;
    }
};

TEST_P(ComponentChangeCase, TheNextWalkSeesTheObjectsComponentsAsTheyNowAre)
{
    if (GetParam().prepare)
        GetParam().prepare(*this);
    Frame();
    const std::string first = Walk();
    GetParam().change(*this);
    Frame();
    EXPECT_NE(Walk(), first) << "the case changes nothing the walk hands on";
    EXPECT_EQ(Walk(), GetParam().walked) << GetParam().what;
}

// The panel with an image, a group, a rect mask and a mask hiding its image: more walk roles than
// an object's record holds.
void Crowd(LayerRefill& t)
{
    GameObject* go = t.panel->gameObject();
    go->AddComponent<Image>();
    go->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    go->AddComponent<RectMask2D>();
    go->AddComponent<Mask>()->SetShowMaskGraphic(false);
}

const ComponentChange kComponentChanges[] = {
    {"an image added to the panel", nullptr,
     [](LayerRefill& t) { t.panel->gameObject()->AddComponent<Image>(); },
     "Panel a1 | Card a1 | Badge a1"},
    {"the card's image destroyed", nullptr, [](LayerRefill& t) { DestroyImmediate(t.card); }, "Badge a1"},
    {"a group added to the panel", nullptr,
     [](LayerRefill& t) { t.panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
     "Card a0.5 | Badge a0.5"},
    {"the panel's group destroyed",
     [](LayerRefill& t) { t.panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
     [](LayerRefill& t) { DestroyImmediate(t.panel->gameObject()->GetComponent<CanvasGroup>()); },
     "Card a1 | Badge a1"},
    {"the panel's rect mask disabled", [](LayerRefill& t) { t.panel->gameObject()->AddComponent<RectMask2D>(); },
     [](LayerRefill& t) { t.panel->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false); },
     "Card a1 | Badge a1"},
    {"a rect mask added to the badge", nullptr,
     [](LayerRefill& t) { t.badge->gameObject()->AddComponent<RectMask2D>(); }, "Card a1 | Badge a1 clip"},
    {"a canvas of its own added to the badge", nullptr,
     [](LayerRefill& t) { t.badge->gameObject()->AddComponent<Canvas>()->SetOverrideSorting(true); },
     "Card a1"},
    {"the badge's own canvas destroyed",
     [](LayerRefill& t) { t.badge->gameObject()->AddComponent<Canvas>()->SetOverrideSorting(true); },
     [](LayerRefill& t) { DestroyImmediate(t.badge->gameObject()->GetComponent<Canvas>()); },
     "Card a1 | Badge a1"},
    {"a crowded panel's group destroyed", Crowd,
     [](LayerRefill& t) { DestroyImmediate(t.panel->gameObject()->GetComponent<CanvasGroup>()); },
     "Panel a1 clip hidden | Card a1 clip | Badge a1 clip"},
    {"a panel crowded at once", nullptr, Crowd,
     "Panel a0.5 clip hidden | Card a0.5 clip | Badge a0.5 clip"},
};

INSTANTIATE_TEST_SUITE_P(EachComponentChange, ComponentChangeCase, ::testing::ValuesIn(kComponentChanges),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
} // namespace
