#include "game/core/GameLoop.h"

#include <cmath>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "game/bag/CharacterBag.h"
#include "game/core/RunProgress.h"

namespace Core {

void GameLoop::Inject(Loader* injectedLoader, PlayerDude* dude, Tamsky::Player::ProgressHolder* holder) {
    levelLoader = injectedLoader;
    playerDude = dude;
    progressHolder = holder;
}

void GameLoop::Start() { Run(); }  // the task belongs to this loop and runs on by itself

engine::AsyncTask GameLoop::Run() {
    // Without the ad bridge the game still has to be playable: log and go on.
    try {
        Analytics::Init();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GameLoop: analytics start-up failed: ") + e.what());
    }
    co_await StartNextLevel();
}

engine::AsyncTask GameLoop::StartNextLevel() {
    if (playerDude && playerDude->bag) playerDude->Bag().Clear();
    const bool noCurrentLevel = !levelLoader || !levelLoader->CurrentLevel();
    ShowLoadScreen(true, noCurrentLevel);  // the first level: at once, later ones fade in
    // The old level goes at the end of this frame, under the fading-in load screen. The
    // next level's template is read now, while the screen shows nothing to hitch, so the
    // frame that loads it only copies it (the first level's was read at start-up).
    if (levelLoader) {
        levelLoader->UnloadCurrentLevel();
        levelLoader->ReadAhead();
    }
    co_await engine::Delay(kLoadDelayMs);

    if (!levelLoader) {
        engine::Log::Error("GameLoop: no level loader was injected (is the scene's InjectionMasterSetup missing?)");
        co_return;
    }
    levelLoader->LoadLevel();
    co_await engine::Delay(kShowDelayMs);

    // The subscription goes with the level when the level is destroyed.
    Level* level = levelLoader->CurrentLevel();
    if (level) level->OnLevelComplete.Subscribe(this, &GameLoop::OnCurLvlComplete);
    listenedLevel = level;
    prevLevelStartTime = engine::Time::time();
    if (progressHolder) progressHolder->NextGame();
    ShowLoadScreen(false, false);
    // A level can complete within its first second (E released while loading), before
    // anyone listened; left alone the game would stay on it for ever.
    if (level && level->IsComplete()) OnCurLvlComplete();
}

engine::AsyncTask GameLoop::OnCurLvlComplete() {
    if (progressHolder) {
        progressHolder->IncrementLevelProgress();
        Analytics::EndLevel(BuildRecord(true));
    }
    game::CountCompletedLevel(engine::Engine::Current());
    co_await engine::Delay(kNextLevelDelayMs);
    co_await StartNextLevel();
}

bool GameLoop::ReloadLevelInPlace(std::shared_ptr<const Tamsky::Leveling::Levels> catalogue) {
    if (!levelLoader) return false;
    levelLoader->ReplaceCatalogue(std::move(catalogue));
    Level* old = levelLoader->CurrentLevel();
    if (!old || old->IsComplete()) return false;
    const int done = old->RegionsDone();
    // Within the level's first second the load task has not subscribed yet; it will find
    // the new copy as the current level.
    const bool listening = listenedLevel == old;
    if (listening) old->OnLevelComplete.Unsubscribe(this, &GameLoop::OnCurLvlComplete);
    Level* fresh = levelLoader->ReloadCurrentLevel(
        [done](Level& level, const std::string& templateName) { level.ResumeLoaded(templateName, done); });
    if (!fresh) return false;
    if (listening) {
        listenedLevel = fresh;
        fresh->OnLevelComplete.Subscribe(this, &GameLoop::OnCurLvlComplete);
        // The new template may have fewer regions than were done.
        if (fresh->IsComplete()) OnCurLvlComplete();
    }
    return true;
}

void GameLoop::ShowLoadScreen(bool show, bool noanim) {
    if (!loader) return;
    // A fade still running must not finish over the new one (its end hides the screen).
    loadScreenFade.Kill();
    engine::GameObject& screen = loader->gameObject();
    if (noanim) {
        loader->SetAlpha(show ? 1.0f : 0.0f);
        screen.SetActive(show);
        return;
    }
    if (show) {
        loader->SetAlpha(0.0f);
        screen.SetActive(true);
        loadScreenFade = engine::TweenFade(*loader, 1.0f, kFadeSeconds);
        if (auto* animation = screen.GetComponentInChildren<engine::TweenAnimation>()) animation->Restart();
    } else {
        loader->SetAlpha(1.0f);
        loadScreenFade = engine::TweenFade(*loader, 0.0f, kFadeSeconds).OnComplete([screen = engine::Ref<engine::GameObject>(&screen)] {
            if (screen) screen->SetActive(false);
        });
    }
}

int GameLoop::CalcLevelPlaytimeSec() const {
    return static_cast<int>(std::ceil(engine::Time::time() - prevLevelStartTime));
}

Analytics::LevelEndEventData GameLoop::BuildRecord(bool completed) const {
    const int lvlNumber = progressHolder->CurrentGlobalLevelIndex();
    const int levelsCount = progressHolder->LevelsCount();
    // An empty catalogue has no passes; dividing by its zero count would be undefined.
    const int levelLoop =
        levelsCount > 0 ? static_cast<int>(std::ceil(static_cast<float>(lvlNumber) / static_cast<float>(levelsCount))) : 0;
    std::optional<std::string> levelName;
    if (Level* level = levelLoader ? levelLoader->CurrentLevel() : nullptr) levelName = level->Name();
    return Analytics::LevelEndEventData(lvlNumber, progressHolder->GameGlobalIdx(), levelLoop, completed,
                                        completed ? 1 : 0, std::move(levelName),
                                        static_cast<float>(CalcLevelPlaytimeSec()), 0.0f);
}

void GameLoop::OnApplicationPause(bool pauseStatus) {
    if (!progressHolder || !levelLoader) return;
    if (pauseStatus) Analytics::SetPendingLevelEndEvent(BuildRecord(false));
    else Analytics::SetPendingLevelEndEvent(std::nullopt);
}

void GameLoop::Update() {
    const auto& input = engine::Input::Current();
    if (input.GetKey(engine::Key::Space)) engine::Time::SetTimeScale(kFastTimeScale);
    else if (input.GetKey(engine::Key::C)) engine::Time::SetTimeScale(1.0f);
}

void GameLoop::DumpState(nlohmann::ordered_json& out) const {
    out["prevLevelStartTime"] = prevLevelStartTime;
    // A world dumped with no engine running has completed nothing.
    engine::Engine* running = engine::Engine::CurrentOrNull();
    out["levelsCompletedThisRun"] = running ? game::LevelsCompleted(*running) : 0;
}

}  // namespace Core
