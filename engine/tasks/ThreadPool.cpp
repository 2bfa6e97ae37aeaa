/*
 * Runs jobs from one locked queue on worker threads, or on the submitting thread when there are
 * none. Submit wakes a worker, which takes a job under the lock and runs it unlocked; WaitIdle
 * sleeps until the queue is empty and busy_ is zero.
 */
#include "engine/tasks/ThreadPool.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"

namespace engine {
ThreadPool::ThreadPool(size_t threads) {
    if (!kHasThreads) threads = 0;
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
        if (!threads_.empty()) queue_.push(std::move(work));
    }
    // Runs after the lock is released, so the job may itself call Submit.
    if (threads_.empty()) return Run(work);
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
            // Raised under the same lock as the pop, so WaitIdle never mistakes a job just taken
            // for an idle pool.
            ++busy_;
        }
        Run(work);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}
void ThreadPool::Run(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception on worker thread: ") + e.what());
    } catch (...) {
        Log::Error("Exception on worker thread");
    }
}
}  // namespace engine
