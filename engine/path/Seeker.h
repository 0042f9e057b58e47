#pragma once
// A unit's path-finding agent, a component on the unit (GetComponent<Seeker>(), written in unit
// templates as {"type": "Seeker"}): at most one request in flight, answered by the active PathFinder.
#include <memory>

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

    // Switched off with its unit (a pooled or dead unit): the pending request never calls back.
    void OnDisable() override;

private:
    std::shared_ptr<PathRequest> current_;
};
} // namespace engine
