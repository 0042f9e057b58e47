/*
 * Checks MathUtil's shuffle and its rectangle helpers. The shuffle draws from the engine's
 * process-wide random generator, so each test seeds it first and gets the same result on every
 * run. The rectangle tests use tables that include negative sizes and edges that merely touch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/services/utils/MathUtil.h"
#include "engine/core/Time.h"

using engine::Rect;

namespace
{
TEST(RandomSort, ShortListsComeBackUnchangedWithoutADraw)
{
    // Records the first value after seed 7, then seeds again. If RandomSort drew even once for a
    // list of zero or one elements, the value compared at the end would be a later one.
    engine::Random::InitState(7);
    const auto next = engine::Random::Generator()();
    engine::Random::InitState(7);
    EXPECT_TRUE(MathUtil::RandomSort(std::vector<int>{}).empty());
    EXPECT_EQ(MathUtil::RandomSort(std::vector<std::string>{"a"}), std::vector<std::string>{"a"});
    // The process generator was not touched.
    EXPECT_EQ(engine::Random::Generator()(), next);
}

TEST(RandomSort, EveryOrderOfThreeComesUpEquallyOften)
{
    engine::Random::InitState(12345);
    std::map<std::vector<char>, int> seen;
    // Six orders over 6000 runs should give about 1000 each. The standard deviation is about 29,
    // so a margin of 120 leaves room for chance but catches a biased shuffle.
    const int runs = 6000;
    for (int i = 0; i < runs; ++i)
    {
        auto out = MathUtil::RandomSort(std::vector<char>{'a', 'b', 'c'});
        auto sorted = out;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<char>{'a', 'b', 'c'})) << "each element exactly once";
        ++seen[out];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen)
        EXPECT_NEAR(count, runs / 6, 120) << std::string(order.begin(), order.end());
}

TEST(RandomSort, RepeatsUnderTheSameSeed)
{
    std::vector<int> in(20);
    for (int i = 0; i < 20; ++i)
        in[i] = i;
    engine::Random::InitState(99);
    auto first = MathUtil::RandomSort(in);
    engine::Random::InitState(99);
    EXPECT_EQ(MathUtil::RandomSort(in), first);
    // Guards against a shuffle that returns its input, which would pass the repeat check above.
    EXPECT_NE(first, in);
}

struct FlipCase
{
    Rect in;
    Rect out;
};

TEST(MathUtilRect, FlipNegativeMovesTheOriginByTheOldSize)
{
    // In the third row x becomes 5 + (-3) = 2 and the width 3. The origin must move by the size
    // while it is still negative, before the sign is turned.
    const FlipCase cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}},
        {{10, 10, -10, -10}, {0, 0, 10, 10}},
        {{5, 2, -3, 4}, {2, 2, 3, 4}},
        {{5, 2, 3, -4}, {5, -2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        // FlipNegative changes its argument in place, so each row works on a copy.
        Rect r = c.in;
        MathUtil::FlipNegative(r);
        EXPECT_EQ(r, c.out) << c.in;
    }
}

struct IntersectCase
{
    Rect a;
    Rect b;
    bool expected;
};

TEST(MathUtilRect, IntersectNormalisesAndIgnoresSharedEdges)
{
    // Overlap must have some area: sharing x = 10 is not enough, while a corner overlap of half a
    // unit is. One pair appears in both orders, so that each argument is normalised.
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false},   // touching on the right edge
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false},   // touching on the top edge
        {{0, 0, 10, 10}, {9.5f, 9.5f, 5, 5}, true},
        {{10, 10, -10, -10}, {5, 5, 1, 1}, true}, // negative sizes cover (0,0)-(10,10)
        {{5, 5, 1, 1}, {10, 10, -10, -10}, true},
        {{10, 10, -10, -10}, {-5, -5, 4, 4}, false},
        {{0, 0, 10, 10}, {20, 20, 1, 1}, false},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true},     // inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtil::Intersect(c.a, c.b), c.expected) << c.a << " with " << c.b;
}
} // namespace
