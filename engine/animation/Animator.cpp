#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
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
    static std::mutex m;
    return m;
}
std::map<int, std::string>& Names() {
    static std::map<int, std::string> names;
    return names;
}
std::string NameOf(int id) {
    std::lock_guard lock(NamesMutex());
    auto it = Names().find(id);
    if (it != Names().end()) return it->second;
    std::string unknown = "#";
    unknown += std::to_string(id);
    return unknown;
}

const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint32_t h = 2166136261u;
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
    if (c == bound_) return;
    RestoreDriven();  // the old controller's pose must not stick
    bound_ = c;
    state_ = -1;
    paths_.clear();
    channels_.clear();
    keyed_.clear();
    if (!c) return;
    for (const AnimatorParameter& p : c->parameters()) {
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
    EnterState(c->defaultState());
    BindPaths();
}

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

void Animator::Warn(int id, const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::Warning("Animator on " + gameObject().Path() + ": parameter \"" + NameOf(id) + "\" " + what);
}

Animator::Value* Animator::ValueFor(int id, AnimatorParameterType type) {
    Bind();
    Value* v = FindValue(id);
    if (!v) {
        if (bound_) Warn(id, "is not a parameter of controller " + controller.path);
        Value nv;
        nv.id = id;
        nv.type = type;
        values_.push_back(nv);
        return &values_.back();
    }
    if (v->type != type) {
        Warn(id, std::string("is a ") + TypeWord(v->type) + ", not a " + TypeWord(type));
        return nullptr;
    }
    return v;
}

const Animator::Value* Animator::Read(int id, AnimatorParameterType type) const {
    if (const Value* v = FindValue(id)) return v->type == type ? v : nullptr;
    return nullptr;
}

float Animator::Default(int id, AnimatorParameterType type) const {
    // Before the first bind, the controller's default is what a read should see.
    const AnimatorController* c = controller.get();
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

void Animator::SetFloat(int id, float value) {
    if (Value* v = ValueFor(id, AnimatorParameterType::Float)) v->f = value;
}
float Animator::GetFloat(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Float);
    return v ? v->f : Default(id, AnimatorParameterType::Float);
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = ValueFor(id, AnimatorParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Bool);
    return v ? v->b : Default(id, AnimatorParameterType::Bool) != 0;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = ValueFor(id, AnimatorParameterType::Int)) v->i = value;
}
int Animator::GetInteger(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Int);
    return v ? v->i : static_cast<int>(Default(id, AnimatorParameterType::Int));
}
void Animator::SetTrigger(int id) {
    if (Value* v = ValueFor(id, AnimatorParameterType::Trigger)) v->b = true;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = ValueFor(id, AnimatorParameterType::Trigger)) v->b = false;
}
bool Animator::IsTriggerSet(int id) const {
    const Value* v = Read(id, AnimatorParameterType::Trigger);
    return v && v->b;
}

// ---- states ----

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    const AnimatorController* c = controller.get();
    if (!c) return none;
    if (c != bound_ || state_ < 0) return c->states()[c->defaultState()].name;
    return c->states()[state_].name;
}

float Animator::NormalizedTime() const {
    const AnimatorController* c = controller.get();
    if (!c || c != bound_ || state_ < 0) return 0;
    const float length = c->states()[state_].length;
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
    EnterState(s);
}

void Animator::EnterState(int state, float fade) {
    state_ = state;
    stateTime_ = 0;
    justEntered_ = true;
    ++entries_;
    // The pose as it stands, mid-fade or not, is where the next fade starts.
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    if (!bound_ || channels_.empty()) return;
    MarkKeyed(bound_->states()[state]);
    for (size_t i = 0; i < channels_.size(); ++i) {
        ChannelPose& pose = channels_[i];
        pose.fading = false;
        // What the old state moved and what the new one will move both fade.
        if (fade <= 0 || !(pose.driven || keyed_[i].Any())) continue;
        Transform* t = paths_[bound_->channels()[i].path].transform.Get();
        if (!t) continue;
        switch (bound_->channels()[i].property) {
            case AnimatedProperty::Position: pose.from = t->localPosition(); break;
            case AnimatedProperty::Rotation: pose.fromRotation = t->localRotation(); break;
            case AnimatedProperty::Scale: pose.from = t->localScale(); break;
        }
        pose.fading = true;
    }
}

// ---- clips ----

