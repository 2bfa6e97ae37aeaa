#pragma once
// A game scene with the ad bridge behind it: an engine on the simulated clock, scripted
// keys, and either the desktop bridge (stepped at the start of every frame, as the app
// does) or a capturing backend that only keeps what it was called with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedSource.h"
#include "game/platform_bridge/BridgeNames.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/java/JavaBackend.h"
#include "engine/java/JavaProxy.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/MyAds.h"

namespace bridge_test {

namespace java = engine::java;
using Lines = std::vector<std::string>;

// Keeps every static call with its arguments (proxies included), answers the string
// queries with "<method> answer", and knows every bridge class except the hidden ones.
class CapturingBackend final : public java::JavaBackend {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<java::JavaValue> args;
    };

    std::set<std::string> hidden;
    std::vector<Call> calls;
    java::JavaObject activity{std::make_shared<char>(), game::bridge::kActivityHolderClass};

    bool HasClass(const std::string& className) override { return !hidden.contains(className); }
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<java::JavaValue>& args) override {
        calls.push_back({className, method, args});
    }
    std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                const std::vector<java::JavaValue>& args) override {
        calls.push_back({className, method, args});
        return method + " answer";
    }
    java::JavaObject GetStaticObject(const std::string&, const std::string&) override { return activity; }

    // The proxy handed over in the last call (always its last argument).
    std::shared_ptr<java::JavaProxy> LastProxy() const {
        if (calls.empty()) return nullptr;
        const auto* proxy = java::ArgAt<std::shared_ptr<java::JavaProxy>>(calls.back().args, calls.back().args.size() - 1);
        return proxy ? *proxy : nullptr;
    }
};

class BridgeFixture : public ::testing::Test {
protected:
    ~BridgeFixture() override { java::SetBackend(nullptr); }

    // `stepEachFrame` false leaves Update to the test, for callbacks that fire between frames.
    game::bridge::DesktopBridgeBackend& UseDesktopBridge(bool stepEachFrame = true) {
        desktop = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher());
        java::SetBackend(desktop);
        if (stepEachFrame)
            eng.AddHook(engine::Phase::FrameStart, [this] { desktop->Update(eng.clock().NowSeconds()); });
        return *desktop;
    }
    CapturingBackend& UseCapturingBridge() {
        capturing = std::make_shared<CapturingBackend>();
        java::SetBackend(capturing);
        return *capturing;
    }

    MyAds& AddAds(engine::Scene& into, const std::string& name = "Ads") {
        return into.CreateObject(name).AddComponent<MyAds>();
    }

    // Down and up again: the next frame sees one press.
    void PressBack() {
        keys.SetKey(engine::Key::Escape, true);
        keys.SetKey(engine::Key::Escape, false);
    }

    // Desktop bridge calls of `method` so far.
    int DesktopCalls(const std::string& method) const { return static_cast<int>(desktop->CallCount(method)); }

    Lines InfoLines() const { return log.Lines(engine::LogLevel::Info); }

    engine::LogCapture log;
    engine::Engine eng;
    engine::ScriptedSource& keys = engine::Input::Current().UseSource<engine::ScriptedSource>();
    engine::Scene& scene = eng.world().CreateScene("Game");
    std::shared_ptr<game::bridge::DesktopBridgeBackend> desktop;
    std::shared_ptr<CapturingBackend> capturing;
};

// A fresh folder for one test's preference store, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forgeland_bridge_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace bridge_test
