/*
 * Switches its object off on any non-zero axis reading, without a dead zone.
 */
#include "game/intro/HideOnStickInput.h"

#include "engine/core/GameObject.h"

void HideOnStickInput::Update() {
    if (joystick && (joystick->Horizontal() != 0 || joystick->Vertical() != 0)) gameObject().SetActive(false);
}
