#pragma once
// What the run loop asks of the game without knowing its classes: set by the game's code.
#include <functional>

namespace engine {
class Engine;
enum class Key;
enum class WindowKey;
}  // namespace engine

namespace forgeland {

struct GameHooks {
    std::function<int()> levelsCompleted;          // levels finished in this run
    std::function<void(engine::Engine&)> installBot;  // the autoplay agent
    static GameHooks& Get();
};

void InstallBot(engine::Engine& engine);
engine::Key ToKey(engine::WindowKey key);

}  // namespace forgeland
