/*
 * Checks how coroutines advance with the engine's loop, which steps 60 frames per second of
 * unscaled time. A test starts a task, steps the engine with Tick, RunFrames or RunSeconds, then
 * compares recorded steps or counters. Frame tasks go through StartCoroutine on a behaviour and
 * follow scaled game time, while asynchronous tasks begin when called and their delays count
 * unscaled time. Both end with the object that owns them. Other tests cover work posted from a
 * second thread and exceptions leaving a task or an Update, which are logged while frames go on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tasks/AsyncTask.h"
#include "engine/tasks/FrameTask.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
class Waiter : public Behaviour {
public:
    std::vector<std::string> steps;
    FrameTask Inner() {
        steps.push_back("inner start");
        co_await NextFrame{};
        steps.push_back("inner end");
    }
    FrameTask Outer() {
        steps.push_back("outer start");
        co_await Inner();
        steps.push_back("after inner");
        co_await WaitForSeconds(1.0f);
        steps.push_back("after 1s");
    }
    // Never ends by itself, so a tick count that stops growing shows that something outside
    // stopped the task.
    FrameTask Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    FrameTask Failing() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    int ticks = 0;

    // Writes through the pointer after the delay, so the caller's flag must outlive the wait.
    AsyncTask Delayed(int ms, bool* flag) {
        co_await Delay(ms);
        *flag = true;
    }
};

// Each reference is bound from the member above it, so the engine must stay first and the order
// must hold.
struct Fixture {
    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& go = scene.CreateObject("W");
    Waiter& w = go.AddComponent<Waiter>();
};
}  // namespace

TEST(FrameTask, NestedTasksRunInOrderAndWaitGameTime) {
    Fixture f;
    f.w.StartCoroutine(f.w.Outer());
    // StartCoroutine runs the body at once, through the nested call, up to the first NextFrame.
    EXPECT_EQ(f.w.steps, (std::vector<std::string>{"outer start", "inner start"}));
    f.eng.Tick();
    EXPECT_EQ(f.w.steps.back(), "after inner");
    // The 1 s wait began in the first Tick, so 59 more frames fall one short of it and the 60th
    // ends it.
    f.eng.RunFrames(59);
    EXPECT_EQ(f.w.steps.back(), "after inner");
    f.eng.Tick();
    EXPECT_EQ(f.w.steps.back(), "after 1s");
}

TEST(FrameTask, GameTimeWaitFollowsTimeScaleAsyncDelayDoesNot) {
    Fixture f;
    Time::SetTimeScale(10);
    f.w.StartCoroutine(f.w.Outer());
    f.eng.Tick();  // inner done
    bool delayed = false;
    f.w.Delayed(1000, &delayed);
    f.eng.RunFrames(6);  // 0.1 s real = 1 s game
    EXPECT_EQ(f.w.steps.back(), "after 1s");
    EXPECT_FALSE(delayed);
    // The delay has seen 6 frames, 0.1 s unscaled, and 0.9 s more completes its 1000 ms.
    f.eng.RunSeconds(0.9);
    EXPECT_TRUE(delayed);
}

TEST(FrameTask, StopsByIdOnDeactivationAndOnDestroy) {
    Fixture f;
    auto id = f.w.StartCoroutine(f.w.Forever());
    f.eng.RunFrames(3);
    f.w.StopCoroutine(id);
    int at = f.w.ticks;
    f.eng.RunFrames(3);
    EXPECT_EQ(f.w.ticks, at);

    f.w.StartCoroutine(f.w.Forever());
    f.eng.RunFrames(2);
    f.go.SetActive(false);
    at = f.w.ticks;
    f.go.SetActive(true);  // reactivating does not bring it back
    f.eng.RunFrames(3);
    EXPECT_EQ(f.w.ticks, at);

    f.w.StartCoroutine(f.w.Forever());
    f.eng.Tick();
    Destroy(&f.go);
    f.eng.RunFrames(3);
    // The tick counter lived in the destroyed component, so the check asks the world how many
    // coroutines are left.
    EXPECT_EQ(f.eng.world().Coroutines().Running(), 0u);
}

TEST(FrameTask, DisablingTheBehaviourKeepsItsTasks) {
    Fixture f;
    f.w.StartCoroutine(f.w.Forever());
    f.w.SetEnabled(false);
    // The count is already 1 here from the immediate first run, and two frames with the behaviour
    // disabled still add 2.
    int at = f.w.ticks;
    f.eng.RunFrames(2);
    EXPECT_EQ(f.w.ticks, at + 2);
}

TEST(FrameTask, FailureIsLoggedAndTheFrameGoesOn) {
    // Declared before the fixture, so it is destroyed after the engine and also hears what
    // shutdown logs.
    LogCapture capture;
    Fixture f;
    f.w.StartCoroutine(f.w.Failing());
    f.w.StartCoroutine(f.w.Forever());
    f.eng.RunFrames(2);
    EXPECT_EQ(capture.Lines(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_GE(f.w.ticks, 2);
}

namespace {
// A global rather than a member, so it can still be read after the owner is destroyed.
int g_resumed = 0;
class Owner : public Behaviour {
public:
    AsyncTask Wait() {
        co_await Delay(100);
        ++g_resumed;  // must never run once the owner is gone
        co_await Delay(100);
        ++g_resumed;
    }
    AsyncTask Outer() {
        co_await Wait();
        ++g_resumed;
    }
};
}  // namespace

TEST(AsyncTask, OwnerDestroyedTaskNeverResumes) {
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& go = scene.CreateObject("O");
    auto& owner = go.AddComponent<Owner>();
    g_resumed = 0;
    owner.Outer();
    // At 0.15 s the first 100 ms delay has passed and the second is still pending, so destruction
    // hits a nested task in mid-wait.
    eng.RunSeconds(0.15);
    EXPECT_EQ(g_resumed, 1);
    Destroy(&go);
    eng.RunSeconds(1);
    EXPECT_EQ(g_resumed, 1);
    EXPECT_EQ(eng.async().Pending(), 0u);
}

TEST(AsyncTask, DelayInSecondsTruncatesAndResumesOnMainThread) {
    EXPECT_EQ(DelaySeconds(1.9999).milliseconds, 1999);
    // -0.5 ms becomes 0 because the conversion cuts toward zero; rounding down would give -1.
    EXPECT_EQ(DelaySeconds(-0.0005).milliseconds, 0);
    Engine eng;
    const auto mainId = std::this_thread::get_id();
    std::thread::id resumedOn;
    // The closure is kept in a named variable because a suspended lambda coroutine reaches its
    // captures through it; calling a temporary would leave them dangling.
    auto task = [&]() -> AsyncTask {
        co_await Delay(50);
        resumedOn = std::this_thread::get_id();
    };
    task();
    eng.RunSeconds(0.1);
    EXPECT_EQ(resumedOn, mainId);
}

TEST(AsyncTask, DispatcherRunsPostedWorkOnMainThreadInOrder) {
    Engine eng;
    std::vector<int> order;
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        eng.dispatcher().Post([&] { order.push_back(1); });
        eng.dispatcher().Post([&] { order.push_back(2); });
        posted = true;
    });
    // After the join both posts are surely queued, so an empty list proves that Post itself runs
    // nothing.
    worker.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(order.empty());
    eng.Tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(AsyncTask, UnobservedFailureIsLogged) {
    LogCapture capture;
    Engine eng;
    auto task = []() -> AsyncTask {
        co_await Delay(10);
        throw std::runtime_error("async boom");
    };
    task();
    eng.RunFrames(3);
    EXPECT_TRUE(capture.Contains("async boom"));
}

TEST(AsyncTask, YieldResumesAtTheNextFrame) {
    Engine eng;
    int stage = 0;
    auto task = [&]() -> AsyncTask {
        stage = 1;
        co_await Yield{};
        stage = 2;
        co_await Yield{};
        stage = 3;
    };
    task();
    EXPECT_EQ(stage, 1);
    eng.Tick();
    EXPECT_EQ(stage, 2);
    eng.Tick();
    EXPECT_EQ(stage, 3);
}

namespace {
class ThrowsInUpdate : public Behaviour {
public:
    void Update() override { throw std::runtime_error("update failed"); }
};
class Counter : public Behaviour {
public:
    int n = 0;
    void Update() override { ++n; }
};
}  // namespace

TEST(Hooks, FailureEscapingAHookIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    scene.CreateObject("Bad").AddComponent<ThrowsInUpdate>();
    auto& c = scene.CreateObject("Good").AddComponent<Counter>();
    eng.RunFrames(2);
    EXPECT_EQ(c.n, 2);
    // One error per frame: the throwing Update is called again in the second frame instead of
    // being dropped.
    EXPECT_EQ(capture.Lines(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(capture.Contains("update failed"));
}
