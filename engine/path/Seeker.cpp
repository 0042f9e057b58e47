/*
 * Keeps at most one path request per seeker. A new request, a disable and destruction go through
 * the same cancel step, so an old callback cannot run after them.
 */
#include "engine/path/Seeker.h"

#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(Seeker);

PathTags Seeker::Tags() const
{
    PathTags tags;
    tags.traversable = traversableTags;
    // Tags are bits of a 32-bit mask, so entries from index 32 on are ignored.
    for (size_t t = 0; t < tagPenalties.size() && t < 32; ++t)
        tags.penalties[t] = tagPenalties[t];
    return tags;
}

void Seeker::OnDisable()
{
    CancelCurrentPathRequest();
}

Seeker::~Seeker()
{
    CancelCurrentPathRequest();
}

void Seeker::StartPath(const Vector3& start, const Vector3& end, OnPathDelegate callback)
{
    CancelCurrentPathRequest();
    PathFinder* finder = PathFinder::active();
    if (!finder)
    {
        Debug::LogWarning("Seeker.StartPath: no active PathFinder");
        return;
    }
    current_ = finder->StartPath(start, end, std::move(callback), Tags());
}

void Seeker::CancelCurrentPathRequest()
{
    if (!current_)
        return;
    // The reset below drops only this seeker's share of the request; the flag stays visible to
    // whoever else holds it.
    current_->cancelled = true;
    // The callback may hold the unit: let it go now rather than when the queue drops the request.
    current_->callback = nullptr;
    current_.reset();
}

bool Seeker::IsDone() const
{
    return !current_ || current_->done || current_->cancelled;
}
} // namespace engine
