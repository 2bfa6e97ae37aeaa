#pragma once
// TweenAnimation: a tween configured in scene data (a spinning icon, a bobbing ship).
// It drives its `target` object (its own object when none is set) and starts when first
// enabled if `autoPlay` is set. Scene data and code control it by name with the operations
// Restart, Pause and Play. Disabling the component pauses it; enabling resumes it unless it
// was paused by Pause().
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {

class GameObject;

enum class TweenAnimationType : int {
    Move,          // world position to endValueV3
    LocalMove,     // local position to endValueV3
    Rotate,        // world Euler angles to endValueV3 (see rotateMode)
    LocalRotate,   // local Euler angles to endValueV3
    Scale,         // local scale to endValueV3
    UniformScale,  // local scale to endValueFloat on every axis
    Fade,          // the CanvasGroup alpha of the target to endValueFloat
};

template <>
const EnumNames* EnumNamesOf<TweenAnimationType>();

class TweenAnimation : public Behaviour {
public:
    // Editor-set.
    TweenAnimationType animationType = TweenAnimationType::Move;
    Ref<GameObject> target;                // absent: this component's object
    glm::vec3 endValueV3{0, 0, 0};
    float endValueFloat = 0;
    bool isRelative = false;               // end value is an offset from the start value
    float duration = 1;                    // [Units: seconds]
    float delay = 0;                       // [Units: seconds]
    int loops = 1;                         // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    RotateMode rotateMode = RotateMode::Shortest;
    bool ignoreTimeScale = false;
    bool autoPlay = true;

    void Fields(FieldVisitor& v) override;
    void DumpState(nlohmann::ordered_json& out) const override;

    // Back to the start value and playing from the beginning; builds the tween if there is
    // none yet (autoPlay off) or it has completed.
    void Restart();
    // Holds the animation where it stands.
    void Pause();
    // Resumes a paused animation; builds and starts it if it never ran.
    void Play();

    bool IsPlaying() const { return tween_.IsPlaying(); }
    Tween tween() const { return tween_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    GameObject* TargetObject() const;
    // Puts the target back at the value it had when the animation was first built.
    void ResetToStart();
    void Build();

    Tween tween_;
    bool haveStart_ = false;
    glm::vec3 startV3_{0};
    glm::quat startRotation_{1, 0, 0, 0};
    float startFloat_ = 0;
    bool pausedByUser_ = false;
    bool pausedByDisable_ = false;
};

}  // namespace engine
