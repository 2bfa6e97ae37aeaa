#include "engine/tween/TweenService.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

#include "engine/log/Assert.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Ids are unique across every service of the process, so a handle kept from one Engine
// never matches a tween of the next (tests create many engines).
std::atomic<uint64_t> g_nextId{1};

// Frame times are sums of float frame lengths; a tween of 0.35 s must end after 21 frames
// at 60 fps even when the sum lands a hair short.
constexpr double kTimeEpsilon = 1e-6;

// The signed turn from one angle to another the shortest way, in (-180, 180].
float ShortestDelta(float from, float to) {
    // fmod keeps the sign of its first argument and stays within 360 either way, so one correction
    // is enough. From 350 to 10 it gives -340, which becomes 20. A half turn comes out as +180 in
    // both directions.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Start() demands a transform for whatever passes this test, so a new property that works without
// one must be excluded here.
bool IsTransformKind(TweenProperty p) {
    return p != TweenProperty::None && p != TweenProperty::Custom && p != TweenProperty::Sequence;
}
bool IsQuaternionKind(TweenProperty p) {
    return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}
bool IsEulerKind(TweenProperty p) {
    return p == TweenProperty::Euler || p == TweenProperty::LocalEuler || p == TweenProperty::LookAt;
}
// A null token means the tween has no target that could be destroyed, so it counts as alive.
bool Alive(const LifeToken* t) { return !t || t->alive.load(std::memory_order_relaxed); }

// The default ease without the general curve's clamp and switch: the step loop's case.
float Eased(Ease ease, float t) { return ease == Ease::OutQuad ? t * (2.0f - t) : EaseValue(ease, t); }

}  // namespace

TweenService::TweenService(Engine& engine) : engine_(engine) {
    // Room for the tweens a busy level runs at once, so the lists do not grow during play.
    constexpr size_t kTypicalMost = 256;
    records_.reserve(kTypicalMost);
    extras_.reserve(kTypicalMost);
    spareExtras_.reserve(kTypicalMost);
    slots_.reserve(kTypicalMost);
    freeSlots_.reserve(kTypicalMost);
    // And a pool of boxes made now, each with room for a sequence's steps.
    for (size_t i = 0; i < kTypicalMost / 2; ++i) {
        spareExtras_.push_back(std::make_unique<Extra>());
        spareExtras_.back()->steps.reserve(8);
    }
    hook_ = engine_.AddHook(Phase::Tweens, [this] {
        const TimeState& t = engine_.time();
        Step(t.deltaTime, t.unscaledDeltaTime, t.frameCount);
    });
}

// The hook captures `this`, so it must be removed before the service is gone.
TweenService::~TweenService() { engine_.RemoveHook(hook_); }

// Creates the service on first use, unlike the lookups behind handle calls.
TweenService& TweenService::Get() { return Engine::Current().Service<TweenService>(); }

// ---- creation ----

uint32_t TweenService::NewRecord(Tween& handle) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const uint64_t id = g_nextId.fetch_add(1, std::memory_order_relaxed);
    const auto index = static_cast<uint32_t>(records_.size());
    slots_[slot] = {id, index};
    Record& r = records_.emplace_back();
    r.bornFrame = static_cast<int32_t>(engine_.time().frameCount);
    r.flags = kFresh;
    if (spareExtras_.empty()) {
        extras_.push_back(std::make_unique<Extra>());
    } else {
        extras_.push_back(std::move(spareExtras_.back()));
        spareExtras_.pop_back();
    }
    extras_.back()->slot = slot;
    handle = Tween(slot, id);
    return index;
}

