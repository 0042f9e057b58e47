/*
 * Answers ray queries over a set of Bullet objects with a flat grid in x and z. Build files each
 * object's broadphase box in the cells it covers, or in a wide list when it covers too many. A
 * query walks the wide list, then the cells under the ray's track, and filters what it meets by
 * layer, trigger and box before the exact test or collection. Walks stamp the shared entries, so
 * two must not overlap on one grid.
 */
#include "engine/physics/ObstacleRays.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail
{
namespace
{
// Most cells per side, and the most cells one object is filed in before it is met by every ray
// instead (a floor or a wall round the whole map).
constexpr int kMaxCells = 256;
constexpr size_t kWideCells = 64;

// The object must be in a btDbvtBroadphase: its handle and leaf are followed without a check.
const btDbvtVolume& LeafOf(const btCollisionObject* o)
{
    return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
}

bool Finite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

// Clamps to the border cells. With lo 0, cell size 2 and 5 cells, 7.5 gives 3, -1 gives 0 and 100
// gives 4. The upper limit is compared as a float because converting an oversized float to int is
// undefined.
int ObstacleGrid::Cell(float v, float lo, int count) const
{
    float c = std::floor((v - lo) / cellSize_);
    if (!(c >= 0)) // NaN too
        return 0;
    return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(c);
}

// Cells are fixed here while PassesLeaf reads the leaf as it is at query time, so an object that
// moves to other cells is met there only after another Build. Entries keep pointers, so the
// objects must outlive their use.
void ObstacleGrid::Build(const std::vector<Object>& objects)
{
    entries_.clear();
    wide_.clear();
    cellStart_.clear();
    cellItems_.clear();
    countX_ = countZ_ = 0;
    usable_ = true;
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    for (const Object& o : objects)
    {
        const btDbvtVolume& v = LeafOf(o.object);
        usable_ = usable_ && Finite(v.Mins()) && Finite(v.Maxs());
        // The layer must be 0 to 31 for the shift. The stamp 0 means not yet met, as no walk uses
        // that number.
        entries_.push_back({o.object, 1u << o.layer, o.trigger, 0});
        lo[0] = std::min(lo[0], v.Mins().x());
        lo[1] = std::min(lo[1], v.Mins().z());
        hi[0] = std::max(hi[0], v.Maxs().x());
        hi[1] = std::max(hi[1], v.Maxs().z());
    }
    if (!usable_ || entries_.empty())
        return;
    // Room round every box as it is filed and round the ray's track in a column: far above the
    // rounding of either at these coordinates, far below a cell.
    float reach = std::max({std::fabs(lo[0]), std::fabs(lo[1]), std::fabs(hi[0]), std::fabs(hi[1])});
    pad_ = 0.01f + reach * 1e-5f;
    // Two pads of margin keep a box widened by one pad inside the grid.
    minX_ = lo[0] - 2 * pad_;
    minZ_ = lo[1] - 2 * pad_;
    float w = hi[0] - lo[0] + 4 * pad_, h = hi[1] - lo[1] + 4 * pad_;
    // Boxes spread past the float range leave no grid to build: such rays go to Bullet.
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(minX_) || !std::isfinite(minZ_))
    {
        usable_ = false;
        return;
    }
    // About one object a cell when they are spread out.
    cellSize_ = std::max({std::sqrt(w * h / static_cast<float>(entries_.size())), std::max(w, h) / (kMaxCells - 1),
                          0.25f});
    countX_ = std::min(kMaxCells, static_cast<int>(w / cellSize_) + 1);
    countZ_ = std::min(kMaxCells, static_cast<int>(h / cellSize_) + 1);

    struct Span
    {
        int x0, x1, z0, z1;
    };
    std::vector<Span> spans(entries_.size());
    // Counts go one slot late so that the running sum turns them into start offsets: counts 2, 0,
    // 3 become 0, 2, 2, 5. The last value is the total.
    cellStart_.assign(static_cast<size_t>(countX_) * countZ_ + 1, 0);
    for (size_t i = 0; i < entries_.size(); ++i)
    {
        const btDbvtVolume& v = LeafOf(entries_[i].object);
        Span& s = spans[i];
        s = {Cell(v.Mins().x() - pad_, minX_, countX_), Cell(v.Maxs().x() + pad_, minX_, countX_),
             Cell(v.Mins().z() - pad_, minZ_, countZ_), Cell(v.Maxs().z() + pad_, minZ_, countZ_)};
        if (static_cast<size_t>(s.x1 - s.x0 + 1) * static_cast<size_t>(s.z1 - s.z0 + 1) > kWideCells)
        {
            wide_.push_back(static_cast<uint32_t>(i));
            // An empty x range makes the filing pass below skip this box.
            s.x1 = s.x0 - 1;
            continue;
        }
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z)
                ++cellStart_[static_cast<size_t>(x) * countZ_ + z + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
    cellItems_.resize(cellStart_.back());
    // Write positions for each cell, copied so that cellStart_ keeps the offsets queries need.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < entries_.size(); ++i)
    {
        const Span& s = spans[i];
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z)
                cellItems_[fill[static_cast<size_t>(x) * countZ_ + z]++] = static_cast<uint32_t>(i);
    }
}

bool ObstacleGrid::SetUp(const btVector3& from, const btVector3& to, Segment& s)
{
    if (!Finite(from) || !Finite(to))
        return false;
    // As btSingleRayCallback does it.
    s.from = from;
    s.to = to;
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i)
    {
        // An axis the ray does not move along gets a huge but finite inverse, so the check below
        // lets it through.
        s.inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        // Bullet's box tests then meet infinities times zero; the tree walk's answers would no
        // longer follow from the leaves' alone.
        if (!std::isfinite(s.inverse[i]))
            return false;
        s.signs[i] = s.inverse[i] < 0.0;
    }
    // The direction has unit length, so this is the ray's length in world units.
    s.lambdaMax = dir.dot(to - from);
    return true;
}

