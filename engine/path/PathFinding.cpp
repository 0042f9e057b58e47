#include "engine/path/PathFinding.h"

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine
{
REGISTER_COMPONENT(PathFinding);

namespace
{
PathFinding* gActive = nullptr;
} // namespace

PathFinding::~PathFinding()
{
    if (gActive == this)
        gActive = nullptr;
}

PathFinding* PathFinding::active()
{
    return gActive;
}

PathFinder& PathFinding::finder()
{
    if (!finder_)
        Build();
    return *finder_;
}

GridGraph* PathFinding::gridGraph()
{
    return finder().gridGraph();
}

void PathFinding::Scan()
{
    finder().Scan();
}

void PathFinding::Build()
{
    // A finder made here must not take over from the active one until this component is enabled.
    PathFinder* before = PathFinder::active();
    finder_ = std::make_unique<PathFinder>();
    if (before)
        before->MakeActive();
    else
        finder_->Deactivate();
    finder_->scanOnStartup = scanOnStartup;
    if (graphs.empty())
        return;
    if (graphs.size() > 1)
        Debug::LogWarning("PathFinding on '" + gameObject()->name + "': only the first graph is used");
    const GridGraphSettings& g = graphs.front();
    GridGraph& grid = finder_->AddGridGraph();
    grid.SetDimensions(g.width, g.depth, g.nodeSize);
    grid.center = g.center;
    grid.collision = g.collision;
    // Triggers (shots, pickups, zones) never block the way.
    grid.SetObstacleQuery([](const Vector3& centre, float radius, uint32_t mask)
                          { return Physics::CheckSphere(centre, radius, mask, QueryTriggerInteraction::Ignore); });
    // A layout placed or obstacles moved since the last physics step are seen where they are now.
    grid.SetBeforeObstacleQueries([] { Physics::SyncTransforms(); });
}

void PathFinding::Awake()
{
    PathFinder::InstallFrameHook();
    static bool hooked = false;
    if (!hooked)
    {
        hooked = true;
        // Just before the finder's Tick (order 10), which runs the start-up scan: switching either
        // the component's flag or its finder's off keeps the grid unscanned.
        FrameHooks::Add(
            FramePhase::Input,
            [] {
                if (PathFinding* pf = PathFinding::active(); pf && pf->finder_)
                    pf->finder_->scanOnStartup = pf->finder_->scanOnStartup && pf->scanOnStartup;
            },
            9);
    }
    finder();
}

void PathFinding::OnEnable()
{
    gActive = this;
    finder().MakeActive();
}

void PathFinding::OnDisable()
{
    if (gActive == this)
        gActive = nullptr;
    if (finder_)
        finder_->Deactivate();
}
} // namespace engine