Tween TweenService::Start(TweenDef def) {
    if (IsTransformKind(def.property) &&
        !FL_CHECK(def.transform, "a transform tween needs a transform: pass the object's transform()"))
        return {};
    if (def.property == TweenProperty::Custom &&
        !FL_CHECK((def.get && def.set) || (def.getFloat && def.setFloat), "a custom tween needs a getter and a setter"))
        return {};
    Tween handle;
    const uint32_t i = NewRecord(handle);
    Record& r = records_[i];
    Extra& x = *extras_[i];
    r.property = def.property;
    r.duration = std::max(0.0f, def.duration);
    r.invDuration = r.duration > 0 ? 1.0f / r.duration : 0.0f;
    r.ease = def.ease;
    r.to = def.to;
    if (def.ignoreTimeScale) r.flags |= kIgnoreTimeScale;
    if (def.fullTurns) r.flags |= kFullTurns;
    if (def.transform) {
        r.transform = def.transform;
        x.targetToken = def.transform->Token();
    } else if (def.owner) {
        x.targetToken = def.owner->Token();
    }
    r.target = x.targetToken.get();
    x.toRotation = glm::normalize(def.toRotation);
    x.get = std::move(def.get);
    x.set = std::move(def.set);
    x.getFloat = std::move(def.getFloat);
    x.setFloat = std::move(def.setFloat);
    x.up = def.up;
    x.lookPoint = def.to;
    return handle;
}

Sequence TweenService::StartSequence(bool ignoreTimeScale) {
    Tween handle;
    const uint32_t i = NewRecord(handle);
    // The sequence record has no target of its own; its steps carry theirs.
    records_[i].property = TweenProperty::Sequence;
    records_[i].flags |= kIsSequence;
    if (ignoreTimeScale) records_[i].flags |= kIgnoreTimeScale;
    Sequence s;
    s.slot_ = handle.slot_;
    s.id_ = handle.id_;
    return s;
}

// ---- lookup ----

int32_t TweenService::FindAny(const Tween& t) const {
    // An empty handle names slot 0, so id 0 is rejected before any slot is read. The id comparison
    // then catches handles whose slot was cleared or reused.
    if (t.id_ == 0 || t.slot_ >= slots_.size() || slots_[t.slot_].id != t.id_) return -1;
    return static_cast<int32_t>(slots_[t.slot_].index);
}

int32_t TweenService::Find(const Tween& t) const {
    const int32_t i = FindAny(t);
    // An ended record stays in the array until Compact(), so it has to be hidden from handles
    // here.
    if (i < 0 || (records_[i].flags & kEnded)) return -1;
    return i;
}

size_t TweenService::ActiveCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
        // A sequence counts as one tween; its steps are left out.
        return !(r.flags & (kEnded | kInSequence));
    }));
}

int TweenService::KillAll() {
    int n = 0;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].flags & (kEnded | kInSequence)) continue;
        // EndRecord() does not move anything, so the loop index stays good. Steps end with their
        // sequence and are not counted again.
        EndRecord(i);
        ++n;
    }
    return n;
}

int TweenService::KillTweensOf(const Object& target) {
    const LifeToken* token = target.Token().get();
    int n = 0;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.flags & (kEnded | kInSequence)) continue;
        bool hit = r.target == token;
        // One matching step is enough to end the whole sequence, which then counts once.
        if (!hit && (r.flags & kIsSequence))
            for (const Tween& step : extras_[i]->steps) {
                const int32_t c = FindAny(step);
                if (c >= 0 && records_[c].target == token) {
                    hit = true;
                    break;
                }
            }
        if (hit) {
            EndRecord(i);
            ++n;
        }
    }
    return n;
}

// ---- stepping ----

