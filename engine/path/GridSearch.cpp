// A* over the grid and the string pulling of its result.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/path/GridGraph.h"
#include "engine/path/GridSearchScratch.h"

namespace engine
{
namespace
{
Path Fail(Path path, const char* why)
{
    path.error = true;
    path.errorLog = why;
    path.vectorPath.clear();
    return path;
}

// Neighbour offsets: four straight steps, then four diagonals (each named by its two straight parts).
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
} // namespace

Path GridGraph::Search(const Vector3& start, const Vector3& end, const PathTags* tags) const
{
    // The tags hold for this search only (PassableAt and Cost read them while it runs).
    struct Scope
    {
        const GridGraph& g;
        ~Scope() { g.searchTags_ = nullptr; }
    } scope{*this};
    searchTags_ = tags;
    const uint32_t traversable = tags ? tags->traversable : 0xFFFFFFFFu;
    Path path;
    path.startPoint = start;
    path.endPoint = end;
    if (!scanned_ || nodes_.empty())
        return Fail(path, "The grid is not scanned");
    auto finite = [](const Vector3& v)
    { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(start) || !finite(end))
        return Fail(path, "The start or end point is not finite");

    NNConstraint enterable = NNConstraint::Walkable();
    enterable.tags = traversable;
    NNInfo from = GetNearest(start, enterable);
    if (!from.node)
        return Fail(path, "No walkable node near the start point");
    NNInfo to = GetNearest(end, enterable);
    if (!to.node)
        return Fail(path, "No walkable node near the end point");

    Scratch& s = *scratch_;
    size_t count = nodes_.size();
    if (s.state.size() != count)
    {
        s.state.assign(count, Scratch::NodeState{0, -1, -1});
        s.seen.assign((count + 63) / 64, 0);
        s.closed.assign((count + 63) / 64, 0);
    }
    auto sameTags = [&]
    {
        if (!tags || !s.builtWithTags)
            return !tags && !s.builtWithTags;
        return tags->traversable == s.passableTags.traversable &&
               std::equal(std::begin(tags->penalties), std::end(tags->penalties),
                          std::begin(s.passableTags.penalties));
    };
    if (s.passableVersion != version_ || s.paddedWidth != scannedWidth_ + 2 || !sameTags())
    {
        s.paddedWidth = scannedWidth_ + 2;
        s.passable.assign(static_cast<size_t>(s.paddedWidth) * (scannedDepth_ + 2), 0);
        s.cost.resize(count);
        for (const GridNode& n : nodes_)
        {
            s.passable[static_cast<size_t>(n.z_ + 1) * s.paddedWidth + n.x_ + 1] = Enterable(n) ? 1 : 0;
            s.cost[n.index_] = Cost(n);
        }
        s.passableVersion = version_;
        s.builtWithTags = tags != nullptr;
        if (tags)
            s.passableTags = *tags;
    }
    const uint8_t* pass = s.passable.data();
    const uint64_t* cost = s.cost.data();
    const int pw = s.paddedWidth;
    const int w = scannedWidth_;
    std::fill(s.seen.begin(), s.seen.end(), 0);
    std::fill(s.closed.begin(), s.closed.end(), 0);
    Scratch::NodeState* state = s.state.data();
    const int goal = to.node->index_;
    const int gx = to.node->x_;
    const int gz = to.node->z_;
    const uint64_t straight = straightCost_, diagonal = diagonalCost_;
    auto heuristic = [&](int x, int z) -> uint64_t
    {
        uint64_t ax = static_cast<uint64_t>(std::abs(x - gx));
        uint64_t az = static_cast<uint64_t>(std::abs(z - gz));
        uint64_t lo = std::min(ax, az), hi = std::max(ax, az);
        return diagonal * lo + straight * (hi - lo);
    };
    // Neighbours in the padded passable grid, in the order of kDx/kDz.
    int padStep[8];
    for (int dir = 0; dir < 8; ++dir)
        padStep[dir] = kDz[dir] * pw + kDx[dir];

    s.open.clear();
    const int startIndex = from.node->index_;
    Scratch::Set(s.seen, startIndex);
    state[startIndex] = {0, -1, -1};
    s.Push({heuristic(from.node->x_, from.node->z_), 0, startIndex});

    bool found = false;
    int searched = 0;
    while (!s.open.empty())
    {
        const int cur = s.Pop().node;
        Scratch::Set(s.closed, cur);
        ++searched;
        if (cur == goal)
        {
            found = true;
            break;
        }
        const int cx = cur % w;
        const int cz = cur / w;
        const int padCur = (cz + 1) * pw + cx + 1;
        const uint64_t gCur = state[cur].g;
        bool straightOpen[4] = {false, false, false, false};
        for (int dir = 0; dir < 8; ++dir)
        {
            if (!pass[padCur + padStep[dir]])
                continue;
            if (dir < 4)
            {
                straightOpen[dir] = true;
            }
            else
            {
                // No corner cutting: both straight neighbours on the way must be walkable.
                int sideX = kDx[dir] > 0 ? 0 : 1;
                int sideZ = kDz[dir] > 0 ? 2 : 3;
                if (!straightOpen[sideX] || !straightOpen[sideZ])
                    continue;
            }
            const int x = cx + kDx[dir];
            const int z = cz + kDz[dir];
            const int next = z * w + x;
            // A closed node never improves: the heuristic is consistent.
            if (Scratch::Test(s.closed, next))
                continue;
            const uint64_t g = gCur + (dir < 4 ? straight : diagonal) + cost[next];
            Scratch::NodeState& ns = state[next];
            if (!Scratch::Test(s.seen, next))
            {
                Scratch::Set(s.seen, next);
                ns.g = g;
                ns.parent = cur;
                s.Push({g + heuristic(x, z), g, next});
            }
            else if (g < ns.g)
            {
                // Still open and reached more cheaply.
                Scratch::Entry& e = s.open[static_cast<size_t>(ns.heapPos)];
                e.f -= ns.g - g;
                e.g = g;
                ns.g = g;
                ns.parent = cur;
                s.SiftUp(static_cast<size_t>(ns.heapPos));
            }
        }
    }
    path.searchedNodes = searched;
    if (!found)
        return Fail(path, "The end point cannot be reached from the start point");

    path.cost = state[goal].g;
    // Nodes from goal back to start.
    std::vector<int> chain;
    for (int i = goal; i != -1; i = state[i].parent)
        chain.push_back(i);
    std::reverse(chain.begin(), chain.end());

    // The requested points where they lie on their nodes, else the closest point of the substitute node.
    float half = scannedNodeSize_ * 0.5f;
    auto onNode = [half](const GridNode& n, const Vector3& p)
    { return std::fabs(p.x - n.position_.x) <= half && std::fabs(p.z - n.position_.z) <= half; };
    bool startOnNode = onNode(*from.node, start);
    bool endOnNode = onNode(*to.node, end);
    std::vector<Vector3>& pts = path.vectorPath;
    pts.reserve(chain.size() + 1);
    pts.push_back(startOnNode ? start : InsidePoint(*from.node, start));
    for (size_t i = 1; i + 1 < chain.size(); ++i)
        pts.push_back(nodes_[chain[i]].position_);
    pts.push_back(endOnNode ? end : InsidePoint(*to.node, end));
    StringPull(pts, chain);
    return path;
}

void GridGraph::StringPull(std::vector<Vector3>& points, const std::vector<int>& chain) const
{
    const size_t n = points.size();
    if (n <= 2 || chain.size() != n)
        return;
    // Only where the chain turns can a shortcut end: points on a straight run are passed anyway.
    std::vector<size_t> keys;
    keys.push_back(0);
    for (size_t i = 1; i + 1 < n; ++i)
    {
        int in = chain[i] - chain[i - 1];
        int out = chain[i + 1] - chain[i];
        if (in != out)
            keys.push_back(i);
    }
    keys.push_back(n - 1);
    // Highest penalty on the chain from the previous key up to each key.
    std::vector<uint64_t> runMax(keys.size(), 0);
    for (size_t k = 1; k < keys.size(); ++k)
        for (size_t i = keys[k - 1]; i <= keys[k]; ++i)
            runMax[k] = std::max(runMax[k], Cost(nodes_[chain[i]]));

    // Greedy: from each kept point go as far along the chain as a straight line reaches. The line may
    // cross only walkable nodes no costlier than the part of the chain it replaces, so penalties the
    // search went round are not cut through again.
    std::vector<Vector3> kept;
    kept.reserve(keys.size());
    kept.push_back(points[0]);
    size_t anchor = 0;
    uint64_t limit = runMax[1];
    for (size_t k = 1; k + 1 < keys.size(); ++k)
    {
        uint64_t withNext = std::max(limit, runMax[k + 1]);
        if (LinecastBelow(points[keys[anchor]], points[keys[k + 1]], withNext))
        {
            kept.push_back(points[keys[k]]);
            anchor = k;
            withNext = runMax[k + 1];
        }
        limit = withNext;
    }
    kept.push_back(points.back());
    points.swap(kept);
}
} // namespace engine
