#pragma once
// KeyTaps: the game panel's buttons press the game's keys as a player would, so the game's
// own key handling does the work (and a recording keeps the presses). A tapped key is held
// for one frame and let go in the next: Space and C act while held, E on its release.
#include <cstdint>
#include <vector>

#include "engine/input/Key.h"

namespace engine {
class Engine;
}

namespace forgeland::dev {

class KeyTaps {
public:
    explicit KeyTaps(engine::Engine& engine);
    ~KeyTaps();
    KeyTaps(const KeyTaps&) = delete;
    KeyTaps& operator=(const KeyTaps&) = delete;

    // Pressed at the next frame's start, before any Update reads the keys.
    void Tap(engine::Key key) { pending_.push_back(key); }

private:
    void Step();

    engine::Engine& engine_;
    std::uint64_t hook_ = 0;
    std::vector<engine::Key> pending_, held_;
};

}  // namespace forgeland::dev
