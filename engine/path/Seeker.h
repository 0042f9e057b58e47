#pragma once
// A unit's path-finding agent, a component on the unit (GetComponent<Seeker>(), written in unit
// templates as {"type": "Seeker"}): at most one request in flight, answered by the active PathFinder.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/path/Path.h"
#include "engine/path/PathFinder.h"

namespace engine
{
class Seeker : public Behaviour
{
public:
    Seeker() = default;
    // A request still pending when the seeker goes never calls back.
    ~Seeker() override;
    Seeker(const Seeker&) = delete;
    Seeker& operator=(const Seeker&) = delete;

    // Cancels the pending request and queues a new one on PathFinder::active(). The callback runs on
    // a later PathFinder::Tick with the path (check path.error), never inside this call. Without an
    // active finder it logs a warning and the callback never runs.
    void StartPath(const Vector3& start, const Vector3& end, OnPathDelegate callback);
    // The pending request's callback will not run.
    void CancelCurrentPathRequest();
    // No request pending.
    bool IsDone() const;

    // Node tags this unit may enter (bit t = tag t; all by default) and the extra cost of each tag
    // (penalty units, 1000 = one world unit; entry t for tag t, missing entries cost nothing).
    uint32_t traversableTags = 0xFFFFFFFFu;
    std::vector<uint32_t> tagPenalties;
    PathTags Tags() const;

    template <class A> void Fields(A& a)
    {
        a("traversableTags", traversableTags);
        a("tagPenalties", tagPenalties);
    }

    // Switched off with its unit (a pooled or dead unit): the pending request never calls back.
    void OnDisable() override;

private:
    std::shared_ptr<PathRequest> current_;
};
} // namespace engine
