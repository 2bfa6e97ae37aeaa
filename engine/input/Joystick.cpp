/*
 * Turns the Input service's stick state into a direction. Raw applies the enabled check, the
 * release latch and the length limit; Direction adds the dead zone, but HandleOffset uses Raw, so
 * the drawn handle still shows a push too short to count.
 */
#include "engine/input/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

namespace engine {

void Joystick::OnEnable() { Release(); }
void Joystick::OnDisable() { Release(); }

void Joystick::Release() {
    released_ = true;
    // No engine (a bare World checking files) or no input yet: nothing was pushed.
    auto* engine = Engine::CurrentOrNull();
    auto* input = engine ? engine->FindService<Input>() : nullptr;
    releasedAt_ = input ? input->stick().serial : 0;
}

glm::vec2 Joystick::Raw() const {
    if (!isActiveAndEnabled()) return {0, 0};
    const StickState& s = Input::Current().stick();
    // Nothing clears released_: the latch opens when the serial moves past the one Release noted,
    // so a push held across the switch reads zero until another stick event is applied.
    if (released_ && s.serial == releasedAt_) return {0, 0};
    glm::vec2 v = s.vector;
    float len = glm::length(v);
    return len > 1 ? v / len : v;
}

glm::vec2 Joystick::Direction() const {
    glm::vec2 v = Raw();
    return glm::length(v) <= deadZone ? glm::vec2(0, 0) : v;
}

bool Joystick::IsHeld() const {
    if (!isActiveAndEnabled()) return false;
    return Input::Current().stick().touching || Raw() != glm::vec2(0, 0);
}

glm::vec2 Joystick::BasePosition() const {
    const StickState& s = Input::Current().stick();
    return isActiveAndEnabled() && s.touching ? s.touchBase : restPosition;
}

glm::vec2 Joystick::HandleOffset() const { return Raw() * handleRange; }

}  // namespace engine
