#pragma once
// GameLoop: runs the game from level to level behind a load screen.
//
//   first frame:  analytics start-up, then the first level
//   level start:  empty the bag; load screen up (at once for the first level, else a
//                 0.33 s fade while the old level goes); 500 ms; load the level the
//                 progress names; 1000 ms; listen for its completion; count a level start
//                 (saves); fade the load screen out
//   level end:    advance the progress (saves); hand the record to analytics (which asks
//                 for an interstitial); 3200 ms with the finished level still shown; next
//                 level start. Completion to the next fade-out: 4.7 s.
//
// The waits are real time (Delay): holding Space (time scale 10) speeds up play, not the
// loading. Play time in records is game time.
//
// While the application is in the background a pending level-end record is kept; it is
// cleared when the application returns. A pause while no level is loaded (the first
// 0.5 s, or between two levels) records the level's name as none.
//
// Keys: holding Space sets the time scale to 10, holding C sets it back to 1.
//
// Its services come by injection; the loader and the progress holder are owned by the
// game's set-up, which lives as long as the scene.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tasks/AsyncTask.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/character/PlayerDude.h"
#include "game/core/Level.h"
#include "game/core/LevelLoader.h"
#include "game/platform_bridge/Analytics.h"
#include "game/player_data/ProgressHolder.h"

namespace Core {

class GameLoop : public engine::Behaviour {
public:
    using Loader = Tamsky::Leveling::LevelLoader<Level>;

    static constexpr int kLoadDelayMs = 500;   // load screen up -> level instantiated
    static constexpr int kShowDelayMs = 1000;       // level instantiated -> fade-out starts
    static constexpr int kNextLevelDelayMs = 3200;  // level completed -> next level start
    static constexpr float kFadeSeconds = 0.33f;    // load screen fade, game time
    static constexpr float kFastTimeScale = 10.0f;  // while Space is held

    // Editor-set.
    engine::Ref<engine::CanvasGroup> loader;  // the full-screen load screen

    void Fields(engine::FieldVisitor& v) override { v("loader", loader); }
    void DumpState(nlohmann::ordered_json& out) const override;

    void Inject(Loader* loader, PlayerDude* playerDude, Tamsky::Player::ProgressHolder* progressHolder);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pauseStatus) override;

    // The level tools, after level files changed on disk: the current level is replaced by
    // a new copy of its template in `catalogue` (which also serves every later level),
    // keeping the level's progress (the region being played and those done) and leaving
    // the character where it stands with its bag. False when there is no level to replace
    // (between two levels, or the level has completed): the next level start uses the new
    // catalogue anyway.
    bool ReloadLevelInPlace(std::shared_ptr<const Tamsky::Leveling::Levels> catalogue);

    // The injected services, for inspection.
    Loader* InjectedLevelLoader() const { return levelLoader; }
    PlayerDude* InjectedPlayerDude() const { return playerDude.Get(); }
    Tamsky::Player::ProgressHolder* InjectedProgressHolder() const { return progressHolder; }

private:
    engine::AsyncTask Run();
    engine::AsyncTask StartNextLevel();
    engine::AsyncTask OnCurLvlComplete();
    void ShowLoadScreen(bool show, bool noanim);
    int CalcLevelPlaytimeSec() const;
    Analytics::LevelEndEventData BuildRecord(bool completed) const;

    Loader* levelLoader = nullptr;                            // injected
    engine::Ref<PlayerDude> playerDude;                       // injected
    Tamsky::Player::ProgressHolder* progressHolder = nullptr;  // injected
    engine::Ref<Level> listenedLevel;  // the level whose completion this loop awaits
    float prevLevelStartTime = 0;  // game time at which the current level was shown
    engine::Tween loadScreenFade;  // the running fade, so a new one can stop it first
};

}  // namespace Core
