#include "app/GameRun.h"

#include <algorithm>
#include <iostream>
#include <system_error>
#include <utility>

#include "app/BridgeChoice.h"
#include "app/InstallLayout.h"
#include "app/WindowSession.h"
#include "app/dev/DevTools.h"
#if FORGELAND_DEV_TOOLS
#include "app/dev/LiveReload.h"
#include "app/dev/TemplateWriteBack.h"
#include "engine/assets/Template.h"
#endif
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/StateDump.h"
#include "engine/assets/Validate.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/input/Recorder.h"
#include "engine/input/ReplaySource.h"
#include "engine/io/OutputFile.h"
#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/DefaultDataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/DrawList.h"
#include "engine/render_scene/SceneDrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/ButtonClicks.h"
#include "engine/loop/Engine.h"
#include "game/balance/RunRecorder.h"
#include "game/bot/BotProfile.h"
#include "game/bot/InstallAutoplay.h"
#include "game/core/RunProgress.h"
#include "game/platform_bridge/QuitDialog.h"
#include "game/registry.h"

namespace forgeland {

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

GameRun::GameRun(Options options, RunHost host)
    : options_(std::move(options)), host_(std::move(host)), timings_(std::make_unique<Timings>()) {
    if (options_.timings) timings_->startup.execToMain = MsSinceExec();
}

GameRun::~GameRun() {
    // The scene goes before the services it calls into; the renderer before its window.
    session_.reset();
    quitDialog_.reset();  // it listens to the engine's input
    dev_.reset();  // its context lives on the window's
    renderer_.reset();
    // A JVM may call the bridge's proxies from its own threads until the backend is gone,
    // and those calls post to the engine's dispatcher: the backend goes first.
    engine::java::SetBackend(nullptr);
    bridge_.reset();
    recorder_.reset();  // it listens to the engine's input
    engine_.reset();
    window_.reset();
    engine::SoundHelper::Use(nullptr);
    audio_.reset();
    engine::PlayerPrefs::Use(nullptr);
    prefs_.reset();
    dataLock_.reset();  // last: nothing may write the folder once another copy can take it
}

std::filesystem::path GameRun::FindAssets() const {
    if (!options_.assets.empty()) return options_.assets;
    // An installed (or copied) program keeps its assets beside it; a build tree uses the
    // sources.
    if (auto installed = InstalledAssets()) return *installed;
    for (const char* candidate : {"assets", "../assets", "../../assets"})
        if (std::filesystem::exists(std::filesystem::path(candidate) / "scenes")) return candidate;
    return FORGELAND_SOURCE_ASSETS;
}

std::string GameRun::AssetsFolderText() const {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(assets_, ec), ec);
    return (ec ? assets_ : full).string();
}

std::filesystem::path GameRun::ScenePath() const {
    std::filesystem::path given(options_.scene);
    if (std::filesystem::exists(given)) return given;
    if (auto inAssets = engine::AssetDatabase::Resolve(options_.scene)) return *inAssets;
    return given;
}

int GameRun::Execute() {
    if (auto code = Start()) return *code;
    while (Frame()) {
    }
    return End();
}

std::optional<int> GameRun::Start() {
    // Engine types first: game types name them as bases.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    assets_ = FindAssets();
    engine::AssetDatabase::SetRoot(assets_);
    if (!options_.validate.empty()) return engine::ValidateFiles(options_.validate);
    // Without --assets a copy of the program finds a folder by where it is run from, or the
    // build's source tree: say which one it plays (and the overlay would write to).
    engine::Log::Info("forgeland: assets from " + AssetsFolderText());
    if (auto code = ChooseProfile()) return *code;
    if (!CheckOutputFolders()) return 1;
    if (!Prepare()) return 1;
    if (!SetUpInput()) return 1;
    if (!OpenWindow()) return 1;
    const auto sceneStart = std::chrono::steady_clock::now();
    if (!LoadScene()) return 1;
    timings_->startup.scene = MsSince(sceneStart);
    loopStart_ = engine_->clock().NowSeconds();
    return std::nullopt;
}

