#pragma once
// Animator: plays an AnimatorController's states on its object. Parameters are set by id
// (StringToHash, computed once per name) or by name; every Update the current state's clip
// advances by Time::deltaTime() x `speed`, events on the clip fire, at most one transition
// is taken, and then the current state's curves and model clip are sampled onto the
// transforms below the animator's object (a skeleton's bones, a facility's moving parts).
//
// Poses: a transition fades from the pose the objects had when it was taken to the new
// state's over the transition's duration (clip time). A property the new state does not key
// fades back to its rest value, the local value it had when its path was first resolved, and
// is then left alone. Play and the default state cut without a fade.
// Paths resolve when the controller binds; one that finds no object warns once, and a path
// whose object is missing (not there yet, or destroyed) is looked up again at each state entry.
//
// Events call an operation by name (registered in the type registry) on every component of
// the animator's own object that has it, in component order.
// A disabled animator, or one on an inactive object, does not advance: its pose holds.
// Parameters not declared by the controller are still stored (so code and tests can read
// back what was set) and a warning is logged once per name when a controller is assigned.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/LoopTime.h"
#include "engine/animation/PoseCache.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator : public Behaviour {
public:
    // Editor-set.
    AssetRef<AnimatorController> controller;
    float speed = 1;  // [Limits: >= 0] playback speed; 2 plays a clip in half its length

    // The id of a parameter name (the same in every run).
    static int StringToHash(std::string_view name);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    // A trigger stays set until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int id) const;
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }

    // Jumps to a state at the start of its clip; logs a warning for an unknown name.
    void Play(const std::string& stateName);

    // The current state ("" without a controller) and its normalized time: 0 at entry,
    // 1 at the clip's end; looping clips count on (2.5 is half-way through the third play).
    const std::string& CurrentStateName() const;
    float NormalizedTime() const;

    void Fields(FieldVisitor& v) override;
    void DumpState(nlohmann::ordered_json& out) const override;
    void Update() override;

    // Advances by `clipSeconds` of clip time (Update passes deltaTime x speed).
    void Advance(double clipSeconds);

private:
    struct Value {
        int id = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    // Binds to the controller when it changed: defaults for its parameters, default state.
    void Bind();
    Value* FindValue(int id);
    const Value* FindValue(int id) const;
    // The value to write, created on first use; null (with a warning) on a type mismatch.
    Value* ValueFor(int id, AnimatorParameterType type);
    const Value* Read(int id, AnimatorParameterType type) const;
    float Default(int id, AnimatorParameterType type) const;
    void Warn(int id, const std::string& what);  // once per parameter
    bool Holds(const AnimatorCondition& c) const;
    // `fade`: seconds over which the pose moves from where it is to the new state's.
    void EnterState(int state, float fade = 0);
    void FireEvents(double from, double to);
    void AdvanceState(double clipSeconds);  // events and at most one transition
    void CallOperation(const std::string& operation);
    // Clips.
    void BindPaths();
    void RestoreDriven();
    Transform* PathTransform(int path);  // looks for a missing object again once per entry
    Transform* FindMissing(int path);
    bool ResolvePath(int path);
    PoseCache& Poses();
    void Sample();
    // Poses every channel: fades, rest values, objects looked for again; then plans the
    // writes that the frames after it repeat, when they need nothing of that.
    void SampleAll(const PoseCache::Value* values, float weight);

    const AnimatorController* bound_ = nullptr;
    std::vector<Value> values_;  // few: a linear search beats a map
    std::vector<int> warned_;
    std::vector<std::string> missingOperations_;  // warned once each
    // CallOperation's list of the object's components, kept so an event allocates nothing;
    // an operation that fires another event on this animator gets a list of its own.
    std::vector<Ref<Component>> operationTargets_;
    bool callingOperation_ = false;
    int state_ = -1;
    uint64_t entries_ = 0;  // counts state entries: tells when a call changed the state
    double stateTime_ = 0;
    LoopTime loopTime_;  // stateTime_ within a looping clip
    bool justEntered_ = false;  // events at 0 fire on the first advance after entering
    // Transitions are looked at again only when what they test may have changed: a
    // parameter's value, the state, or the state's time reaching the earliest exit time
    // that held one back (normalized; infinite when none did).
    bool recheck_ = true;
    float nextExitTime_ = std::numeric_limits<float>::infinity();

    struct BoundPath {
        Ref<Transform> transform;
        uint64_t triedAtEntry = 0;  // a missing object is looked for once per state entry
    };
    struct ChannelPose {
        // The controller's channel, copied here so that posing reads one array.
        int path = 0;
        AnimatedProperty property = AnimatedProperty::Position;
        // What moves it in the current state: an index into the state's pose values (its
        // curves' in order, then its clip's tracks'), or -1 for nothing.
        int value = -1;
        bool driven = false;  // moved off its rest value by this animator
        bool fading = false;
        glm::vec3 rest{0};  // position or scale
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 from{0};  // where the fade started
        glm::quat fromRotation{1, 0, 0, 0};
    };
    std::vector<BoundPath> paths_;        // per AnimatorController::paths()
    std::vector<ChannelPose> channels_;   // per AnimatorController::channels()
    void MarkKeyed(const AnimatorState& state);
    // What a frame does once no channel fades or goes back to rest and every object moved
    // is there: each keyed channel's value copied onto its object. Replanned after anything
    // that changes a channel or a path; a destroyed object sends the frame back to
    // SampleAll.
    struct Write {
        Transform* transform = nullptr;
        const LifeToken* alive = nullptr;  // the transform's, kept by paths_
        uint32_t value = 0;
        bool scale = false;  // for a vector: a scale, not a position
    };
    std::vector<Write> rotationWrites_;
    std::vector<Write> vectorWrites_;
    bool replan_ = true;
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    // The poses sampled for this animator alone, on a thread other than the one that shares
    // the controller's (made when first needed).
    std::unique_ptr<PoseCache> ownPoses_;
};

}  // namespace engine
