/*
 * Turns each tween request into a filled TweenDef and hands it to the running engine's
 * TweenService, which owns the tween and returns the handle. Two helpers cover the transform
 * tweens: one for targets given as a vector, one for quaternions, with the property telling world
 * from local space. Look-at, custom values and delayed calls fill their own definition, because
 * they need fields the helpers leave at their defaults. Nothing here reads or writes the animated
 * value, so the start value is still open when a starter returns.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenService.h"

namespace engine {
namespace {

// `to` is a position, Euler angles in degrees or a scale, depending on `property`. `fullTurns`
// matters to the Euler kinds only, so the others leave it false.
Tween StartTransform(TweenProperty property, Transform& transform, const glm::vec3& to, float duration,
                     bool fullTurns = false) {
    TweenDef def;
    def.property = property;
    def.transform = &transform;
    def.to = to;
    def.duration = duration;
    def.fullTurns = fullTurns;
    return TweenService::Get().Start(std::move(def));
}
Tween StartRotation(TweenProperty property, Transform& transform, const glm::quat& to, float duration) {
    TweenDef def;
    def.property = property;
    def.transform = &transform;
    // The quaternion kinds take their end value from `toRotation`; `to` stays zero for them.
    def.toRotation = to;
    def.duration = duration;
    return TweenService::Get().Start(std::move(def));
}

}  // namespace

template <>
const EnumNames* EnumNamesOf<RotateMode>() {
    // Static, so the table is built once, on the first call, and the returned pointer stays valid
    // afterwards.
    static const EnumNames names{{{int(RotateMode::Shortest), "Shortest"}, {int(RotateMode::FullTurns), "FullTurns"}}};
    return &names;
}

Tween TweenMove(Transform& transform, const glm::vec3& worldPosition, float duration) {
    return StartTransform(TweenProperty::Position, transform, worldPosition, duration);
}
Tween TweenLocalMove(Transform& transform, const glm::vec3& localPosition, float duration) {
    return StartTransform(TweenProperty::LocalPosition, transform, localPosition, duration);
}

Tween TweenRotate(Transform& transform, const glm::quat& worldRotation, float duration) {
    return StartRotation(TweenProperty::Rotation, transform, worldRotation, duration);
}
Tween TweenRotate(Transform& transform, const glm::vec3& worldEulerDegrees, float duration, RotateMode mode) {
    // The mode shrinks to one flag: from 350 to 10 degrees, Shortest turns 20 degrees forward,
    // while FullTurns counts down through 340.
    return StartTransform(TweenProperty::Euler, transform, worldEulerDegrees, duration,
                          mode == RotateMode::FullTurns);
}
Tween TweenLocalRotate(Transform& transform, const glm::quat& localRotation, float duration) {
    return StartRotation(TweenProperty::LocalRotation, transform, localRotation, duration);
}
Tween TweenLocalRotate(Transform& transform, const glm::vec3& localEulerDegrees, float duration, RotateMode mode) {
    return StartTransform(TweenProperty::LocalEuler, transform, localEulerDegrees, duration,
                          mode == RotateMode::FullTurns);
}

Tween TweenLookAt(Transform& transform, const glm::vec3& worldPoint, float duration, const glm::vec3& up) {
    TweenDef def;
    def.property = TweenProperty::LookAt;
    def.transform = &transform;
    // A point, not an angle: the service works out the yaw from it at the first step, from
    // wherever the transform is by then.
    def.to = worldPoint;
    def.up = up;
    def.duration = duration;
    return TweenService::Get().Start(std::move(def));
}

Tween TweenScale(Transform& transform, float uniformScale, float duration) {
    // Widening to a vector selects the per-axis overload, so 2 becomes (2, 2, 2); passing the
    // plain float on would make this function call itself.
    return TweenScale(transform, glm::vec3(uniformScale), duration);
}
Tween TweenScale(Transform& transform, const glm::vec3& localScale, float duration) {
    return StartTransform(TweenProperty::LocalScale, transform, localScale, duration);
}

Tween TweenFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration,
                 const Object* owner) {
    TweenDef def;
    def.property = TweenProperty::Custom;
    // The single number travels in x, so a target of 0.5 is stored as (0.5, 0, 0).
    def.to = glm::vec3(to, 0, 0);
    def.duration = duration;
    // With a null owner no lifetime is tied to the tween, so whatever the getter and setter
    // capture must outlive it, or the caller must kill it first.
    def.owner = owner;
    def.getFloat = std::move(getter);
    def.setFloat = std::move(setter);
    return TweenService::Get().Start(std::move(def));
}

Tween TweenVector(InlineFunction<glm::vec3()> getter, InlineFunction<void(const glm::vec3&)> setter,
                  const glm::vec3& to, float duration, const Object* owner) {
    TweenDef def;
    def.property = TweenProperty::Custom;
    def.to = to;
    def.duration = duration;
    def.owner = owner;
    def.get = std::move(getter);
    def.set = std::move(setter);
    return TweenService::Get().Start(std::move(def));
}

Tween DelayedCall(float seconds, InlineFunction<void()> callback, bool ignoreTimeScale) {
    TweenDef def;
    def.duration = seconds;
    def.ignoreTimeScale = ignoreTimeScale;
    // `property` stays None, which makes this a pure timer. The callback can be attached after
    // Start because the tween is first stepped by a later Step call, even when `seconds` is 0.
    return TweenService::Get().Start(std::move(def)).OnComplete(std::move(callback));
}

Sequence NewSequence() { return TweenService::Get().StartSequence(); }

}  // namespace engine
