#pragma once
// Tween: a handle to one running tween (or sequence) held by the TweenService.
//
//   Tween t = TweenLocalMove(item.transform(), slot, 0.1f);  // quadratic ease-out, game time
//   t.OnComplete([ref = Ref<Item>(item)] { if (ref) ref->Land(); });
//   ...
//   if (t.IsActive()) t.Kill();   // stays where it stands
//
// A handle is two numbers (slot and a process-wide unique id), cheap to copy. Once its tween
// has completed or been killed the handle is stale: IsActive() reads false and every other
// call does nothing, so keeping an old handle around is always safe.
//
// Lifetime and clocks:
// - A tween started during a frame, before the tweens step, takes its first step in the
//   next frame, so its duration counts from the frame in which it was started.
// - It reads its start value at that first step (in a sequence: when the sequence reaches it).
// - Game time by default (follows the time scale); SetIgnoreTimeScale() runs it on real time
//   (the frame's unscaled length, which the engine caps at its maximum frame length).
// - When its target (or the object given to SetLink) is destroyed, it ends quietly: no
//   further step, no OnComplete.
#include <cstdint>
#include <functional>

#include "engine/tasks/AsyncTask.h"
#include "engine/tasks/FrameTask.h"
#include "engine/tasks/InlineFunction.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;

enum class LoopType : uint8_t {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop plays backwards
    Incremental,  // each loop continues from where the previous one ended
};

template <>
const EnumNames* EnumNamesOf<LoopType>();

class Tween {
public:
    Tween() = default;  // an empty handle: never active

    // Not yet completed or killed (a paused tween is active).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    // Ends the tween where it stands: no jump to the end value, no OnComplete.
    void Kill() const;
    // Jumps to the end value of the last loop, calls OnComplete, and ends the tween.
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Back to the start value and playing from the beginning (delay included). A tween that
    // has not yet taken its first step just keeps waiting for it.
    void Restart() const;

    // Set-up; each returns the same handle for chaining. Calls on a stale handle do nothing.
    // Called once, after the final value is set, when the tween (all its loops) completes.
    Tween OnComplete(InlineFunction<void()> callback) const;
    Tween SetEase(Ease ease) const;
    // True: real time, unaffected by the time scale.
    Tween SetIgnoreTimeScale(bool ignore = true) const;
    // [Units: seconds of the tween's clock] Waits this long before the first step.
    Tween SetDelay(float seconds) const;
    // [Limits: loops >= 1, or -1 for endless] Loops count whole plays; the default is 1.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value.
    Tween SetRelative(bool relative = true) const;
    // Ends the tween quietly once `owner` is destroyed (for callbacks that touch it).
    Tween SetLink(const Object& owner) const;

    // [Units: seconds] Time played in the current loop.
    float Elapsed() const;

    // Waits until the tween completes or is killed: in a frame task
    // (`co_await t.WaitForEnd();`) and in an asynchronous task (`co_await t.AsyncWaitForEnd();`).
    WaitWhile WaitForEnd() const;
    AsyncTask AsyncWaitForEnd() const;

    bool operator==(const Tween& o) const { return id_ == o.id_; }

protected:
    friend class TweenService;
    Tween(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}
    uint32_t slot_ = 0;
    uint64_t id_ = 0;  // 0: empty handle
};

}  // namespace engine
