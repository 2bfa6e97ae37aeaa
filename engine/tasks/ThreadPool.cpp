/*
 * Runs queued callables on a fixed set of threads. The mutex guards the queue, busy_ and
 * stopping_; wake_ signals new work or shutdown, and idle_ signals that an item has ended.
 */
#include "engine/tasks/ThreadPool.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"

namespace engine {
ThreadPool::ThreadPool(size_t threads) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Worker(); });
}
ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}
void ThreadPool::Submit(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) throw std::runtime_error("thread pool is shutting down");
        queue_.push(std::move(work));
    }
    wake_.notify_one();
}
void ThreadPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}
void ThreadPool::Worker() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            work = std::move(queue_.front());
            queue_.pop();
            // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue and no
            // busy worker while an item is in hand.
            ++busy_;
        }
        // An exception leaving a thread's function would end the process through std::terminate.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception on worker thread: ") + e.what());
        } catch (...) {
            Log::Error("Exception on worker thread");
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}
}  // namespace engine
