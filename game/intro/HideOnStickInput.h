#pragma once
// HideOnStickInput: hides its own object the first time the stick is pushed. The intro shows
// the tutorial hand over the stick at every start; only the first level's piles hide it
// again, so in any other level it would stay on screen for good without this.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Joystick.h"

class HideOnStickInput : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::Joystick> joystick;

    void Fields(engine::FieldVisitor& v) override { v("joystick", joystick); }

    void Update() override;
};
