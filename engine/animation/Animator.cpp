/*
 * Runs a state machine over animation clips and writes the resulting pose onto transforms. Each
 * Update goes through Advance: bind to the controller if it changed, move the state's time, fire
 * the events passed, take a transition if one holds, then sample the pose. Parameter setters store
 * values by id and raise recheck_, which makes the next advance test the transitions again.
 * Entering a state bumps entries_, so code that calls out to components can tell that the state
 * changed under it. Posing has a planning path for fades and missing objects, and a fast path that
 * repeats the planned writes.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/compat/BitCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {

// Clip times are sums of float frame lengths: an event at the end of a 1 s clip must fire
// on the 60th frame at 60 fps even when the sum lands a hair short.
constexpr double kTimeEpsilon = 1e-6;

// Names behind ids, for warnings. Ids are computed from any thread (class statics).
std::mutex& NamesMutex() {
    // A local static is built on first use, so ids computed while other statics initialise find
    // the mutex and the map ready.
    static std::mutex m;
    return m;
}
std::map<int, std::string>& Names() {
    static std::map<int, std::string> names;
    return names;
}
// Returns a copy made under the lock, since another thread may be adding names. An id that no name
// was hashed to comes back as its number, such as "#42".
std::string NameOf(int id) {
    std::lock_guard lock(NamesMutex());
    auto it = Names().find(id);
    if (it != Names().end()) return it->second;
    std::string unknown = "#";
    unknown += std::to_string(id);
    return unknown;
}

// Bits, not ==: -0 and 0 differ in what a later step makes of them, and NaN never equals.
bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Fallback for a value that no case above names.
    return "?";
}

}  // namespace

// Hashes the name's bytes and records the name under the id for NameOf. The first name to claim an
// id keeps it: try_emplace leaves the recorded one alone when a second name has the same hash.
int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned, so a non-ASCII character gives the same id where plain char is
    // signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    const int id = static_cast<int>(h);
    std::lock_guard lock(NamesMutex());
    Names().try_emplace(id, std::string(name));
    return id;
}

// ---- parameters ----

void Animator::Bind() {
    const AnimatorController* c = controller.get();
    // Advance, Play and ValueFor each call Bind first; this makes it cost next to nothing while
    // the same controller stays assigned.
    if (c == bound_) return;
    // RestoreDriven needs bound_, paths_ and channels_ as the old controller left them, so it runs
    // before they are replaced.
    RestoreDriven();  // the old controller's pose must not stick
    bound_ = c;
    state_ = -1;
    paths_.clear();
    channels_.clear();
    replan_ = true;
    ownPoses_.reset();
    if (!c) return;
    for (const AnimatorParameter& p : c->parameters()) {
        // A value that code set before the controller was assigned survives if its type matches; a
        // missing one starts at the controller's default.
        Value* v = FindValue(p.id);
        if (!v) {
            Value nv;
            nv.id = p.id;
            nv.type = p.type;
            nv.f = p.defaultFloat;
            nv.i = p.defaultInt;
            nv.b = p.defaultBool;
            values_.push_back(nv);
        } else if (v->type != p.type) {
            v->type = p.type;  // the controller decides; what code set of another type is lost
            v->f = p.defaultFloat;
            v->i = p.defaultInt;
            v->b = p.defaultBool;
        }
    }
    for (const Value& v : values_)
        if (c->FindParameter(v.id) < 0) Warn(v.id, "is not a parameter of controller " + controller.path);
    // Room for the object's components, so the controller's events allocate nothing.
    if (!c->events().empty()) operationTargets_.reserve(gameObject().components().size() + 2);
    // The state is entered while channels_ is still empty, so no fade is set up. BindPaths then
    // builds the channels and marks those the state keys.
    EnterState(c->defaultState());
    BindPaths();
}

// The result points into values_, so it is good only until another value is added.
Animator::Value* Animator::FindValue(int id) {
    for (Value& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}
const Animator::Value* Animator::FindValue(int id) const {
    for (const Value& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

// An id warns once in this animator's life, whatever the message. Binding another controller does
// not clear the list.
void Animator::Warn(int id, const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::Warning("Animator on " + gameObject().Path() + ": parameter \"" + NameOf(id) + "\" " + what);
}

// Binds first, so that the controller's types and defaults are in place before the write. Without
// a controller the value takes the type of the setter that first named it.
Animator::Value* Animator::ValueFor(int id, AnimatorParameterType type) {
    Bind();
    Value* v = FindValue(id);
    if (!v) {
        if (bound_) Warn(id, "is not a parameter of controller " + controller.path);
        Value nv;
        nv.id = id;
        nv.type = type;
        values_.push_back(nv);
        // The new value holds 0 or false. A setter given just that returns early as "no change",
        // so the recheck has to be raised here.
        recheck_ = true;
        return &values_.back();
    }
    if (v->type != type) {
        Warn(id, std::string("is a ") + TypeWord(v->type) + ", not a " + TypeWord(type));
        return nullptr;
    }
    return v;
}

// Being const, this cannot bind. Null means a missing id or a value of another type, and the
// getters for floats, bools and integers then ask Default.
const Animator::Value* Animator::Read(int id, AnimatorParameterType type) const {
    if (const Value* v = FindValue(id)) return v->type == type ? v : nullptr;
    return nullptr;
}

float Animator::Default(int id, AnimatorParameterType type) const {
    // Before the first bind, the controller's default is what a read should see.
    const AnimatorController* c = controller.get();
    // Once bound, the declared parameters have stored values, so an id that still gets here is
    // undeclared or of another type and reads as 0.
    if (!c || c == bound_) return 0;
    const int p = c->FindParameter(id);
    if (p < 0 || c->parameters()[p].type != type) return 0;
    const AnimatorParameter& param = c->parameters()[p];
    switch (type) {
        case AnimatorParameterType::Float: return param.defaultFloat;
        case AnimatorParameterType::Int: return static_cast<float>(param.defaultInt);
        case AnimatorParameterType::Bool: return param.defaultBool ? 1.0f : 0.0f;
        case AnimatorParameterType::Trigger: return 0;
    }
    return 0;
}

// A value that changes sends the transitions to be looked at again; one set to what it
// already was (the move controller's speed, every frame) does not.
void Animator::SetFloat(int id, float value) {
    Value* v = ValueFor(id, AnimatorParameterType::Float);
    // Comparing bits means that setting the same NaN again is no change, while going from 0 to -0
    // is one.
    if (!v || SameBits(v->f, value)) return;
    v->f = value;
    recheck_ = true;
}
float Animator::GetFloat(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Float);
    return v ? v->f : Default(id, AnimatorParameterType::Float);
}
void Animator::SetBool(int id, bool value) {
    Value* v = ValueFor(id, AnimatorParameterType::Bool);
    if (!v || v->b == value) return;
    v->b = value;
    recheck_ = true;
}
bool Animator::GetBool(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Bool);
    return v ? v->b : Default(id, AnimatorParameterType::Bool) != 0;
}
void Animator::SetInteger(int id, int value) {
    Value* v = ValueFor(id, AnimatorParameterType::Int);
    if (!v || v->i == value) return;
    v->i = value;
    recheck_ = true;
}
int Animator::GetInteger(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Int);
    return v ? v->i : static_cast<int>(Default(id, AnimatorParameterType::Int));
}
void Animator::SetTrigger(int id) {
    Value* v = ValueFor(id, AnimatorParameterType::Trigger);
    // Two calls before a transition consumes the trigger count as one: triggers do not queue.
    if (!v || v->b) return;
    v->b = true;
    recheck_ = true;
}
void Animator::ResetTrigger(int id) {
    Value* v = ValueFor(id, AnimatorParameterType::Trigger);
    if (!v || !v->b) return;
    v->b = false;
    recheck_ = true;
}
bool Animator::IsTriggerSet(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Trigger);
    return v && v->b;
}

// ---- states ----

const std::string& Animator::CurrentStateName() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    const AnimatorController* c = controller.get();
    if (!c) return none;
    // Not bound to this controller yet: its default state is the one the next Bind will enter.
    if (c != bound_ || state_ < 0) return c->states()[c->defaultState()].name;
    return c->states()[state_].name;
}

float Animator::NormalizedTime() const {
    const AnimatorController* c = controller.get();
    if (!c || c != bound_ || state_ < 0) return 0;
    const float length = c->states()[state_].length;
    // A state of no length counts as finished. Otherwise 5 s into a 2 s clip gives 2.5, whether it
    // loops or not, since stateTime_ is not clamped at the end.
    return length > 0 ? static_cast<float>(stateTime_ / length) : 1.0f;
}

void Animator::Play(const std::string& stateName) {
    Bind();
    if (!bound_) {
        Log::Warning("Animator on " + gameObject().Path() + ": Play(\"" + stateName + "\") without a controller");
        return;
    }
    const int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator on " + gameObject().Path() + ": no state \"" + stateName + "\" in controller " +
                     controller.path);
        return;
    }
    // No fade is passed, so the pose cuts. Playing the current state enters it afresh: its time
    // restarts and an event at 0 s fires again.
    EnterState(s);
}

void Animator::EnterState(int state, float fade) {
    state_ = state;
    stateTime_ = 0;
    loopTime_.Restart();
    justEntered_ = true;
    recheck_ = true;
    // AdvanceState and FireEvents compare this counter around calls to operations. It also moves
    // when a state is entered again from itself, which comparing state_ would miss.
    ++entries_;
    // The pose as it stands, mid-fade or not, is where the next fade starts.
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    replan_ = true;
    if (!bound_ || channels_.empty()) return;
    // Runs before the loop, which needs both sides: pose.value now tells what the new state keys,
    // while pose.driven still tells what the old one moved.
    MarkKeyed(bound_->states()[state]);
    for (size_t i = 0; i < channels_.size(); ++i) {
        ChannelPose& pose = channels_[i];
        pose.fading = false;
        // What the old state moved and what the new one will move both fade.
        if (fade <= 0 || !(pose.driven || pose.value >= 0)) continue;
        Transform* t = paths_[size_t(pose.path)].transform.Get();
        // A missing object has no pose to fade from. With fading left false, it takes the new
        // state's value outright if it turns up later.
        if (!t) continue;
        switch (pose.property) {
            case AnimatedProperty::Position: pose.from = t->localPosition(); break;
            case AnimatedProperty::Rotation: pose.fromRotation = t->localRotation(); break;
            case AnimatedProperty::Scale: pose.from = t->localScale(); break;
        }
        pose.fading = true;
    }
}

// ---- clips ----

void Animator::MarkKeyed(const AnimatorState& state) {
    replan_ = true;
    // Cleared first, so that a channel the state does not key ends at -1.
    for (ChannelPose& pose : channels_) pose.value = -1;
    // Pose values are numbered curves first, then tracks: with 3 curves, track 0 is value 3. A
    // channel keyed by both ends up with the track, which is written last.
    for (size_t k = 0; k < state.curves.size(); ++k) channels_[size_t(state.curves[k].channel)].value = int(k);
    for (size_t k = 0; k < state.tracks.size(); ++k)
        channels_[size_t(state.tracks[k].channel)].value = int(state.curves.size() + k);
}

void Animator::BindPaths() {
    replan_ = true;
    paths_.assign(bound_->paths().size(), BoundPath{});
    channels_.assign(bound_->channels().size(), ChannelPose{});
    for (size_t i = 0; i < channels_.size(); ++i) {
        channels_[i].path = bound_->channels()[i].path;
        channels_[i].property = bound_->channels()[i].property;
    }
    // Resolving also reads the rest values from the transforms as they stand, which is why Bind
    // puts the old controller's pose back before this.
    for (size_t p = 0; p < paths_.size(); ++p) {
        if (ResolvePath(static_cast<int>(p))) continue;
        Log::Warning("Animator on " + gameObject().Path() + ": no object \"" + bound_->paths()[p] +
                     "\" below it for the clips of controller " + controller.path + "; its curves wait for it");
    }
    if (state_ >= 0) MarkKeyed(bound_->states()[size_t(state_)]);  // the state was entered before the channels existed
}

bool Animator::ResolvePath(int path) {
    BoundPath& bound = paths_[path];
    // Noted before the search, so a failed one also uses up this entry's attempt.
    bound.triedAtEntry = entries_;
    // Child names step by step: a path means one object, never a namesake further down.
    Transform* t = transform().FindPath(bound_->paths()[path]);
    if (!t) return false;
    // An object found again keeps its rest values and fade. Reading them anew could store an
    // animated pose as the rest pose.
    const bool same = bound.transform.Get() == t;
    bound.transform = t;
    replan_ = true;
    if (same) return true;
    // A new object: its authored values are its rest pose.
    for (ChannelPose& pose : channels_) {
        if (pose.path != path) continue;
        pose.driven = false;
        pose.fading = false;
        pose.rest = glm::vec3(0);
        pose.restRotation = glm::quat(1, 0, 0, 0);
        pose.from = glm::vec3(0);
        pose.fromRotation = glm::quat(1, 0, 0, 0);
        switch (pose.property) {
            case AnimatedProperty::Position: pose.rest = t->localPosition(); break;
            case AnimatedProperty::Rotation: pose.restRotation = t->localRotation(); break;
            case AnimatedProperty::Scale: pose.rest = t->localScale(); break;
        }
    }
    return true;
}

Transform* Animator::PathTransform(int path) {
    if (Transform* t = paths_[size_t(path)].transform.Get()) return t;
    return FindMissing(path);
}

Transform* Animator::FindMissing(int path) {
    BoundPath& bound = paths_[size_t(path)];
    // If the search at entry 1 failed, the frames that follow return null here without searching;
    // the next EnterState makes entries_ 2 and allows one more try.
    if (bound.triedAtEntry == entries_ || !ResolvePath(path)) return nullptr;
    return bound.transform.Get();
}

void Animator::RestoreDriven() {
    if (!bound_) return;
    for (ChannelPose& pose : channels_) {
        // Channels this animator has not moved are left out, so values that other code gave them
        // are kept.
        Transform* t = pose.driven ? paths_[size_t(pose.path)].transform.Get() : nullptr;
        if (!t) continue;
        switch (pose.property) {
            case AnimatedProperty::Position: t->SetLocalPosition(pose.rest); break;
            case AnimatedProperty::Rotation: t->SetLocalRotation(pose.restRotation); break;
            case AnimatedProperty::Scale: t->SetLocalScale(pose.rest); break;
        }
        pose.driven = false;
    }
}

PoseCache& Animator::Poses() {
    // The private cache is the fallback when the controller offers no shared one. It is kept
    // between frames and dropped by Bind, since its poses belong to one controller.
    if (PoseCache* shared = bound_->SharedPoses()) return *shared;
    if (!ownPoses_) ownPoses_ = std::make_unique<PoseCache>();
    return *ownPoses_;
}

void Animator::Sample() {
    if (channels_.empty() || state_ < 0) return;
    const AnimatorState& state = bound_->states()[size_t(state_)];
    // A looping clip wraps and one that does not loop holds its end: 2.6 s into a 2 s state
    // samples at 0.6 s or at 2 s.
    const float time = state.loop ? static_cast<float>(loopTime_.Wrap(stateTime_, static_cast<double>(state.length)))
                                  : static_cast<float>(std::min(stateTime_, static_cast<double>(state.length)));
    // The new pose's share in the fade: 0.1 s into a 0.4 s fade gives 0.25. Without a fade it is 1
    // from the start.
    const float weight =
        fadeDuration_ > 0 ? static_cast<float>(std::min(1.0, fadeElapsed_ / static_cast<double>(fadeDuration_))) : 1.0f;
    // Sampling has no side effects, so the state's whole pose is taken at once, whichever of
    // its objects exist.
    const PoseCache::Value* values = Poses().At(*bound_, state_, time).data();
    if (replan_) return SampleAll(values, weight);
    // The order of the writes is not the order of the channels: no write reads another.
    for (const Write& w : rotationWrites_) {
        // The life token is read before the raw transform pointer is used, because that pointer
        // dangles once the object is destroyed.
        if (!w.alive->alive.load(std::memory_order_relaxed)) return SampleAll(values, weight);  // redoing a write changes nothing
        const glm::quat& q = values[w.value].normalized;
        if (!SameBits(w.transform->localRotation(), q)) w.transform->SetLocalRotationNormalized(q);
    }
    for (const Write& w : vectorWrites_) {
        if (!w.alive->alive.load(std::memory_order_relaxed)) return SampleAll(values, weight);
        const glm::vec3& v = values[w.value].vector;
        Transform& t = *w.transform;
        if (w.scale) {
            if (!SameBits(t.localScale(), v)) t.SetLocalScale(v);
        } else if (!SameBits(t.localPosition(), v)) {
            t.SetLocalPosition(v);
        }
    }
}

void Animator::SampleAll(const PoseCache::Value* values, float weight) {
    rotationWrites_.clear();
    vectorWrites_.clear();
    // Starts from the view that the plan can be repeated. A fade, a return to rest, a missing
    // object or one found anew raises the flag again during the loop.
    replan_ = false;
    for (ChannelPose& pose : channels_) {
        // Neither keyed by this state nor off its rest value: the channel is left to other code.
        if (pose.value < 0 && !pose.driven) continue;
        Transform* t = PathTransform(pose.path);  // may reset the pose of an object found anew
        if (!t) {
            replan_ = true;  // looked for again at the next entry; until then nothing to plan
            continue;
        }
        const bool blend = pose.fading && weight < 1;
        const PoseCache::Value* value = pose.value >= 0 ? &values[pose.value] : nullptr;
        // A value the transform holds already is not written again: its world placement
        // stays valid.
        if (pose.property == AnimatedProperty::Rotation) {
            if (value && !blend) {
                if (!SameBits(t->localRotation(), value->normalized)) t->SetLocalRotationNormalized(value->normalized);
            } else {
                // A driven channel that the state does not key heads for its rest value.
                const glm::quat target = value ? value->rotation : pose.restRotation;
                t->SetLocalRotation(blend ? glm::slerp(pose.fromRotation, target, weight) : target);
            }
        } else {
            glm::vec3 target = value ? value->vector : pose.rest;
            if (blend) target = glm::mix(pose.from, target, weight);
            if (pose.property == AnimatedProperty::Position) {
                if (!SameBits(t->localPosition(), target)) t->SetLocalPosition(target);
            } else if (!SameBits(t->localScale(), target)) {
                t->SetLocalScale(target);
            }
        }
        // Lets go of a channel once it is back at rest. On the first frame after the fade, value
        // is null and blend is false, so the rest value is written, driven turns false, and the
        // next pass skips the channel.
        pose.driven = value || blend;
        if (!blend) pose.fading = false;
        // Fading or going back to rest: the next frame has more to do than copy.
        if (blend || !value) replan_ = true;
        // A channel going to rest has value -1, which wraps to a huge index here. It is not used:
        // replan_ is set in that case, and SampleAll clears both lists before the fast path can
        // run.
        const Write write{t, paths_[size_t(pose.path)].transform.TokenPtr().get(), uint32_t(pose.value),
                          pose.property == AnimatedProperty::Scale};
        (pose.property == AnimatedProperty::Rotation ? rotationWrites_ : vectorWrites_).push_back(write);
    }
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const AnimatorParameter& p = bound_->parameters()[c.parameter];
    const Value* v = FindValue(p.id);
    if (!v) return false;
    using Mode = AnimatorCondition::Mode;
    switch (p.type) {
        case AnimatorParameterType::Trigger: return v->b;
        // For a bool the threshold is the wanted value: 0 asks for false, another number for true.
        case AnimatorParameterType::Bool: return v->b == (c.threshold != 0);
        case AnimatorParameterType::Float:
            return c.mode == Mode::Greater ? v->f > c.threshold : v->f < c.threshold;
        case AnimatorParameterType::Int: {
            // The order tests compare as floats, so a threshold with a fraction works: 3 is
            // greater than 2.5.
            const auto x = static_cast<float>(v->i);
            switch (c.mode) {
                case Mode::Equals: return v->i == static_cast<int>(c.threshold);
                case Mode::NotEquals: return v->i != static_cast<int>(c.threshold);
                case Mode::Greater: return x > c.threshold;
                case Mode::Less: return x < c.threshold;
                case Mode::TriggerSet: return false;
            }
        }
    }
    return false;
}

void Animator::Update() {
    // A negative speed counts as 0, so the clip stands still and does not run backwards.
    Advance(static_cast<double>(Time::deltaTime()) * std::max(0.0f, speed));
}

void Animator::Advance(double clipSeconds) {
    Bind();
    if (!bound_ || state_ < 0) return;
    // Moved before AdvanceState, because a transition taken there resets it to 0. The first frame
    // of a fade then has weight 0 and shows the pose it starts from.
    fadeElapsed_ += std::max(0.0, clipSeconds);
    AdvanceState(clipSeconds);
    // If an operation assigned a controller that is not bound yet, state_ and the channels still
    // describe the old one, so posing waits for the next Bind.
    if (bound_ && controller.get() == bound_) Sample();
}

void Animator::AdvanceState(double clipSeconds) {
    // Just entered: an event at 0 s still lies ahead.
    const double from = justEntered_ ? -1.0 : stateTime_;
    justEntered_ = false;
    stateTime_ += std::max(0.0, clipSeconds);
    const uint64_t entry = entries_;
    if (!bound_->events().empty()) {
        FireEvents(from, stateTime_);
        if (entries_ != entry || !bound_ || controller.get() != bound_) return;  // an event changed the state
    }

    const AnimatorController& c = *bound_;
    const AnimatorState& current = c.states()[state_];
    const float normalized = current.length > 0 ? static_cast<float>(stateTime_ / current.length) : 1.0f;
    // What the transitions test is as it was when none held, and no exit time has come:
    // none holds now either. (The normalized time never goes back within a state.)
    if (!recheck_ && normalized + kTimeEpsilon < nextExitTime_) return;
    recheck_ = false;
    // Rebuilt by the scan: with exit times 0.5 and 0.9 and the clip at 0.3, it ends at 0.5, and
    // the early return above holds until then unless a parameter changes.
    nextExitTime_ = std::numeric_limits<float>::infinity();
    // "any" transitions first, then the current state's, each in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : c.transitions()) {
            if (pass == 0 ? t.from != AnimatorTransition::kAnyState : t.from != state_) continue;
            // Without this, an "any" transition whose condition stays true would restart its own
            // target on each advance.
            if (pass == 0 && t.to == state_ && !t.canTransitionToSelf) continue;
            // Exit times are in normalized time, which counts on through loops: 2.5 waits for the
            // middle of the third play.
            if (t.hasExitTime && normalized + kTimeEpsilon < t.exitTime) {
                nextExitTime_ = std::min(nextExitTime_, t.exitTime);
                continue;
            }
            // An empty condition list passes, so a transition with just an exit time is taken as
            // soon as that time comes.
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& k) { return Holds(k); }))
                continue;
            // Triggers are consumed here, after the whole list held. A transition that fails on
            // another condition leaves its triggers set for later.
            for (const AnimatorCondition& k : t.conditions) {
                const AnimatorParameter& p = c.parameters()[k.parameter];
                // FindValue cannot return null here: Holds has just found this value, or the
                // condition would have failed.
                if (p.type == AnimatorParameterType::Trigger) FindValue(p.id)->b = false;
            }
            EnterState(t.to, t.duration);
            // One transition per advance. EnterState raised recheck_, so the next advance scans
            // again from the new state.
            return;
        }
    }
}

void Animator::FireEvents(double from, double to) {
    const AnimatorController& c = *bound_;
    const int state = state_;
    const AnimatorState& s = c.states()[state];
    const uint64_t entry = entries_;
    // Events fire in list order, and one that was passed several times makes all its calls before
    // the next event has its turn.
    for (const AnimatorEvent& e : c.events()) {
        if (e.state != state) continue;
        // How many times the clip has passed the event's time by clip time t.
        auto passes = [&](double t) -> int64_t {
            if (t + kTimeEpsilon < e.at) return 0;
            if (!s.loop) return 1;
            return static_cast<int64_t>(std::floor((t + kTimeEpsilon - e.at) / s.length)) + 1;
        };
        // For an event at 0.5 s in a looping 1 s clip, going from 0.4 s to 2.6 s gives 3 - 0, so
        // three calls. Counting passes keeps a long frame from dropping some.
        int64_t n = passes(to) - passes(from);
        if (n <= 0) continue;
        const std::string operation = e.operation;  // the controller may be swapped by a call
        for (; n > 0; --n) {
            CallOperation(operation);
            // After a state change the remaining events belong to a state that was left, and after
            // a swap c, s and e may refer to a controller that is gone.
            if (entries_ != entry || controller.get() != &c) return;
        }
    }
}

void Animator::CallOperation(const std::string& operation) {
    auto& registry = TypeRegistry::Global();
    std::vector<Ref<Component>> nested;
    const bool outer = !callingOperation_;
    std::vector<Ref<Component>>& targets = outer ? operationTargets_ : nested;
    targets.clear();
    // The list is taken before the first call, because an operation may add or remove components
    // and upset a walk over the live one. Components destroyed meanwhile come back null from Get
    // and are skipped.
    for (auto& component : gameObject().components()) targets.emplace_back(component.get());
    // A destructor does the clean-up, so the shared list is released even if an exception leaves
    // the loop. A nested call leaves both the list and the flag to the outer one.
    struct Done {
        Animator& a;
        bool outer;
        ~Done() {
            if (!outer) return;
            a.operationTargets_.clear();  // drops the references; the capacity stays
            a.callingOperation_ = false;
        }
    } done{*this, outer};
    callingOperation_ = true;
    bool found = false;
    for (const Ref<Component>& ref : targets) {
        Component* component = ref.Get();
        if (!component) continue;
        // Stays null when neither the component's exact type nor a registered type it is an
        // instance of has the operation; the component is then passed over.
        const std::function<void(Component&)>* fn = nullptr;
        if (const ComponentType* type = registry.Find(typeid(*component))) fn = type->FindOperation(operation);
        // An unregistered subclass still answers to the operations of a registered base.
        if (!fn)
            for (const ComponentType* type : registry.Types())
                if (type->isInstance && type->isInstance(*component))
                    if ((fn = type->FindOperation(operation))) break;
        if (!fn) continue;
        found = true;
        World::Guard("animation event", *component, [&] { (*fn)(*component); });
    }
    // Each missing operation is reported once, or a looping clip would log it on every pass.
    if (!found && std::find(missingOperations_.begin(), missingOperations_.end(), operation) == missingOperations_.end()) {
        missingOperations_.push_back(operation);
        Log::Warning("Animator on " + gameObject().Path() + ": no component has the operation \"" + operation +
                     "\" that the event of state \"" + CurrentStateName() + "\" calls");
    }
}

// ---- reflection ----

void Animator::Fields(FieldVisitor& v) {
    v("controller", controller);
    v("speed", speed);
}

void Animator::DumpState(nlohmann::ordered_json& out) const {
    // Before the first bind this reports the controller's default state, with a normalized time of
    // 0.
    out["state"] = CurrentStateName();
    out["normalizedTime"] = NormalizedTime();
}

}  // namespace engine
