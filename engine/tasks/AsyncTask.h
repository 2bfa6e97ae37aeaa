#pragma once
// AsyncTask: a coroutine that awaits real-time delays in whole milliseconds and other
// asynchronous tasks, always resuming on the main thread in the frame's asynchronous phase.
//
//   AsyncTask GameLoop::StartLevel() {       // a member coroutine: owned by the GameLoop
//       co_await Delay(500);
//       co_await LoadSomething();            // nested: resumes when it ends
//   }
//
// It starts at once, like a call, and runs up to its first wait. Dropping the returned
// object lets it run on. A member coroutine of an Object belongs to that object: once the
// owner is destroyed its suspended frames end without resuming. A failure escaping a task
// that nobody awaits is logged as an error.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/compat/Coroutine.h"
#include "engine/tasks/BlockPool.h"
#include "engine/tasks/LifeToken.h"

namespace engine {

class AsyncScheduler;

namespace detail {
template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

// A lambda coroutine passes its closure, still incomplete inside its own body: never an owner.
template <class S>
std::shared_ptr<LifeToken> OwnerOf(S& self) {
    using T = std::remove_cvref_t<S>;
    if constexpr (std::is_pointer_v<T>) {
        using U = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (IsComplete<U>::value) {
            if constexpr (HasLifeToken<U>) return self ? self->Token() : nullptr;
        }
    } else if constexpr (IsComplete<T>::value) {
        if constexpr (HasLifeToken<T>) return self.Token();
    }
    return nullptr;
}
}  // namespace detail

class AsyncTask {
public:
    struct promise_type {
        std::shared_ptr<LifeToken> owner;
        std::coroutine_handle<promise_type> awaitedBy;  // the task awaiting this one
        std::exception_ptr error;
        bool detached = false;
        bool cancelled = false;

        promise_type() = default;
        // Member coroutines of objects are owned by the object; so is a free coroutine whose
        // first parameter is an object. Compilers pass the object as `*this` or as `this`.
        template <class Self, class... Args>
        promise_type(Self&& self, Args&&...) : owner(detail::OwnerOf(self)) {}

        // Frames come from the block pool: coroutines start all through play.
        static void* operator new(std::size_t size) { return blockpool::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }

        AsyncTask get_return_object() {
            return AsyncTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    AsyncTask() = default;
    explicit AsyncTask(Handle h) : handle_(h) {}
    AsyncTask(AsyncTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    AsyncTask& operator=(AsyncTask&& o) noexcept {
        if (this != &o) { Release(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    AsyncTask(const AsyncTask&) = delete;
    ~AsyncTask() { Release(); }

    bool IsDone() const { return !handle_ || handle_.done(); }

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(Handle awaiting) noexcept { handle_.promise().awaitedBy = awaiting; }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Release();
    Handle handle_;
};

// Suspends for whole milliseconds of real time (the engine's Clock; time scale ignored).
struct Delay {
    explicit Delay(int64_t ms) : milliseconds(ms) {}
    int64_t milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(AsyncTask::Handle h) const;
    void await_resume() const noexcept {}
};
// Seconds truncated toward zero to whole milliseconds.
inline Delay DelaySeconds(double seconds) { return Delay(static_cast<int64_t>(seconds * 1000.0)); }
// Resumes at the next pass of the main loop.
struct Yield {
    bool await_ready() const noexcept { return false; }
    void await_suspend(AsyncTask::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes suspended asynchronous tasks when their time has come. Owned by the engine.
class AsyncScheduler {
public:
    AsyncScheduler();
    ~AsyncScheduler();
    // Resumes, in due order, every task due at `nowMs`; tasks scheduled meanwhile wait.
    void Step(int64_t nowMs);
    size_t Pending() const { return waiting_.size(); }

    int64_t nowMs = 0;
    uint64_t frame = 0;  // counts Steps; a Yield waits for the next one
    static AsyncScheduler* current;

    void Schedule(AsyncTask::Handle h, int64_t dueMs, uint64_t minFrame);
    // Resumes `h` unless it or a task awaiting it belongs to a destroyed owner; then the
    // whole chain is ended without resuming.
    static void ResumeOrCancel(AsyncTask::Handle h);

private:
    struct Waiting {
        int64_t due;
        uint64_t minFrame;
        uint64_t seq;
        AsyncTask::Handle handle;
    };
    std::vector<Waiting> waiting_;
    std::vector<Waiting> due_;  // kept between steps so a step allocates nothing
    uint64_t seq_ = 0;
};

}  // namespace engine
