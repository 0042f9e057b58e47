// Graphics with their own mesh or touch test: rounded corners, a picture inset in its rectangle,
// polygon and invisible hit areas, and the clip rectangle fed to materials.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/widgets/effects/Empty4Raycast.h"
#include "core/widgets/effects/ExtendImage.h"
#include "core/widgets/effects/RoundedImage.h"
#include "core/widgets/effects/UIMask.h"
#include "core/widgets/effects/UIPolygon.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Collider2D.h"
#include "tests/engine/ui/ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Each test puts graphics on a new canvas, then either reads the mesh back through GetMesh or
// sends screen points at the graphic and checks what is hit. Mesh positions are relative to the
// rectangle's centre, while touches are in screen space, where the canvas centre is (200, 300).
// The UIMask test needs no canvas parent: it uses a bare GameObject and looks at what its
// materials receive.
class ImageEffects : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // The offset is counted from the canvas centre, so {0, -200} puts the graphic's middle at
    // screen point (200, 100).
    template <class T>
    T* Make(const std::string& name, const Vector2& size, const Vector2& at = Vector2::zero())
    {
        return Rect(name, canvas->transform(), at, size)->gameObject()->AddComponent<T>();
    }
    // Adds up half the absolute cross product of two sides per triangle, so winding does not
    // matter, but overlapping triangles would count twice. The fans measured here do not overlap,
    // which makes the sum the area of the outline.
    static float Area(const VertexHelper& vh)
    {
        float a = 0;
        const auto& v = vh.vertices();
        const auto& idx = vh.indices();
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
        {
            const Vector3 &p = v[idx[t]].position, &q = v[idx[t + 1]].position, &r = v[idx[t + 2]].position;
            a += 0.5f * std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
        }
        return a;
    }
    Canvas* canvas = nullptr;
};

struct RoundCase
{
    const char* name;
    // The count asked for, which may be out of range; the expected vertices belong to the count
    // really used.
    int n;
    float roundEdges;
    Vector2 size;
    // One centre vertex plus n per corner: 8 gives 1 + 4 * 8 = 33, and a request for 1, raised to
    // 2, gives 9.
    int vertices;
    // RoundEdges as a share of the shorter side, after clamping: 0.25 of 100 is 25, 1.0 is held at
    // 50, and a negative share gives 0.
    float radius;
};

TEST_F(ImageEffects, RoundedImageBuildsAFanWithClampedCountAndRadius)
{
    const std::vector<RoundCase> cases = {
        {"default: 8 per corner", 8, 0.25f, {200, 100}, 33, 25},
        {"count below 2 is raised", 1, 0.25f, {200, 100}, 9, 25},
        {"radius beyond half the short side is held there", 6, 1.0f, {200, 100}, 25, 50},
        {"negative radius is square", 4, -0.5f, {80, 80}, 17, 0},
    };
    for (const RoundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* img = Make<RoundedImage>("Round", c.size);
        img->CornerVertexCount = c.n;
        img->RoundEdges = c.roundEdges;
        img->SetColor(Color(1, 0, 0, 1));
        const VertexHelper& m = img->GetMesh(1);
        // Must be read after GetMesh: the case that asks for 1 expects the field itself to hold
        // the raised count by then.
        const int n = img->CornerVertexCount;
        ASSERT_GE(n, 2);
        ASSERT_EQ(m.currentVertCount(), c.vertices);
        ASSERT_EQ(m.currentIndexCount(), 3 * 4 * n);
        EXPECT_FLOAT_EQ(img->radius(), c.radius);
        // A closed fan: (0, k+1, k+2), the last closing on vertex 1.
        const auto& idx = m.indices();
        // With n = 8 the last triangle, k = 31, is (0, 32, 1); running on to 33 would index past
        // the 33 vertices.
        for (int k = 0; k < 4 * n; ++k)
        {
            EXPECT_EQ(idx[static_cast<size_t>(3 * k)], 0u);
            EXPECT_EQ(idx[static_cast<size_t>(3 * k + 1)], static_cast<uint32_t>(k + 1));
            EXPECT_EQ(idx[static_cast<size_t>(3 * k + 2)], static_cast<uint32_t>(k + 1 == 4 * n ? 1 : k + 2));
        }
        // For 200 x 100 with radius 25, vertex 1 is at (-100, 25) and vertex 8 at (-75, 50). With
        // radius 0 both fall on the corner.
        const float hw = c.size.x / 2, hh = c.size.y / 2, r = c.radius;
        // Left-top corner runs from the left edge to the top edge.
        EXPECT_NEAR(m.vertices()[1].position.x, -hw, 1e-3f);
        EXPECT_NEAR(m.vertices()[1].position.y, hh - r, 1e-3f);
        EXPECT_NEAR(m.vertices()[static_cast<size_t>(n)].position.x, -hw + r, 1e-3f);
        EXPECT_NEAR(m.vertices()[static_cast<size_t>(n)].position.y, hh, 1e-3f);
        for (const UIVertex& v : m.vertices())
        {
            EXPECT_LE(std::fabs(v.position.x), hw + 1e-3f);
            EXPECT_LE(std::fabs(v.position.y), hh + 1e-3f);
            EXPECT_EQ(v.color, Color32(255, 0, 0, 255));
        }
        // uv maps the rectangle onto 0..1, the centre at 0.5.
        EXPECT_EQ(m.vertices()[0].uv0, Vector2(0.5f, 0.5f));
        EXPECT_NEAR(m.vertices()[1].uv0.x, 0, 1e-4f);
        // Area: the rectangle less the corners outside the arcs (the polygon lies inside the arc).
        const float full = c.size.x * c.size.y, cut = (4 - static_cast<float>(M_PI)) * r * r;
        // Upper bound: true arcs at radius 25 remove about 536.5 of 20000, and chords inside the
        // arcs can only remove more.
        EXPECT_LE(Area(m), full - cut + 1e-1f);
        // Lower bound: one straight chord per corner removes r * r / 2, in all 1250 at radius 25.
        // Two vertices per corner give just that shape, hence the tolerance.
        EXPECT_GE(Area(m), full - 4 * r * r * 0.5f - 1e-1f);
        // The next case adds its own image to the same canvas, so this one is taken out of play
        // first.
        img->gameObject()->SetActive(false);
    }
}

