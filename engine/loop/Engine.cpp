/*
 * Drives the frame loop and keeps the pointers that say which engine is current. Tick samples the
 * clock, derives the frame's times from it, then runs hooks, behaviours, coroutines and posted
 * work in a fixed order. The Time functions read the state of the current engine. Engines can
 * nest: the constructor remembers the former engine and the destructor puts it back, so they must
 * be destroyed in reverse order of creation.
 */
#include "engine/loop/Engine.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config), previous_(g_engine) {
    if (config_.simulatedClock) {
        auto sim = std::make_unique<SimulatedClock>();
        simClock_ = sim.get();
        clockOwned_ = std::move(sim);
    } else {
        clockOwned_ = std::make_unique<SteadyClock>();
    }
    clock_ = clockOwned_.get();
    // Tick divides by fps, so zero must not get through: 0 becomes 1, and 5000 becomes 1000.
    config_.fps = std::clamp(config_.fps, 1, 1000);
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    time_.maximumDeltaTime = config_.maximumDeltaTime;
    pool_ = std::make_unique<ThreadPool>(static_cast<size_t>(std::max(1, config_.workerThreads)));
    lastClock_ = clock_->NowSeconds();
    g_engine = this;
    AsyncScheduler::current = &async_;
    FrameScheduler::current = &world_.Coroutines();
}

Engine::~Engine() {
    // Pool tasks may still refer to scenes or services, so they finish before either is torn down.
    pool_->WaitIdle();
    // Scenes go first, while services still exist for OnDestroy hooks; then services in
    // reverse order of creation.
    while (!world_.scenes().empty()) world_.UnloadScene(*world_.scenes().back());
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        // Gone for lookups before its destructor runs, as it was when found by type.
        slots_[it->second] = nullptr;
        services_.erase(it->first);
    }
    g_engine = previous_;
    // Each Tick also sets the scheduler pointers, so by now they may belong to another engine;
    // they are put back only if they are still this one's.
    if (AsyncScheduler::current == &async_) AsyncScheduler::current = previous_ ? &previous_->async_ : nullptr;
    if (FrameScheduler::current == &world_.Coroutines())
        FrameScheduler::current = previous_ ? &previous_->world_.Coroutines() : nullptr;
}

