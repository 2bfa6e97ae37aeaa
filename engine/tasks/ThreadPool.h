#pragma once
// A small fixed pool of worker threads with one queue. Used only for work that must not
// touch the scene (the asynchronous injection). Where the platform has no threads (the
// browser build) the pool has none: Submit runs the job at once on the caller's thread,
// so the job's effects are the same, only sooner.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
public:
    explicit ThreadPool(size_t threads = 2);
    ~ThreadPool();  // finishes queued work, then joins
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Whether this platform gives the pool threads at all.
    static constexpr bool kHasThreads =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        false;
#else
        true;
#endif

    // Queues work; throws std::runtime_error once the pool is shutting down.
    void Submit(std::function<void()> work);
    // Blocks until every queued item has run (for tests and shutdown).
    void WaitIdle();

private:
    void Worker();
    static void Run(const std::function<void()>& work);
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::queue<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    size_t busy_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
