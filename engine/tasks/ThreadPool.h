#pragma once
// A small fixed pool of worker threads with one queue. Used only for work that must not
// touch the scene (the asynchronous injection).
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

    // Queues work; throws std::runtime_error once the pool is shutting down.
    void Submit(std::function<void()> work);
    // Blocks until every queued item has run (for tests and shutdown).
    void WaitIdle();

private:
    void Worker();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::queue<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    size_t busy_ = 0;
    bool stopping_ = false;
};

}  // namespace engine
