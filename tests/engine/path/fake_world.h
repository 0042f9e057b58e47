#pragma once
// Boxes standing in for the physics world, and checks of a path against the grid.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/path/GridGraph.h"

namespace pathtest
{
using engine::Bounds;
using engine::Vector3;

struct FakeWorld
{
    struct Box
    {
        Bounds bounds;
        int layer = 0;
    };
    std::vector<Box> boxes;

    void Add(Vector3 center, Vector3 size, int layer = 0) { boxes.push_back({Bounds(center, size), layer}); }
    // A box covering the cells [x0, x1] x [z0, z1] of a grid with node size 1 and cell (0,0) at the origin.
    void AddCells(int x0, int z0, int x1, int z1, int layer = 0)
    {
        Vector3 lo(static_cast<float>(x0), 0.0f, static_cast<float>(z0));
        Vector3 hi(static_cast<float>(x1 + 1), 1.0f, static_cast<float>(z1 + 1));
        Add((lo + hi) * 0.5f, hi - lo, layer);
    }
    bool Blocked(const Vector3& p) const
    {
        for (const Box& b : boxes)
        {
            Vector3 lo = b.bounds.min(), hi = b.bounds.max();
            if (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z)
                return true;
        }
        return false;
    }
    engine::ObstacleQuery Query() const
    {
        return [this](const Vector3& c, float radius, uint32_t mask)
        {
            for (const Box& b : boxes)
            {
                if ((mask & (1u << b.layer)) && b.bounds.SqrDistance(c) <= radius * radius)
                    return true;
            }
            return false;
        };
    }
};

// A 10 x 10 grid of 1-unit nodes whose cell (x, z) spans [x, x+1] x [z, z+1]; thin collision sphere so a
// node is blocked exactly when a box covers its centre area.
inline void SetUpUnitGrid(engine::GridGraph& grid, const FakeWorld& world, int width = 10, int depth = 10)
{
    grid.SetDimensions(width, depth, 1.0f);
    grid.center = Vector3(width * 0.5f, 0.0f, depth * 0.5f);
    grid.collision.diameter = 0.5f;
    grid.SetObstacleQuery(world.Query());
}

// Every point along the path lies on a walkable node and outside every box.
inline void ExpectPathClear(const engine::GridGraph& grid, const FakeWorld& world,
                            const std::vector<Vector3>& path)
{
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const Vector3 a = path[i], b = path[i + 1];
        int steps = 1 + static_cast<int>(Vector3::Distance(a, b) / 0.01f);
        for (int s = 0; s <= steps; ++s)
        {
            Vector3 p = Vector3::LerpUnclamped(a, b, static_cast<float>(s) / steps);
            EXPECT_FALSE(world.Blocked(p)) << "segment " << i << " enters a box at " << p;
            const engine::GridNode* n = grid.GetNearest(p).node;
            ASSERT_NE(n, nullptr);
            EXPECT_TRUE(n->Walkable()) << "segment " << i << " crosses an unwalkable node at " << p;
        }
    }
}

// Shortest distance from point c to segment a-b on the XZ plane.
inline float SegmentDistance(const Vector3& a, const Vector3& b, const Vector3& c)
{
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((c.x - a.x) * dx + (c.z - a.z) * dz) / len2 : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    float px = a.x + dx * t - c.x, pz = a.z + dz * t - c.z;
    return std::sqrt(px * px + pz * pz);
}
} // namespace pathtest
