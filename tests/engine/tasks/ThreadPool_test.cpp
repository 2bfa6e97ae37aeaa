#include "engine/tasks/ThreadPool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

using namespace engine;

// A pool without threads is what the browser build gets: its jobs must still all run, in
// order, and a failing one must not take the others with it.
TEST(ThreadPool, WithoutThreadsRunsEachJobAtOnceOnTheCallersThread) {
    LogCapture capture;
    ThreadPool pool(0);
    std::vector<int> ran;
    const auto caller = std::this_thread::get_id();
    pool.Submit([&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ran.push_back(1);
    });
    EXPECT_EQ(ran, std::vector<int>{1});  // before Submit returned
    pool.Submit([] { throw std::runtime_error("boom"); });
    pool.Submit([&] { ran.push_back(3); });
    pool.WaitIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(capture.Contains("Exception on worker thread: boom"));
}
