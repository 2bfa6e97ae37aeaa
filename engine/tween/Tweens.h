#pragma once
// Starting tweens. Each starter returns the handle of a tween that is already running (on
// game time, quadratic ease-out, one play); see Tween.h for what can be set on it.
//
//   TweenLocalMove(item.transform(), slotPosition, 0.1f);
//   TweenLocalRotate(item.transform(), slotRotation, 0.1f);
//   TweenFade(loadScreen, 0.0f, 0.33f).OnComplete([=] { ... });
//   DelayedCall(0.7f, [=] { ... });   // real time by default
//
// Durations are in seconds; a duration of 0 sets the end value at the first step.
// Transform tweens hold a Ref to the transform and end quietly when it is destroyed.
#include <functional>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/tasks/InlineFunction.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

// How a tween to Euler angles turns.
enum class RotateMode : int {
    Shortest,     // each angle the shortest way round: 350 -> 10 passes through 0
    FullTurns,    // the angles as numbers: 0 -> 360 is one full turn, 0 -> -720 two back
};

template <>
const EnumNames* EnumNamesOf<RotateMode>();

// Position.
Tween TweenMove(Transform& transform, const glm::vec3& worldPosition, float duration);
Tween TweenLocalMove(Transform& transform, const glm::vec3& localPosition, float duration);

// Rotation. The quaternion forms turn the shortest way (spherical interpolation).
Tween TweenRotate(Transform& transform, const glm::quat& worldRotation, float duration);
Tween TweenRotate(Transform& transform, const glm::vec3& worldEulerDegrees, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween TweenLocalRotate(Transform& transform, const glm::quat& localRotation, float duration);
Tween TweenLocalRotate(Transform& transform, const glm::vec3& localEulerDegrees, float duration,
                       RotateMode mode = RotateMode::Shortest);

// Turns about the vertical axis only until the forward direction faces `worldPoint`: the
// yaw of the look rotation towards the point (with `up` as up) is reached the shortest way,
// the other angles stay. Target and up are read at the first step. A point straight above
// or below (no horizontal direction) leaves the heading as it is.
Tween TweenLookAt(Transform& transform, const glm::vec3& worldPoint, float duration,
                  const glm::vec3& up = {0, 1, 0});

// Local scale: uniform, or per axis.
Tween TweenScale(Transform& transform, float uniformScale, float duration);
Tween TweenScale(Transform& transform, const glm::vec3& localScale, float duration);

// Any value through a getter and a setter. The getter is read once, at the first step.
// With an `owner`, the tween ends quietly once the owner is destroyed.
Tween TweenFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to,
                 float duration, const Object* owner = nullptr);
Tween TweenVector(InlineFunction<glm::vec3()> getter, InlineFunction<void(const glm::vec3&)> setter,
                  const glm::vec3& to, float duration, const Object* owner = nullptr);

// The alpha of anything with `float alpha()` and `SetAlpha(float)` (a CanvasGroup, a Fadeable).
template <class T>
    requires requires(T& t, float a) { { t.alpha() } -> std::convertible_to<float>; t.SetAlpha(a); }
Tween TweenFade(T& target, float to, float duration) {
    const Object* owner = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) owner = &target;
    else if constexpr (std::is_polymorphic_v<T>) owner = dynamic_cast<const Object*>(&target);  // a Fadeable
    T* p = &target;  // guarded by `owner` when the target is an Object
    return TweenFloat([p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration, owner);
}

// Calls `callback` after `seconds`, on real time unless told otherwise. Kill() cancels it.
Tween DelayedCall(float seconds, InlineFunction<void()> callback, bool ignoreTimeScale = true);

// An empty sequence, on game time, to append steps to.
Sequence NewSequence();

}  // namespace engine
