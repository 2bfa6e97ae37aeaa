#pragma once
// AnimatorController: an animator's state machine and its clips, a data asset
// (assets/animators/*.json).
//
//   {
//     "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                     {"name": "Fire", "type": "trigger"} ],
//     "states": [ {"name": "Idle", "clip": "Idle", "length": 1.0, "loop": true},
//                 {"name": "Run", "length": 0.6, "loop": true, "curves": [
//                    {"path": "Body/LegL", "property": "rotation", "interpolation": "smooth",
//                     "keys": [ {"time": 0, "value": [30, 0, 0]},
//                               {"time": 0.3, "value": [-30, 0, 0]},
//                               {"time": 0.6, "value": [30, 0, 0]} ]} ]},
//                 {"name": "Strike", "clip": "Strike", "length": 1.33} ],
//     "defaultState": "Idle",                      // optional: the first state otherwise
//     "transitions": [
//       {"from": "any", "to": "Strike", "conditions": [{"parameter": "Fire"}]},
//       {"from": "Strike", "to": "Idle", "hasExitTime": true},
//       {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "greater": 0.5}],
//        "duration": 0.2}
//     ],
//     "events": [ {"state": "Strike", "at": "end", "operation": "OnStrikeEnd"} ]
//   }
//
// A state's "clip" is optional (its name by default), "loop" too (false); "length" is the
// clip's length in seconds at speed 1.
// Curves (optional) animate transforms below the animator's object. "path" names children
// from that object down, one name per step ("Body/LegL"; never empty, never the object
// itself, which its mover owns). "property" is "position" or "scale" (local, [x, y, z]; a
// scale may be one number) or "rotation" (local, Euler degrees [x, y, z] as in scene files).
// "keys" are at least one {"time", "value"}, times strictly increasing within the clip
// [Limits: 0 <= time <= length]; before the first key the first value holds, after the last
// the last. "interpolation" is "linear" (default) or "smooth" (eased in and out at every
// key, so each key is a turning point: cheap pendulum swings). One path and property per
// state at most. A property that the current state does not key keeps its authored value.
// Parameter types: float, int, bool, trigger; "default" is optional (0 / false).
// Conditions: a trigger is set ({"parameter": "Fire"}); a bool equals ({"equals": true});
// an int equals or differs ({"equals": 2} / {"notEquals": 2}); a float or int is greater or
// less ({"greater": 0.5} / {"less": 0.5}). All conditions of a transition must hold.
// "hasExitTime": the transition also waits until the state has played "exitTime" of its
// clip (normalized, default 1: the clip's end). A transition with neither conditions nor
// exit time is refused. Transitions from "any" are tried first, then the current state's,
// each in file order; the first that holds is taken and consumes the triggers it tested.
// A transition from "any" skips the state the animator is already in, unless it says
// "canTransitionToSelf": true (then a held bool would restart the state every frame).
// "duration": seconds of clip time over which the old pose fades into the new state's
// [Limits: >= 0; default 0.12; 0 cuts at once].
// Events: "at" is "end" or seconds into the clip [Limits: 0 <= at <= length].
//
// Clips of a model (docs/scene-format.md, "Animator controllers and clips"): with
//   "model": "models/Warrior.glb", "modelPath": "Body"
// a state's "clip" names a clip of that model (the state's name by default; "" for none),
// played onto the model's objects below the animator's: "modelPath" is the path from the
// animator's object to the model's instance (optional: "" is the object itself), and each
// channel moves the object at the node's path below it. "length" may then be left out (the
// clip's); given, it must be the clip's. A clip moves translation, rotation and scale, as
// curves do, and a state's curves may move other objects beside it, never the same ones.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/PoseCache.h"
#include "engine/model/Model.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { TriggerSet, Equals, NotEquals, Greater, Less };
    int parameter = 0;  // index into parameters()
    Mode mode = Mode::TriggerSet;
    float threshold = 0;  // bools as 0 / 1
};

enum class AnimatedProperty { Position, Rotation, Scale };

// One animated transform property of one object: what the curves of every state share, so
// an animator resolves each path once and knows which properties to restore.
struct AnimatedChannel {
    int path = 0;  // index into AnimatorController::paths()
    AnimatedProperty property = AnimatedProperty::Position;
};

