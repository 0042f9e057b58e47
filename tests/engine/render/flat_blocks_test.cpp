// The placeholder finder: flat light-gray squares are found where they are; drawn art, text,
// colours and small details are not; and no recorded golden frame shows one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/render/FlatBlocks.h"
#include "engine/render/Texture2D.h"

namespace
{
using namespace engine;

// The sides differ, so mixing up width and height in the finder would shift a result instead of
// passing unnoticed.
constexpr int kW = 120, kH = 100;

// A frame of the home screen's dark blue; paint(x, top) may change a pixel (rows from the top).
std::vector<Color32> Frame(const std::function<void(int, int, Color32&)>& paint)
{
    std::vector<Color32> px(static_cast<size_t>(kW) * kH, Color32(31, 38, 48, 255));
    // Pixels are stored bottom row first while paint counts rows from the top: top 0 goes to
    // stored row 99, which starts at index 11880.
    for (int top = 0; top < kH; ++top)
        for (int x = 0; x < kW; ++x)
            paint(x, top, px[static_cast<size_t>(kH - 1 - top) * kW + x]);
    return px;
}

// The returned painter captures its arguments by value, so it stays valid in the case table after
// this call ends. The far edges are exclusive: x0 10 with side 40 covers columns 10 to 49.
auto Square(int x0, int y0, int side, Color32 c)
{
    return [=](int x, int top, Color32& p) {
        if (x >= x0 && x < x0 + side && top >= y0 && top < y0 + side)
            p = c;
    };
}

TEST(FlatBlocks, FindsFlatGraySquaresAndNothingElse)
{
    // The gray has 6 more in blue than in red and green, so the finder has to accept a nearly
    // neutral colour as well as a pure one.
    const Color32 white(255, 255, 255, 255), gray(190, 190, 196, 255);
    struct Case
    {
        const char* name;
        std::function<void(int, int, Color32&)> paint;
        std::vector<FlatBlock> expected;
    };
    const std::vector<Case> cases = {
        {"white icon square", Square(10, 20, 40, white), {{10, 20, 40, white}}},
        {"gray panel, wider than tall: its largest square", Square(30, 5, 30, gray),
         {{30, 5, 30, gray}}},
        {"two placeholders",
         [&](int x, int top, Color32& p) {
             Square(0, 0, 30, white)(x, top, p);
             Square(70, 50, 26, gray)(x, top, p);
         },
         {{0, 0, 30, white}, {70, 50, 26, gray}}},
        {"smaller than the minimum (a dot)", Square(10, 10, 23, white), {}},
        {"flat but coloured (a yellow button)", Square(10, 10, 50, Color32(255, 210, 63, 255)), {}},
        {"light vertical gradient (drawn art)",
         [](int x, int top, Color32& p) {
             if (x < 60 && top < 60)
                 p = Color32(uint8_t(250 - top), uint8_t(250 - top), uint8_t(252 - top), 255);
         },
         {}},
        {"white text strokes",
         [&](int x, int top, Color32& p) {
             if (top < 60 && (x % 8 < 3 || top % 9 < 3))
                 p = white;
         },
         {}},
        {"half transparent white (a dimmer, not a square)", Square(0, 0, 60, Color32(255, 255, 255, 128)), {}},
    };
    for (const Case& c : cases)
    {
        // 24 is the smallest side to report: the 26 pixel square is expected, the 23 pixel dot is
        // not. Expected y values count from the top, though the pixels are stored from the bottom.
        std::vector<FlatBlock> got = FindFlatBlocks(kW, kH, Frame(c.paint), 24);
        // Stops the test on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            // Blocks are compared by position in the list, so the order matters too: the upper
            // left placeholder comes before the lower right one.
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.name;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.name;
            EXPECT_EQ(got[i].side, c.expected[i].side) << c.name;
            EXPECT_EQ(got[i].colour, c.expected[i].colour) << c.name;
        }
    }
    EXPECT_TRUE(FindFlatBlocks(0, 0, {}, 24).empty());
    // The size promises 12000 pixels and the vector has none; the result must be empty, with no
    // read past its end.
    EXPECT_TRUE(FindFlatBlocks(kW, kH, {}, 24).empty()); // fewer pixels than the size says
}

TEST(FlatBlocks, NoGoldenFrameShowsAPlaceholder)
{
    const auto folder = std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/golden";
    int scanned = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        // The engine's 3D test scene has no sprites; its unlit-looking cylinder cap is one colour.
        if (entry.path().extension() != ".png" || entry.path().stem() == "render_test")
            continue;
        int w = 0, h = 0;
        std::vector<Color32> px;
        ASSERT_TRUE(ReadImageFile(entry.path(), w, h, px)) << entry.path();
        // A found block is a non-fatal failure, so one run lists the blocks of all the readable
        // frames instead of stopping at the first.
        for (const FlatBlock& b : FindFlatBlocks(w, h, px, 24))
            ADD_FAILURE() << entry.path().filename().string() << ": flat gray square " << b.side << " px at ("
                          << b.x << ", " << b.y << ")";
        ++scanned;
    }
    // With no image found the loop would pass without checking anything.
    EXPECT_GT(scanned, 0);
}
} // namespace
