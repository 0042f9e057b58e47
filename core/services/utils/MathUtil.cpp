/*
 * Tests rectangles for overlap after normalising their signs, and seeds generators for shuffling.
 */
#include "core/services/utils/MathUtil.h"

#include "engine/core/Time.h"

std::mt19937 MathUtil::FreshGenerator()
{
    return std::mt19937(static_cast<uint32_t>(engine::Random::Generator()()));
}

void MathUtil::FlipNegative(engine::Rect& r)
{
    if (r.width < 0)
    {
        // The corner moves while width is still negative: x = 5, width = -3 becomes x = 2, width =
        // 3.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool MathUtil::Intersect(engine::Rect a, engine::Rect b)
{
    // Both parameters are copies, so the caller's rectangles keep their signs.
    FlipNegative(a);
    FlipNegative(b);
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}
