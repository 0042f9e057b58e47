// Image meshes: fills by method and origin, slicing, aspect, native size; and what the canvas batch
// holds for them (screen positions, tint, canvas group alpha).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Batch2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::ImageAt;
using uitest::Rect;

// Area covered by the mesh, and the box around it, in local units.
struct Coverage
{
    float area = 0;
    // The box starts inside out, so the first vertex sets all four sides. A mesh without vertices
    // leaves it infinite.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

// Sums half the absolute cross product of each index triple, so winding doesn't matter.
// Overlapping triangles count twice, which lets the area check catch them. The box takes in all
// vertices, even those no triangle uses.
Coverage Cover(const VertexHelper& vh)
{
    Coverage c;
    const auto& v = vh.vertices();
    const auto& ix = vh.indices();
    // Testing i + 2 keeps the loop out of an empty index list and off an incomplete last triple.
    for (size_t i = 0; i + 2 < ix.size(); i += 3)
    {
        Vector3 a = v[ix[i]].position, b = v[ix[i + 1]].position, d = v[ix[i + 2]].position;
        c.area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    for (auto& p : v)
    {
        c.x0 = std::min(c.x0, p.position.x);
        c.y0 = std::min(c.y0, p.position.y);
        c.x1 = std::max(c.x1, p.position.x);
        c.y1 = std::max(c.y1, p.position.y);
    }
    return c;
}

struct FillCase
{
    const char* name;
    Image::FillMethod method;
    // A plain int because its meaning depends on the method: the cases pass left or right for
    // horizontal fills and a corner for Radial90.
    int origin;
    bool clockwise;
    float amount;
    float area; // fraction of the 200 x 100 rectangle
    // Box of the filled part relative to the rectangle (-100..100, -50..50); unchecked when area is 0.
    float x0, y0, x1, y1;
};

class ImageFill : public uitest::UITest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(ImageFill, CoversTheExpectedPart)
{
    const FillCase& f = GetParam();
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = ImageAt("Bar", canvas->transform(), Vector2::zero(), Vector2(200, 100));
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(f.method);
    img->SetFillOrigin(f.origin);
    img->SetFillClockwise(f.clockwise);
    img->SetFillAmount(f.amount);
    Coverage c = Cover(img->GetMesh(1));
    // The tolerance is 1 square unit out of 20000, enough for float error only.
    EXPECT_NEAR(c.area, f.area * 200 * 100, 1.0f);
    // An empty fill may have no vertices, and then there is no finite box to compare.
    if (f.area > 0)
    {
        EXPECT_NEAR(c.x0, f.x0, 0.01f);
        EXPECT_NEAR(c.y0, f.y0, 0.01f);
        EXPECT_NEAR(c.x1, f.x1, 0.01f);
        EXPECT_NEAR(c.y1, f.y1, 0.01f);
    }
}

using M = Image::FillMethod;
// Radial fills go by the stretched rectangle, not by true angles: an eighth from the top is the
// triangle (0,0), (0,50), (100,50), with area 2500 of 20000, where a real 45 degree cut would
// cover just 1250. The name of each case becomes part of the test name, so it must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFill,
    ::testing::Values(
        FillCase{"horizontal_0", M::Horizontal, Image::OriginLeft, true, 0, 0, 0, 0, 0, 0},
        FillCase{"horizontal_half_left", M::Horizontal, Image::OriginLeft, true, 0.5f, 0.5f, -100, -50, 0,
                 50},
        FillCase{"horizontal_half_right", M::Horizontal, Image::OriginRight, true, 0.5f, 0.5f, 0, -50, 100,
                 50},
        FillCase{"horizontal_full", M::Horizontal, Image::OriginLeft, true, 1, 1, -100, -50, 100, 50},
        FillCase{"vertical_half_top", M::Vertical, Image::OriginTop, true, 0.5f, 0.5f, -100, 0, 100, 50},
        FillCase{"radial360_0", M::Radial360, Image::Origin360Bottom, true, 0, 0, 0, 0, 0, 0},
        // From the bottom, clockwise: the left half first.
        FillCase{"radial360_half_cw", M::Radial360, Image::Origin360Bottom, true, 0.5f, 0.5f, -100, -50, 0,
                 50},
        FillCase{"radial360_half_ccw", M::Radial360, Image::Origin360Bottom, false, 0.5f, 0.5f, 0, -50, 100,
                 50},
        FillCase{"radial360_eighth", M::Radial360, Image::Origin360Top, true, 0.125f, 0.125f, 0, 0, 100, 50},
        FillCase{"radial360_full", M::Radial360, Image::Origin360Bottom, true, 1, 1, -100, -50, 100, 50},
        FillCase{"radial90_half", M::Radial90, Image::BottomLeft, true, 0.5f, 0.5f, -100, -50, 100, 50},
        FillCase{"radial180_half", M::Radial180, Image::Origin180Bottom, true, 0.5f, 0.5f, -100, -50, 0, 50},
        FillCase{"radial180_full", M::Radial180, Image::Origin180Left, true, 1, 1, -100, -50, 100, 50}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

class ImageMesh : public uitest::UITest
{
protected:
    // The texture is twice the sprite's size each way, so the sprite covers only a quarter of it.
    // A size taken from the texture instead of the sprite's rectangle would fail the checks.
    std::shared_ptr<Sprite> MakeSprite(int w, int h, Vector4 border = Vector4::zero(), float ppu = 100)
    {
        auto tex = std::make_shared<Texture2D>(w * 2, h * 2, Color32(255, 255, 255, 255));
        return Sprite::Create(tex, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                              {0.5f, 0.5f}, ppu, border);
    }
};

TEST_F(ImageMesh, NativeSizeAndAspect)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = ImageAt("Icon", canvas->transform(), Vector2::zero(), Vector2(10, 10));
    img->SetSprite(MakeSprite(64, 32));
    img->SetNativeSize();
    // 64 pixels at 100 per unit come out as 64 units, so the canvas's reference is 100 as well.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(64, 32));
    // Sprite pixels per unit over the canvas's reference pixels per unit.
    img->SetSprite(MakeSprite(64, 32, Vector4::zero(), 50));
    img->SetNativeSize();
    // Half the pixels per unit doubles the size: 64 * 100 / 50 = 128.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(128, 64));
    // Preserve aspect: a 2:1 sprite in a 100 x 100 box is 100 x 50, centred on the pivot.
    img->rectTransform()->SetSizeDelta(Vector2(100, 100));
    img->SetPreserveAspect(true);
    Coverage c = Cover(img->GetMesh(1));
    EXPECT_NEAR(c.y0, -25, 1e-3f);
    EXPECT_NEAR(c.y1, 25, 1e-3f);
    // The width still fills the box; only the height gives way.
    EXPECT_NEAR(c.x1 - c.x0, 100, 1e-3f);
}

TEST_F(ImageMesh, SlicedKeepsBordersAndCanDropTheCentre)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = ImageAt("Panel", canvas->transform(), Vector2::zero(), Vector2(300, 100));
    img->SetSprite(MakeSprite(40, 40, Vector4(10, 10, 10, 10)));
    img->SetType(Image::Type::Sliced);
    const VertexHelper& m = img->GetMesh(1);
    // Nine patches with four vertices each, none shared between neighbours.
    EXPECT_EQ(m.currentVertCount(), 9 * 4);
    // The left column is 10 units wide whatever the width.
    float leftEdge = INFINITY;
    // Skips vertices on the outer edge at -150, with a margin for rounding, and keeps the smallest
    // x among the rest. That is the inner side of the left border, -150 + 10.
    for (auto& v : m.vertices())
        if (v.position.x > -150 + 1e-3f)
            leftEdge = std::min(leftEdge, v.position.x);
    EXPECT_NEAR(leftEdge, -140, 1e-3f);
    img->SetFillCenter(false);
    EXPECT_EQ(img->GetMesh(1).currentVertCount(), 8 * 4);
    // What remains is the frame: 30000 less the 280 x 80 centre, or 7600. The mesh is fetched
    // anew, since the fill setting changed after the first one.
    EXPECT_NEAR(Cover(img->GetMesh(1)).area, 300 * 100 - 280 * 80, 0.5f);
}

// Reads the canvas batch rather than the image's own mesh, because positions there are in screen
// pixels and colours already include the group's alpha.
TEST_F(ImageMesh, BatchPlacesTintsAndFades)
{
    Screen::SetResolution(450, 800, false);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>(); // 750 wide: 0.6 px per unit
    Image* img = ImageAt("Box", canvas->transform(), Vector2(100, 0), Vector2(100, 50));
    img->SetColor(Color(1, 0, 0, 1));
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    // The batch is read only after a frame has run with the colour, scaler and group in place.
    Frame();
    ASSERT_NE(canvas->drawLayer(), nullptr);
    const Batch2D& b = canvas->drawLayer()->batch;
    ASSERT_EQ(b.vertices().size(), 4u);
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (auto& v : b.vertices())
    {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
        EXPECT_EQ(v.color.r, 255);
        EXPECT_EQ(v.color.g, 0);
        // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
        EXPECT_NEAR(v.color.a, 128, 1);
    }
    // The screen's centre is 225. The image sits 100 units to the right, 60 px at 0.6, and reaches
    // 50 units or 30 px to each side: 255 to 315. Its 50 units of height make 30 px.
    EXPECT_NEAR(x0, 225 + 60 - 30, 1e-3f);
    EXPECT_NEAR(x1, 225 + 60 + 30, 1e-3f);
    EXPECT_NEAR(y1 - y0, 30, 1e-3f);
    // A tweened fill rebuilds the mesh frame by frame.
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0);
    TweenFillAmount(img, 1, 0.5f).Ease(Ease::Linear);
    Frames(15);
    // The tolerance is wide because only progress near the middle of the tween matters here, not
    // an exact frame time.
    EXPECT_NEAR(img->fillAmount(), 0.5f, 0.05f);
    // At alpha 0 the image must add nothing to the batch, rather than vertices that are fully
    // transparent.
    group->SetAlpha(0);
    Frame();
    EXPECT_TRUE(canvas->drawLayer()->batch.empty());
}
} // namespace
