#pragma once
// GraphUpdateArea: a component that changes the path grid's nodes under its object (an obstacle, a
// patch of mud, a unit that blocks the way). Its area is the box of the collider on its object, else
// of its renderer, else its position; it is applied to the active finder's grid at start (or at the
// grid's first scan, when that comes later) and, while applyOnScan is set, again after every scan.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/path/GraphUpdateObject.h"

namespace engine
{
class GridGraph;

class GraphUpdateArea : public Behaviour
{
public:
    ~GraphUpdateArea() override;

    // Apply once when the component starts (unless a scan since it was enabled applied it already).
    bool applyOnStart = true;
    // Apply again after every scan of the grid, while enabled (a scan rebuilds the nodes, so an area
    // that is not re-applied is lost at the next scan). Destroying or disabling the component takes
    // its changes away at the next scan.
    bool applyOnScan = true;
    // The changes, as GraphUpdateObject: walkability, added penalty (1000 = one world unit), tag, and
    // a physics re-check of the nodes first.
    bool modifyWalkability = false;
    bool setWalkability = false;
    int32_t penaltyDelta = 0;
    bool modifyTag = false;
    uint32_t setTag = 0;
    bool updatePhysics = false;

    // Applies the area now to the active finder's grid; before the grid's first scan it waits for
    // that scan (applied once there even when applyOnScan is off). No active grid: nothing.
    void Apply();
    // The area: collider box (also while the collider is off), else renderer box, else a point.
    Bounds GetBounds() const;
    GraphUpdateObject MakeUpdate() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class A> void Fields(A& a)
    {
        a("applyOnStart", applyOnStart);
        a("applyOnScan", applyOnScan);
        a("modifyWalkability", modifyWalkability);
        a("setWalkability", setWalkability);
        a("penaltyDelta", penaltyDelta);
        a("modifyTag", modifyTag);
        a("setTag", setTag);
        a("updatePhysics", updatePhysics);
    }

    // Engine-internal: a grid finished a scan; the enabled areas re-apply themselves to it when it is
    // the active finder's grid, in the order they were enabled.
    static void AfterScan(GridGraph& grid);

private:
    void OnScanned(GridGraph& grid);
    bool waitingForScan_ = false;
    bool appliedByScan_ = false;
};
} // namespace engine
