#pragma once
// One run of the game: set-up from the options, the frame loop, and what happens at exit
// (state dump, screenshot, replay record, last flush of the preference store).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

namespace game {
struct BotProfile;
class BotProfiles;
}  // namespace game

namespace forgeland {

class WindowSession;
namespace dev {
class DevTools;
}

class GameRun {
public:
    explicit GameRun(Options options);
    ~GameRun();
    // Exit code: 0 normal end, 1 unusable data (also a data folder or an output folder
    // that cannot be used, found before the first frame, and a save or an output file
    // that failed during the run).
    int Execute();

private:
    bool CheckOutputFolders() const;
    // --profile: the bot's profile from the shipped file. An exit code when the run should
    // stop: 1 for a broken file, 2 for a name it does not hold.
    std::optional<int> ChooseProfile();
    bool Prepare();
    bool SetUpInput();
    bool OpenWindow();
    bool LoadScene();
    void Loop();
    void PumpWindow();
    void RenderFrame();
    // False when something the run should have written was not.
    bool Finish();
    std::filesystem::path FindAssets() const;
    std::filesystem::path ScenePath() const;

    Options options_;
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
