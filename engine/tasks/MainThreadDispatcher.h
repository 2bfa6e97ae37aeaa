#pragma once
// Work posted from any thread, run on the main thread in the frame's asynchronous phase,
// in the order it was posted.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
public:
    // Thread-safe. The work runs during the next drain on the main thread.
    void Post(std::function<void()> work);
    // Main thread only: runs everything posted before this call; work posted while
    // draining waits for the next drain.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
