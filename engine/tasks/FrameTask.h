#pragma once
// FrameTask: a coroutine stepped once per frame (after Update), for straight-line behaviour:
//
//   FrameTask CommitZone::Spend() {
//       co_await WaitWhile([this] { return player && player->IsMoving(); });
//       co_await WaitForSeconds(0.1f);   // game time: follows the time scale
//       co_await OtherTask();            // nested: resumes when the inner task ends
//   }
//
// A task started with Behaviour::StartCoroutine runs at once up to its first wait. It ends
// when it returns, when stopped by id, when its behaviour's object is deactivated, or when
// the behaviour is destroyed. A task never resumes after its owner is gone.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/compat/Coroutine.h"
#include "engine/tasks/BlockPool.h"
#include "engine/tasks/InlineFunction.h"
#include "engine/tasks/LifeToken.h"

namespace engine {

using CoroutineId = uint64_t;
class FrameScheduler;

class FrameTask {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, GameTime, RealTime, While, Until };
    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0;
        InlineFunction<bool()> predicate;
    };
    struct Root;  // one running task tree, owned by the scheduler

    struct promise_type {
        Wait wait;
        std::coroutine_handle<> parent;  // the task awaiting this one
        Root* root = nullptr;
        std::exception_ptr error;

        // Frames come from the block pool: coroutines start all through play.
        static void* operator new(std::size_t size) { return blockpool::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }

        FrameTask get_return_object() { return FrameTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    FrameTask() = default;
    explicit FrameTask(Handle h) : handle_(h) {}
    FrameTask(FrameTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    ~FrameTask() { Reset(); }

    bool Valid() const { return bool(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it nested: the awaiting task resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume();

private:
    void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// ---- awaitables ----
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
// Suspends while the predicate holds (checked once per frame; not at all if false now).
// Hazard: GCC 12 destroys a lambda written inside the co_await expression twice, so such a
// lambda may capture by reference (or trivial values) only; name it first when it must hold
// a Ref or a shared_ptr. The same holds for WaitUntil.
struct WaitWhile {
    explicit WaitWhile(InlineFunction<bool()> p) : predicate(std::move(p)) {}
    InlineFunction<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(FrameTask::Handle h);
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(InlineFunction<bool()> p) : predicate(std::move(p)) {}
    InlineFunction<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(FrameTask::Handle h);
    void await_resume() const noexcept {}
};

// Runs frame tasks. Owned by the World; stepped by the frame loop with the current times.
class FrameScheduler {
public:
    FrameScheduler();
    ~FrameScheduler();

    // Starts `task` for an owner (identified by its life token and an owner key used to
    // stop all of an owner's tasks). Runs it at once up to its first wait.
    CoroutineId Start(FrameTask task, std::shared_ptr<LifeToken> owner, const void* ownerKey,
                      double gameTime, double realTime);
    void Stop(CoroutineId id);
    void StopAll(const void* ownerKey);
    // Resumes every task whose wait is over, in start order. Tasks started during the step
    // are not stepped again in the same frame.
    void Step(double gameTime, double realTime);
    size_t Running() const;

    // The times the awaitables read while a task runs.
    double gameTime = 0;
    double realTime = 0;
    static FrameScheduler* current;

private:
    bool Resume(FrameTask::Root& root);
    void RemoveEnded();
    std::vector<std::unique_ptr<FrameTask::Root>> roots_;
    CoroutineId nextId_ = 1;
    // A running frame is never destroyed under itself: ended trees are removed when idle.
    bool Busy() const { return stepping_ || resumeDepth_ > 0; }
    bool stepping_ = false;
    int resumeDepth_ = 0;
};

}  // namespace engine
