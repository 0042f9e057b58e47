/*
 * Supplies predicates that return a gtest AssertionResult, for use inside EXPECT_TRUE and
 * ASSERT_TRUE. The Near overloads compare component by component, while SameRotation and SameAngle
 * compare the angle between two values, so different spellings of one turn match. ReportCapture
 * counts messages from the math code by installing itself as the Mathf log sink for its lifetime.
 */
#pragma once
// Tolerance comparisons for the math tests; failures print both values.
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mathtest
{
inline testing::AssertionResult Near(float actual, float expected, float tol = 1e-4f)
{
    // A NaN on either side fails, because the comparison is then false. Two equal infinities fail
    // too, as their difference is NaN.
    if (std::fabs(actual - expected) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline testing::AssertionResult Near(const engine::Vector2& actual, const engine::Vector2& expected,
                                     float tol = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                     float tol = 1e-4f)
{
    // The tolerance holds per axis, so the distance between the points may be slightly larger than
    // tol.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline testing::AssertionResult Near(const engine::Color& actual, const engine::Color& expected,
                                     float tol = 1e-4f)
{
    if (std::fabs(actual.r - expected.r) <= tol && std::fabs(actual.g - expected.g) <= tol &&
        std::fabs(actual.b - expected.b) <= tol && std::fabs(actual.a - expected.a) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

// Same rotation (q and -q count as one), within tolDegrees.
inline testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                             const engine::Quaternion& expected, float tolDegrees = 1e-3f)
{
    float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= tolDegrees)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actual << " differs from " << expected << " by " << angle << " degrees";
}

// Angles in degrees equal modulo 360.
inline testing::AssertionResult SameAngle(float actual, float expected, float tol = 1e-3f)
{
    // The wrapped difference makes 350 and -10 equal.
    float d = std::fabs(engine::Mathf::DeltaAngle(actual, expected));
    if (d <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is " << d << " degrees from " << expected;
}

// Captures what the math code reports while alive.
class ReportCapture
{
public:
    // Keep one capture alive at a time: the count is shared by all instances and restarts here.
    ReportCapture()
    {
        Count() = 0;
        engine::Mathf::SetLogSink(&Sink);
    }
    // Clears the sink instead of restoring an earlier one.
    ~ReportCapture() { engine::Mathf::SetLogSink(nullptr); }
    // A copy's destructor would remove the sink while the original was still counting.
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    int count() const { return Count(); }

private:
    // Static because Sink has no object to write to.
    static int& Count()
    {
        static int n = 0;
        return n;
    }
    static void Sink(const char*) { ++Count(); }
};
} // namespace mathtest