void TweenService::Apply(uint32_t i, float e) {
    const Record& r = records_[i];
    Transform* t = r.transform;
    const glm::vec3 v = r.from + (r.to - r.from) * e;
    switch (r.property) {
        case TweenProperty::Position: t->SetPosition(v); break;
        case TweenProperty::LocalPosition: t->SetLocalPosition(v); break;
        case TweenProperty::Rotation:
            t->SetRotation(glm::slerp(extras_[i]->fromRotation, extras_[i]->toRotation, e));
            break;
        case TweenProperty::LocalRotation:
            t->SetLocalRotation(glm::slerp(extras_[i]->fromRotation, extras_[i]->toRotation, e));
            break;
        case TweenProperty::Euler: t->SetRotation(QuatFromEuler(v)); break;
        case TweenProperty::LocalEuler: t->SetLocalRotation(QuatFromEuler(v)); break;
        case TweenProperty::LocalScale: t->SetLocalScale(v); break;
        case TweenProperty::Custom:
            if (extras_[i]->setFloat) extras_[i]->setFloat(v.x);
            else extras_[i]->set(v);
            break;
        case TweenProperty::LookAt:  // resolved to Euler in Begin
        case TweenProperty::None:
        case TweenProperty::Sequence: break;
    }
}

void TweenService::ApplyAt(uint32_t i, double elapsed) {
    const Record& r = records_[i];
    // With a duration of 0.5 s, 0.1 s elapsed gives t = 0.2, or 0.8 in a backwards loop. The flip
    // comes before the easing, so a backwards loop retraces the forward curve.
    float t = r.invDuration > 0 ? static_cast<float>(elapsed) * r.invDuration : 1.0f;
    if (r.flags & kBackwards) t = 1.0f - t;
    Apply(i, EaseValue(r.ease, t));
}

void TweenService::Step(float gameDelta, float realDelta, long frame) {
    // Tweens started by callbacks during this loop sit past `n` and wait for the next frame.
    const size_t n = records_.size();
    const auto frame32 = static_cast<int32_t>(frame);
    // Everything that keeps a tween off the fast path, tested with one mask.
    constexpr uint16_t kOffFastPath = kEnded | kInSequence | kPaused | kIsSequence | kDelaying | kLinked | kFresh;
    // A running tween on the fast path had its target checked by an earlier step, or was
    // started since with a live one; if no object has been freed since that step began
    // (nor during this one), the check can be skipped: it was the loop's main cost, a
    // cache miss on each target's life token.
    const uint64_t freedBefore = freedAtLastStep_;
    freedAtLastStep_ = Object::FreedCount();
    bool trusted = freedAtLastStep_ == freedBefore;
    bool calledOut = false;  // code that may free objects ran since `trusted` was computed
    for (uint32_t i = 0; i < n; ++i) {
        if (calledOut) {
            trusted = trusted && Object::FreedCount() == freedBefore;
            calledOut = false;
        }
        Record& r = records_[i];
        const uint16_t f = r.flags;
        const double dt = (f & kIgnoreTimeScale) ? realDelta : gameDelta;

        // The common case inline: a started tween with nothing special about it, still
        // inside its current loop. Moves and scales, the bulk of all tweens, need no call.
        if ((f & (kOffFastPath | kStarted)) == kStarted && (trusted || Alive(r.target))) {
            const double elapsed = r.elapsed + dt;
            if (elapsed + kTimeEpsilon < r.duration) {
                r.elapsed = elapsed;
                float t = static_cast<float>(elapsed) * r.invDuration;
                if (f & kBackwards) t = 1.0f - t;
                const float e = Eased(r.ease, t);
                switch (r.property) {
                    case TweenProperty::LocalPosition: r.transform->SetLocalPosition(r.from + (r.to - r.from) * e); break;
                    case TweenProperty::LocalScale: r.transform->SetLocalScale(r.from + (r.to - r.from) * e); break;
                    default:
                        Apply(i, e);  // custom setters run game code
                        calledOut = true;
                        break;
                }
                continue;
            }
        }
        calledOut = true;

        if (f & (kEnded | kInSequence)) continue;
        if (!TargetsAlive(i)) {
            EndRecord(i);
            continue;
        }
        if (f & kPaused) continue;
        if (f & kFresh) {
            if (r.bornFrame == frame32) continue;
            r.flags &= ~kFresh;
        }
        double leftover = 0;
        const Advance a = (f & kIsSequence) ? AdvanceSequence(i, dt, leftover) : AdvanceRecord(i, dt, leftover);
        if (a == Advance::Completed) {
            EndRecord(i);
            auto callback = std::move(extras_[i]->onComplete);
            RunCallback(callback);
        } else if (a == Advance::Dropped) {
            EndRecord(i);
        }
    }
    if (needsCompaction_) Compact();
}

