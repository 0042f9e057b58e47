// The tutorial mask: one rectangle lets touches through to what lies below, everything else is taken.
#include <gtest/gtest.h>

#include "core/widgets/input/GuideMask.h"
#include "touch_fixture.h"

namespace
{
using namespace engine;
using touchtest::MakeRect;
using touchtest::Recorder;

// A full-screen button under a full-screen mask whose 200 x 100 hole is centred on the screen.
class Mask : public touchtest::TouchWorld
{
protected:
    void SetUp() override
    {
        TouchWorld::SetUp();
        RectTransform* below = MakeRect("Below", root(), Vector2::zero(), Vector2(400, 600));
        below->gameObject()->AddComponent<Image>();
        under = below->gameObject()->AddComponent<Recorder>();
        RectTransform* maskRect = MakeRect("GuideMask", root(), Vector2::zero(), Vector2(400, 600));
        mask = maskRect->gameObject()->AddComponent<GuideMask>();
        zone = MakeRect("Zone", maskRect, Vector2::zero(), Vector2(200, 100));
        mask->touchZone = Ref<RectTransform>(zone);
        Frame();
    }

    // Whether a tap at the point reached the button below.
    bool PassesThrough(const Vector2& screenPoint)
    {
        under->seen.clear();
        Tap(screenPoint);
        return !under->seen.empty();
    }

    Recorder* under = nullptr;
    GuideMask* mask = nullptr;
    RectTransform* zone = nullptr;
};

struct TouchCase
{
    Vector2 fromZonePivot;
    bool passes;
};

class MaskHole : public Mask, public ::testing::WithParamInterface<TouchCase>
{
};

TEST_P(MaskHole, OnlyTheInsideOfTheZonePasses)
{
    const TouchCase& c = GetParam();
    EXPECT_EQ(PassesThrough(centre + c.fromZonePivot), c.passes);
    EXPECT_EQ(mask->IsRaycastLocationValid(centre + c.fromZonePivot, nullptr), !c.passes);
}

INSTANTIATE_TEST_SUITE_P(Touches, MaskHole,
                         ::testing::Values(TouchCase{{0, 0}, true}, TouchCase{{99, 0}, true},
                                           TouchCase{{100, 0}, false}, TouchCase{{-99, 0}, true},
                                           TouchCase{{-100, 0}, false}, TouchCase{{0, 49}, true},
                                           TouchCase{{0, 50}, false}, TouchCase{{0, -50}, false},
                                           TouchCase{{99, 49}, true}, TouchCase{{150, 200}, false},
                                           TouchCase{{-180, -280}, false}));

TEST_F(Mask, ClosedHoleOrMissingZoneTakesEveryTouch)
{
    ASSERT_TRUE(PassesThrough(centre));
    mask->SetEnableTouch(false);
    EXPECT_FALSE(PassesThrough(centre));
    mask->SetEnableTouch(true);
    EXPECT_TRUE(PassesThrough(centre));
    mask->touchZone = Ref<RectTransform>();
    EXPECT_FALSE(PassesThrough(centre));
}

TEST_F(Mask, HoleFollowsTheZoneFromStepToStep)
{
    zone->SetAnchoredPosition(Vector2(100, -200)); // the next tutorial step
    zone->SetSizeDelta(Vector2(80, 80));
    EXPECT_FALSE(PassesThrough(centre));
    EXPECT_TRUE(PassesThrough(centre + Vector2(100, -200)));
    EXPECT_TRUE(PassesThrough(centre + Vector2(139, -161)));
    EXPECT_FALSE(PassesThrough(centre + Vector2(141, -200)));
}

TEST_F(Mask, HoleIsTheZonesDrawnRectangleWhateverItsPivot)
{
    // Pivot at the lower-left corner: the rectangle spans 0..200 by 0..100 from the pivot.
    zone->SetPivot(Vector2(0, 0));
    zone->SetAnchoredPosition(Vector2::zero());
    EXPECT_TRUE(PassesThrough(centre + Vector2(150, 80)));
    EXPECT_FALSE(PassesThrough(centre + Vector2(-50, 20)));
    EXPECT_FALSE(PassesThrough(centre + Vector2(0, 20))); // the edge belongs to the mask
}
} // namespace
