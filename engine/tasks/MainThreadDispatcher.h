#pragma once
// Work posted from any thread, run on the main thread in the frame's asynchronous phase,
// in the order it was posted.
//
// Work is kept as InlineFunction, and the queue and the batch being run keep their
// capacity, so posting a small callable (a proxy and a method name) and draining it
// allocate nothing once the queue has grown to its usual length.
#include <mutex>
#include <vector>

#include "engine/tasks/InlineFunction.h"

namespace engine {

class MainThreadDispatcher {
public:
    using Work = InlineFunction<void()>;

    MainThreadDispatcher();

    // Thread-safe. The work runs during the next drain on the main thread.
    void Post(Work work);
    // Main thread only: runs everything posted before this call; work posted while
    // draining waits for the next drain.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<Work> queue_;
    std::vector<Work> batch_;  // the drain's; a drain inside a drain uses a local batch
    bool draining_ = false;
};

}  // namespace engine
