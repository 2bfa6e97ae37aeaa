#pragma once
// HeldStick: a character's input for tests. It walks while `walking` is true (the stick held
// to the right, +x) and stands otherwise; the test flips its own flag between frames.
#include <glm/glm.hpp>

#include "game/character/CharacterMoveController.h"

namespace testing_support {

class HeldStick final : public CharacterMoveController::IInputResolver {
public:
    // `walking` is read every frame: it must outlive the character's controller.
    explicit HeldStick(const bool& walking) : walking_(walking) {}
    glm::vec3 GetInput() override { return walking_ ? glm::vec3(1, 0, 0) : glm::vec3(0); }

private:
    const bool& walking_;
};

}  // namespace testing_support