bool ObstacleGrid::PassesLeaf(const Segment& s, const btCollisionObject* o)
{
    // The tree walk's test (btDbvt::rayTestInternal, a ray having no box of its own to add).
    const btDbvtVolume& v = LeafOf(o);
    btVector3 bounds[2] = {v.Mins(), v.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(s.from, s.inverse, s.signs, bounds, tmin, 0, s.lambdaMax);
}

template <class Visit>
bool ObstacleGrid::Walk(const Segment& s, Visit&& visit)
{
    // An object filed in several cells is visited once per walk, by comparing stamps. When the
    // counter wraps to 0, old stamps are cleared so that none can match by chance.
    if (++query_ == 0)
    {
        for (Entry& e : entries_)
            e.seen = 0;
        query_ = 1;
    }
    auto meet = [&](uint32_t index)
    {
        Entry& e = entries_[index];
        if (e.seen == query_)
            return false;
        e.seen = query_;
        return visit(e);
    };
    for (uint32_t i : wide_)
        if (meet(i))
            return true;
    if (countX_ == 0)
        return false;

    // Column by column along the track's longer axis; in each, the cells across that the track
    // spans there.
    const float fx = s.from.x(), fz = s.from.z(), tx = s.to.x(), tz = s.to.z();
    const bool alongX = std::fabs(tx - fx) >= std::fabs(tz - fz);
    const float a0 = alongX ? fx : fz, a1 = alongX ? tx : tz;
    const float b0 = alongX ? fz : fx, b1 = alongX ? tz : tx;
    const float loA = alongX ? minX_ : minZ_, loB = alongX ? minZ_ : minX_;
    const int countA = alongX ? countX_ : countZ_, countB = alongX ? countZ_ : countX_;
    const float da = a1 - a0;
    // Following the longer axis keeps the slope within -1 to 1. A vertical ray has da 0 and stays
    // in one column.
    const float slope = da != 0 ? (b1 - b0) / da : 0;
    const float aMin = std::min(a0, a1), aMax = std::max(a0, a1);
    const float bMin = std::min(b0, b1) - pad_, bMax = std::max(b0, b1) + pad_;
    // Needed because Cell clamps: a track wholly outside would otherwise search the border cells.
    if (aMax < loA || aMin > loA + countA * cellSize_ || bMax < loB || bMin > loB + countB * cellSize_)
        return false;
    const int first = Cell(a0, loA, countA), last = Cell(a1, loA, countA);
    const int step = first <= last ? 1 : -1;
    const bool up = b1 >= b0;
    for (int i = first;; i += step)
    {
        float c0 = loA + static_cast<float>(i) * cellSize_;
        // Clips the column to the track, so the first and last columns count only the part the ray
        // covers.
        float s0 = std::max(c0, aMin), s1 = std::min(c0 + cellSize_, aMax);
        float e0 = b0 + (s0 - a0) * slope, e1 = b0 + (s1 - a0) * slope;
        float lo = std::max(std::min(e0, e1) - pad_, bMin), hi = std::min(std::max(e0, e1) + pad_, bMax);
        int j0 = Cell(lo, loB, countB), j1 = Cell(hi, loB, countB);
        for (int k = 0; k <= j1 - j0; ++k)
        {
            int j = up ? j0 + k : j1 - k;
            // Same layout as in Build, x * countZ_ + z, whichever axis is walked.
            size_t cell = alongX ? static_cast<size_t>(i) * countZ_ + j : static_cast<size_t>(j) * countZ_ + i;
            for (uint32_t c = cellStart_[cell]; c < cellStart_[cell + 1]; ++c)
                if (meet(cellItems_[c]))
                    return true;
        }
        if (i == last)
            break;
    }
    return false;
}

// False means the grid cannot answer and the ray needs another route, not that nothing was hit;
// hits are reported through cb.
bool ObstacleGrid::RayTest(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers,
                           btCollisionWorld::RayResultCallback& cb)
{
    Segment s;
    if (!usable_ || !SetUp(from, to, s))
        return false;
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    Walk(s,
         [&](Entry& e)
         {
             if (!(e.layerBit & layers) || (e.trigger && !triggers) || !PassesLeaf(s, e.object))
                 return false;
             // As Bullet's walk hands a leaf to the exact test (btSingleRayCallback::process).
             if (cb.needsCollision(e.object->getBroadphaseHandle()))
                 btCollisionWorld::rayTestSingle(fromPose, toPose, e.object, e.object->getCollisionShape(),
                                                 e.object->getWorldTransform(), cb);
             // A hit at fraction 0 is at the ray's start and nothing can be nearer, so the walk
             // ends.
             return cb.m_closestHitFraction == btScalar(0.f);
         });
    return true;
}

// Appends to out without clearing it. These are box hits only, wide objects first, and not sorted
// by distance.
bool ObstacleGrid::Candidates(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers,
                              std::vector<const btCollisionObject*>& out)
{
    Segment s;
    if (!usable_ || !SetUp(from, to, s))
        return false;
    Walk(s,
         [&](Entry& e)
         {
             if ((e.layerBit & layers) && (triggers || !e.trigger) && PassesLeaf(s, e.object))
                 out.push_back(e.object);
             return false;
         });
    return true;
}
} // namespace engine::detail
