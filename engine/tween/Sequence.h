#pragma once
// Sequence: tweens, callbacks and pauses played one after another.
//
//   Sequence s = NewSequence();
//   s.Append(TweenLookAt(t, target, 0.1f));
//   s.Append(TweenMove(t, target, 1.5f));
//   s.AppendCallback([] { ... });
//   s.OnComplete([] { ... });       // once, after the last step
//
// Steps must be appended in the frame the sequence is created, before it takes its first
// step. An appended tween belongs to the sequence from then on: it no longer runs by itself,
// reads its start value when its turn comes, and ends with the sequence. Time left over when
// a step ends flows into the next one, so the sequence lasts the sum of its steps.
// If the target of one of its tweens is destroyed the whole sequence ends quietly (no
// further callbacks). A sequence plays once: SetLoops and SetRelative do not apply to it.
#include <functional>

#include "engine/tasks/InlineFunction.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    // Appends a tween that has not started yet and belongs to no other sequence.
    Sequence Append(Tween tween) const;
    // A step of zero length that calls `callback`.
    Sequence AppendCallback(InlineFunction<void()> callback) const;
    // [Units: seconds] A pause.
    Sequence AppendInterval(float seconds) const;

private:
    friend class TweenService;
    using Tween::Tween;
};

}  // namespace engine