void Animator::MarkKeyed(const AnimatorState& state) {
    std::fill(keyed_.begin(), keyed_.end(), Keyed{});
    for (size_t k = 0; k < state.curves.size(); ++k) keyed_[size_t(state.curves[k].channel)].curve = int(k);
    for (size_t k = 0; k < state.tracks.size(); ++k) keyed_[size_t(state.tracks[k].channel)].track = int(k);
}

void Animator::BindPaths() {
    paths_.assign(bound_->paths().size(), BoundPath{});
    channels_.assign(bound_->channels().size(), ChannelPose{});
    keyed_.assign(bound_->channels().size(), Keyed{});
    for (size_t p = 0; p < paths_.size(); ++p) {
        if (ResolvePath(static_cast<int>(p))) continue;
        Log::Warning("Animator on " + gameObject().Path() + ": no object \"" + bound_->paths()[p] +
                     "\" below it for the clips of controller " + controller.path + "; its curves wait for it");
    }
}

bool Animator::ResolvePath(int path) {
    BoundPath& bound = paths_[path];
    bound.triedAtEntry = entries_;
    // Child names step by step: a path means one object, never a namesake further down.
    Transform* t = transform().FindPath(bound_->paths()[path]);
    if (!t) return false;
    const bool same = bound.transform.Get() == t;
    bound.transform = t;
    if (same) return true;
    // A new object: its authored values are its rest pose.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (bound_->channels()[i].path != path) continue;
        ChannelPose& pose = channels_[i];
        pose = ChannelPose{};
        switch (bound_->channels()[i].property) {
            case AnimatedProperty::Position: pose.rest = t->localPosition(); break;
            case AnimatedProperty::Rotation: pose.restRotation = t->localRotation(); break;
            case AnimatedProperty::Scale: pose.rest = t->localScale(); break;
        }
    }
    return true;
}

Transform* Animator::PathTransform(int path) {
    BoundPath& bound = paths_[path];
    if (Transform* t = bound.transform.Get()) return t;
    if (bound.triedAtEntry == entries_ || !ResolvePath(path)) return nullptr;
    return bound.transform.Get();
}

void Animator::RestoreDriven() {
    if (!bound_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        ChannelPose& pose = channels_[i];
        Transform* t = pose.driven ? paths_[bound_->channels()[i].path].transform.Get() : nullptr;
        if (!t) continue;
        switch (bound_->channels()[i].property) {
            case AnimatedProperty::Position: t->SetLocalPosition(pose.rest); break;
            case AnimatedProperty::Rotation: t->SetLocalRotation(pose.restRotation); break;
            case AnimatedProperty::Scale: t->SetLocalScale(pose.rest); break;
        }
        pose.driven = false;
    }
}

const glm::quat& Animator::Convert(ChannelPose& pose, const glm::vec3& euler) {
    // Bits, not ==: -0 and 0 turn to different quaternions' signs, and NaN never equals.
    auto same = [](float a, float b) { return engine::compat::bit_cast<uint32_t>(a) == engine::compat::bit_cast<uint32_t>(b); };
    if (pose.converted && same(euler.x, pose.euler.x) && same(euler.y, pose.euler.y) && same(euler.z, pose.euler.z))
        return pose.rotation;
    for (int axis = 0; axis < 3; ++axis)
        if (!pose.converted || !same(euler[axis], pose.euler[axis])) pose.turns[axis] = EulerAxisTurn(euler[axis], axis);
    pose.converted = true;
    pose.euler = euler;
    pose.rotation = QuatFromTurns(pose.turns[0], pose.turns[1], pose.turns[2]);
    return pose.rotation;
}

