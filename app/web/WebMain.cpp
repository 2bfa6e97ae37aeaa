// The game in the browser: the same run as the desktop's (GameRun), with the page's
// animation frames driving it instead of a blocking loop. The page (platform/web/) turns
// its query into the command line, mounts the saved data folder and answers the bridge.
//
// What differs from the desktop, and where:
// - frames: requestAnimationFrame calls OnFrame; a simulated-clock run (?headless, which a
//   replay or the bot uses for the desktop's results) steps as many frames as fit in a
//   budget and draws the last;
// - saves: /data lives in IndexedDB; every write of the store is copied there (WebSaves);
// - bridge: engine/java/web's WebBackend over the page's stand-in, whose exit flow asks
//   the player through the quit dialog, as the desktop's stand-in does;
// - back key: Escape, and the browser's back gesture (forgeland_back).
#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRun.h"
#include "app/Options.h"
#include "engine/java/web/WebBackend.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/render/gl/WindowEvent.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"

namespace {

using forgeland::GameRun;

// How long a simulated-clock run may step in one animation frame before it draws.
constexpr double kCatchUpBudgetMs = 12.0;

struct WebRun {
    std::unique_ptr<GameRun> run;
    bool headless = false;
    bool backHeld = false;  // the back gesture's key goes up one frame after it went down
    bool drawn = false;     // a frame has been drawn
};
WebRun* g_web = nullptr;

// clang-format off
EM_JS(void, fl_saves_sync, (), { Module.forgelandSaves.sync(); });
EM_JS(int, fl_saves_failing, (), { return Module.forgelandSaves.failing() ? 1 : 0; });
EM_JS(void, fl_run_ended, (int code), { Module.forgelandEnded(code); });
// The stand-in's exit flow, for the quit dialog.
EM_JS(int, fl_exit_asking, (), { return Module.forgelandBridge.exitAsking() ? 1 : 0; });
EM_JS(void, fl_exit_answer, (int quits), { Module.forgelandBridge.answerExit(quits !== 0); });
EM_JS(void, fl_exit_waits, (int waits), { Module.forgelandBridge.setExitWaitsForAnswer(waits !== 0); });
// When the first frame was drawn, in the page's time (milliseconds since it began to load).
EM_JS(void, fl_first_frame_drawn, (), { Module.forgelandFirstFrameAt = performance.now(); });
// The game's time after each animation frame, for a page or a test that waits for a moment
// of the game rather than of the wall clock.
EM_JS(void, fl_game_time, (double seconds), { Module.forgelandGameTime = seconds; });
// clang-format on

std::optional<forgeland::BridgeChoice> MakeWebBridge(const forgeland::Options& options, engine::Engine& engine) {
    // The page's stand-in plays the desktop stand-in's part, with the desktop's settings.
    game::bridge::DesktopBridgeSettings s;
    s.adCloseAfter = options.adCloseAfter;
    const nlohmann::json settings = {{"loadDelay", s.loadDelay},   {"adCloseAfter", s.adCloseAfter},
                                     {"exitDelay", s.exitDelay},   {"exitResult", s.exitResult},
                                     {"packageName", s.packageName}, {"privacyUrl", s.privacyUrl},
                                     {"shareInfo", s.shareInfo},   {"scoreUrl", s.scoreUrl}};
    auto web = std::make_shared<engine::java::WebBackend>(engine.dispatcher());
    web->Configure(settings.dump());
    // Asked once a frame, after the stand-in's time moved on: the dialog reads it many times.
    auto asking = std::make_shared<bool>(false);
    return forgeland::BridgeChoice{web,
                                   [web, asking](double now) {
                                       web->Update(now);
                                       *asking = fl_exit_asking() != 0;
                                   },
                                   {[asking] { return *asking; },
                                    [asking](bool quits) {
                                        fl_exit_answer(quits ? 1 : 0);
                                        *asking = false;
                                    },
                                    [](bool waits) { fl_exit_waits(waits ? 1 : 0); }}};
}

void SendBack(bool down) {
    engine::WindowEvent e;
    e.type = down ? engine::WindowEventType::KeyDown : engine::WindowEventType::KeyUp;
    e.key = engine::WindowKey::Back;
    g_web->run->Inject(e);
}

void OnFrame() {
    WebRun& web = *g_web;
    if (web.backHeld) {
        SendBack(false);
        web.backHeld = false;
    }
    bool going = true;
    if (web.headless) {
        const auto start = std::chrono::steady_clock::now();
        auto spent = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        while (going && spent() < kCatchUpBudgetMs) going = web.run->Frame(false);
        if (going) going = web.run->Frame(true);
    } else {
        going = web.run->Frame();
    }
    if (going && !web.drawn) {
        web.drawn = true;
        fl_first_frame_drawn();
    }
    if (going) {
        fl_game_time(engine::Time::time());
        return;
    }
    emscripten_cancel_main_loop();
    const int code = web.run->End();
    web.run.reset();  // the last flush is in; the page may now read the folder and the dump
    fl_run_ended(code);
}

}  // namespace

extern "C" {
// The browser's back gesture: one press of the back key.
EMSCRIPTEN_KEEPALIVE void forgeland_back() {
    if (!g_web || !g_web->run || g_web->backHeld) return;
    SendBack(true);
    g_web->backHeld = true;
}
}

int main(int argc, char** argv) {
    forgeland::Options options;
    if (auto code = forgeland::ParseOptions(argc, argv, options)) {
        fl_run_ended(*code);
        return *code;
    }
    forgeland::RunHost host;
    host.canvas = true;
    host.onPrefsWritten = [] { fl_saves_sync(); };
    host.savesFailing = [] { return fl_saves_failing() != 0; };
    host.makeBridge = MakeWebBridge;

    static WebRun web;
    g_web = &web;
    web.headless = options.headless;
    web.run = std::make_unique<GameRun>(options, host);
    if (auto code = web.run->Start()) {
        web.run.reset();
        fl_run_ended(*code);
        return *code;
    }
    // Never returns: the page's animation frames call OnFrame from here on.
    emscripten_set_main_loop(OnFrame, 0, true);
    return 0;
}
