#pragma once
// Internal: per-graph buffers of the A* search, reused between searches.
#include <cstdint>
#include <vector>

#include "engine/path/GridGraph.h"

namespace engine
{
struct GridGraph::Scratch
{
    // Per node. A node's entries belong to the current search only when its stamp equals `search`,
    // so nothing is cleared between searches.
    std::vector<uint64_t> g;
    std::vector<uint64_t> f;
    std::vector<int32_t> parent;
    std::vector<int32_t> heapPos; // index in `open`, -1 when closed
    std::vector<uint32_t> stamp;
    uint32_t search = 0;

    // Walkable flags with a blocked border one node wide, so neighbours need no bounds test; rebuilt
    // when the graph changed since.
    std::vector<uint8_t> passable;
    int paddedWidth = 0;
    uint64_t passableVersion = ~uint64_t{0};
    uint32_t passableTags = 0xFFFFFFFFu; // the traversable tags it was built for

    // Open nodes as a binary min-heap of node indices on (f, then larger g); each node at most once
    // (decrease-key).
    using Entry = int32_t;
    std::vector<int32_t> open;
    bool Before(int32_t a, int32_t b) const { return f[a] < f[b] || (f[a] == f[b] && g[a] > g[b]); }
    void SiftUp(size_t i);
    void SiftDown(size_t i);
    void Push(int32_t node);
    int32_t Pop();
};
} // namespace engine
