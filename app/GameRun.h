#pragma once
// One run of the game: set-up from the options, the frame loop, and what happens at exit
// (state dump, screenshot, replay record, last flush of the preference store).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BridgeChoice.h"
#include "app/Options.h"
#include "app/RunTimings.h"
#include "engine/render/gl/WindowEvent.h"

namespace engine {
class Engine;
class PrefStore;
class DataDirLock;
class Window;
class Renderer;
struct DrawList;
class LiveSource;
class Recorder;
class AudioBackend;
namespace java {
class JavaBackend;
}
}  // namespace engine

namespace game::bridge {
class QuitDialog;
}
namespace game {
struct BotProfile;
class BotProfiles;
}  // namespace game

namespace forgeland {

class WindowSession;
namespace dev {
class DevTools;
}

// What a host that is not the desktop's command line changes about a run; the defaults
// are the desktop's. The browser build (app/web) is the one such host.
struct RunHost {
    // The page's canvas: a window also for a headless run (simulated clock, the bot or a
    // replay playing), and every frame drawn on it.
    bool canvas = false;
    // Called after each write of the preference store that reached its file.
    std::function<void()> onPrefsWritten;
    // True while saves do not reach lasting storage, though the store's own writes succeed:
    // the screen then says progress is not being saved, as for a failing store.
    std::function<bool()> savesFailing;
    // The ad and exit bridge, in place of the one the options choose.
    std::function<std::optional<BridgeChoice>(const Options&, engine::Engine&)> makeBridge;
};

class GameRun {
public:
    explicit GameRun(Options options, RunHost host = {});
    ~GameRun();
    // Exit code: 0 normal end, 1 unusable data (also a data folder or an output folder
    // that cannot be used, found before the first frame, and a save or an output file
    // that failed during the run).
    int Execute();

    // Execute in three steps, for a host that drives the frames itself (the browser calls
    // Frame once per animation frame): Start, then Frame until it returns false, then End,
    // which returns Execute's exit code. Start returns one when the run cannot start.
    // Frame(false) steps the game without drawing it (a simulated-clock run catching up).
    std::optional<int> Start();
    bool Frame(bool draw = true);
    int End();
    // The live input's window events, as the window would report them (the browser's back
    // gesture is the back key); dropped when nobody plays live.
    void Inject(const engine::WindowEvent& event);

private:
    bool CheckOutputFolders() const;
    // --profile: the bot's profile from the shipped file. An exit code when the run should
    // stop: 1 for a broken file, 2 for a name it does not hold.
    std::optional<int> ChooseProfile();
    bool Prepare();
    bool SetUpInput();
    bool OpenWindow();
    bool LoadScene();
    void PumpWindow();
    void RenderFrame();
    // False when something the run should have written was not.
    bool Finish();
    std::filesystem::path FindAssets() const;
    std::string AssetsFolderText() const;  // the assets folder in use, as a full path
    std::filesystem::path ScenePath() const;

    Options options_;
    RunHost host_;
    double loopStart_ = 0.0;
    std::shared_ptr<const game::BotProfiles> profiles_;
    const game::BotProfile* profile_ = nullptr;  // in profiles_; none: the bot as it always was
    std::filesystem::path assets_;
    std::unique_ptr<engine::DataDirLock> dataLock_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::shared_ptr<engine::java::JavaBackend> bridge_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::DrawList> drawList_;  // reused: Clear keeps its capacity
    engine::LiveSource* live_ = nullptr;
    std::unique_ptr<engine::Recorder> recorder_;
    std::unique_ptr<game::bridge::QuitDialog> quitDialog_;  // with a stand-in of the bridge
    std::unique_ptr<WindowSession> session_;  // on screen only
    std::vector<engine::WindowEvent> windowEvents_;
    std::unique_ptr<dev::DevTools> dev_;      // on screen only, in builds with the dev tools
    std::function<void()> reloadPoll_;        // --dev: looks for saved level files, once a frame
    bool rendered_ = false;
    // What --timings reports; measured on every run, it costs a clock read per phase.
    struct Timings {
        std::chrono::steady_clock::time_point mainAt = std::chrono::steady_clock::now();
        StartupTimings startup;
        FrameCosts logic;
        FrameCosts render;
    };
    std::unique_ptr<Timings> timings_;
};

}  // namespace forgeland
