#pragma once
// Internal: per-graph buffers of the A* search, reused between searches.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/path/GridGraph.h"

namespace engine
{
struct GridGraph::Scratch
{
    // Per node, valid only while the node's bit in `seen` is set: the bitmaps are cleared per search
    // (a word per 64 nodes) and nothing else is.
    struct NodeState
    {
        uint64_t g;
        int32_t parent;
        int32_t heapPos; // index in `open` while open
    };
    std::vector<NodeState> state;
    std::vector<uint64_t> seen;   // reached by this search
    std::vector<uint64_t> closed; // taken off the open list by this search
    static bool Test(const std::vector<uint64_t>& bits, int i) { return (bits[i >> 6] >> (i & 63)) & 1u; }
    static void Set(std::vector<uint64_t>& bits, int i) { bits[i >> 6] |= uint64_t{1} << (i & 63); }

    // Walkable flags with a blocked border one node wide, so neighbours need no bounds test, and the
    // cost of entering each node (by node index); rebuilt when the graph or the tags changed since.
    std::vector<uint8_t> passable;
    std::vector<uint64_t> cost;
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
        int32_t node;
    };
    std::vector<Entry> open;
    static bool Before(const Entry& a, const Entry& b) { return a.f < b.f || (a.f == b.f && a.g > b.g); }
    // Defined here so the search inlines them (an out-of-line member of a shared library is called
    // through its symbol table).
    void SiftUp(size_t i)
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

    void SiftDown(size_t i)
    {
        Entry e = open[i];
        size_t n = open.size();
        for (;;)
        {
            size_t child = 2 * i + 1;
            if (child >= n)
                break;
            if (child + 1 < n && Before(open[child + 1], open[child]))
                ++child;
            if (!Before(open[child], e))
                break;
            open[i] = open[child];
            state[open[i].node].heapPos = static_cast<int32_t>(i);
            i = child;
        }
        open[i] = e;
        state[e.node].heapPos = static_cast<int32_t>(i);
    }

    void Push(const Entry& e)
    {
        open.push_back(e);
        SiftUp(open.size() - 1);
    }

    Entry Pop()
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
