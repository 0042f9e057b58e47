/*
 * Holds one grid and a queue of path requests. StartPath only stores a request; the frame hook
 * calls Tick on whichever finder is active, and Tick runs the grid's Search and hands the result
 * to the callback. Caller and queue share each request, so a cancelled flag set by the caller is
 * seen when its turn comes.
 */
#include "engine/path/PathFinder.h"

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/path/GraphUpdateArea.h"

namespace engine
{
PathFinder::PathFinder()
{
    active_ = this;
}

void PathFinder::Deactivate()
{
    // A finder already replaced by a newer one must not switch that one off.
    if (active_ == this)
        active_ = nullptr;
}

void PathFinder::InstallFrameHook()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The hook looks up the active finder each frame instead of capturing one, so it outlives any
    // finder.
    FrameHooks::Add(
        FramePhase::Input,
        [] {
            if (PathFinder* finder = PathFinder::active())
                finder->Tick();
        },
        10);
}

PathFinder::~PathFinder()
{
    // Requests still queued are dropped: their owners may be gone with the scene.
    for (auto& request : queue_)
        request->cancelled = true;
    if (active_ == this)
        active_ = nullptr;
}

GridGraph& PathFinder::AddGridGraph()
{
    if (!grid_)
    {
        grid_ = std::make_unique<GridGraph>();
        // Update-area components re-apply themselves after every scan of the active grid.
        GridGraph* grid = grid_.get();
        // The raw pointer cannot dangle: the listener is stored in the grid it points to.
        grid_->AddScanListener([grid] { GraphUpdateArea::AfterScan(*grid); });
    }
    return *grid_;
}

void PathFinder::Scan()
{
    if (!grid_)
    {
        Debug::LogWarning("PathFinder.Scan: no grid graph");
        return;
    }
    grid_->Scan();
}

void PathFinder::UpdateGraphs(const GraphUpdateObject& update)
{
    if (grid_)
        grid_->UpdateGraphs(update);
}

NNInfo PathFinder::GetNearest(const Vector3& position, const NNConstraint& constraint) const
{
    if (!grid_)
        return {};
    return grid_->GetNearest(position, constraint);
}

std::shared_ptr<PathRequest> PathFinder::StartPath(const Vector3& start, const Vector3& end,
                                                   OnPathDelegate callback, const PathTags& tags)
{
    auto request = std::make_shared<PathRequest>();
    request->tags = tags;
    request->start = start;
    request->end = end;
    request->callback = std::move(callback);
    queue_.push_back(request);
    return request;
}

void PathFinder::Tick()
{
    if (scanOnStartup && grid_ && grid_->scanCount() == 0)
        grid_->Scan();
    // Only what was queued before this Tick; callbacks may queue more.
    std::vector<std::shared_ptr<PathRequest>> batch;
    // Swapping empties queue_, so a callback's StartPath cannot invalidate this loop: with A and B
    // queued, a C added by A's callback waits for the next Tick.
    batch.swap(queue_);
    for (auto& request : batch)
    {
        // Checked one by one: an earlier callback may cancel a later request.
        if (request->cancelled)
            continue;
        Path path;
        if (grid_)
        {
            path = grid_->Search(request->start, request->end, &request->tags);
        }
        else
        {
            path.startPoint = request->start;
            path.endPoint = request->end;
            path.error = true;
            path.errorLog = "No grid graph";
        }
        request->done = true;
        // Moved to a local so that whatever the callback captured is released after the call, even
        // while the requester still holds the request.
        OnPathDelegate callback = std::move(request->callback);
        request->callback = nullptr;
        if (callback)
            callback(path);
    }
}
} // namespace engine
