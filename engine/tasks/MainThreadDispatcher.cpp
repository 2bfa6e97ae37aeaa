#include "engine/tasks/MainThreadDispatcher.h"

#include <utility>

namespace engine {
// A frame's usual handful of callbacks fits without growing either vector.
MainThreadDispatcher::MainThreadDispatcher() {
    queue_.reserve(16);
    batch_.reserve(16);
}
void MainThreadDispatcher::Post(Work work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}
void MainThreadDispatcher::Drain() {
    if (draining_) {
        // Work that drains again runs what was posted since, as before.
        std::vector<Work> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& work : batch) work();
        return;
    }
    draining_ = true;
    {
        std::lock_guard lock(mutex_);
        batch_.swap(queue_);  // both keep their capacity: the queue gets the last batch's
    }
    struct Done {
        MainThreadDispatcher& d;
        ~Done() {
            d.batch_.clear();
            d.draining_ = false;
        }
    } done{*this};
    for (auto& work : batch_) work();
}
bool MainThreadDispatcher::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}
}  // namespace engine
