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

constexpr const char* kUnreachable = "The end point cannot be reached from the start point";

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
    const int w = scannedWidth_;
    const int pw = w + 2;
    const size_t padded = static_cast<size_t>(pw) * (scannedDepth_ + 2);
    auto sameTags = [&]
    {
        if (!tags || !s.builtWithTags)
            return !tags && !s.builtWithTags;
        return tags->traversable == s.passableTags.traversable &&
               std::equal(std::begin(tags->penalties), std::end(tags->penalties),
                          std::begin(s.passableTags.penalties));
    };
    if (s.passableVersion != version_ || s.paddedWidth != pw || s.passable.size() != padded || !sameTags())
    {
        s.paddedWidth = pw;
        s.passable.assign(padded, Scratch::kBlocked);
        s.cost.assign(padded, 0);
        for (const GridNode& n : nodes_)
        {
            size_t at = static_cast<size_t>(n.z_ + 1) * pw + n.x_ + 1;
            s.passable[at] = Enterable(n) ? Scratch::kUnseen : Scratch::kBlocked;
            s.cost[at] = Cost(n);
        }
        s.state.assign(padded, Scratch::NodeState{0, -1, -1});
        s.mark.assign(padded, Scratch::kBlocked);
        LabelRegions(s);
        s.passableVersion = version_;
        s.builtWithTags = tags != nullptr;
        if (tags)
            s.passableTags = *tags;
    }
    // Everything below is in padded cells: (x, z) is cell (z + 1) * pw + x + 1.
    auto cellOf = [pw](const GridNode& n) { return (n.z_ + 1) * pw + n.x_ + 1; };
    const int startCell = cellOf(*from.node);
    const int goal = cellOf(*to.node);
    // The worst case of a search, closing every node it can reach, is answered by the labels.
    if (s.region[startCell] != s.region[goal])
        return Fail(path, kUnreachable);

    std::copy(s.passable.begin(), s.passable.end(), s.mark.begin());
    uint8_t* mark = s.mark.data();
    const uint64_t* cost = s.cost.data();
    Scratch::NodeState* state = s.state.data();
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

    s.open.clear();
    mark[startCell] = Scratch::kOpen;
    state[startCell] = {0, -1, -1};
    s.Push({heuristic(from.node->x_, from.node->z_), 0, startCell});

    bool found = false;
    int searched = 0;
    while (!s.open.empty())
    {
        const int cur = s.Pop().node;
        mark[cur] = Scratch::kClosed;
        ++searched;
        if (cur == goal)
        {
            found = true;
            break;
        }
        const int cx = cur % pw - 1;
        const int cz = cur / pw - 1;
        const uint64_t gCur = state[cur].g;
        // Forced inline: with eight calls GCC keeps it out of line, a quarter of the search's time.
        auto relax = [&](int next, int x, int z, uint64_t step) __attribute__((always_inline))
        {
            // A closed node never improves: the heuristic is consistent.
            const uint8_t m = mark[next];
            if (m == Scratch::kClosed)
                return;
            const uint64_t g = gCur + step + cost[next];
            Scratch::NodeState& ns = state[next];
            if (m == Scratch::kUnseen)
            {
                mark[next] = Scratch::kOpen;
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
        };
        // Neighbours in a fixed order (+x, -x, +z, -z, then the diagonals), which settles ties. No
        // corner cutting: a diagonal step needs both straight neighbours on the way walkable.
        const bool east = mark[cur + 1] != Scratch::kBlocked;
        const bool west = mark[cur - 1] != Scratch::kBlocked;
        const bool north = mark[cur + pw] != Scratch::kBlocked;
        const bool south = mark[cur - pw] != Scratch::kBlocked;
        if (east)
            relax(cur + 1, cx + 1, cz, straight);
        if (west)
            relax(cur - 1, cx - 1, cz, straight);
        if (north)
            relax(cur + pw, cx, cz + 1, straight);
        if (south)
            relax(cur - pw, cx, cz - 1, straight);
        if (east && north && mark[cur + pw + 1] != Scratch::kBlocked)
            relax(cur + pw + 1, cx + 1, cz + 1, diagonal);
        if (east && south && mark[cur - pw + 1] != Scratch::kBlocked)
            relax(cur - pw + 1, cx + 1, cz - 1, diagonal);
        if (west && north && mark[cur + pw - 1] != Scratch::kBlocked)
            relax(cur + pw - 1, cx - 1, cz + 1, diagonal);
        if (west && south && mark[cur - pw - 1] != Scratch::kBlocked)
            relax(cur - pw - 1, cx - 1, cz - 1, diagonal);
    }
    path.searchedNodes = searched;
    if (!found)
        return Fail(path, kUnreachable); // not expected: one region is connected by straight steps

    path.cost = state[goal].g;
    // Nodes from goal back to start.
    std::vector<int>& chain = s.chain;
    chain.clear();
    for (int c = goal; c != -1; c = state[c].parent)
        chain.push_back((c / pw - 1) * w + c % pw - 1);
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
    Scratch& s = *scratch_;
    std::vector<size_t>& keys = s.keys;
    keys.clear();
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
    std::vector<uint64_t>& runMax = s.runMax;
    runMax.assign(keys.size(), 0);
    for (size_t k = 1; k < keys.size(); ++k)
        for (size_t i = keys[k - 1]; i <= keys[k]; ++i)
            runMax[k] = std::max(runMax[k], Cost(nodes_[chain[i]]));

    // Greedy: from each kept point go as far along the chain as a straight line reaches. The line may
    // cross only walkable nodes no costlier than the part of the chain it replaces, so penalties the
    // search went round are not cut through again.
    std::vector<Vector3>& kept = s.kept;
    kept.clear();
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
    points.assign(kept.begin(), kept.end()); // never longer: no reallocation
}

void GridGraph::LabelRegions(Scratch& s) const
{
    // Straight steps only (see Scratch::region), so a stack of cells to visit is enough.
    const int pw = s.paddedWidth;
    s.region.assign(s.passable.size(), 0);
    int32_t label = 0;
    for (size_t seed = 0; seed < s.passable.size(); ++seed)
    {
        if (s.passable[seed] == Scratch::kBlocked || s.region[seed] != 0)
            continue;
        ++label;
        s.region[seed] = label;
        s.fill.assign(1, static_cast<int32_t>(seed));
        while (!s.fill.empty())
        {
            const int32_t cell = s.fill.back();
            s.fill.pop_back();
            for (int32_t next : {cell + 1, cell - 1, cell + pw, cell - pw})
            {
                if (s.passable[next] != Scratch::kBlocked && s.region[next] == 0)
                {
                    s.region[next] = label;
                    s.fill.push_back(next);
                }
            }
        }
    }
}
} // namespace engine