bool TweenService::TargetsAlive(uint32_t i) const {
    const Record& r = records_[i];
    // The link token lives in Extra, so it is read just for tweens that have one.
    return Alive(r.target) && (!(r.flags & kLinked) || Alive(extras_[i]->linkToken.get()));
}

void TweenService::SetLoopsDone(uint32_t i, int64_t loopsDone) {
    Extra& x = *extras_[i];
    x.loopsDone = loopsDone;
    // Keeps the count and the direction in step. Under Yoyo an odd count plays backwards, so the
    // second play (count 1) returns to the start.
    const bool backwards = x.loopType == LoopType::Yoyo && (loopsDone & 1);
    records_[i].flags = backwards ? (records_[i].flags | kBackwards) : (records_[i].flags & ~kBackwards);
}

TweenService::Advance TweenService::AdvanceRecord(uint32_t i, double dt, double& leftover) {
    Record* r = &records_[i];
    Extra* x = extras_[i].get();
    if (r->flags & kDelaying) {
        // Time beyond the delay goes into the play. With 0.05 s to wait and steps of 0.02 s, the
        // third step ends the delay and passes on 0.01 s.
        x->delayLeft -= static_cast<float>(dt);
        if (x->delayLeft > kTimeEpsilon) return Advance::Running;
        dt = std::max(0.0f, -x->delayLeft);
        x->delayLeft = 0;
        r->flags &= ~kDelaying;
    }
    // Comes after the delay, so the start value is the one the target has when the delay is over.
    if (!(r->flags & kStarted)) Begin(i);
    r->elapsed += dt;

    // Handled apart because the loop count below divides by the duration. An endless tween of zero
    // length keeps setting its value at each step until it is killed.
    if (r->duration <= 0) {
        ApplyAt(i, 0);
        if (x->loops < 0) return Advance::Running;
        leftover = r->elapsed;
        r->elapsed = 0;
        return Advance::Completed;
    }
    if (r->elapsed + kTimeEpsilon >= r->duration) {
        // Whole loops passed in this step (a long frame can cover several short loops).
        const auto wraps = static_cast<int64_t>(std::floor((r->elapsed + kTimeEpsilon) / r->duration));
        // Loops beyond the last one become leftover time. With 0.1 s loops, 3 in all and 1 done,
        // an elapsed 0.35 s covers 3 loops; 2 are needed, and 0.15 s is left over.
        if (x->loops >= 0 && x->loopsDone + wraps >= x->loops) {
            const int64_t toEnd = x->loops - x->loopsDone;
            leftover = std::max(0.0, r->elapsed - static_cast<double>(toEnd) * r->duration);
            SetLoopsDone(i, x->loops - 1);  // the end of the last loop
            r->elapsed = r->duration;
            ApplyAt(i, r->duration);
            x->loopsDone = x->loops;
            return Advance::Completed;
        }
        // An endless 0.5 s loop at 1.2 s has wrapped twice and goes on at 0.2 s.
        r->elapsed = std::max(0.0, r->elapsed - static_cast<double>(wraps) * r->duration);
        SetLoopsDone(i, x->loopsDone + wraps);
        // Both ends move by one full distance per loop: 0 to 2 becomes 2 to 4, or 4 to 6 after two
        // wraps. Quaternion turns do not use from and to, so they repeat the same turn.
        if (x->loopType == LoopType::Incremental && !IsQuaternionKind(r->property)) {
            const glm::vec3 shift = (r->to - r->from) * static_cast<float>(wraps);
            r->from += shift;
            r->to += shift;
        }
    }
    ApplyAt(i, r->elapsed);
    return Advance::Running;
}

