#pragma once
// Engine: the frame loop. One frame, in order:
//   clock and time; FrameStart hooks (input); pending Starts; fixed steps (FixedUpdate, then
//   FixedStep hooks: physics and trigger contacts); pending Starts; PreUpdate hooks; Update;
//   frame tasks; Tweens hooks; asynchronous continuations (dispatcher, then due delays);
//   LateUpdate; PostLateUpdate hooks; end-of-frame destruction; EndFrame hooks (render).
// Engine services (physics, tweens, input, ...) live in the engine as lazily created
// services and take part in the frame through phase hooks.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/World.h"
#include "engine/tasks/AsyncTask.h"
#include "engine/tasks/FrameTask.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/ThreadPool.h"
#include "engine/loop/Clock.h"

namespace engine {

enum class Phase { FrameStart, FixedStep, PreUpdate, Tweens, PostLateUpdate, EndFrame };

struct EngineConfig {
    bool simulatedClock = true;  // headless runs and tests: one frame = exactly 1/fps
    int fps = 60;                // [Limits: 1 <= fps <= 1000]
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int workerThreads = 2;
};

struct TimeState {
    double time = 0, unscaledTime = 0, levelLoadTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
    long frameCount = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    World& world() { return world_; }
    Clock& clock() { return *clock_; }
    SimulatedClock* simulatedClock() { return simClock_; }
    AsyncScheduler& async() { return async_; }
    MainThreadDispatcher& dispatcher() { return dispatcher_; }
    ThreadPool& threadPool() { return *pool_; }
    TimeState& time() { return time_; }
    const EngineConfig& config() const { return config_; }

    using HookId = uint64_t;
    HookId AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    // A process-wide service of this engine, created on first use with T(Engine&) or T().
    // Services are destroyed in reverse order of creation, before the world.
    // Looked up many times a frame, so found by a number of its type's own rather than by
    // comparing type names.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        T* raw;
        if constexpr (std::is_constructible_v<T, Engine&>) raw = new T(*this);
        else raw = new T();
        services_.emplace(typeid(T), std::shared_ptr<void>(raw, [](void* p) { delete static_cast<T*>(p); }));
        const size_t slot = ServiceSlot<T>();
        serviceOrder_.push_back({typeid(T), slot});
        if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
        slots_[slot] = raw;
        return *raw;
    }
    template <class T>
    T* FindService() {
        const size_t slot = ServiceSlot<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }

    // Runs one frame.
    void Tick();
    void RunFrames(int frames);
    // Runs frames until `seconds` of clock time have passed (simulated clock only).
    void RunSeconds(double seconds);

    // The application goes to the background (true) or comes back (false).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Restarts the time since the level loaded.
    void MarkSceneLoaded() { time_.levelLoadTime = time_.time; }

private:
    void RunHooks(Phase phase);
    void Step(uint8_t hookBit, const char* name, void (Behaviour::*hook)());

    EngineConfig config_;
    std::unique_ptr<Clock> clockOwned_;
    Clock* clock_ = nullptr;
    SimulatedClock* simClock_ = nullptr;
    TimeState time_;
    double lastClock_ = 0;
    double fixedAccumulator_ = 0;
    World world_;
    AsyncScheduler async_;
    MainThreadDispatcher dispatcher_;
    std::unique_ptr<ThreadPool> pool_;
    struct Hook {
        HookId id;
        Phase phase;
        std::unique_ptr<std::function<void()>> fn;
    };
    std::vector<Hook> hooks_;
    HookId nextHook_ = 1;
    int runningHooks_ = 0;  // RunHooks calls in progress (a hook may run another phase)
    // A small number per service type, given on first use, process-wide.
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::pair<std::type_index, size_t>> serviceOrder_;  // with each one's slot
    std::vector<void*> slots_;  // by slot: the service, or null
    bool paused_ = false;
    bool quit_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
