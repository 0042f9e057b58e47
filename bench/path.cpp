// Grid path finding on the battle's grid size (24 x 64 nodes) with obstacles, and its rescan.
// The worst case is an unreachable goal: the search closes every node it can reach before failing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/path/GridGraph.h"

namespace
{
using engine::Bounds;
using engine::GridGraph;
using engine::Vector3;

constexpr int kWidth = 24;
constexpr int kDepth = 64;

// Walls across the grid every 8 rows with the gap on alternate sides (a serpentine), a few pillars, and a
// closed ring of walls round the cell (20, 60).
std::vector<Bounds> Obstacles()
{
    std::vector<Bounds> boxes;
    for (int row = 8, i = 0; row < kDepth - 8; row += 8, ++i)
    {
        float x0 = (i % 2 == 0) ? 0.0f : 4.0f;
        float x1 = (i % 2 == 0) ? 20.0f : 24.0f;
        boxes.emplace_back(Vector3((x0 + x1) * 0.5f, 0.5f, row + 0.5f), Vector3(x1 - x0, 1.0f, 1.0f));
    }
    for (int z = 3; z < kDepth; z += 8)
        for (int x = 4; x < kWidth; x += 6)
            boxes.emplace_back(Vector3(x + 0.5f, 0.5f, z + 0.5f), Vector3(1.0f, 1.0f, 1.0f));
    boxes.emplace_back(Vector3(20.5f, 0.5f, 58.5f), Vector3(5.0f, 1.0f, 1.0f));
    boxes.emplace_back(Vector3(20.5f, 0.5f, 62.5f), Vector3(5.0f, 1.0f, 1.0f));
    boxes.emplace_back(Vector3(18.5f, 0.5f, 60.5f), Vector3(1.0f, 1.0f, 3.0f));
    boxes.emplace_back(Vector3(22.5f, 0.5f, 60.5f), Vector3(1.0f, 1.0f, 3.0f));
    return boxes;
}

struct Battlefield
{
    std::vector<Bounds> boxes = Obstacles();
    GridGraph grid;
    Battlefield()
    {
        grid.SetDimensions(kWidth, kDepth, 1.0f);
        grid.center = Vector3(kWidth * 0.5f, 0.0f, kDepth * 0.5f);
        grid.collision.diameter = 0.5f;
        grid.SetObstacleQuery(
            [this](const Vector3& c, float r, uint32_t)
            {
                for (const Bounds& b : boxes)
                    if (b.SqrDistance(c) <= r * r)
                        return true;
                return false;
            });
        grid.Scan();
    }
};

void BM_PathUnreachableGoal(benchmark::State& state)
{
    Battlefield field;
    const Vector3 start(0.5f, 0.0f, 0.5f), goal(20.5f, 0.0f, 60.5f);
    int searched = 0;
    for (auto _ : state)
    {
        engine::Path path = field.grid.Search(start, goal);
        if (!path.error)
            state.SkipWithError("goal was reachable");
        searched = path.searchedNodes;
        benchmark::DoNotOptimize(path);
    }
    state.counters["searched"] = searched;
}
BENCHMARK(BM_PathUnreachableGoal)->Unit(benchmark::kMicrosecond);

void BM_PathThroughTheSerpentine(benchmark::State& state)
{
    Battlefield field;
    const Vector3 start(0.5f, 0.0f, 0.5f), goal(2.5f, 0.0f, 62.5f);
    size_t points = 0;
    for (auto _ : state)
    {
        engine::Path path = field.grid.Search(start, goal);
        if (path.error)
            state.SkipWithError("no path");
        points = path.vectorPath.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["waypoints"] = static_cast<double>(points);
}
BENCHMARK(BM_PathThroughTheSerpentine)->Unit(benchmark::kMicrosecond);

void BM_PathOpenGround(benchmark::State& state)
{
    Battlefield field;
    field.boxes.clear();
    field.grid.Scan();
    for (auto _ : state)
        benchmark::DoNotOptimize(field.grid.Search(Vector3(0.5f, 0.0f, 0.5f), Vector3(23.5f, 0.0f, 63.5f)));
}
BENCHMARK(BM_PathOpenGround)->Unit(benchmark::kMicrosecond);

void BM_GridScan(benchmark::State& state)
{
    Battlefield field;
    for (auto _ : state)
        field.grid.Scan();
}
BENCHMARK(BM_GridScan)->Unit(benchmark::kMicrosecond);

// The rescan a new wave or a broken obstacle asks for: the whole grid, then 40 update areas (the
// obstacles' penalties and the units' blockers, each a couple of cells) applied on top.
void BM_GridRescanWithUpdateAreas(benchmark::State& state)
{
    Battlefield field;
    for (int i = 0; i < 40; ++i)
    {
        engine::GraphUpdateObject area(Bounds(Vector3(1.5f + (i % 10) * 2.2f, 0.5f, 4.5f + (i / 10) * 15.0f),
                                              Vector3(1.5f, 1.0f, 1.5f)));
        if (i % 2 == 0)
            area.addPenalty = 500;
        else
        {
            area.modifyWalkability = true;
            area.setWalkability = false;
        }
        field.grid.AddUpdateArea(area);
    }
    for (auto _ : state)
        field.grid.Scan();
    state.counters["areas"] = static_cast<double>(field.grid.updateAreaCount());
}
BENCHMARK(BM_GridRescanWithUpdateAreas)->Unit(benchmark::kMicrosecond);
} // namespace
