#include "engine/render/FlatBlocks.h"

#include <algorithm>

namespace engine
{
namespace
{
// Exact: a gradient changes by a step now and then, and a tolerance would chain those steps into
// one "flat" square; a solid placeholder is one colour to the pixel.
bool Same(const Color32& a, const Color32& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
} // namespace

bool IsPlaceholderGray(const Color32& c)
{
    const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
    return c.a == 255 && hi - lo <= 10 && lo >= 120;
}

std::vector<FlatBlock> FindFlatBlocks(int width, int height, const std::vector<Color32>& pixels, int minSide,
                                      int limit)
{
    std::vector<FlatBlock> out;
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height || minSide <= 0)
        return out;
    // side[i]: the largest flat square whose top-left corner is pixel i (rows from the top).
    auto at = [&](int x, int top) -> const Color32& { return pixels[static_cast<size_t>(height - 1 - top) * width + x]; };
    std::vector<int> side(static_cast<size_t>(width) * height, 0);
    struct Candidate
    {
        int x, y, side;
    };
    std::vector<Candidate> candidates;
    for (int top = height - 1; top >= 0; --top)
        for (int x = width - 1; x >= 0; --x)
        {
            const Color32& c = at(x, top);
            int s = 0;
            if (IsPlaceholderGray(c))
            {
                s = 1;
                if (x + 1 < width && top + 1 < height && Same(c, at(x + 1, top)) && Same(c, at(x, top + 1)) &&
                    Same(c, at(x + 1, top + 1)))
                {
                    const size_t i = static_cast<size_t>(top) * width + x;
                    s = 1 + std::min({side[i + 1], side[i + width], side[i + width + 1]});
                }
            }
            side[static_cast<size_t>(top) * width + x] = s;
            if (s >= minSide)
                candidates.push_back({x, top, s});
        }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.side != b.side ? a.side > b.side : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    for (const Candidate& c : candidates)
    {
        bool overlaps = std::any_of(out.begin(), out.end(), [&](const FlatBlock& b) {
            return c.x < b.x + b.side && b.x < c.x + c.side && c.y < b.y + b.side && b.y < c.y + c.side;
        });
        if (overlaps)
            continue;
        out.push_back({c.x, c.y, c.side, at(c.x, c.y)});
        if (static_cast<int>(out.size()) >= limit)
            break;
    }
    return out;
}
} // namespace engine