int GameRun::End() {
    const bool finished = Finish();
    if (options_.timings)
        for (const std::string& line : TimingsReport(timings_->startup, timings_->logic, timings_->render))
            engine::Log::Info(line);
    // The bot says why it gave up; the run then fails.
    return finished && !game::AutoplayFailed(*engine_) ? 0 : 1;
}

bool GameRun::CheckOutputFolders() const {
    // Found out after a whole run, a missing folder would throw the run's result away.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &options_.record}, {"--dump-state", &options_.dumpState}, {"--screenshot", &options_.screenshot},
        {"--records", &options_.records}};
    bool ok = true;
    for (const auto& [flag, file] : outputs) {
        if (file->empty()) continue;
        std::filesystem::path folder = std::filesystem::path(*file).parent_path();
        if (folder.empty()) folder = ".";
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            engine::Log::Error(std::string("forgeland: ") + flag + " " + *file + ": the folder " + folder.string() +
                               " does not exist");
            ok = false;
            continue;
        }
        // A device, a folder, a link or a read-only file is never replaced: say so now.
        if (std::string why; !engine::CheckOutputTarget(*file, why)) {
            engine::Log::Error(std::string("forgeland: ") + flag + ": " + why);
            ok = false;
        }
    }
    return ok;
}

std::optional<int> GameRun::ChooseProfile() {
    if (!options_.autoplay || (options_.profile.empty() && !options_.seed)) return std::nullopt;
    std::string error;
    profiles_ = game::BotProfiles::LoadShipped(error);
    if (!profiles_) {
        engine::Log::Error(error);
        return 1;
    }
    const std::string name = options_.profile.empty() ? game::BotProfile::kExpert : options_.profile;
    profile_ = profiles_->Find(name);
    if (!profile_) {
        engine::Log::Error("forgeland: --profile " + name + ": no such profile (there are " + profiles_->Names() +
                           ", in " + game::BotProfiles::kAssetPath + " under the assets folder)");
        return 2;
    }
    return std::nullopt;
}

bool GameRun::Prepare() {
    std::filesystem::path dataDir =
        options_.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    // The lock comes first: even reading the store may move a corrupt one aside.
    std::string error;
    dataLock_ = engine::DataDirLock::Acquire(dataDir, error);
    if (!dataLock_) {
        engine::Log::Error("forgeland: " + error);
        return false;
    }
    engine::PrefStore::RemoveStaleTempFiles(dataDir);
    prefs_ = std::make_unique<engine::PrefStore>(dataDir);
    if (host_.onPrefsWritten) prefs_->SetOnWritten(host_.onPrefsWritten);
    if (!prefs_->CheckWritable(error)) {
        engine::Log::Error("forgeland: " + error);
        return false;
    }
    engine::PlayerPrefs::Use(prefs_.get());

    engine::EngineConfig config;
    config.simulatedClock = options_.headless;
    config.fps = options_.fps;
    engine_ = std::make_unique<engine::Engine>(config);

    // Headless runs record sound calls instead of playing them.
    if (options_.headless) audio_ = std::make_unique<engine::NullAudioBackend>();
    else audio_ = std::make_unique<engine::SdlMixerBackend>();
    engine::SoundHelper::Use(audio_.get());

    auto bridge = host_.makeBridge ? host_.makeBridge(options_, *engine_) : MakeBridge(options_, *engine_);
    if (!bridge) return false;
    bridge_ = bridge->backend;
    engine::java::SetBackend(bridge_);
    engine_->AddHook(engine::Phase::FrameStart,
                     [this, step = std::move(bridge->step)] { step(engine_->clock().NowSeconds()); });
    // After the stand-in's step, so that a click at the start of a frame finds it up to date.
    if (bridge->exitPrompt.asking)
        quitDialog_ = std::make_unique<game::bridge::QuitDialog>(engine_->Service<engine::Input>(),
                                                                 std::move(bridge->exitPrompt));
    return true;
}