TEST_F(ImageEffects, RoundedImageWithEveryCornerOffIsThePlainRectangle)
{
    auto* img = Make<RoundedImage>("Square", {120, 60});
    img->enableLeftTop = img->enableRightTop = img->enableLeftBottom = img->enableRightBottom = false;
    img->CreateUV = false;
    // The switches above are plain fields, so the rebuild is requested by hand.
    img->SetVerticesDirty();
    const VertexHelper& m = img->GetMesh(1);
    // Square corners keep their 8 vertices each; these all pile up on the rectangle's corner, and
    // the triangles between them have no area.
    ASSERT_EQ(m.currentVertCount(), 33);
    for (int i = 1; i < 33; ++i)
    {
        const Vector3& p = m.vertices()[static_cast<size_t>(i)].position;
        EXPECT_FLOAT_EQ(std::fabs(p.x), 60);
        EXPECT_FLOAT_EQ(std::fabs(p.y), 30);
        EXPECT_EQ(m.vertices()[static_cast<size_t>(i)].uv0, Vector2::zero());
    }
    EXPECT_NEAR(Area(m), 120 * 60, 1e-2f);
    // Only the left-top corner rounded: one cut.
    img->enableLeftTop = true;
    // 0.2 of the short side is 12, which lowers vertex 1 from y = 30 to 18. Vertex 9 is the first
    // of the second corner and has to stay at 30.
    img->RoundEdges = 0.2f;
    img->SetVerticesDirty();
    EXPECT_LT(img->GetMesh(1).vertices()[1].position.y, 30);
    EXPECT_FLOAT_EQ(img->GetMesh(1).vertices()[9].position.y, 30);
}

TEST_F(ImageEffects, RoundedImageDrawsTheSetTextureElseTheMaterials)
{
    auto* img = Make<RoundedImage>("Tex", {50, 50});
    auto matTex = std::make_shared<Texture2D>(4, 4, Color32(1, 2, 3, 4));
    auto mat = std::make_shared<Material>();
    mat->SetTexture("_MainTex", matTex);
    img->SetMaterial(mat);
    EXPECT_EQ(img->mainTexture(), matTex);
    // Same pixels as the material's texture but another object, so the check below compares
    // identity, not content.
    auto own = std::make_shared<Texture2D>(4, 4, Color32(1, 2, 3, 4));
    img->SetTexture(own);
    EXPECT_EQ(img->mainTexture(), own);
}

TEST_F(ImageEffects, ExtendImageInsetsThePictureAndAddsTheExtendToNativeSize)
{
    auto* img = Make<ExtendImage>("Ext", {100, 100});
    img->SetExtend({20, 20});
    const VertexHelper& m = img->GetMesh(1);
    ASSERT_EQ(m.currentVertCount(), 4);
    for (const UIVertex& v : m.vertices())
    {
        // The extend is a total per axis: 20 takes 10 from each side, leaving 50 - 10 = 40.
        EXPECT_FLOAT_EQ(std::fabs(v.position.x), 40);
        EXPECT_FLOAT_EQ(std::fabs(v.position.y), 40);
    }
    // An extend wider than the rectangle leaves the picture whole.
    img->SetExtend({120, 10});
    // Subtracting 120 would give a half width of 50 - 60 = -10 and turn the picture inside out.
    for (const UIVertex& v : img->GetMesh(1).vertices())
        EXPECT_FLOAT_EQ(std::fabs(v.position.x), 50);

    img->SetExtend({20, 20});
    auto tex = std::make_shared<Texture2D>(64, 64, Color32(255, 255, 255, 255));
    img->SetSprite(Sprite::Create(tex, engine::Rect(0, 0, 64, 64)));
    // Precondition for the size below: at one pixel per unit, 64 pixels plus the extend of 20 make
    // 84.
    ASSERT_FLOAT_EQ(img->pixelsPerUnit(), 1);
    // Called through the base type, so the added extend also has to appear for callers that only
    // know Image.
    Image* asImage = img;
    asImage->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(84, 84));
    // With the anchors together, sizeDelta is the size itself and not a difference from the
    // parent's.
    EXPECT_EQ(img->rectTransform()->anchorMax(), img->rectTransform()->anchorMin());
}

