#pragma once
// HideOnStickInput: hides its own object the first time the stick is pushed. The intro shows
// the tutorial hand over the stick to say "walk"; once the player walks it has said it,
// even if the player goes somewhere other than the first pile (whose first item hides it too).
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
