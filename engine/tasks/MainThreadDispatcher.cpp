/*
 * Collects callables under a mutex and runs them outside it: Drain swaps the queue out first, so
 * running work can call Post without deadlock.
 */
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine {
void MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}
void MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) work();
}
bool MainThreadDispatcher::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}
}  // namespace engine