void Animator::Sample() {
    if (channels_.empty() || state_ < 0) return;
    const AnimatorState& state = bound_->states()[state_];
    MarkKeyed(state);
    const float time = state.loop ? static_cast<float>(std::fmod(stateTime_, static_cast<double>(state.length)))
                                  : static_cast<float>(std::min(stateTime_, static_cast<double>(state.length)));
    const float weight =
        fadeDuration_ > 0 ? static_cast<float>(std::min(1.0, fadeElapsed_ / static_cast<double>(fadeDuration_))) : 1.0f;

    for (size_t i = 0; i < channels_.size(); ++i) {
        ChannelPose& pose = channels_[i];
        const Keyed key = keyed_[i];
        if (!key.Any() && !pose.driven) continue;
        const AnimatedChannel& channel = bound_->channels()[i];
        Transform* t = PathTransform(channel.path);
        if (!t) continue;
        const bool blend = pose.fading && weight < 1;
        const ClipChannel* track = key.track >= 0 ? state.tracks[size_t(key.track)].source : nullptr;
        if (channel.property == AnimatedProperty::Rotation) {
            glm::quat target = key.curve >= 0 ? Convert(pose, state.curves[size_t(key.curve)].Sample(time))
                             : track          ? track->SampleRotation(time)
                                              : pose.restRotation;
            t->SetLocalRotation(blend ? glm::slerp(pose.fromRotation, target, weight) : target);
        } else {
            glm::vec3 target = key.curve >= 0 ? state.curves[size_t(key.curve)].Sample(time)
                             : track          ? track->SampleVec3(time)
                                              : pose.rest;
            if (blend) target = glm::mix(pose.from, target, weight);
            if (channel.property == AnimatedProperty::Position) t->SetLocalPosition(target);
            else t->SetLocalScale(target);
        }
        pose.driven = key.Any() || blend;
        if (!blend) pose.fading = false;
    }
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const AnimatorParameter& p = bound_->parameters()[c.parameter];
    const Value* v = FindValue(p.id);
    if (!v) return false;
    using Mode = AnimatorCondition::Mode;
    switch (p.type) {
        case AnimatorParameterType::Trigger: return v->b;
        case AnimatorParameterType::Bool: return v->b == (c.threshold != 0);
        case AnimatorParameterType::Float:
            return c.mode == Mode::Greater ? v->f > c.threshold : v->f < c.threshold;
        case AnimatorParameterType::Int: {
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
    Advance(static_cast<double>(Time::deltaTime()) * std::max(0.0f, speed));
}

void Animator::Advance(double clipSeconds) {
    Bind();
    if (!bound_ || state_ < 0) return;
    fadeElapsed_ += std::max(0.0, clipSeconds);
    AdvanceState(clipSeconds);
    if (bound_ && controller.get() == bound_) Sample();
}

void Animator::AdvanceState(double clipSeconds) {
    // Just entered: an event at 0 s still lies ahead.
    const double from = justEntered_ ? -1.0 : stateTime_;
    justEntered_ = false;
    stateTime_ += std::max(0.0, clipSeconds);
    const uint64_t entry = entries_;
    FireEvents(from, stateTime_);
    if (entries_ != entry || !bound_ || controller.get() != bound_) return;  // an event changed the state

    const AnimatorController& c = *bound_;
    const AnimatorState& current = c.states()[state_];
    const float normalized = current.length > 0 ? static_cast<float>(stateTime_ / current.length) : 1.0f;
    // "any" transitions first, then the current state's, each in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : c.transitions()) {
            if (pass == 0 ? t.from != AnimatorTransition::kAnyState : t.from != state_) continue;
            if (pass == 0 && t.to == state_ && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && normalized + kTimeEpsilon < t.exitTime) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& k) { return Holds(k); }))
                continue;
            for (const AnimatorCondition& k : t.conditions) {
                const AnimatorParameter& p = c.parameters()[k.parameter];
                if (p.type == AnimatorParameterType::Trigger) FindValue(p.id)->b = false;
            }
            EnterState(t.to, t.duration);
            return;
        }
    }
}

void Animator::FireEvents(double from, double to) {
    const AnimatorController& c = *bound_;
    const int state = state_;
    const AnimatorState& s = c.states()[state];
    const uint64_t entry = entries_;
    for (const AnimatorEvent& e : c.events()) {
        if (e.state != state) continue;
        // How many times the clip has passed the event's time by clip time t.
        auto passes = [&](double t) -> int64_t {
            if (t + kTimeEpsilon < e.at) return 0;
            if (!s.loop) return 1;
            return static_cast<int64_t>(std::floor((t + kTimeEpsilon - e.at) / s.length)) + 1;
        };
        const std::string operation = e.operation;  // the controller may be swapped by a call
        for (int64_t n = passes(to) - passes(from); n > 0; --n) {
            CallOperation(operation);
            if (entries_ != entry || controller.get() != &c) return;
        }
    }
}

void Animator::CallOperation(const std::string& operation) {
    auto& registry = TypeRegistry::Global();
    std::vector<Ref<Component>> targets;
    for (auto& component : gameObject().components()) targets.emplace_back(component.get());
    bool found = false;
    for (const Ref<Component>& ref : targets) {
        Component* component = ref.Get();
        if (!component) continue;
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
    out["state"] = CurrentStateName();
    out["normalizedTime"] = NormalizedTime();
}

}  // namespace engine
