#include "app/dev/KeyTaps.h"

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

namespace forgeland::dev {

KeyTaps::KeyTaps(engine::Engine& engine) : engine_(engine) {
    // After the input service has taken the frame's events, before the behaviours run.
    hook_ = engine_.AddHook(engine::Phase::PreUpdate, [this] { Step(); });
}

KeyTaps::~KeyTaps() { engine_.RemoveHook(hook_); }

void KeyTaps::Step() {
    auto& input = engine_.Service<engine::Input>();
    for (engine::Key key : held_) input.Apply(engine::InputEvent::KeyChange(key, false));
    for (engine::Key key : pending_) input.Apply(engine::InputEvent::KeyChange(key, true));
    held_ = std::move(pending_);
    pending_.clear();
}

}  // namespace forgeland::dev