TEST_F(ImageEffects, UIPolygonTakesTouchesInsideItsColliderOnly)
{
    // A triangle inside a 100 x 100 image at the screen's centre (200, 300).
    auto* img = Make<UIPolygon>("Poly", {100, 100});
    auto* col = img->gameObject()->AddComponent<PolygonCollider2D>();
    // The slanted side is the line x + y = 0. Probe (170, 280) is (-30, -20) from the centre, sum
    // -50, inside; (240, 340) is (40, 40), sum 80, outside.
    col->points = {{-50, -50}, {50, -50}, {-50, 50}};
    struct Probe
    {
        const char* name;
        Vector2 screen;
        bool hit;
    };
    const std::vector<Probe> probes = {
        {"inside the triangle", {170, 280}, true},
        {"in the rectangle, outside the triangle", {240, 340}, false},
        {"outside the rectangle", {20, 20}, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(img->Raycast(p.screen, nullptr), p.hit) << p.name;

    col->SetEnabled(false);
    EXPECT_FALSE(img->Raycast({170, 280}, nullptr)) << "collider disabled";
    // Switched back on so that the next refusal can come only from the raycast target flag.
    col->SetEnabled(true);
    img->SetRaycastTarget(false);
    EXPECT_FALSE(img->IsRaycastLocationValid({170, 280}, nullptr)) << "not a raycast target";

    auto* bare = Make<UIPolygon>("Bare", {100, 100}, {0, -200});
    EXPECT_FALSE(bare->Raycast({200, 100}, nullptr)) << "no collider";
}

TEST_F(ImageEffects, UIPolygonFiltersRealTaps)
{
    std::vector<std::string> log;
    auto* img = Make<UIPolygon>("Poly", {100, 100});
    img->gameObject()->AddComponent<PolygonCollider2D>()->points = {{-50, -50}, {50, -50}, {-50, 50}};
    img->gameObject()->AddComponent<uitest::EventLog>()->log = &log;
    Frame();
    Tap({240, 340});
    // The tap lies in the rectangle, so an empty log shows that the polygon alone turned it away.
    EXPECT_TRUE(log.empty());
    Tap({170, 280});
    EXPECT_NE(std::find(log.begin(), log.end(), "click Poly"), log.end());
}

TEST_F(ImageEffects, Empty4RaycastDrawsNothingButTakesTaps)
{
    std::vector<std::string> log;
    auto* hit = Make<Empty4Raycast>("Hit", {80, 80});
    hit->gameObject()->AddComponent<uitest::EventLog>()->log = &log;
    EXPECT_EQ(hit->GetMesh(1).currentVertCount(), 0);
    Frame();
    Tap({200, 300});
    EXPECT_NE(std::find(log.begin(), log.end(), "click Hit"), log.end());
}

TEST_F(ImageEffects, UIMaskFeedsTheWorldClipRectangleEveryFrame)
{
    GameObject* go = GameObject::Create("Clip");
    go->transform()->SetLocalPosition({10, 20, 0});
    go->transform()->SetLocalScale({2, 3, 1});
    auto* mask = go->AddComponent<UIMask>();
    mask->maskSize = engine::Rect(-5, -5, 10, 10);
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    // The null entry sits between two materials to show that it is skipped without ending the loop
    // before b.
    mask->maskMaterials = {a, nullptr, b};
    Frame();
    // Laid out as x, y, width, height: 10 - 5 * 2 = 0, 20 - 5 * 3 = 5, 10 * 2 = 20, 10 * 3 = 30.
    EXPECT_EQ(a->GetVector("_UIClipRect"), Vector4(0, 5, 20, 30));
    EXPECT_EQ(b->GetVector("_UIClipRect"), Vector4(0, 5, 20, 30));
    go->transform()->SetLocalPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(a->GetVector("_UIClipRect"), Vector4(-10, -15, 20, 30));
    EXPECT_EQ(mask->rect(), Vector4(-10, -15, 20, 30));
}
} // namespace
