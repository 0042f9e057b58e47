#pragma once
// The process-wide path-finding service: holds the grid and answers queued path requests once a frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/path/GraphUpdateObject.h"
#include "engine/path/GridGraph.h"
#include "engine/path/NNInfo.h"
#include "engine/path/Path.h"

namespace engine
{
using OnPathDelegate = std::function<void(const Path&)>;

// One queued request. Seekers keep theirs to cancel it.
struct PathRequest
{
    Vector3 start;
    Vector3 end;
    OnPathDelegate callback;
    PathTags tags;
    bool cancelled = false;
    bool done = false;
};

class PathFinder
{
public:
    // The newest finder becomes the active one; destroying the active one leaves none active.
    PathFinder();
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    static PathFinder* active() { return active_; }
    // Makes this the active finder; Deactivate leaves none active when this one was (components
    // switch their finder on and off with themselves).
    void MakeActive() { active_ = this; }
    void Deactivate();
    // Once: the active finder's Tick at the start of every frame (frame step 1, after the host's
    // events), the answering seekers rely on.
    static void InstallFrameHook();

    // When set, the first Tick scans a grid that has never been scanned.
    bool scanOnStartup = true;

    // The finder's grid (one per finder): made on first call, the same one afterwards.
    GridGraph& AddGridGraph();
    // The first graph, null until one was added.
    GridGraph* gridGraph() const { return grid_.get(); }

    void Scan();
    // Applies an update once to the grid, now.
    void UpdateGraphs(const GraphUpdateObject& update);
    NNInfo GetNearest(const Vector3& position, const NNConstraint& constraint = NNConstraint::None()) const;

    // Queues a request; its callback runs in a later Tick, never inside this call. Seeker is the usual
    // way in.
    std::shared_ptr<PathRequest> StartPath(const Vector3& start, const Vector3& end, OnPathDelegate callback,
                                           const PathTags& tags = {});

    // Once per frame, from the app loop at the start of the frame (before fixed steps, Start and
    // Update): answers every request queued before this call, in order, skipping cancelled ones, so a
    // request made anywhere in one frame is answered at the start of the next. Requests made by the
    // callbacks wait for the next Tick.
    void Tick();
    size_t pendingCount() const { return queue_.size(); }

private:
    static inline PathFinder* active_ = nullptr;
    std::unique_ptr<GridGraph> grid_;
    std::vector<std::shared_ptr<PathRequest>> queue_;
};
} // namespace engine