bool GameRun::SetUpInput() {
    auto& input = engine_->Service<engine::Input>();
    bool replayAnswersDialog = false;
    if (!options_.replay.empty()) {
        std::string error;
        auto replay = engine::ReplaySource::Load(options_.replay, error);
        if (!replay) {
            engine::Log::Error(error);
            return false;
        }
        replayAnswersDialog = game::bridge::QuitDialog::AnswersIn(replay->events());
        input.SetSource(std::move(replay));
    } else if (options_.autoplay) {
        if (profile_) game::InstallAutoplay(*engine_, *profile_, options_.seed.value_or(0));
        else game::InstallAutoplay(*engine_);
    } else if (!options_.headless) {
        live_ = &input.UseSource<engine::LiveSource>();
        // A press on a button is a click, not a push of the stick.
        live_->SetUiHitTest([](glm::vec2 p) { return engine::ButtonClicks::ButtonAt(p) != nullptr; });
    }
    if (!options_.record.empty()) recorder_ = std::make_unique<engine::Recorder>(input);
    // The quit dialog waits for whoever answers it: a player at the window, or a replay that
    // clicks it (as its recording did). With nobody there, the stand-in says "stay" itself.
    if (quitDialog_) quitDialog_->WaitForAnswers(live_ != nullptr || replayAnswersDialog);
    if (!options_.records.empty()) {
        game::RecordsSubject subject;
        if (options_.autoplay && options_.replay.empty()) {
            subject.profile = profile_ ? profile_->name : game::BotProfile::kExpert;
            subject.seed = options_.seed.value_or(0);
        }
        game::InstallRunRecords(*engine_, subject);
    }
    return true;
}

bool GameRun::OpenWindow() {
    // A headless run draws only when it must leave a picture, and then offscreen.
    if (options_.headless && options_.screenshot.empty() && !host_.canvas) return true;
    engine::WindowConfig config;
    config.offscreen = options_.headless && !host_.canvas;
    if (!options_.headless) {
        // The flags set the first state; without them the window opens as it was left.
        WindowState state = LoadWindowState(*prefs_);
        if (options_.window) {
            state.width = options_.window->first;
            state.height = options_.window->second;
            state.fullscreen = false;
        }
        if (options_.fullscreen) state.fullscreen = true;
        config.width = state.width;
        config.height = state.height;
        config.fullscreen = state.fullscreen;
        config.gamepads = true;
        // A player's window: a phone's tall screen is filled. Headless runs keep the 9:16
        // frame, so their pictures and results never depend on the page or window.
        config.frameFollowsShape = true;
    }
    auto phaseStart = std::chrono::steady_clock::now();
    window_ = engine::Window::Create(config);
    timings_->startup.windowAndContext = MsSince(phaseStart);
    if (!window_) {
        engine::Log::Error("forgeland: no window could be opened (try --headless)");
        return false;
    }
    engine::RendererConfig rc;
    rc.assetsDir = assets_;
    phaseStart = std::chrono::steady_clock::now();
    renderer_ = engine::Renderer::Create(*window_, rc);
    timings_->startup.shaders = MsSince(phaseStart);
    drawList_ = std::make_unique<engine::DrawList>();
    if (!renderer_) {
        engine::Log::Error("forgeland: the renderer could not start");
        return false;
    }
    if (!options_.headless) {
        session_ = std::make_unique<WindowSession>(*engine_, *window_, live_, prefs_.get());
        session_->SetQuitDialog(quitDialog_.get());
        session_->Remember();
        dev_ = dev::CreateDevTools({*engine_, *window_, *renderer_, prefs_.get(), AssetsFolderText()}, options_.dev);
        session_->SetOverlay(dev_.get());
#if FORGELAND_DEV_TOOLS
        if (dev_) {
            dev_->inspector().templateOf = [](const engine::GameObject& o) { return engine::TemplateFileOf(o); };
            dev_->inspector().writeBack = dev::WriteInstanceHoldingToTemplate;
        }
        // Made before the scene loads, so every level copy keeps its baseline for write-back.
        if (dev_ && options_.dev)
            reloadPoll_ = [reload = std::make_shared<dev::LiveReload>(*engine_, assets_)] { reload->Poll(); };
#endif
    }
    return true;
}

bool GameRun::LoadScene() {
    auto path = ScenePath();
    auto result = engine::SceneLoader::LoadScene(path);
    if (!result.ok()) {
        engine::LogErrors(result.errors);
        return false;
    }
    engine_->world().AddScene(std::move(result.scene));
    engine_->MarkSceneLoaded();
    return true;
}

