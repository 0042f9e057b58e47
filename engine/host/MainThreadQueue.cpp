#include "engine/host/MainThreadQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine::host
{
namespace
{
struct QueueState
{
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};

QueueState& State()
{
    static QueueState state;
    return state;
}
} // namespace

void MainThreadQueue::Post(std::function<void()> task)
{
    if (!task)
        return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.tasks.push_back(std::move(task));
}

size_t MainThreadQueue::Drain()
{
    auto& s = State();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        batch.swap(s.tasks);
    }
    // Run outside the lock: tasks post more work and other threads keep posting meanwhile.
    for (auto& task : batch)
        task();
    return batch.size();
}

size_t MainThreadQueue::PendingCount()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.tasks.size();
}

void MainThreadQueue::Clear()
{
    std::vector<std::function<void()>> dropped;
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.tasks);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}
} // namespace engine::host
