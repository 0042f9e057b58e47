#pragma once
// PathFinding: the path-finding component a level layout holds. It owns a PathFinder whose first graph
// is a grid built from the settings written in the file, tests the grid's nodes against the physics
// world, and is the active finder (the one seekers ask) while it is enabled.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/path/PathFinder.h"

namespace engine
{
// One graph as written in a file. Only grids exist.
struct GridGraphSettings
{
    int width = 10;
    int depth = 10;
    float nodeSize = 1.0f;
    Vector3 center;
    GraphCollision collision;

    template <class A> void Fields(A& a)
    {
        a("width", width);
        a("depth", depth);
        a("nodeSize", nodeSize);
        a("center", center);
        a("collision", collision);
    }
};

class PathFinding : public Behaviour
{
public:
    ~PathFinding() override;

    // The enabled component's finder (the same as PathFinder::active() unless code made another).
    static PathFinding* active();

    // Scan the grid at the start of the first frame after the component woke (before that frame's
    // path answers), unless this or finder().scanOnStartup was switched off by then (the battle fits
    // the grid to its units first and scans it itself). A grid already scanned is not scanned again.
    bool scanOnStartup = true;
    // The first is the grid; more are not supported (warned about, ignored).
    std::vector<GridGraphSettings> graphs;

    PathFinder& finder();
    // The first graph: the grid built from graphs[0], or null before Awake / with no graph written.
    GridGraph* gridGraph();
    void Scan();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class A> void Fields(A& a)
    {
        a("scanOnStartup", scanOnStartup);
        a("graphs", graphs);
    }

private:
    void Build();
    std::unique_ptr<PathFinder> finder_;
};
} // namespace engine
