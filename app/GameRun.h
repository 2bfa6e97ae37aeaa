#pragma once
// One run of the game: set-up from the options, the frame loop, and what happens at exit
// (state dump, screenshot, last flush of the preference store).
#include <filesystem>
#include <memory>

#include "app/Options.h"

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace forgeland {

class GameRun {
public:
    explicit GameRun(Options options);
    ~GameRun();
    // Exit code: 0 normal end, 1 unusable data.
    int Execute();

private:
    bool Prepare();
    bool LoadScene();
    void Loop();
    void Finish();
    std::filesystem::path FindAssets() const;

    Options options_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace forgeland
