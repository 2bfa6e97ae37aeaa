#include "app/GameRun.h"

#include <iostream>

#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/prefs/DefaultDataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/time/Engine.h"
#include "game/registry.h"

namespace forgeland {

GameRun::GameRun(Options options) : options_(std::move(options)) {}

GameRun::~GameRun() {
    engine_.reset();
    engine::PlayerPrefs::Use(nullptr);
}

std::filesystem::path GameRun::FindAssets() const {
    if (!options_.assets.empty()) return options_.assets;
    // Installed layouts keep assets beside the program; a build tree uses the sources.
    for (const char* candidate : {"assets", "../assets", "../../assets"})
        if (std::filesystem::exists(std::filesystem::path(candidate) / "scenes")) return candidate;
    return FORGELAND_SOURCE_ASSETS;
}

int GameRun::Execute() {
    RegisterAllTypes();
    engine::AssetDatabase::SetRoot(FindAssets());
    if (!options_.validate.empty()) return ValidateFiles(options_.validate);
    if (!Prepare()) return 1;
    if (!LoadScene()) return 1;
    Loop();
    Finish();
    return 0;
}

bool GameRun::Prepare() {
    std::filesystem::path dataDir =
        options_.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    prefs_ = std::make_unique<engine::PrefStore>(dataDir);
    engine::PlayerPrefs::Use(prefs_.get());
    engine::EngineConfig config;
    config.simulatedClock = options_.headless;
    config.fps = options_.fps;
    engine_ = std::make_unique<engine::Engine>(config);
    return true;
}

bool GameRun::LoadScene() {
    engine_->world().CreateScene("Game");
    return true;
}

void GameRun::Loop() {
    const double start = engine_->clock().NowSeconds();
    while (!engine_->quitRequested()) {
        if (options_.seconds && engine_->clock().NowSeconds() - start >= *options_.seconds - 1e-9) break;
        engine_->Tick();
    }
}

void GameRun::Finish() { engine::PlayerPrefs::Save(); }

}  // namespace forgeland
