#pragma once
// What the run loop asks of the game without knowing its classes; the game's code fills it.
#include <functional>

namespace engine {
class Engine;
}

namespace forgeland {

struct GameHooks {
    std::function<int()> levelsCompleted;             // levels finished in this run
    std::function<void(engine::Engine&)> installBot;  // the autoplay agent
    std::function<bool()> runFailed;                  // the bot got stuck: the run exits with 1
    static GameHooks& Get();
};

}  // namespace forgeland