void GameRun::PumpWindow() {
    if (!session_) return;
    windowEvents_.clear();  // kept between frames for its storage
    // Paused, nothing moves: wait for the player instead of drawing the same frame at full speed.
    if (session_->Paused()) window_->WaitEvents(windowEvents_, 100);
    else window_->PollEvents(windowEvents_);
    for (auto& e : windowEvents_) session_->Handle(e);
    session_->FollowFrame();
}

void GameRun::RenderFrame() {
    if (!renderer_) return;
    const auto start = std::chrono::steady_clock::now();
    engine::BuildDrawList(engine_->world(), *drawList_);
    if (quitDialog_) quitDialog_->Append(*drawList_);
    // Paused by the window or by a replay: the panel says so over the picture.
    if (engine_->applicationPaused()) AppendPausePanel(*drawList_);
    if (prefs_ && (prefs_->Failing() || (host_.savesFailing && host_.savesFailing())))
        AppendNotSavingNotice(*drawList_);
    renderer_->Render(*drawList_);
    if (dev_) dev_->Render(*drawList_);  // over the game's picture, pause panel included
    if (!rendered_) {
        // The first frame counts until the GPU is done with it: that is when it can show.
        window_->Finish();
        auto& startup = timings_->startup;
        startup.firstFrameRender = MsSince(start);
        startup.firstFrame = std::max(startup.firstFrameLogic, 0.0) + startup.firstFrameRender;
        if (startup.execToMain >= 0.0) startup.execToFirstFrame = startup.execToMain + MsSince(timings_->mainAt);
    }
    rendered_ = true;
}

void GameRun::Inject(const engine::WindowEvent& event) {
    if (session_) session_->Handle(event);
}

bool GameRun::Frame(bool draw) {
    if (engine_->quitRequested()) return false;
    if (options_.seconds && engine_->clock().NowSeconds() - loopStart_ >= *options_.seconds - 1e-9) return false;
    if (options_.levels && game::LevelsCompleted(*engine_) >= *options_.levels) return false;
    // Confirmed before or during the last frame, whose dispatch gave the game its onExit.
    if (quitDialog_ && quitDialog_->QuitConfirmed()) return false;
    PumpWindow();
    // The pause screen freezes the game, as a phone does an app in the background.
    if (!(session_ && session_->Paused())) {
        // A saved level file reloads before the frame, so the frame sees it.
        if (reloadPoll_) reloadPoll_();
        const auto tickStart = std::chrono::steady_clock::now();
        engine_->Tick();
        const double ms = MsSince(tickStart);
        timings_->logic.Add(ms);
        if (timings_->logic.Count() == 1) timings_->startup.firstFrameLogic = ms;
    }
    if (draw && window_ && (!options_.headless || host_.canvas)) {
        const auto renderStart = std::chrono::steady_clock::now();
        RenderFrame();
        window_->Swap();
        timings_->render.Add(MsSince(renderStart));
    }
    return true;
}

bool GameRun::Finish() {
    bool ok = true;
    if (!options_.screenshot.empty() && renderer_) {
        // The last frame, drawn again so the picture is read before any swap.
        RenderFrame();
        if (renderer_->SavePng(options_.screenshot)) engine::Log::Info("Screenshot written: " + options_.screenshot);
        else ok = false;
    }
    if (!options_.dumpState.empty() && !engine::WriteStateDump(engine_->world(), options_.dumpState)) ok = false;
    if (!options_.records.empty() && !game::WriteRunRecords(*engine_, options_.records)) ok = false;
    if (session_) session_->Remember();
    if (recorder_) {
        std::string error;
        if (!recorder_->Save(options_.record, error)) {
            engine::Log::Error("forgeland: --record: " + error);
            ok = false;
        }
    }
    // A run whose progress could not be saved, even once, did not end well.
    if (!engine::PlayerPrefs::Save() || prefs_->EverFailed()) {
        engine::Log::Error("forgeland: progress could not be saved to " + prefs_->FilePath().string() +
                           " during this run");
        ok = false;
    }
    return ok;
}

}  // namespace forgeland
