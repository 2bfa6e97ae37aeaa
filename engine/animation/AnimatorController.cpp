/*
 * Turns the JSON text of an animator controller into checked tables that refer to each other by
 * index, and samples the key curves in them. LoadAsset reads the file and passes its text to
 * FromText, which parses it, lets the field reader fill a Reading, and runs Build over the result.
 * Build works from parameters to model, states, transitions and events, because later parts look
 * up earlier ones. A failed check carries a place and a message back to FromText, which drops the
 * half-built controller. After a load the tables stay fixed; the shared pose cache and its
 * claiming thread can still change.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <glm/common.hpp>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Fields.h"
#include "engine/io/JsonParse.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A controller file is read as every data file is: the field reader walks the Fields of
// the rows below, then Build checks what was read, in the order the format lists it, and
// stops at the first problem.

// What a field holds while its member is absent. The reader leaves a field untouched when
// the member is missing or of the wrong kind, and never stores either mark itself: numbers
// must be finite, and parsed text is UTF-8, which has no 0xFF byte.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
const std::string kAbsent = "\xff";

// NaN is unequal even to itself, so comparing with kUnset would never match; isnan is the test
// that works.
bool Given(float f) { return !std::isnan(f); }
bool Given(const std::string& s) { return s != kAbsent; }

// A member that may be a number or true / false (a parameter's default, a compared value),
// read both ways. The bool is read twice from opposite starts: both reads agree only when
// the member holds a bool.
struct NumberOrBool {
    float number = kUnset;
    bool fromFalse = false;
    bool fromTrue = true;

    // Reading one member as two kinds makes the reader complain about it even when its value is
    // fine, so for these members a complaint proves presence, not an error.
    void Read(FieldVisitor& v, const char* name) {
        v(name, number);
        v(name, fromFalse);
        v(name, fromTrue);
    }
    bool IsNumber() const { return Given(number); }
    // With true both flags end true, with false both end false. With a number, a text or no member
    // they keep their starts, false and true, and so differ.
    bool IsBool() const { return fromFalse == fromTrue; }
    bool IsWhole() const { return IsNumber() && number == std::floor(number); }
    // The upper bound is the negated minimum, exactly 2147483648 as a float, and is exclusive. The
    // largest int, 2147483647, has no float of its own and would round up to that same value,
    // letting through a number that the cast to int cannot hold.
    bool IsInt() const {
        return IsWhole() && number >= float(std::numeric_limits<int>::min()) &&
               number < -float(std::numeric_limits<int>::min());
    }
};

// The file's rows, one struct per kind of object in it, named as the file names them.
struct ParameterRow {
    // Can start empty because an absent name and an empty one are refused alike. The type starts
    // as kAbsent instead, so that a missing type and an unknown one get different messages.
    std::string name;
    std::string type = kAbsent;
    NumberOrBool value;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("type", type);
        value.Read(v, "default");
    }
};

struct KeyRow {
    float time = kUnset;
    glm::vec3 xyz{kUnset};
    float uniform = kUnset;  // a scale may be one number
    void Fields(FieldVisitor& v) {
        v("time", time);
        // The same member is tried as a vector and as a number, so at most one of the two is set:
        // [1, 2, 3] fills `xyz`, 2 fills `uniform`, and a text leaves both NaN for BuildCurves to
        // refuse.
        v("value", xyz);
        v("value", uniform);
    }
};

struct CurveRow {
    std::string path;
    std::string property = kAbsent;
    std::string interpolation = kAbsent;
    std::vector<KeyRow> keys;
    void Fields(FieldVisitor& v) {
        v("path", path);
        v("property", property);
        v("interpolation", interpolation);
        v("keys", keys);
    }
};

struct StateRow {
    std::string name;
    // Three cases must stay apart: absent means the state's own name, an empty text means no clip,
    // and other text names one.
    std::string clip = kAbsent;
    float length = kUnset;
    // A member of the wrong kind leaves this false just as an absent one does, so Build asks
    // Refused before it uses the value.
    bool loop = false;
    std::vector<CurveRow> curves;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("length", length);
        v("loop", loop);
        v("curves", curves);
    }
};

struct ConditionRow {
    std::string parameter = kAbsent;
    // Kept as four separate members so that Build can count how many were given and check that one
    // against the parameter's type.
    NumberOrBool equals, notEquals, greater, less;
    void Fields(FieldVisitor& v) {
        v("parameter", parameter);
        equals.Read(v, "equals");
        notEquals.Read(v, "notEquals");
        greater.Read(v, "greater");
        less.Read(v, "less");
    }
};

struct TransitionRow {
    std::string from = kAbsent;
    std::string to = kAbsent;
    bool hasExitTime = false;
    // Stays unset when the file gives no number; Build then leaves the default of
    // AnimatorTransition (1) in place. `duration` works the same way, with 0.12.
    float exitTime = kUnset;
    bool canTransitionToSelf = false;
    float duration = kUnset;
    std::vector<ConditionRow> conditions;
    void Fields(FieldVisitor& v) {
        v("from", from);
        v("to", to);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("canTransitionToSelf", canTransitionToSelf);
        v("duration", duration);
        v("conditions", conditions);
    }
};

struct EventRow {
    std::string state = kAbsent;
    float seconds = kUnset;     // "at" as seconds into the clip
    std::string word = kAbsent;  // "at" as a word: "end"
    std::string operation;
    void Fields(FieldVisitor& v) {
        v("state", state);
        // For "end" this read is refused and the next one succeeds; for 0.5 it is the other way
        // round. A bool is refused by both, which is how Build tells a wrong kind from a missing
        // member.
        v("at", seconds);
        v("at", word);
        v("operation", operation);
    }
};

struct ControllerFile {
    std::string model = kAbsent;
    std::string modelPath = kAbsent;
    std::vector<ParameterRow> parameters;
    std::vector<StateRow> states;
    std::string defaultState = kAbsent;
    std::vector<TransitionRow> transitions;
    std::vector<EventRow> events;
    void Fields(FieldVisitor& v) {
        v("model", model);
        v("modelPath", modelPath);
        v("parameters", parameters);
        v("states", states);
        v("defaultState", defaultState);
        v("transitions", transitions);
        v("events", events);
    }
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Default stream formatting gives up to six significant digits without trailing zeros, so a
// message says 1.33 where std::to_string would give 1.330000.
std::string Seconds(float s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// Makes sure that no step of the path is empty: "Body" and "Body/LegL" pass, while "", "/Body",
// "Body/" and "Body//LegL" do not.
bool ValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
}

}  // namespace

// Lives for one FromText call. The reader fills `file` and appends to `errors` before Build
// starts. A complaint does not fail the load by itself; it counts only where Build asks about that
// field.
struct AnimatorController::Reading {
    ControllerFile file;
    LoadErrors errors;

    // The reader refused the member at `field` ("states[0].loop"): it is there, of the
    // wrong kind. Its own words are not used: the controller's messages say what to write.
    bool Refused(const std::string& field) const {
        // The comparison is on the whole text, so the places that Build and BuildCurves put
        // together must be spelled exactly as the reader spells them. Otherwise a member of the
        // wrong kind would pass for an absent one.
        return std::any_of(errors.begin(), errors.end(), [&](const LoadError& e) { return e.field == field; });
    }
    // Present at all, of whichever kind.
    bool Has(const NumberOrBool& value, const std::string& field) const {
        // A text or a list is neither a number nor a bool, yet it must not pass for an absent
        // member; the reader's complaint gives it away.
        return value.IsNumber() || value.IsBool() || Refused(field);
    }
};

// A cursor of 0 has no key before it, so between the first and last key this overload takes the
// binary search below.
glm::vec3 AnimationCurve::Sample(float time) const {
    size_t cursor = 0;
    return Sample(time, cursor);
}

glm::vec3 AnimationCurve::Sample(float time, size_t& cursor) const {
    // `keys` must not be empty. These two tests also settle a curve with a single key, so the code
    // below them has at least two keys and a time strictly between the first and the last. The
    // cursor is left as it was when either test returns.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; there is one before it. Times strictly increase, so when
    // the key before the cursor is not after `time`, the first later one is found walking on.
    size_t next = cursor;
    // A cursor that is 0, past the end or already beyond `time` (a clip that looped back) cannot
    // be walked forward from, so the key is found by binary search. Both ways reach the same key,
    // which is why the cursor never affects the value.
    if (next == 0 || next >= keys.size() || keys[next - 1].time > time)
        next = size_t(std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; }) -
                      keys.begin());
    else
        while (keys[next].time <= time) ++next;  // stops: the last key is after `time`
    cursor = next;
    const AnimationKey& b = keys[next];
    const AnimationKey& a = keys[next - 1];
    // Strictly increasing times keep the divisor above 0. With keys at 0, 0.3 and 0.6 and a cursor
    // of 1, time 0.4 walks on to key 2, and u = 0.1 / 0.3, about 0.33.
    float u = (time - a.time) / (b.time - a.time);
    // Maps 0 to 0 and 1 to 1 with zero slope at both ends, so the motion comes to rest at each
    // key. A u of 0.33 becomes about 0.26; between -30 and 30 that gives about -14.4 instead of
    // the linear -10.
    if (smooth) u = u * u * (3 - 2 * u);
    return glm::mix(a.value, b.value, u);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::filesystem::path& file,
                                                                  std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the animator controller";
        return nullptr;
    }
    std::stringstream text;
    // An empty file inserts nothing and sets the fail state of `text`, but str() still returns an
    // empty string, so FromText is the one to judge it.
    text << in.rdbuf();
    return FromText(text.str(), file.string(), error);
}

std::shared_ptr<AnimatorController> AnimatorController::FromText(const std::string& text, const std::string& source,
                                                                 std::string& error) {
    Json doc;
    std::string why;  // syntax, numbers beyond a double (1e400), nesting past the limit
    if (!ParseJson(text, doc, why, {.allowComments = true})) {
        error = source + ": not valid JSON: " + why;
        return nullptr;
    }
    if (!doc.is_object()) {
        error = source + ": the controller must be a JSON object";
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    Reading in;
    std::string where;
    std::string what;
    // Stays false when an exception leaves the try block, so a throw takes the same failure path
    // as a refused check.
    bool built = false;
    try {
        // No Finish(): members that no row names are not reported, as they never were in a
        // controller file.
        JsonFieldReader reader(doc, FieldContext{source, "", ""}, nullptr, in.errors);
        in.file.Fields(reader);
        built = controller->Build(in, where, what);
    } catch (const std::exception& e) {  // a value the checks missed
        // `where` is still empty here, because the checks fill it only when they return false; the
        // message then names just the source.
        what = e.what();
    }
    if (!built) {
        // Joins up to three parts, for example "x.json: states[1].length: must not be negative";
        // the middle one is left out when there is no place to name.
        error = source + ": " + (where.empty() ? "" : where + ": ") + what;
        return nullptr;
    }
    // Has to follow a successful Build: the cache is set up from the finished controller, and no
    // method of this class changes the tables afterwards.
    controller->poses_.Reset(*controller);  // room made at load, not in a frame
    return controller;
}

// While Build is running this sees just the states added so far, which is how a repeated name is
// noticed before its second state is stored.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Finds the index of the (path, property) pair, adding the path and the pair when they are new.
// States that move the same property of the same object thus share one channel, and equal indices
// mean equal pairs.
int AnimatorController::Channel(const std::string& path, AnimatedProperty property) {
    auto p = std::find(paths_.begin(), paths_.end(), path);
    // Taken before push_back, which may move the storage and invalidate `p`. For a new path the
    // distance is the old size, exactly the index it gets: with one path stored, the next becomes
    // index 1.
    const int pathIndex = static_cast<int>(p - paths_.begin());
    if (p == paths_.end()) paths_.push_back(path);
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == pathIndex && channels_[i].property == property) return static_cast<int>(i);
    channels_.push_back(AnimatedChannel{pathIndex, property});
    return static_cast<int>(channels_.size() - 1);
}

// Needs the state's final length and its clip tracks, so it runs after BuildClip and after Build
// has settled the length. Key times are checked against the first and channels against the second.
bool AnimatorController::BuildCurves(const Reading& in, size_t stateIndex, AnimatorState& state, std::string& where,
                                     std::string& error) {
    auto fail = [&](std::string w, std::string e) {
        where = std::move(w);
        error = std::move(e);
        return false;
    };
    const std::string at = "states[" + std::to_string(stateIndex) + "].curves";
    if (in.Refused(at)) return fail(at, "must be a list of curves");
    const std::vector<CurveRow>& curves = in.file.states[stateIndex].curves;
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveRow& c = curves[i];
        const std::string cat = at + "[" + std::to_string(i) + "]";
        if (in.Refused(cat)) return fail(cat, "must be an object");
        if (!ValidPath(c.path))
            return fail(cat + ".path", "needs a path of child names below the animator's object (\"Body/LegL\")");
        if (!Given(c.property)) return fail(cat, "needs a \"property\": position, rotation or scale");
        AnimatedProperty animated;
        if (c.property == "position") animated = AnimatedProperty::Position;
        else if (c.property == "rotation") animated = AnimatedProperty::Rotation;
        else if (c.property == "scale") animated = AnimatedProperty::Scale;
        else return fail(cat + ".property", "unknown property " + Quoted(c.property) + " (position, rotation or scale)");
        AnimationCurve curve;
        // A member of the wrong kind leaves the text at kAbsent, which is neither "smooth" nor
        // "linear", so it ends in the same refusal as an unknown word.
        if (Given(c.interpolation) || in.Refused(cat + ".interpolation")) {
            if (c.interpolation == "smooth") curve.smooth = true;
            else if (c.interpolation != "linear") return fail(cat + ".interpolation", "must be \"linear\" or \"smooth\"");
        }
        // An absent list, one of the wrong kind and an empty one all arrive here as no keys.
        // Sample reads the first and last key without checking, so a curve without keys must not
        // get through.
        if (c.keys.empty()) return fail(cat, "needs \"keys\": a list of at least one key");
        for (size_t k = 0; k < c.keys.size(); ++k) {
            const KeyRow& key = c.keys[k];
            const std::string kat = cat + ".keys[" + std::to_string(k) + "]";
            if (in.Refused(kat)) return fail(kat, "must be an object: {\"time\": seconds, \"value\": [x, y, z]}");
            if (!Given(key.time)) return fail(kat, "needs a \"time\" in seconds");
            AnimationKey parsed;
            parsed.time = key.time;
            if (parsed.time < 0 || parsed.time > state.length)
                return fail(kat + ".time", "must lie within the clip (0 to " + Seconds(state.length) + " s)");
            // Equal times are refused too: Sample divides by the gap between neighbouring keys,
            // and its search relies on the order.
            if (!curve.keys.empty() && parsed.time <= curve.keys.back().time)
                return fail(kat + ".time", "keys out of order: " + Seconds(parsed.time) + " s does not come after " +
                                               Seconds(curve.keys.back().time) + " s");
            // A single number is accepted for a scale only, 2 becoming (2, 2, 2). Testing one
            // component of `xyz` is enough, since the reader leaves the whole vector untouched
            // when the member is not one.
            if (animated == AnimatedProperty::Scale && Given(key.uniform)) parsed.value = glm::vec3(key.uniform);
            else if (Given(key.xyz.x)) parsed.value = key.xyz;
            else
                return fail(kat + ".value", animated == AnimatedProperty::Scale ? "must be [x, y, z] or one number"
                                                                                 : "must be [x, y, z]");
            curve.keys.push_back(parsed);
        }
        curve.channel = Channel(c.path, animated);
        // Comparing channel indices compares path and property at once, because Channel returns
        // the same index for the same pair.
        for (const AnimationCurve& other : state.curves)
            if (other.channel == curve.channel)
                return fail(cat, "a second curve for " + Quoted(c.path) + " " + c.property + " in this state");
        for (const ClipTrack& track : state.tracks)
            if (track.channel == curve.channel)
                return fail(cat, "moves " + Quoted(c.path) + " " + c.property + ", which the state's clip " +
                                     Quoted(state.clip) + " moves already");
        state.curves.push_back(std::move(curve));
    }
    return true;
}

// Without a model, or with an empty clip name, it succeeds and leaves the length for Build to take
// from the file. Otherwise it sets the length and adds one track per channel of the clip.
bool AnimatorController::BuildClip(const Reading& in, size_t stateIndex, AnimatorState& state, std::string& where,
                                   std::string& error) {
    auto fail = [&](std::string w, std::string e) {
        where = std::move(w);
        error = std::move(e);
        return false;
    };
    if (!model_ || state.clip.empty()) return true;
    const std::string at = "states[" + std::to_string(stateIndex) + "]";
    const ModelClip* clip = model_->FindClip(state.clip);
    if (!clip) {
        std::string names;
        for (const ModelClip& c : model_->clips()) names += (names.empty() ? "" : ", ") + c.name;
        return fail(at + ".clip", "the model " + in.file.model + " has no clip " + Quoted(state.clip) +
                                      (names.empty() ? " (it has none)" : " (it has " + names + ")"));
    }
    const float given = in.file.states[stateIndex].length;
    // The art and the controller must agree, or events would fire off the clip's beat.
    constexpr float kLengthTolerance = 0.001f;
    // A clip lasting 1.3333 s accepts 1.333 in the file, about 0.0003 off, but not 1.33, which is
    // about 0.0033 off.
    if (Given(given) && std::abs(given - clip->length) > kLengthTolerance)
        return fail(at + ".length", Seconds(given) + " s, but clip " + Quoted(clip->name) + " of " + in.file.model +
                                        " lasts " + Seconds(clip->length) + " s");
    // The clip's own length is stored, not the rounded one from the file, so key and event times
    // are checked against the real end.
    state.length = clip->length;
    for (const ClipChannel& channel : clip->channels) {
        std::string path = model_->NodePath(channel.node);
        // The node's path starts at the model, while channels are named from the animator's
        // object, so "Body" and "Hips" become "Body/Hips". In this form curves and clip tracks can
        // be compared for overlap.
        if (!modelPath_.empty()) path = modelPath_ + "/" + path;
        const AnimatedProperty property = channel.property == ClipProperty::Translation ? AnimatedProperty::Position
                                        : channel.property == ClipProperty::Rotation  ? AnimatedProperty::Rotation
                                                                                       : AnimatedProperty::Scale;
        // The track points into the model's own clip, so the loop variable has to be a reference;
        // the address of a copy would dangle. `model_` keeps the target alive as long as the
        // controller.
        state.tracks.push_back(ClipTrack{Channel(path, property), &channel});
    }
    return true;
}

// The exchange succeeds only while no thread is recorded, so of several threads asking at once
// exactly one gets the cache, and the claim is not given up later. The owner itself would get null
// here; SharedPoses checks for it first. Its relaxed load is enough for that, since a thread sees
// its own earlier write.
PoseCache* AnimatorController::ClaimPoses(std::thread::id self) const {
    std::thread::id none;
    return posesThread_.compare_exchange_strong(none, self) ? &poses_ : nullptr;
}

int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].id == id) return static_cast<int>(i);
    return -1;
}

// The order of the sections matters: conditions need the parameters, states need the model, and
// transitions and events need the states with their final lengths. Tables are filled along the
// way, so after a failure the controller must be thrown away.
bool AnimatorController::Build(const Reading& in, std::string& where, std::string& error) {
    auto fail = [&](std::string w, std::string e) {
        where = std::move(w);
        error = std::move(e);
        return false;
    };
    const ControllerFile& file = in.file;

    // Parameters.
    if (in.Refused("parameters")) return fail("parameters", "must be a list");
    for (size_t i = 0; i < file.parameters.size(); ++i) {
        const ParameterRow& p = file.parameters[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (in.Refused(at)) return fail(at, "must be an object");
        if (p.name.empty()) return fail(at, "needs a \"name\" (text)");
        if (!Given(p.type)) return fail(at, "needs a \"type\": float, int, bool or trigger");
        AnimatorParameter param;
        param.name = p.name;
        param.id = Animator::StringToHash(param.name);
        if (p.type == "float") param.type = AnimatorParameterType::Float;
        else if (p.type == "int") param.type = AnimatorParameterType::Int;
        else if (p.type == "bool") param.type = AnimatorParameterType::Bool;
        else if (p.type == "trigger") param.type = AnimatorParameterType::Trigger;
        else return fail(at, "unknown type " + Quoted(p.type) + " (float, int, bool or trigger)");
        // Keeps ids unique, so that a later lookup by hash can match one parameter only.
        if (FindParameter(param.id) >= 0) return fail(at, "parameter " + Quoted(param.name) + " is declared twice");
        if (in.Has(p.value, at + ".default")) {
            switch (param.type) {
                case AnimatorParameterType::Float:
                    if (!p.value.IsNumber()) return fail(at + ".default", "must be a number");
                    param.defaultFloat = p.value.number;
                    break;
                case AnimatorParameterType::Int:
                    if (!p.value.IsInt()) return fail(at + ".default", "must be a whole number");
                    // IsInt has confirmed the range; casting a float that does not fit in an int
                    // is undefined.
                    param.defaultInt = static_cast<int>(p.value.number);
                    break;
                case AnimatorParameterType::Bool:
                    if (!p.value.IsBool()) return fail(at + ".default", "must be true or false");
                    // IsBool means that both reads agree, so either flag holds the member's value.
                    param.defaultBool = p.value.fromFalse;
                    break;
                case AnimatorParameterType::Trigger:
                    return fail(at + ".default", "a trigger has no default (it starts unset)");
            }
        }
        parameters_.push_back(std::move(param));
    }

    // The model whose clips the states play.
    if (in.Refused("model")) return fail("model", "must be the path of a model file");
    if (in.Refused("modelPath")) return fail("modelPath", "must be a path of child names (\"Body\")");
    if (Given(file.modelPath)) {
        if (!Given(file.model)) return fail("modelPath", "is the path to a model: give the \"model\" too");
        // An empty path is allowed and means the animator's object itself. ValidPath refuses empty
        // text, hence the separate test.
        if (!file.modelPath.empty() && !ValidPath(file.modelPath))
            return fail("modelPath", "must be a path of child names below the animator's object (\"Body\")");
        modelPath_ = file.modelPath;
    }
    if (Given(file.model)) {
        std::string loadError;
        model_ = AssetDatabase::Load<Model>(file.model, loadError);
        if (!model_) return fail("model", loadError);
    }

    // States.
    if (in.Refused("states") || file.states.empty()) return fail("states", "needs a list of at least one state");
    for (size_t i = 0; i < file.states.size(); ++i) {
        const StateRow& s = file.states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        if (in.Refused(at)) return fail(at, "must be an object");
        if (s.name.empty()) return fail(at, "needs a \"name\" (text)");
        AnimatorState state;
        state.name = s.name;
        if (FindState(state.name) >= 0) return fail(at, "state " + Quoted(state.name) + " is declared twice");
        // Without this, a clip of the wrong kind would look absent and quietly fall back to the
        // state's name.
        if (in.Refused(at + ".clip")) return fail(at + ".clip", "must be text");
        state.clip = Given(s.clip) ? s.clip : state.name;
        // Has to come before the length checks and BuildCurves: it may replace the length, and it
        // adds the tracks that curves must not overlap.
        if (!BuildClip(in, i, state, where, error)) return false;
        if (!model_ || state.clip.empty()) {  // otherwise the model's clip gave the length
            if (!Given(s.length)) return fail(at, "needs a \"length\": the clip's length in seconds");
            state.length = s.length;
        }
        if (state.length < 0) return fail(at + ".length", "must not be negative");
        if (in.Refused(at + ".loop")) return fail(at + ".loop", "must be true or false");
        state.loop = s.loop;
        // Both sources of the length are settled by now, so this covers a model's clip as well. A
        // state that does not loop may have length 0.
        if (state.loop && state.length <= 0) return fail(at, "a looping state needs a length above 0");
        if (!BuildCurves(in, i, state, where, error)) return false;
        states_.push_back(std::move(state));
    }
    // A state named at `at` by `name` (absent or not text when `name` is unset).
    auto stateIndex = [&](const std::string& name, const std::string& at, bool allowAny, int& out) {
        if (!Given(name)) return fail(at, "must name a state");
        // "any" is settled before the lookup because kAnyState is -1, the same number FindState
        // returns for an unknown name; the check on `out` below would refuse it.
        if (allowAny && name == "any") {
            out = AnimatorTransition::kAnyState;
            return true;
        }
        out = FindState(name);
        if (out < 0) return fail(at, "unknown state " + Quoted(name));
        return true;
    };

    // When the member is absent, defaultState_ stays 0, the first state, which exists because an
    // empty list was refused above. A member of the wrong kind goes in with an unset name and gets
    // "must name a state".
    if (Given(file.defaultState) || in.Refused("defaultState")) {
        if (!stateIndex(file.defaultState, "defaultState", false, defaultState_)) return false;
    }

    // Transitions.
    if (in.Refused("transitions")) return fail("transitions", "must be a list");
    for (size_t i = 0; i < file.transitions.size(); ++i) {
        const TransitionRow& t = file.transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        if (in.Refused(at)) return fail(at, "must be an object");
        AnimatorTransition tr;
        if (!stateIndex(t.from, at + ".from", true, tr.from)) return false;
        if (!stateIndex(t.to, at + ".to", false, tr.to)) return false;
        if (in.Refused(at + ".hasExitTime")) return fail(at + ".hasExitTime", "must be true or false");
        tr.hasExitTime = t.hasExitTime;
        // An absent time passes and keeps the default; one of the wrong kind is also unset, so the
        // complaint has to be asked for separately.
        if (in.Refused(at + ".exitTime") || (Given(t.exitTime) && t.exitTime < 0))
            return fail(at + ".exitTime", "must be a normalized time, 0 or more");
        if (Given(t.exitTime)) tr.exitTime = t.exitTime;
        if (in.Refused(at + ".canTransitionToSelf")) return fail(at + ".canTransitionToSelf", "must be true or false");
        tr.canTransitionToSelf = t.canTransitionToSelf;
        if (in.Refused(at + ".duration") || (Given(t.duration) && t.duration < 0))
            return fail(at + ".duration", "must be seconds of cross-fade, 0 or more");
        if (Given(t.duration)) tr.duration = t.duration;
        if (tr.hasExitTime && tr.from == AnimatorTransition::kAnyState)
            return fail(at, "a transition from \"any\" cannot wait for an exit time");
        if (in.Refused(at + ".conditions")) return fail(at + ".conditions", "must be a list");
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            const ConditionRow& c = t.conditions[k];
            const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
            if (in.Refused(cat)) return fail(cat, "must be an object");
            if (!Given(c.parameter)) return fail(cat, "needs a \"parameter\" (a parameter name)");
            AnimatorCondition cond;
            cond.parameter = FindParameter(Animator::StringToHash(c.parameter));
            if (cond.parameter < 0) return fail(cat, "unknown parameter " + Quoted(c.parameter));
            const AnimatorParameterType type = parameters_[cond.parameter].type;
            // Each pointer is set when its member is present, even with a value of the wrong kind,
            // so that the count below sees it and the type checks can refuse it.
            const NumberOrBool* equals = in.Has(c.equals, cat + ".equals") ? &c.equals : nullptr;
            const NumberOrBool* notEquals = in.Has(c.notEquals, cat + ".notEquals") ? &c.notEquals : nullptr;
            const NumberOrBool* greater = in.Has(c.greater, cat + ".greater") ? &c.greater : nullptr;
            const NumberOrBool* less = in.Has(c.less, cat + ".less") ? &c.less : nullptr;
            const int given = (equals != nullptr) + (notEquals != nullptr) + (greater != nullptr) + (less != nullptr);
            if (given > 1) return fail(cat, "give one of equals, notEquals, greater, less");
            switch (type) {
                case AnimatorParameterType::Trigger:
                    if (given) return fail(cat, "a trigger condition takes no value: it holds while the trigger is set");
                    cond.mode = AnimatorCondition::Mode::TriggerSet;
                    break;
                case AnimatorParameterType::Bool:
                    // A bool parameter cannot use notEquals, greater or less: each of them leaves
                    // `equals` null and ends here.
                    if (!equals || !equals->IsBool()) return fail(cat, "a bool condition needs \"equals\": true or false");
                    cond.mode = AnimatorCondition::Mode::Equals;
                    // The bool is stored as a number so that all modes share one threshold field:
                    // {"equals": true} gives 1, false gives 0.
                    cond.threshold = equals->fromFalse ? 1.0f : 0.0f;
                    break;
                case AnimatorParameterType::Float:
                    // At most one comparison is given by now, so what passes is exactly one of
                    // greater and less. The shared code below can then pick it without looking at
                    // the type again.
                    if (!(greater || less) || equals || notEquals)
                        return fail(cat, "a float condition needs \"greater\" or \"less\"");
                    [[fallthrough]];
                case AnimatorParameterType::Int: {
                    const NumberOrBool* v = equals ? equals : notEquals ? notEquals : greater ? greater : less;
                    if (!v) return fail(cat, "an int condition needs equals, notEquals, greater or less");
                    if (!v->IsNumber()) return fail(cat, "the value to compare with must be a number");
                    // Whole is enough here, without the int range: the threshold stays a float and
                    // is not cast.
                    if (type == AnimatorParameterType::Int && !v->IsWhole())
                        return fail(cat, "an int parameter compares with a whole number");
                    cond.mode = equals ? AnimatorCondition::Mode::Equals
                              : notEquals ? AnimatorCondition::Mode::NotEquals
                              : greater ? AnimatorCondition::Mode::Greater
                                        : AnimatorCondition::Mode::Less;
                    cond.threshold = v->number;
                    break;
                }
            }
            tr.conditions.push_back(cond);
        }
        if (tr.conditions.empty() && !tr.hasExitTime)
            return fail(at, "needs conditions or \"hasExitTime\": true (it would fire every frame)");
        transitions_.push_back(std::move(tr));
    }

    // Events.
    if (in.Refused("events")) return fail("events", "must be a list");
    for (size_t i = 0; i < file.events.size(); ++i) {
        const EventRow& e = file.events[i];
        const std::string at = "events[" + std::to_string(i) + "]";
        if (in.Refused(at)) return fail(at, "must be an object");
        AnimatorEvent ev;
        if (!stateIndex(e.state, at + ".state", false, ev.state)) return false;
        const float length = states_[ev.state].length;
        // Refuses just an absent "at". A value of the wrong kind or another word, such as true or
        // "start", passes on to the last branch below, which has its own message.
        if (!Given(e.seconds) && !Given(e.word) && !in.Refused(at + ".at"))
            return fail(at, "needs \"at\": \"end\" or seconds into the clip");
        if (e.word == "end") {
            // Copies the state's settled length, so "end" follows the model's clip when the file
            // leaves the length out.
            ev.at = length;
        } else if (Given(e.seconds)) {
            ev.at = e.seconds;
            // Both ends are allowed: with a length of 1.33, the times 0 and 1.33 are accepted.
            if (ev.at < 0 || ev.at > length)
                return fail(at + ".at", "must lie within the clip (0 to " + Seconds(length) + " s)");
        } else {
            return fail(at + ".at", "must be \"end\" or seconds into the clip");
        }
        // Starts empty, so an absent name, an empty one and one of the wrong kind get the same
        // message.
        if (e.operation.empty()) return fail(at, "needs an \"operation\": the name of the operation to call");
        ev.operation = e.operation;
        events_.push_back(std::move(ev));
    }
    return true;
}

}  // namespace engine