struct AnimationKey {
    float time = 0;  // [Units: seconds into the clip]
    glm::vec3 value{0};  // position, scale, or Euler degrees
};

struct AnimationCurve {
    int channel = 0;  // index into AnimatorController::channels()
    bool smooth = false;
    std::vector<AnimationKey> keys;  // never empty; times strictly increasing

    // The value at `time` seconds into the clip; held flat outside the keys.
    glm::vec3 Sample(float time) const;
    // The same, bit for bit, starting the key search at `cursor` (any value; it is left at
    // the key found): a clip played forward finds its key there or a step further.
    glm::vec3 Sample(float time, size_t& cursor) const;
};

// One channel of a model's clip, bound to the controller's channel it moves.
struct ClipTrack {
    int channel = 0;                      // index into AnimatorController::channels()
    const ClipChannel* source = nullptr;  // in the controller's model, which it keeps alive
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float length = 0;  // [Units: seconds at speed 1] [Limits: >= 0; > 0 when looping]
    bool loop = false;
    std::vector<AnimationCurve> curves;  // at most one per channel
    std::vector<ClipTrack> tracks;       // the model clip's channels; none share a channel with a curve
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of `from`'s clip
    // From "any" only: may re-enter the state it is in (a trigger that restarts a strike).
    bool canTransitionToSelf = false;
    static constexpr float kDefaultDuration = 0.12f;
    float duration = kDefaultDuration;  // [Units: seconds of clip time] cross-fade; 0 cuts
};

struct AnimatorEvent {
    int state = 0;
    float at = 0;  // [Units: seconds into the clip]
    std::string operation;
};

class AnimatorController {
public:
    // The asset loader: reads and checks the file; on failure returns null and fills `error`
    // with the file and the place in it.
    static std::shared_ptr<AnimatorController> LoadAsset(const std::filesystem::path& file,
                                                         std::string& error);
    // The same from text; `source` names it in errors.
    static std::shared_ptr<AnimatorController> FromText(const std::string& text, const std::string& source,
                                                        std::string& error);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<AnimatorEvent>& events() const { return events_; }
    // Distinct curve paths and (path, property) pairs over all states, in file order.
    const std::vector<std::string>& paths() const { return paths_; }
    const std::vector<AnimatedChannel>& channels() const { return channels_; }
    int defaultState() const { return defaultState_; }
    // The model whose clips the states play, or null; and its path below the animator.
    const Model* model() const { return model_.get(); }
    const std::string& modelPath() const { return modelPath_; }

    // Index, or -1.
    int FindState(const std::string& name) const;
    int FindParameter(int id) const;

    // The poses of this controller's states that its animators share, for the one thread
    // that samples them (the first to ask); null on any other, which keeps its own. Sharing
    // never changes a pose, only how often it is computed.
    PoseCache* SharedPoses() const {
        const std::thread::id self = std::this_thread::get_id();
        return posesThread_.load(std::memory_order_relaxed) == self ? &poses_ : ClaimPoses(self);
    }

private:
    // The file's members as the field reader left them, with the reader's complaints.
    struct Reading;
    // Checks what was read, in file-format order, and builds the controller; stops at the
    // first problem, naming its place (`where`) and what is wrong.
    bool Build(const Reading& in, std::string& where, std::string& error);
    bool BuildCurves(const Reading& in, size_t stateIndex, AnimatorState& state, std::string& where,
                     std::string& error);
    // The model's clip of the state, its length and its tracks.
    bool BuildClip(const Reading& in, size_t stateIndex, AnimatorState& state, std::string& where, std::string& error);
    int Channel(const std::string& path, AnimatedProperty property);
    PoseCache* ClaimPoses(std::thread::id self) const;

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorEvent> events_;
    std::vector<std::string> paths_;
    std::vector<AnimatedChannel> channels_;
    int defaultState_ = 0;
    std::shared_ptr<const Model> model_;
    std::string modelPath_;
    mutable PoseCache poses_;
    mutable std::atomic<std::thread::id> posesThread_{};
};

}  // namespace engine