size_t Engine::NextServiceSlot() {
    // Only uniqueness matters here, so relaxed ordering is enough; the atomic covers service types
    // first used on different threads.
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine& Engine::Current() {
    FL_ASSERT(g_engine, "no Engine exists: create one before using engine services");
    return *g_engine;
}
Engine* Engine::CurrentOrNull() { return g_engine; }

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> fn) {
    // Ids start at 1, which leaves 0 free to mark a removed hook.
    hooks_.push_back({nextHook_, phase, std::make_unique<std::function<void()>>(std::move(fn))});
    return nextHook_++;
}
void Engine::RemoveHook(HookId id) {
    // While hooks run, the entry only goes quiet: the running one must not be freed.
    for (auto& h : hooks_)
        if (h.id == id) h.id = 0;
    if (runningHooks_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void Engine::RunHooks(Phase phase) {
    // Hooks added meanwhile wait for the next call; removed ones are skipped. Each function
    // sits behind its own pointer, so neither copying it nor the list growing is needed.
    ++runningHooks_;
    const size_t n = hooks_.size();
    for (size_t i = 0; i < n; ++i) {
        if (hooks_[i].id == 0 || hooks_[i].phase != phase) continue;
        std::function<void()>& fn = *hooks_[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in engine service: ") + e.what());
        }
    }
    // Only the outermost call erases. If a hook runs another phase, the count goes from 2 to 1
    // here and the list stays as it is, because the outer loop still goes through it by index.
    if (--runningHooks_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void Engine::Step(uint8_t hookBit, const char* name, void (Behaviour::*hook)()) {
    world_.ForEachBehaviour(hookBit, [&](Behaviour& b) {
        try {
            (b.*hook)();
        } catch (...) {
            // The bare throw rethrows the exception being handled, so that World::Guard receives
            // it with the hook's name and the behaviour. It works only while this catch block is
            // active.
            World::Guard(name, b, [] { throw; });
        }
    });
}

void Engine::Tick() {
    AsyncScheduler::current = &async_;
    FrameScheduler::current = &world_.Coroutines();
    if (simClock_) simClock_->Advance(1.0 / config_.fps);
    double now = clock_->NowSeconds();
    double raw = now - lastClock_;
    lastClock_ = now;
    // A stall is cut to maximumDeltaTime: with the default, a 2 s gap counts as a third of a
    // second in both time and unscaledTime. The coroutines' realTime below takes the uncut clock.
    time_.unscaledDeltaTime = static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime));
    // At a timeScale of 0 game time stands still while unscaledTime goes on.
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    ++time_.frameCount;
    auto& coroutines = world_.Coroutines();
    coroutines.gameTime = time_.time;
    coroutines.realTime = now;
    async_.nowMs = clock_->NowMs();

    RunHooks(Phase::FrameStart);
    world_.RunPendingStarts();

    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    // Time left over carries into the next frame. At 60 fps with 0.02 s steps, the first frame
    // holds 0.0167 and runs none; the second holds 0.0333, runs one and keeps 0.0133. By the sixth
    // exactly one step's worth is due, and the small tolerance stops rounding from delaying it.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < 50) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        // Code in a fixed step reads the step's length as deltaTime; the frame's own value returns
        // after each step.
        time_.deltaTime = time_.fixedDeltaTime;
        Step(Behaviour::kFixedUpdate, "FixedUpdate", &Behaviour::FixedUpdate);
        RunHooks(Phase::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    if (steps == 50) fixedAccumulator_ = 0;  // never spiral: drop what a slow frame could not do

    // Behaviours that fixed steps created get their Start before the first Update.
    world_.RunPendingStarts();
    RunHooks(Phase::PreUpdate);
    Step(Behaviour::kUpdate, "Update", &Behaviour::Update);
    coroutines.Step(time_.time, now);
    RunHooks(Phase::Tweens);
    dispatcher_.Drain();
    // The clock is read again because a steady clock has moved on since the frame began.
    async_.Step(clock_->NowMs());
    Step(Behaviour::kLateUpdate, "LateUpdate", &Behaviour::LateUpdate);
    RunHooks(Phase::PostLateUpdate);
    world_.FlushDestroyed();
    RunHooks(Phase::EndFrame);
}

void Engine::RunFrames(int frames) {
    // A quit request takes effect between frames; the frame in progress runs to its end.
    for (int i = 0; i < frames && !quit_; ++i) Tick();
}

void Engine::RunSeconds(double seconds) {
    FL_ASSERT(simClock_, "RunSeconds needs the simulated clock");
    // Adding up frame lengths can land just short of the target. The margin keeps one second at 60
    // fps to 60 frames, not 61.
    double end = clock_->NowSeconds() + seconds - 1e-9;
    while (clock_->NowSeconds() < end && !quit_) Tick();
}

void Engine::SetApplicationPaused(bool paused) {
    // Behaviours hear only of changes, and the flag is already updated when they are called.
    if (paused_ == paused) return;
    paused_ = paused;
    world_.ForEachActiveBehaviour([&](Behaviour& b) {
        World::Guard("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); });
    });
}

namespace Time {
float deltaTime() { return Engine::Current().time().deltaTime; }
float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float time() { return static_cast<float>(Engine::Current().time().time); }
float unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
// Reads the clock directly, so under a steady clock it moves even within a frame, unlike the
// values Tick stores.
double realtimeSinceStartup() { return Engine::Current().clock().NowSeconds(); }
float timeSinceLevelLoad() {
    auto& t = Engine::Current().time();
    // Subtracting as doubles before narrowing keeps the result precise in long runs.
    return static_cast<float>(t.time - t.levelLoadTime);
}
float timeScale() { return Engine::Current().time().timeScale; }
// Negative scales become 0, so game time never runs backwards through this setter.
void SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.0f, scale); }
float maximumDeltaTime() { return Engine::Current().time().maximumDeltaTime; }
long frameCount() { return Engine::Current().time().frameCount; }
}  // namespace Time

}  // namespace engine
