#pragma once
// Engine-internal: the world's static colliders (no body) filed in a grid over the ground plane, for
// the rays whose layers nothing on a body takes (the units' sight rays). Bullet's ray test walks its
// whole broadphase, hundreds of moving shots included, to reach the few obstacles along a ray; the
// grid hands the ray only the static objects in the cells it crosses.
//
// The answer is Bullet's to the bit: the segment is set up as btCollisionWorld::rayTest sets it up,
// an object is tested only when the ray passes its broadphase leaf (read when asked, with Bullet's
// own box test), and the exact test is Bullet's (btCollisionWorld::rayTestSingle). A leaf Bullet's
// tree walk reaches is one whose own box the ray passes, as every tree box holds its leaves' boxes.
//
// The grid files each object by its leaf's box when built. A static object's leaf only grows when
// its box is set again (a move or a new shape: PhysicsWorld counts those, and the grid is built
// again); Bullet moving a leaf between its two trees gives it exactly its own box, never more.
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine::detail
{
class ObstacleGrid
{
public:
    struct Object
    {
        btCollisionObject* object;
        int layer;
        bool trigger;
    };

    // Files the objects by their broadphase leaves as they are now.
    void Build(const std::vector<Object>& objects);
    // The layers whose static colliders it was built from, and their change count then.
    uint32_t layers() const { return layers_; }
    uint64_t builtFrom() const { return builtFrom_; }
    void SetBuiltFrom(uint32_t layers, uint64_t revision)
    {
        layers_ = layers;
        builtFrom_ = revision;
    }

    // Bullet's ray test from..to over the grid's objects on the layers (triggers only if asked for):
    // the callback gets what Bullet's walk would give it, and the walk ends once its closest hit
    // fraction is 0. False when the grid cannot answer this ray as Bullet would (a direction part
    // too small to invert, a non-finite point or box); the callback is then untouched.
    bool RayTest(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers,
                 btCollisionWorld::RayResultCallback& cb);

    // The objects on the layers whose leaves the segment passes, through the grid (each once, in
    // no set order); false as RayTest. For tests: Bullet's walk must reach the same ones.
    bool Candidates(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers,
                    std::vector<const btCollisionObject*>& out);

private:
    struct Entry
    {
        btCollisionObject* object;
        uint32_t layerBit;
        bool trigger;
        uint32_t seen; // the query that last met it, so an object in several cells is tested once
    };
    // Bullet's segment set-up (btSingleRayCallback).
    struct Segment
    {
        btVector3 from, to;
        btVector3 inverse;
        unsigned int signs[3];
        btScalar lambdaMax;
    };
    static bool SetUp(const btVector3& from, const btVector3& to, Segment& s);
    static bool PassesLeaf(const Segment& s, const btCollisionObject* o);
    // Calls visit(entry) for each entry in the cells the segment's ground track crosses, nearest
    // columns first, until it returns true.
    template <class Visit>
    bool Walk(const Segment& s, Visit&& visit);
    int Cell(float v, float lo, int count) const;

    std::vector<Entry> entries_;
    std::vector<uint32_t> wide_;      // entries over too many cells, met by every ray
    std::vector<uint32_t> cellStart_; // cell c's entries: cellItems_[cellStart_[c] .. cellStart_[c+1])
    std::vector<uint32_t> cellItems_;
    float minX_ = 0, minZ_ = 0, cellSize_ = 1;
    float pad_ = 0.01f; // room round boxes and tracks (Build)
    int countX_ = 0, countZ_ = 0;
    bool usable_ = true; // false while a box is not finite
    uint32_t query_ = 0;
    uint32_t layers_ = 0;
    uint64_t builtFrom_ = 0;
};
} // namespace engine::detail
