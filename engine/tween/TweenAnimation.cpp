/*
 * Builds a tween from the component's fields and controls it through its handle. Play and Restart
 * both lead to Build, which records the target's start value the first time and then starts the
 * tween matching animationType. Later builds go through ResetToStart first, so repeated plays
 * begin at the same value. Two flags keep a pause asked for by code apart from one caused by
 * disabling the component.
 */
#include "engine/tween/TweenAnimation.h"

#include <nlohmann/json.hpp>

#include "engine/tween/Fadeable.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

template <>
const EnumNames* EnumNamesOf<TweenAnimationType>() {
    static const EnumNames names{{{int(TweenAnimationType::Move), "Move"},
                                  {int(TweenAnimationType::LocalMove), "LocalMove"},
                                  {int(TweenAnimationType::Rotate), "Rotate"},
                                  {int(TweenAnimationType::LocalRotate), "LocalRotate"},
                                  {int(TweenAnimationType::Scale), "Scale"},
                                  {int(TweenAnimationType::UniformScale), "UniformScale"},
                                  {int(TweenAnimationType::Fade), "Fade"}}};
    return &names;
}

// The recorded start values and the pause flags are left out: they are run-time state set by
// Build, Pause and OnDisable.
void TweenAnimation::Fields(FieldVisitor& v) {
    v("animationType", animationType);
    v("target", target);
    v("endValueV3", endValueV3);
    v("endValueFloat", endValueFloat);
    v("isRelative", isRelative);
    v("duration", duration);
    v("delay", delay);
    v("loops", loops);
    v("loopType", loopType);
    v("ease", ease);
    v("rotateMode", rotateMode);
    v("ignoreTimeScale", ignoreTimeScale);
    v("autoPlay", autoPlay);
}

void TweenAnimation::DumpState(nlohmann::ordered_json& out) const { out["playing"] = IsPlaying(); }

GameObject* TweenAnimation::TargetObject() const {
    if (target) return target.Get();
    // A target that was set but is gone means nothing to animate, not "animate myself".
    if (target.Raw()) return nullptr;
    return &gameObject();
}

void TweenAnimation::Start() {
    if (autoPlay) Play();
}

void TweenAnimation::OnEnable() {
    // pausedByDisable_ is set only if the tween was playing when the component was disabled. A
    // Pause() made while disabled still holds after enabling.
    if (pausedByDisable_ && !pausedByUser_) tween_.Play();
    pausedByDisable_ = false;
}

void TweenAnimation::OnDisable() {
    if (tween_.IsPlaying()) {
        tween_.Pause();
        pausedByDisable_ = true;
    }
}

// The service owns the running tween, so dropping the handle alone would not end it.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::Restart() {
    pausedByUser_ = false;
    // Must come before Build, which overwrites the handle: the old tween would otherwise keep
    // running and write the same property as the new one. A callback set on the old tween is not
    // carried over.
    tween_.Kill();
    ResetToStart();
    Build();
}

void TweenAnimation::Pause() {
    pausedByUser_ = true;
    tween_.Pause();
}

void TweenAnimation::Play() {
    pausedByUser_ = false;
    // Also true for a paused or delayed tween, which carries on from where it is instead of being
    // rebuilt.
    if (tween_.IsActive()) {
        tween_.Play();
        return;
    }
    // Only the first build plays from where the target stands; a completed animation
    // played again starts over from there too, like Restart.
    if (haveStart_) ResetToStart();
    Build();
}

void TweenAnimation::ResetToStart() {
    GameObject* o = TargetObject();
    // Before the first build the start fields hold only their defaults, and writing them would
    // send a moving target to the origin.
    if (!o || !haveStart_) return;
    Transform& t = o->transform();
    switch (animationType) {
        case TweenAnimationType::Move: t.SetPosition(startV3_); break;
        case TweenAnimationType::LocalMove: t.SetLocalPosition(startV3_); break;
        case TweenAnimationType::Rotate: t.SetRotation(startRotation_); break;
        case TweenAnimationType::LocalRotate: t.SetLocalRotation(startRotation_); break;
        case TweenAnimationType::Scale:
        // Build records the whole scale vector for both types, so a target with unequal axes gets
        // its own proportions back.
        case TweenAnimationType::UniformScale: t.SetLocalScale(startV3_); break;
        case TweenAnimationType::Fade:
            if (auto* group = o->GetComponent<Fadeable>()) group->SetAlpha(startFloat_);
            break;
    }
}

void TweenAnimation::Build() {
    GameObject* o = TargetObject();
    if (!o) return;
    Transform& t = o->transform();
    Fadeable* group = animationType == TweenAnimationType::Fade ? o->GetComponent<Fadeable>() : nullptr;
    // Returning before haveStart_ is set lets a later Play() try again, and everything below may
    // use `group` for a fade without testing it.
    if (animationType == TweenAnimationType::Fade && !group) {
        Log::Warning("TweenAnimation on " + gameObject().Path() + ": Fade needs a CanvasGroup on " + o->Path());
        return;
    }
    // Recorded once, so relative animations do not drift: from x = 2 with an offset of 3, each
    // play runs from 2 to 5, where recording again would make the second run from 5 to 8.
    if (!haveStart_) {
        haveStart_ = true;
        switch (animationType) {
            case TweenAnimationType::Move: startV3_ = t.position(); break;
            case TweenAnimationType::LocalMove: startV3_ = t.localPosition(); break;
            case TweenAnimationType::Rotate: startRotation_ = t.rotation(); break;
            case TweenAnimationType::LocalRotate: startRotation_ = t.localRotation(); break;
            case TweenAnimationType::Scale:
            case TweenAnimationType::UniformScale: startV3_ = t.localScale(); break;
            case TweenAnimationType::Fade: startFloat_ = group->alpha(); break;
        }
    }
    // Both callers make sure no earlier tween is active by now, since the assignment drops its
    // handle.
    switch (animationType) {
        case TweenAnimationType::Move: tween_ = TweenMove(t, endValueV3, duration); break;
        case TweenAnimationType::LocalMove: tween_ = TweenLocalMove(t, endValueV3, duration); break;
        case TweenAnimationType::Rotate: tween_ = TweenRotate(t, endValueV3, duration, rotateMode); break;
        case TweenAnimationType::LocalRotate: tween_ = TweenLocalRotate(t, endValueV3, duration, rotateMode); break;
        case TweenAnimationType::Scale: tween_ = TweenScale(t, endValueV3, duration); break;
        case TweenAnimationType::UniformScale:
            // One number fills all three axes: 1.5 becomes (1.5, 1.5, 1.5).
            tween_ = TweenScale(t, glm::vec3(endValueFloat), duration);
            break;
        case TweenAnimationType::Fade: tween_ = TweenFade(*group, endValueFloat, duration); break;
    }
    // Applied before the tween's first step, as SetRelative is refused later and SetDelay would no
    // longer hold back this run. The link covers the case where the target is another object:
    // destroying this component then ends the tween too.
    tween_.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetRelative(isRelative)
        .SetIgnoreTimeScale(ignoreTimeScale).SetLink(*this);
}

}  // namespace engine
