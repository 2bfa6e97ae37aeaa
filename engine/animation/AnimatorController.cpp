/*
 * Turns the JSON text of an animator controller into checked, index-linked tables, and evaluates
 * the curves stored in them. Loading runs from file to text to JSON document to one parsing pass
 * over a fresh controller, which is handed out only if the whole document passes. The pass goes
 * through parameters, states with their curves, the default state, transitions and then events,
 * because the later sections name entries of the earlier ones and are stored as indices into them.
 * The first problem stops the pass and travels back as a place in the document plus a message.
 * Code that plays the controller can therefore rely on indices in range, ordered keys and times
 * within their clips.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/common.hpp>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Returns a pointer into the document, so it is good only while that document lives unchanged.
// Null means the key is absent. A key written with a JSON null still gives a pointer, so it fails
// the caller's type check instead of falling back to the default.
const Json* Member(const Json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Stream formatting keeps messages short: 1.33 prints as 1.33, where std::to_string would give
// 1.330000.
std::string Seconds(float s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// [x, y, z] numbers; a scale may also be one number for all three.
bool ReadVec3(const Json& j, bool allowUniform, glm::vec3& out) {
    // With allowUniform, 2 becomes (2, 2, 2). Without it a lone number fails the array check
    // below.
    if (allowUniform && j.is_number()) {
        out = glm::vec3(j.get<float>());
        return true;
    }
    // On failure `out` may already hold the first components, so callers must drop it.
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Refuses every path that would contain an empty child name: "/Body", "Body/" and "Body//LegL"
// fail, "Body/LegL" passes. Whether such children exist is not known here, since a controller is
// loaded without an object.
bool ValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
}

}  // namespace

// Needs at least one key, since both range checks read an end key first. A single key gives its
// value at every time, because one of the two checks then catches it.
glm::vec3 AnimationCurve::Sample(float time) const {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; there is one before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    // The range checks above leave `time` strictly between the first and last key, so `next` is
    // neither begin() nor end() and both neighbours exist. At a time exactly on an inner key,
    // upper_bound gives the key after it, so u is 0 and the key's own value comes out.
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // The divisor is above 0 because ParseCurves refuses keys whose times do not strictly
    // increase.
    float u = (time - a.time) / (b.time - a.time);
    // Smoothstep: the slope is 0 at u = 0 and u = 1, so motion comes to rest at each key. With
    // keys 30 at 0 s and -30 at 0.3 s, time 0.075 gives u = 0.25, eased to 0.0625 * 2.5 = 0.15625,
    // so the value is 20.625 where linear gives 15.
    if (smooth) u = u * u * (3 - 2 * u);
    return glm::mix(a.value, b.value, u);
}

// Only reads the file. All checks are in FromText, which gets the file's path as the source name
// so that errors point at it.
std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::filesystem::path& file,
                                                                  std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the animator controller";
        return nullptr;
    }
    std::stringstream text;
    // An empty file leaves the text empty, and the JSON parser then reports it as invalid.
    text << in.rdbuf();
    return FromText(text.str(), file.string(), error);
}

// Failures come in two layers: text that is not JSON, and JSON that Parse refuses. Either way
// `error` starts with `source` and the result is null. On success `error` is left as it was.
std::shared_ptr<AnimatorController> AnimatorController::FromText(const std::string& text, const std::string& source,
                                                                 std::string& error) {
    Json doc;
    try {
        // Comments in the text are skipped, so asset files may carry them although plain JSON does
        // not allow it.
        doc = Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {  // syntax, and numbers beyond a double (1e400)
        error = source + ": not valid JSON: " + e.what();
        return nullptr;
    }
    // Parse appends to the tables as it goes, so it must start from an empty controller. A
    // half-filled one is dropped with this pointer when parsing fails.
    auto controller = std::make_shared<AnimatorController>();
    std::string where;
    std::string what;
    bool parsed = false;
    try {
        parsed = controller->Parse(doc, where, what);
    } catch (const Json::exception& e) {  // a conversion the checks above it missed
        // `where` is still empty here, since only a reported failure sets it, so this message
        // carries the source but no place in the document.
        what = e.what();
    }
    if (!parsed) {
        error = source + ": " + (where.empty() ? "" : where + ": ") + what;
        return nullptr;
    }
    return controller;
}

// Exact, case-sensitive match. Parse also calls this while states_ is still filling, to catch a
// repeated name before the new state is added.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Finds or adds the entry for a path and property, so curves in different states that move the
// same thing share one channel index. Indices stay stable because entries are only appended.
int AnimatorController::Channel(const std::string& path, AnimatedProperty property) {
    auto p = std::find(paths_.begin(), paths_.end(), path);
    // Taken before the push: for a new path the distance to end() equals the old size, which is
    // the index the pushed path gets. With two paths stored, a third gets 2. The iterator must not
    // be used after push_back, which may move the storage.
    const int pathIndex = static_cast<int>(p - paths_.begin());
    if (p == paths_.end()) paths_.push_back(path);
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == pathIndex && channels_[i].property == property) return static_cast<int>(i);
    // Reached for a new path, or for a known path with a property not seen on it before.
    channels_.push_back(AnimatedChannel{pathIndex, property});
    return static_cast<int>(channels_.size() - 1);
}

// Reads one state's curves into `state`, which the caller has not stored yet. state.length must be
// set beforehand, because key times are checked against it. `at` is the place of the list in the
// document, such as "states[1].curves", and is extended for each error.
bool AnimatorController::ParseCurves(const Json& curves, const std::string& at, AnimatorState& state,
                                     std::string& where, std::string& error) {
    // Sets both outputs and returns false, so a check can report and leave in one statement.
    auto fail = [&](std::string w, std::string e) {
        where = std::move(w);
        error = std::move(e);
        return false;
    };
    if (!curves.is_array()) return fail(at, "must be a list of curves");
    for (size_t i = 0; i < curves.size(); ++i) {
        const Json& c = curves[i];
        const std::string cat = at + "[" + std::to_string(i) + "]";
        if (!c.is_object()) return fail(cat, "must be an object");
        const Json* path = Member(c, "path");
        // The type test comes before get: on a value of another type get would throw, and the
        // message would lose its place in the document.
        if (!path || !path->is_string() || !ValidPath(path->get<std::string>()))
            return fail(cat + ".path", "needs a path of child names below the animator's object (\"Body/LegL\")");
        const Json* property = Member(c, "property");
        if (!property || !property->is_string()) return fail(cat, "needs a \"property\": position, rotation or scale");
        const std::string prop = property->get<std::string>();
        AnimatedProperty animated;
        if (prop == "position") animated = AnimatedProperty::Position;
        else if (prop == "rotation") animated = AnimatedProperty::Rotation;
        else if (prop == "scale") animated = AnimatedProperty::Scale;
        else return fail(cat + ".property", "unknown property " + Quoted(prop) + " (position, rotation or scale)");
        AnimationCurve curve;
        // Optional: without it the curve stays linear.
        if (const Json* interpolation = Member(c, "interpolation")) {
            const std::string how = interpolation->is_string() ? interpolation->get<std::string>() : "";
            if (how == "smooth") curve.smooth = true;
            else if (how != "linear") return fail(cat + ".interpolation", "must be \"linear\" or \"smooth\"");
        }
        const Json* keys = Member(c, "keys");
        if (!keys || !keys->is_array() || keys->empty()) return fail(cat, "needs \"keys\": a list of at least one key");
        for (size_t k = 0; k < keys->size(); ++k) {
            const Json& key = (*keys)[k];
            const std::string kat = cat + ".keys[" + std::to_string(k) + "]";
            if (!key.is_object()) return fail(kat, "must be an object: {\"time\": seconds, \"value\": [x, y, z]}");
            const Json* time = Member(key, "time");
            if (!time || !time->is_number()) return fail(kat, "needs a \"time\" in seconds");
            AnimationKey parsed;
            parsed.time = time->get<float>();
            // Time and length are both compared as floats, so a last key written as 0.6 in a clip
            // of length 0.6 passes. In a clip of length 0 only a key at time 0 can pass.
            if (parsed.time < 0 || parsed.time > state.length)
                return fail(kat + ".time", "must lie within the clip (0 to " + Seconds(state.length) + " s)");
            // Equal times are refused as well: with keys at 0, 0.3 and 0.3 the third fails. Sample
            // relies on this for its search and its division.
            if (!curve.keys.empty() && parsed.time <= curve.keys.back().time)
                return fail(kat + ".time", "keys out of order: " + Seconds(parsed.time) + " s does not come after " +
                                               Seconds(curve.keys.back().time) + " s");
            const Json* value = Member(key, "value");
            // Only a scale may be a single number; for a position or rotation it is an error.
            if (!value || !ReadVec3(*value, animated == AnimatedProperty::Scale, parsed.value))
                return fail(kat + ".value", animated == AnimatedProperty::Scale
                                                ? "must be [x, y, z] or one number"
                                                : "must be [x, y, z]");
            curve.keys.push_back(parsed);
        }
        // This may add a path and a channel before the duplicate check below fails. That does no
        // harm, because a failure discards the whole controller.
        curve.channel = Channel(path->get<std::string>(), animated);
        // Comparing channel indices is enough, since equal path and property give the same index.
        // Only this state's curves are searched, so another state may animate the same channel.
        for (const AnimationCurve& other : state.curves)
            if (other.channel == curve.channel)
                return fail(cat, "a second curve for " + Quoted(path->get<std::string>()) + " " + prop +
                                     " in this state");
        state.curves.push_back(std::move(curve));
    }
    return true;
}

// Searches by hashed id, not by name. The result is a position in parameters_, which is what
// conditions store.
int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].id == id) return static_cast<int>(i);
    return -1;
}

// Fills the tables in dependency order: conditions need the parameters, the default state and
// transitions need all states, and events need the states' lengths. Moving a section ahead of one
// it refers to would make valid names come out as unknown. Missing parameters, transitions or
// events leave their table empty; states are required.
bool AnimatorController::Parse(const Json& doc, std::string& where, std::string& error) {
    auto fail = [&](std::string w, std::string e) {
        where = std::move(w);
        error = std::move(e);
        return false;
    };
    if (!doc.is_object()) return fail("", "the controller must be a JSON object");

    // Parameters.
    if (const Json* params = Member(doc, "parameters")) {
        if (!params->is_array()) return fail("parameters", "must be a list");
        for (size_t i = 0; i < params->size(); ++i) {
            const Json& p = (*params)[i];
            const std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) return fail(at, "must be an object");
            const Json* name = Member(p, "name");
            if (!name || !name->is_string() || name->get<std::string>().empty())
                return fail(at, "needs a \"name\" (text)");
            const Json* type = Member(p, "type");
            if (!type || !type->is_string()) return fail(at, "needs a \"type\": float, int, bool or trigger");
            AnimatorParameter param;
            param.name = name->get<std::string>();
            param.id = Animator::StringToHash(param.name);
            const std::string t = type->get<std::string>();
            if (t == "float") param.type = AnimatorParameterType::Float;
            else if (t == "int") param.type = AnimatorParameterType::Int;
            else if (t == "bool") param.type = AnimatorParameterType::Bool;
            else if (t == "trigger") param.type = AnimatorParameterType::Trigger;
            else return fail(at, "unknown type " + Quoted(t) + " (float, int, bool or trigger)");
            // Runs before the push, so the new parameter cannot match itself. The test is on the
            // id, which is what conditions and lookups go by.
            if (FindParameter(param.id) >= 0) return fail(at, "parameter " + Quoted(param.name) + " is declared twice");
            if (const Json* d = Member(p, "default")) {
                // The default must fit the declared type, and only that type's field is written;
                // the others keep their zero values.
                switch (param.type) {
                    case AnimatorParameterType::Float:
                        if (!d->is_number()) return fail(at + ".default", "must be a number");
                        param.defaultFloat = d->get<float>();
                        break;
                    case AnimatorParameterType::Int:
                        // A number written with a decimal point counts as a float in the JSON
                        // library, so 2.0 is refused here and 2 is accepted.
                        if (!d->is_number_integer()) return fail(at + ".default", "must be a whole number");
                        param.defaultInt = d->get<int>();
                        break;
                    case AnimatorParameterType::Bool:
                        if (!d->is_boolean()) return fail(at + ".default", "must be true or false");
                        param.defaultBool = d->get<bool>();
                        break;
                    case AnimatorParameterType::Trigger:
                        return fail(at + ".default", "a trigger has no default (it starts unset)");
                }
            }
            parameters_.push_back(std::move(param));
        }
    }

    // States.
    const Json* states = Member(doc, "states");
    // Requiring one state makes index 0 valid, which the default state falls back to.
    if (!states || !states->is_array() || states->empty()) return fail("states", "needs a list of at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) return fail(at, "must be an object");
        const Json* name = Member(s, "name");
        if (!name || !name->is_string() || name->get<std::string>().empty())
            return fail(at, "needs a \"name\" (text)");
        AnimatorState state;
        state.name = name->get<std::string>();
        if (FindState(state.name) >= 0) return fail(at, "state " + Quoted(state.name) + " is declared twice");
        if (const Json* clip = Member(s, "clip")) {
            if (!clip->is_string()) return fail(at + ".clip", "must be text");
            state.clip = clip->get<std::string>();
        } else {
            // A state "Run" without a clip entry gets the clip name "Run".
            state.clip = state.name;
        }
        const Json* length = Member(s, "length");
        if (!length || !length->is_number()) return fail(at, "needs a \"length\": the clip's length in seconds");
        state.length = length->get<float>();
        if (state.length < 0) return fail(at + ".length", "must not be negative");
        if (const Json* loop = Member(s, "loop")) {
            if (!loop->is_boolean()) return fail(at + ".loop", "must be true or false");
            state.loop = loop->get<bool>();
        }
        // A length of 0 passes only for a state that does not loop, since a looping clip needs
        // some length to repeat over.
        if (state.loop && state.length <= 0) return fail(at, "a looping state needs a length above 0");
        // Has to come after the length is read, because the key times are checked against it.
        // ParseCurves has already filled `where` and `error` when it fails.
        if (const Json* curves = Member(s, "curves"))
            if (!ParseCurves(*curves, at + ".curves", state, where, error)) return false;
        // Stored only once complete, so a state's index is its position in the file's list.
        states_.push_back(std::move(state));
    }
    // Resolves a state name to its index. A missing entry arrives as null and is reported like a
    // wrong type, which makes the fields read through this required. "any" is accepted only where
    // the caller allows it.
    auto stateIndex = [&](const Json* j, const std::string& at, bool allowAny, int& out) {
        if (!j || !j->is_string()) return fail(at, "must name a state");
        const std::string n = j->get<std::string>();
        if (allowAny && n == "any") {
            out = AnimatorTransition::kAnyState;
            return true;
        }
        out = FindState(n);
        // FindState's -1 is the same number as kAnyState, so a failed lookup must end the parse
        // here. If it went on, a misspelt "from" would turn into a transition from any state.
        if (out < 0) return fail(at, "unknown state " + Quoted(n));
        return true;
    };

    // Without this entry defaultState_ stays 0, the first state.
    if (const Json* d = Member(doc, "defaultState")) {
        if (!stateIndex(d, "defaultState", false, defaultState_)) return false;
    }

    // Transitions.
    if (const Json* transitions = Member(doc, "transitions")) {
        if (!transitions->is_array()) return fail("transitions", "must be a list");
        for (size_t i = 0; i < transitions->size(); ++i) {
            const Json& t = (*transitions)[i];
            const std::string at = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) return fail(at, "must be an object");
            AnimatorTransition tr;
            // Both ends are required, so the kAnyState that `from` starts with never stands in for
            // a forgotten entry. "any" is valid as a source but not as a target.
            if (!stateIndex(Member(t, "from"), at + ".from", true, tr.from)) return false;
            if (!stateIndex(Member(t, "to"), at + ".to", false, tr.to)) return false;
            if (const Json* exit = Member(t, "hasExitTime")) {
                if (!exit->is_boolean()) return fail(at + ".hasExitTime", "must be true or false");
                tr.hasExitTime = exit->get<bool>();
            }
            if (const Json* exitTime = Member(t, "exitTime")) {
                // The number test must come first, so that get<float> is not tried on text or a
                // list.
                if (!exitTime->is_number() || exitTime->get<float>() < 0)
                    return fail(at + ".exitTime", "must be a normalized time, 0 or more");
                tr.exitTime = exitTime->get<float>();
            }
            if (const Json* self = Member(t, "canTransitionToSelf")) {
                if (!self->is_boolean()) return fail(at + ".canTransitionToSelf", "must be true or false");
                tr.canTransitionToSelf = self->get<bool>();
            }
            // Left out, the duration stays at kDefaultDuration, 0.12 s. An explicit 0 is kept and
            // means a cut.
            if (const Json* duration = Member(t, "duration")) {
                if (!duration->is_number() || duration->get<float>() < 0)
                    return fail(at + ".duration", "must be seconds of cross-fade, 0 or more");
                tr.duration = duration->get<float>();
            }
            // An exit time is measured on the source state's clip, and "any" names no single clip
            // to measure.
            if (tr.hasExitTime && tr.from == AnimatorTransition::kAnyState)
                return fail(at, "a transition from \"any\" cannot wait for an exit time");
            if (const Json* conditions = Member(t, "conditions")) {
                if (!conditions->is_array()) return fail(at + ".conditions", "must be a list");
                for (size_t k = 0; k < conditions->size(); ++k) {
                    const Json& c = (*conditions)[k];
                    const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                    if (!c.is_object()) return fail(cat, "must be an object");
                    const Json* pname = Member(c, "parameter");
                    if (!pname || !pname->is_string()) return fail(cat, "needs a \"parameter\" (a parameter name)");
                    AnimatorCondition cond;
                    // The name is hashed the same way as at declaration and then turned into an
                    // index, so only declared parameters can be tested.
                    cond.parameter = FindParameter(Animator::StringToHash(pname->get<std::string>()));
                    if (cond.parameter < 0)
                        return fail(cat, "unknown parameter " + Quoted(pname->get<std::string>()));
                    const AnimatorParameterType type = parameters_[cond.parameter].type;
                    const Json* equals = Member(c, "equals");
                    const Json* notEquals = Member(c, "notEquals");
                    const Json* greater = Member(c, "greater");
                    const Json* less = Member(c, "less");
                    // Each comparison to bool adds 0 or 1, giving the number of operators present.
                    // A range such as above 1 and below 5 therefore takes two conditions on the
                    // same parameter, not one with both "greater" and "less".
                    const int given = (equals != nullptr) + (notEquals != nullptr) + (greater != nullptr) + (less != nullptr);
                    if (given > 1) return fail(cat, "give one of equals, notEquals, greater, less");
                    switch (type) {
                        case AnimatorParameterType::Trigger:
                            if (given) return fail(cat, "a trigger condition takes no value: it holds while the trigger is set");
                            cond.mode = AnimatorCondition::Mode::TriggerSet;
                            break;
                        case AnimatorParameterType::Bool:
                            if (!equals || !equals->is_boolean())
                                return fail(cat, "a bool condition needs \"equals\": true or false");
                            cond.mode = AnimatorCondition::Mode::Equals;
                            // A bool shares the numeric threshold field, so true is stored as 1
                            // and false as 0.
                            cond.threshold = equals->get<bool>() ? 1.0f : 0.0f;
                            break;
                        case AnimatorParameterType::Float:
                            // Floats have no equality test. Past this check exactly one of greater
                            // and less is present, so the shared code below never meets a float
                            // without a value.
                            if (!(greater || less) || equals || notEquals)
                                return fail(cat, "a float condition needs \"greater\" or \"less\"");
                            [[fallthrough]];
                        case AnimatorParameterType::Int: {
                            // At most one of the four is non-null after the count above, so the
                            // order of this chain does not matter. Null is possible only for an
                            // int condition with no operator.
                            const Json* v = equals ? equals : notEquals ? notEquals : greater ? greater : less;
                            if (!v) return fail(cat, "an int condition needs equals, notEquals, greater or less");
                            if (!v->is_number()) return fail(cat, "the value to compare with must be a number");
                            // The fallthrough brings floats here too, so the whole-number rule has
                            // to test the type: "greater": 0.5 is fine for a float and refused for
                            // an int.
                            if (type == AnimatorParameterType::Int && !v->is_number_integer())
                                return fail(cat, "an int parameter compares with a whole number");
                            cond.mode = equals ? AnimatorCondition::Mode::Equals
                                      : notEquals ? AnimatorCondition::Mode::NotEquals
                                      : greater ? AnimatorCondition::Mode::Greater
                                                : AnimatorCondition::Mode::Less;
                            cond.threshold = v->get<float>();
                            break;
                        }
                    }
                    tr.conditions.push_back(cond);
                }
            }
            // An empty conditions list counts the same as none. An "exitTime" by itself does not
            // help either: without "hasExitTime": true the transition is refused.
            if (tr.conditions.empty() && !tr.hasExitTime)
                return fail(at, "needs conditions or \"hasExitTime\": true (it would fire every frame)");
            // File order is kept, and it matters, because the first transition that holds is the
            // one taken.
            transitions_.push_back(std::move(tr));
        }
    }

    // Events.
    if (const Json* events = Member(doc, "events")) {
        if (!events->is_array()) return fail("events", "must be a list");
        for (size_t i = 0; i < events->size(); ++i) {
            const Json& e = (*events)[i];
            const std::string at = "events[" + std::to_string(i) + "]";
            if (!e.is_object()) return fail(at, "must be an object");
            AnimatorEvent ev;
            if (!stateIndex(Member(e, "state"), at + ".state", false, ev.state)) return false;
            // The index is in range: stateIndex succeeded and "any" was not allowed, so `ev.state`
            // cannot be -1.
            const float length = states_[ev.state].length;
            const Json* when = Member(e, "at");
            if (!when) return fail(at, "needs \"at\": \"end\" or seconds into the clip");
            if (when->is_string() && when->get<std::string>() == "end") {
                // "end" is stored as the clip's length, so a "Strike" of length 1.33 gets an event
                // at 1.33, the same as writing that number. The word itself is not kept.
                ev.at = length;
            } else if (when->is_number()) {
                ev.at = when->get<float>();
                // Both ends are included, so an event may sit at the very start or end of the
                // clip.
                if (ev.at < 0 || ev.at > length)
                    return fail(at + ".at", "must lie within the clip (0 to " + Seconds(length) + " s)");
            } else {
                return fail(at + ".at", "must be \"end\" or seconds into the clip");
            }
            const Json* op = Member(e, "operation");
            if (!op || !op->is_string() || op->get<std::string>().empty())
                return fail(at, "needs an \"operation\": the name of the operation to call");
            // Kept as a name only. Whether a component offers the operation cannot be checked
            // here, as the controller knows no object.
            ev.operation = op->get<std::string>();
            events_.push_back(std::move(ev));
        }
    }
    return true;
}

}  // namespace engine
