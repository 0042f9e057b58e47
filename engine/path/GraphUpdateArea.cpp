#include "engine/path/GraphUpdateArea.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"
#include "engine/path/PathFinder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace engine
{
REGISTER_COMPONENT(GraphUpdateArea);

namespace
{
// Enabled areas in the order they were enabled: the order they are re-applied after a scan.
std::vector<GraphUpdateArea*>& Enabled()
{
    static auto* list = new std::vector<GraphUpdateArea*>();
    return *list;
}

void Forget(GraphUpdateArea* area)
{
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), area), list.end());
}

GridGraph* ActiveGrid()
{
    PathFinder* finder = PathFinder::active();
    return finder ? finder->gridGraph() : nullptr;
}
} // namespace

GraphUpdateArea::~GraphUpdateArea()
{
    Forget(this);
}

void GraphUpdateArea::AfterScan(GridGraph& grid)
{
    if (&grid != ActiveGrid())
        return;
    auto list = Enabled(); // an area's update may not change the list, but be safe
    for (GraphUpdateArea* area : list)
        if (std::find(Enabled().begin(), Enabled().end(), area) != Enabled().end())
            area->OnScanned(grid);
}

void GraphUpdateArea::OnScanned(GridGraph& grid)
{
    bool apply = applyOnScan || waitingForScan_;
    waitingForScan_ = false;
    if (!apply)
        return;
    grid.UpdateGraphs(MakeUpdate());
    appliedByScan_ = true;
}

void GraphUpdateArea::Apply()
{
    GridGraph* grid = ActiveGrid();
    if (!grid)
        return;
    if (!grid->IsScanned())
    {
        // The nodes do not exist yet: the first scan applies it (once, or as every scan does).
        waitingForScan_ = true;
        return;
    }
    grid->UpdateGraphs(MakeUpdate());
}

Bounds GraphUpdateArea::GetBounds() const
{
    if (auto* collider = GetComponent<Collider>())
        return collider->shapeBounds();
    if (auto* renderer = GetComponent<Renderer>())
        return renderer->bounds();
    return Bounds(transform()->position(), Vector3::zero());
}

GraphUpdateObject GraphUpdateArea::MakeUpdate() const
{
    GraphUpdateObject u(GetBounds());
    u.modifyWalkability = modifyWalkability;
    u.setWalkability = setWalkability;
    u.addPenalty = penaltyDelta;
    u.modifyTag = modifyTag;
    u.setTag = setTag;
    u.updatePhysics = updatePhysics;
    return u;
}

void GraphUpdateArea::Start()
{
    // A scan between enabling and Start has applied it already: once is what start asks for.
    if (applyOnStart && !appliedByScan_)
        Apply();
}

void GraphUpdateArea::OnEnable()
{
    Forget(this);
    Enabled().push_back(this);
}

void GraphUpdateArea::OnDisable()
{
    Forget(this);
    waitingForScan_ = false;
}
} // namespace engine