TweenService::Advance TweenService::AdvanceSequence(uint32_t i, double dt, double& leftover) {
    records_[i].flags |= kStarted;
    for (;;) {
        Extra& x = *extras_[i];
        if (x.currentStep >= x.steps.size()) {
            leftover = dt;
            return Advance::Completed;
        }
        const int32_t c = FindAny(x.steps[x.currentStep]);
        if (c < 0 || (records_[c].flags & kEnded)) {  // a step killed by hand is skipped
            ++x.currentStep;
            continue;
        }
        const auto step = static_cast<uint32_t>(c);
        if (!TargetsAlive(step)) return Advance::Dropped;
        double left = 0;
        const Advance a = (records_[c].flags & kIsSequence) ? AdvanceSequence(step, dt, left)
                                                            : AdvanceRecord(step, dt, left);
        if (a != Advance::Completed) return a;
        ++extras_[i]->currentStep;
        RunStepCallback(static_cast<uint32_t>(c));
        if (records_[i].flags & kEnded) return Advance::Dropped;  // killed by the callback
        dt = left;
    }
}

void TweenService::Begin(uint32_t i) {
    Record& r = records_[i];
    Extra& x = *extras_[i];
    Transform* t = r.transform;
    switch (r.property) {
        case TweenProperty::Position: r.from = t->position(); break;
        case TweenProperty::LocalPosition: r.from = t->localPosition(); break;
        case TweenProperty::Rotation: x.fromRotation = t->rotation(); break;
        case TweenProperty::LocalRotation: x.fromRotation = t->localRotation(); break;
        case TweenProperty::Euler: r.from = t->eulerAngles(); break;
        case TweenProperty::LocalEuler: r.from = t->localEulerAngles(); break;
        case TweenProperty::LookAt: {
            // Resolved once into a yaw-only turn of the world Euler angles.
            r.from = t->eulerAngles();
            r.to = r.from;
            const glm::vec3 up = glm::length(x.up) > 1e-6f ? glm::normalize(x.up) : glm::vec3(0, 1, 0);
            const glm::vec3 dir = x.lookPoint - t->position();
            const glm::vec3 flat = dir - up * glm::dot(dir, up);
            if (glm::length(flat) > 1e-6f) r.to.y = EulerFromQuat(glm::quatLookAtLH(glm::normalize(flat), up)).y;
            r.property = TweenProperty::Euler;
            break;
        }
        case TweenProperty::LocalScale: r.from = t->localScale(); break;
        case TweenProperty::Custom: r.from = x.getFloat ? glm::vec3(x.getFloat(), 0, 0) : x.get(); break;
        case TweenProperty::None:
        case TweenProperty::Sequence: break;
    }
    if (r.flags & kRelative) {
        if (IsQuaternionKind(r.property)) x.toRotation = x.fromRotation * x.toRotation;
        else r.to += r.from;
    } else if (IsEulerKind(r.property) && !(r.flags & kFullTurns)) {
        for (int k = 0; k < 3; ++k) r.to[k] = r.from[k] + ShortestDelta(r.from[k], r.to[k]);
    }
    r.flags |= kStarted;
}

void TweenService::CompleteNow(uint32_t i) {
    if (!TargetsAlive(i)) return;
    if (records_[i].flags & kIsSequence) {
        records_[i].flags |= kStarted;
        while (extras_[i]->currentStep < extras_[i]->steps.size()) {
            const int32_t c = FindAny(extras_[i]->steps[extras_[i]->currentStep++]);
            if (c < 0 || (records_[c].flags & kEnded)) continue;
            CompleteNow(static_cast<uint32_t>(c));
            RunStepCallback(static_cast<uint32_t>(c));
            if (records_[i].flags & kEnded) return;
        }
        return;
    }
    Record& r = records_[i];
    Extra& x = *extras_[i];
    if (!(r.flags & kStarted)) Begin(i);
    x.delayLeft = 0;
    r.flags &= ~kDelaying;
    // The end of the last loop; an endless tween ends at the end of its current loop.
    if (x.loops >= 0) SetLoopsDone(i, std::max<int64_t>(0, x.loops - 1));
    r.elapsed = r.duration;
    ApplyAt(i, r.duration);
}

