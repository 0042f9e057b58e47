#pragma once
// Internal: per-graph buffers of the A* search, reused between searches.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/path/GridGraph.h"

namespace engine
{
struct GridGraph::Scratch
{
    // Everything is kept per cell of the grid with a blocked border one cell wide, so neighbours need
    // no bounds test.
    // What the search knows of a cell: one byte, so a single read answers both "walkable?" and
    // "closed?". `passable` holds the walkable cells as unseen and is copied into `mark` at the start
    // of each search; nothing else is cleared.
    static constexpr uint8_t kBlocked = 0, kUnseen = 1, kOpen = 2, kClosed = 3;
    std::vector<uint8_t> passable;
    std::vector<uint8_t> mark;
    // Cost so far, parent cell and place in `open`; valid only where this search's mark is open or
    // closed.
    struct NodeState
    {
        uint64_t g;
        int32_t parent;
        int32_t heapPos;
    };
    std::vector<NodeState> state;
    // The cost of entering each cell. With `passable`, rebuilt when the graph or the tags changed.
    std::vector<uint64_t> cost;
    // Connected region of each enterable cell (0 where blocked), rebuilt with `passable`: two cells
    // with different labels have no path between them, so such a search fails without opening a
    // node. A diagonal step needs both straight neighbours enterable, so the straight steps alone
    // decide the regions.
    std::vector<int32_t> region;
    std::vector<int32_t> fill; // the flood fill's stack
    // Buffers of the path being built: the node chain and the string pulling's work lists.
    std::vector<int> chain;
    std::vector<size_t> keys;
    std::vector<uint64_t> runMax;
    std::vector<Vector3> kept;
    int paddedWidth = 0;
    uint64_t passableVersion = ~uint64_t{0};
    bool builtWithTags = false;
    PathTags passableTags; // the tags it was built for

    // Open nodes as a binary min-heap on (f, then larger g); each node at most once (decrease-key).
    // The keys sit in the entries, so comparing two needs no look-up in the node arrays.
    struct Entry
    {
        uint64_t f;
        uint64_t g;
        int32_t node; // its cell
    };
    std::vector<Entry> open;
    // Without short-circuits: the outcome is a coin toss the branch predictor keeps losing.
    static bool Before(const Entry& a, const Entry& b)
    {
        return (a.f < b.f) | ((a.f == b.f) & (a.g > b.g));
    }
    // Defined here and forced inline: an out-of-line member of a shared library is called through its
    // symbol table.
    [[gnu::always_inline]] void SiftUp(size_t i)
    {
        Entry e = open[i];
        while (i > 0)
        {
            size_t up = (i - 1) / 2;
            if (!Before(e, open[up]))
                break;
            open[i] = open[up];
            state[open[i].node].heapPos = static_cast<int32_t>(i);
            i = up;
        }
        open[i] = e;
        state[e.node].heapPos = static_cast<int32_t>(i);
    }

    [[gnu::always_inline]] void SiftDown(size_t i)
    {
        Entry e = open[i];
        size_t n = open.size();
        for (;;)
        {
            size_t child = 2 * i + 1;
            if (child >= n)
                break;
            if (child + 1 < n)
                child += Before(open[child + 1], open[child]);
            if (!Before(open[child], e))
                break;
            open[i] = open[child];
            state[open[i].node].heapPos = static_cast<int32_t>(i);
            i = child;
        }
        open[i] = e;
        state[e.node].heapPos = static_cast<int32_t>(i);
    }

    [[gnu::always_inline]] void Push(const Entry& e)
    {
        open.push_back(e);
        SiftUp(open.size() - 1);
    }

    [[gnu::always_inline]] Entry Pop()
    {
        Entry top = open.front();
        open.front() = open.back();
        open.pop_back();
        if (!open.empty())
            SiftDown(0);
        state[top.node].heapPos = -1;
        return top;
    }
};
} // namespace engine
