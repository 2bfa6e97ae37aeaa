#pragma once
// AnimatorController: an animator's state machine, a data asset (assets/animators/*.json).
//
//   {
//     "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                     {"name": "Fire", "type": "trigger"} ],
//     "states": [ {"name": "Idle", "clip": "Idle", "length": 1.0, "loop": true},
//                 {"name": "Strike", "clip": "Strike", "length": 1.33} ],
//     "defaultState": "Idle",                      // optional: the first state otherwise
//     "transitions": [
//       {"from": "any", "to": "Strike", "conditions": [{"parameter": "Fire"}]},
//       {"from": "Strike", "to": "Idle", "hasExitTime": true},
//       {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "greater": 0.5}]}
//     ],
//     "events": [ {"state": "Strike", "at": "end", "operation": "OnStrikeEnd"} ]
//   }
//
// A state's "clip" is optional (its name by default), "loop" too (false); "length" is the
// clip's length in seconds at speed 1.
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
// Events: "at" is "end" or seconds into the clip [Limits: 0 <= at <= length].
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

struct AnimatorState {
    std::string name;
    std::string clip;
    float length = 0;  // [Units: seconds at speed 1] [Limits: >= 0; > 0 when looping]
    bool loop = false;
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
    int defaultState() const { return defaultState_; }

    // Index, or -1.
    int FindState(const std::string& name) const;
    int FindParameter(int id) const;

private:
    bool Parse(const nlohmann::json& doc, std::string& where, std::string& error);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorEvent> events_;
    int defaultState_ = 0;
};

}  // namespace engine