void TweenService::Rewind(uint32_t i) {
    Record& r = records_[i];
    Extra& x = *extras_[i];
    if (r.flags & kIsSequence) {
        // Back to front, so each step's start value is the one it read when it began.
        for (size_t k = x.steps.size(); k-- > 0;) {
            const int32_t c = FindAny(x.steps[k]);
            if (c < 0 || (records_[c].flags & kEnded)) continue;
            Rewind(static_cast<uint32_t>(c));
        }
        x.currentStep = 0;
    } else if (r.flags & kStarted) {
        if (x.loopType == LoopType::Incremental && !IsQuaternionKind(r.property)) {
            const glm::vec3 shift = (r.to - r.from) * static_cast<float>(x.loopsDone);
            r.from -= shift;
            r.to -= shift;
        }
        // Clears the backwards flag before the value is applied; in an odd Yoyo loop, time 0 would
        // otherwise give the end value.
        SetLoopsDone(i, 0);
        if (TargetsAlive(i)) ApplyAt(i, 0);
    }
    r.elapsed = 0;
    SetLoopsDone(i, 0);
    // The full delay runs again. kStarted stays set, so the start value is not read a second time
    // after it.
    x.delayLeft = x.delay;
    if (x.delayLeft > 0) r.flags |= kDelaying;
}

void TweenService::EndRecord(uint32_t i) {
    // Marks only, so indices and references held by callers stay good. A sequence takes its live
    // steps with it, nested ones included.
    records_[i].flags |= kEnded;
    needsCompaction_ = true;
    if (!(records_[i].flags & kIsSequence)) return;
    for (const Tween& step : extras_[i]->steps) {
        const int32_t c = FindAny(step);
        if (c >= 0 && !(records_[c].flags & kEnded)) EndRecord(static_cast<uint32_t>(c));
    }
}

void TweenService::RunStepCallback(uint32_t step) {
    // Taken out while it runs (the box stays put, however the lists grow meanwhile) and put
    // back unless the callback gave the step a new one: a restarted sequence calls it again.
    Extra* x = extras_[step].get();
    InlineFunction<void()> callback = std::move(x->onComplete);
    RunCallback(callback);
    if (!x->onComplete) x->onComplete = std::move(callback);
}

void TweenService::RunCallback(InlineFunction<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in tween callback: ") + e.what());
    } catch (...) {
        Log::Error("Exception in tween callback");
    }
}

void TweenService::Compact() {
    needsCompaction_ = false;
    size_t w = 0;
    for (size_t r = 0; r < records_.size(); ++r) {
        if (records_[r].flags & kEnded) {
            slots_[extras_[r]->slot] = {};
            freeSlots_.push_back(extras_[r]->slot);
            // Kept for the next tween: starting one then costs no allocation for its box,
            // nor for a sequence's list of steps.
            std::vector<Tween> steps = std::move(extras_[r]->steps);
            steps.clear();
            *extras_[r] = Extra{};
            extras_[r]->steps = std::move(steps);
            spareExtras_.push_back(std::move(extras_[r]));
            continue;
        }
        if (w != r) {
            records_[w] = records_[r];
            extras_[w] = std::move(extras_[r]);
        }
        slots_[extras_[w]->slot].index = static_cast<uint32_t>(w);
        ++w;
    }
    records_.resize(w);
    extras_.resize(w);
}

}  // namespace engine
