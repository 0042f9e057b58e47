#pragma once
// Hands work from any thread to the game's main thread. The platform services (the ads SDK above
// all) report from threads of their own; the game's state is main-thread state, so every report is
// posted here and runs when Host::Poll drains the queue at the start of a frame.
#include <cstddef>
#include <functional>

namespace engine::host
{
class MainThreadQueue
{
public:
    // Any thread. The task runs at the next drain, after everything posted before it.
    static void Post(std::function<void()> task);

    // Main thread (Host::Poll calls it). Runs the tasks that were queued when the drain began, in
    // posting order; tasks they post wait for the next drain, so a task that re-posts itself
    // cannot stall a frame. Returns how many ran.
    static size_t Drain();

    // Any thread.
    static size_t PendingCount();

    // Drops queued tasks without running them (Host::Reset).
    static void Clear();
};
} // namespace engine::host
