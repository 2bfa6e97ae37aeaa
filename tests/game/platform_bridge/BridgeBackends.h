#pragma once
// One game scene with MyAds over either backend of the Java layer: the in-process
// simulation, or JNI into the process's JVM running the bridge stand-in. A driver gives
// both the same controls, so one scenario runs unchanged against each.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedSource.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/BridgeStandIn.h"
#include "game/platform_bridge/MyAds.h"
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"
#endif

namespace bridge_test {

enum class Backend { Desktop, Jvm };

inline const char* BackendName(Backend b) { return b == Backend::Desktop ? "desktop" : "jvm"; }

// The backends this build can run: the JVM only where a JDK was found and it can start.
inline std::vector<Backend> BuiltBackends() {
#if FORGELAND_HAS_JNI
    std::string why;
    if (engine::java::DesktopJvmRunsHere(why)) return {Backend::Desktop, Backend::Jvm};
#endif
    return {Backend::Desktop};
}

// Skips the calling test, with the reason, where the JVM backend cannot run.
#if FORGELAND_HAS_JNI
#define SKIP_WITHOUT_JVM()                                                       \
    do {                                                                         \
        std::string why_;                                                        \
        if (!engine::java::DesktopJvmRunsHere(why_)) GTEST_SKIP() << why_;       \
    } while (0)
#endif

// The simulation's controls, the same on both backends.
class BridgeDriver {
public:
    virtual ~BridgeDriver() = default;
    virtual void Step(double realTimeSeconds) = 0;
    virtual void SetAdCloseAfter(double seconds) = 0;
    virtual void SetExitOutcome(bool result, double delaySeconds) = 0;
    virtual void SetExitWaitsForAnswer(bool waits) = 0;
    virtual void AnswerExit(bool quits) = 0;
    virtual bool ExitAsking() = 0;
    virtual void FailNextLoad() = 0;
    virtual void FailNextShow() = 0;
    virtual void ClickShownAds() = 0;
};

class DesktopDriver final : public BridgeDriver {
public:
    explicit DesktopDriver(std::shared_ptr<game::bridge::DesktopBridgeBackend> d) : desktop(std::move(d)) {}
    void Step(double t) override { desktop->Update(t); }
    void SetAdCloseAfter(double s) override { desktop->SetAdCloseAfter(s); }
    void SetExitOutcome(bool r, double s) override { desktop->SetExitOutcome(r, s); }
    void SetExitWaitsForAnswer(bool w) override { desktop->SetExitWaitsForAnswer(w); }
    void AnswerExit(bool q) override { desktop->AnswerExit(q); }
    bool ExitAsking() override { return desktop->ExitAsking(); }
    void FailNextLoad() override { desktop->FailNextLoad(); }
    void FailNextShow() override { desktop->FailNextShow(); }
    void ClickShownAds() override { desktop->ClickShownAds(); }
    std::shared_ptr<game::bridge::DesktopBridgeBackend> desktop;
};

class JvmDriver final : public BridgeDriver {
public:
    void Step(double t) override { standIn.AdvanceTo(t); }
    void SetAdCloseAfter(double s) override { standIn.SetAdCloseAfter(s); }
    void SetExitOutcome(bool r, double s) override { standIn.SetExitOutcome(r, s); }
    void SetExitWaitsForAnswer(bool w) override { standIn.SetExitWaitsForAnswer(w); }
    void AnswerExit(bool q) override { standIn.AnswerExit(q); }
    bool ExitAsking() override { return standIn.ExitAsking(); }
    void FailNextLoad() override { standIn.FailNextLoad(); }
    void FailNextShow() override { standIn.FailNextShow(); }
    void ClickShownAds() override { standIn.ClickShownAds(); }
    BridgeStandIn standIn;  // found in the backend installed before this is made
};

// A scene on the simulated clock with the chosen backend installed and stepped at the start
// of every frame, as the app does. Info lines are kept with the clock's time.
class BridgeRig {
public:
    explicit BridgeRig(Backend backend) {
        token_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
            std::lock_guard lock(mutex_);
            if (e.level == engine::LogLevel::Info) timed_.emplace_back(eng.clock().NowSeconds(), e.text);
        });
        if (backend == Backend::Desktop) {
            auto desktop = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher());
            backend_ = desktop;
            engine::java::SetBackend(backend_);
            driver_ = std::make_unique<DesktopDriver>(desktop);
        } else {
#if FORGELAND_HAS_JNI
            std::string error;
            JavaVM* vm = engine::java::DesktopJvm(FORGELAND_JNI_CLASSPATH, error);
            if (vm) jni = engine::java::JniBackend::Create(vm, eng.dispatcher(), error);
            if (!jni) {
                ADD_FAILURE() << "no JVM bridge: " << error;
                return;
            }
            backend_ = jni;
            engine::java::SetBackend(backend_);
            auto driver = std::make_unique<JvmDriver>();
            EXPECT_TRUE(driver->standIn) << "the stand-in is not on the class path";
            driver->standIn.Configure({});  // the simulation's defaults; forgets earlier tests
            driver_ = std::move(driver);
#endif
        }
        eng.AddHook(engine::Phase::FrameStart, [this] {
            if (driver_) driver_->Step(eng.clock().NowSeconds());
        });
    }
    ~BridgeRig() {
        engine::Log::RemoveSink(token_);
        engine::java::SetBackend(nullptr);
    }
    BridgeRig(const BridgeRig&) = delete;
    BridgeRig& operator=(const BridgeRig&) = delete;

    bool ok() const { return driver_ != nullptr; }
    BridgeDriver& driver() { return *driver_; }
    MyAds& AddAds() { return scene.CreateObject("Ads").AddComponent<MyAds>(); }
    // Down and up again: the next frame sees one press.
    void PressBack() {
        keys.SetKey(engine::Key::Escape, true);
        keys.SetKey(engine::Key::Escape, false);
    }
    std::vector<std::string> InfoLines() const { return log.Lines(engine::LogLevel::Info); }
    std::vector<std::pair<double, std::string>> TimedLines() const {
        std::lock_guard lock(mutex_);
        return timed_;
    }

    engine::LogCapture log;
    engine::Engine eng;
    engine::ScriptedSource& keys = engine::Input::Current().UseSource<engine::ScriptedSource>();
    engine::Scene& scene = eng.world().CreateScene("Game");
#if FORGELAND_HAS_JNI
    std::shared_ptr<engine::java::JniBackend> jni;
#endif

private:
    std::shared_ptr<engine::java::JavaBackend> backend_;
    std::unique_ptr<BridgeDriver> driver_;
    mutable std::mutex mutex_;
    std::vector<std::pair<double, std::string>> timed_;
    int token_ = 0;
};

}  // namespace bridge_test
