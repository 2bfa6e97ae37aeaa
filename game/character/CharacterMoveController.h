#pragma once
// CharacterMoveController: walks the player character under the on-screen joystick. The
// stick's direction is turned by the main camera's heading (read once, at creation) and
// normalised, so any push the joystick reports walks at full CurrentSpeed; the body moves
// each physics step and turns at once to face where it walks. The animator's float "Speed"
// is 1 while walking and 0 while idle.
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Sequence.h"

class CharacterMoveController : public engine::Behaviour {
public:
    enum class InputType { Normalized = 0, Raw = 1 };

    // Reads the joystick in joystick space: x = right, y = 0, z = forward.
    class IInputResolver {
    public:
        virtual ~IInputResolver() = default;
        virtual glm::vec3 GetInput() = 0;
    };
    // The axes as they are.
    class RawInputResolver final : public IInputResolver {
    public:
        explicit RawInputResolver(engine::Ref<engine::Joystick> stick) : joystick(std::move(stick)) {}
        glm::vec3 GetInput() override;

    private:
        engine::Ref<engine::Joystick> joystick;
    };
    // The axes scaled to unit length; zero for a push of length 0.00001 or less.
    class NormalizedInputResolver final : public IInputResolver {
    public:
        explicit NormalizedInputResolver(engine::Ref<engine::Joystick> stick) : joystick(std::move(stick)) {}
        glm::vec3 GetInput() override;

    private:
        engine::Ref<engine::Joystick> joystick;
    };
    // The keyboard's "Horizontal" and "Vertical" axes; SetCurrentInputType never picks it.
    class EditorInputResolver final : public IInputResolver {
    public:
        glm::vec3 GetInput() override;
    };

    // Editor-set.
    engine::Ref<engine::Joystick> joystick;
    float baseMoveSpeed = 6;  // [Units: world units per second]
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rb;

    void Fields(engine::FieldVisitor& v) override {
        v("joystick", joystick);
        v("baseMoveSpeed", baseMoveSpeed);
        v("animator", animator);
        v("rb", rb);
    }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // [Units: world units per second] Takes effect at the next physics step.
    float CurrentSpeed() const { return currentSpeed; }
    void SetCurrentSpeed(float speed) { currentSpeed = speed; }
    bool IsMoving() const { return isMoving; }

    // Normalized reads the joystick normalised; any other value reads it raw.
    void SetCurrentInputType(InputType inputType);
    // Replaces the way the joystick is read (the editor resolver, a test's own).
    void SetInputResolver(std::unique_ptr<IInputResolver> resolver) { currentInputResolver = std::move(resolver); }

    // Switches walking on or off as a whole: this component, the joystick (which releases
    // its handle) and the walking state, which reads idle at once.
    void Activate(bool active);

    // Walks the character to (worldPos.x, 0, worldPos.z) without the joystick: turn towards
    // it in 0.1 s, move there at CurrentSpeed, turn towards finalLookAt in 0.1 s, then switch
    // walking back on and call `callback` (which may be empty).
    void ForceMoveTo(const glm::vec3& worldPos, const glm::vec3& finalLookAt, std::function<void()> callback = {});

private:
    void SetSpeedParameter(float value);
    engine::Transform& Body();

    static const int Speed;  // the animator's id of "Speed"

    glm::vec3 input{0};  // world-space walking direction: unit length, or zero when idle
    engine::Sequence forceMoveTween;
    float currentSpeed = 0;
    bool isMoving = false;
    std::unique_ptr<IInputResolver> currentInputResolver;
    glm::quat rotQuat{1, 0, 0, 0};  // the camera's heading at creation
};
