#pragma once
// Flat light-gray or white squares in a frame: what an image shows while it has no sprite. Drawn
// art is never one exact colour over a large square (gradients, outlines, highlights), nor is text
// (its strokes are thin), so a square of one such colour is a missing sprite or an unstyled panel.
#include <vector>

#include "engine/math/Color.h"

namespace engine
{
struct FlatBlock
{
    int x = 0, y = 0; // top-left corner, pixels from the top-left of the frame
    int side = 0;     // the largest square of the block, in pixels
    Color32 colour;
};

// Light gray to white: channels within 10 of each other, the darkest at least 120.
bool IsPlaceholderGray(const Color32& c);

// Squares of at least minSide pixels all of one placeholder-gray colour. pixels: width x height, row 0 at the bottom (as
// Graphics::ReadPixels and ReadImageFile give them). Overlapping squares are reported once, the
// largest first; at most `limit` of them.
std::vector<FlatBlock> FindFlatBlocks(int width, int height, const std::vector<Color32>& pixels, int minSide,
                                      int limit = 16);
} // namespace engine
