/*
 * Turns the joystick into movement, facing and animation. Update samples the stick into `input`,
 * and FixedUpdate moves and turns the character by the latest sample. Activate stops or restarts
 * that pair and clears what they share. ForceMoveTo switches them off, lets a tween sequence drive
 * the same transforms, and switches them back on in its last callback.
 */
#include "game/character/CharacterMoveController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/loop/Time.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr float kMinInputLength = 0.00001f;
// `input` has length 1 or 0, so its square falls clearly on one side of this limit despite
// rounding.
constexpr float kWalkingSquaredLength = 0.0001f;
constexpr float kTurnSeconds = 0.1f;

glm::vec3 NormalisedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kMinInputLength ? v / length : glm::vec3(0);
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
}  // namespace

const int CharacterMoveController::Speed = engine::Animator::StringToHash("Speed");

glm::vec3 CharacterMoveController::RawInputResolver::GetInput() {
    if (!joystick) return glm::vec3(0);
    return glm::vec3(joystick->Horizontal(), 0, joystick->Vertical());
}

glm::vec3 CharacterMoveController::NormalizedInputResolver::GetInput() {
    if (!joystick) return glm::vec3(0);
    return NormalisedOrZero(glm::vec3(joystick->Horizontal(), 0, joystick->Vertical()));
}

glm::vec3 CharacterMoveController::EditorInputResolver::GetInput() {
    auto& in = engine::Input::Current();
    return glm::vec3(in.GetAxis("Horizontal"), 0, in.GetAxis("Vertical"));
}

void CharacterMoveController::Awake() {
    currentSpeed = baseMoveSpeed;
    // Read raw unless another component chose first.
    if (!currentInputResolver) SetCurrentInputType(InputType::Raw);
    if (rb) rb->centerOfMass = glm::vec3(0, -1, 0);
    // Read once: later turns of the camera do not change how the stick maps to the world.
    if (auto* cam = engine::Camera::main()) rotQuat = Yaw(cam->transform().eulerAngles().y);
}

void CharacterMoveController::Update() {
    const glm::vec3 stick = currentInputResolver ? currentInputResolver->GetInput() : glm::vec3(0);
    // Raw input is normalised here too: a push of (0.3, 0, 0.4) has length 0.5 and becomes (0.6,
    // 0, 0.8) before the turn, so it walks at full speed.
    input = NormalisedOrZero(rotQuat * stick);
}

void CharacterMoveController::FixedUpdate() {
    // The rigidbody's transform is moved, while this component's own transform is turned; the two
    // may be different objects.
    engine::Transform& body = Body();
    body.SetPosition(body.position() + input * (currentSpeed * engine::Time::deltaTime()));
    const float squared = glm::dot(input, input);
    SetSpeedParameter(squared);
    // x comes before z so that zero degrees faces +z: walking along (1, 0, 0) gives 90 degrees.
    isMoving = squared > kWalkingSquaredLength;
    // No smoothing: the character faces its way at once; idle, it keeps its last heading.
    if (isMoving) transform().SetRotation(Yaw(glm::degrees(std::atan2(input.x, input.z))));
}

void CharacterMoveController::SetCurrentInputType(InputType inputType) {
    // The resolver keeps its own reference to the joystick, so after assigning another joystick
    // this must be called again.
    if (inputType == InputType::Normalized) currentInputResolver = std::make_unique<NormalizedInputResolver>(joystick);
    else currentInputResolver = std::make_unique<RawInputResolver>(joystick);
}

void CharacterMoveController::Activate(bool active) {
    SetEnabled(active);
    if (joystick) joystick->SetEnabled(active);
    SetSpeedParameter(0);
    isMoving = false;
    // A leftover direction would move the body if a physics step came before the next Update once
    // walking is back on.
    input = glm::vec3(0);
}

void CharacterMoveController::ForceMoveTo(const glm::vec3& worldPos, const glm::vec3& finalLookAt,
                                          std::function<void()> callback) {
    Activate(false);
    engine::Transform& body = Body();
    const glm::vec3 p = body.position();
    const float s = currentSpeed;
    // Set after Activate, which has just zeroed it. IsMoving still reads false during the forced
    // walk, as only FixedUpdate raises it.
    SetSpeedParameter(1);

    // The target is on the ground whatever worldPos.y says; the height of p still counts.
    const glm::vec3 target(worldPos.x, 0, worldPos.z);
    const glm::vec3 up = transform().up();
    const float distance = glm::length(target - p);
    // A standing character (speed 0) is placed at once rather than never arriving.
    const float moveSeconds = s > 0 ? distance / s : 0.0f;

    engine::Ref<CharacterMoveController> self(this);
    forceMoveTween = engine::NewSequence();
    forceMoveTween.Append(engine::TweenLookAt(transform(), target, kTurnSeconds, up))
        .Append(engine::TweenMove(body, target, moveSeconds))
        .Append(engine::TweenLookAt(transform(), glm::vec3(finalLookAt.x, 0, finalLookAt.z), kTurnSeconds, up))
        .AppendCallback([self, callback = std::move(callback)] {
            if (!self) return;
            self->SetSpeedParameter(0);
            self->Activate(true);
            // Called last, so the callback can switch walking off or start another forced walk
            // without Activate(true) undoing it.
            if (callback) callback();
        });
    forceMoveTween.SetLink(*this);
}

void CharacterMoveController::SetSpeedParameter(float value) {
    if (animator) animator->SetFloat(Speed, value);
}

engine::Transform& CharacterMoveController::Body() { return rb ? rb->transform() : transform(); }
