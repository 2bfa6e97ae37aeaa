/*
 * Carries out the calls made on tween handles. A call finds the service, turns the handle into a
 * record index with Find, then changes that record or its extra data; an empty, stale or ended
 * handle gives -1 and the call has no effect. The index is looked up afresh each time because
 * Compact moves records at the end of a step. Ending a tween only marks it, and its slot is freed
 * by that later compaction.
 */
#include "engine/tween/Tween.h"

#include "engine/log/Assert.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenService.h"

namespace engine {
namespace {
// Handles never create the service: without one there is no tween to talk about.
TweenService* Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<TweenService>() : nullptr;
}
}  // namespace

bool Tween::IsActive() const {
    auto* s = Service();
    return s && s->Find(*this) >= 0;
}

bool Tween::IsPlaying() const {
    auto* s = Service();
    if (!s) return false;
    const int32_t i = s->Find(*this);
    // Only the pause flag counts, so a tween waiting out its delay or its first frame also reads
    // as playing.
    return i >= 0 && !(s->records_[i].flags & TweenService::kPaused);
}

void Tween::Kill() const {
    auto* s = Service();
    if (!s) return;
    const int32_t i = s->Find(*this);
    // EndRecord marks the record, and for a sequence its remaining steps too. Nothing moves in the
    // lists, so a callback can kill tweens while Step is looping over them.
    if (i >= 0) s->EndRecord(static_cast<uint32_t>(i));
}

void Tween::Complete() const {
    auto* s = Service();
    if (!s) return;
    const int32_t i = s->Find(*this);
    if (i < 0) return;
    if (!FL_CHECK(!(s->records_[i].flags & TweenService::kInSequence),
                  "complete the sequence, not one of its steps"))
        return;
    // Read before CompleteNow, which can run setters and step callbacks. It tells whether the end
    // value could be applied at all, since CompleteNow does nothing for a dead target.
    const bool alive = s->TargetsAlive(static_cast<uint32_t>(i));
    s->CompleteNow(static_cast<uint32_t>(i));
    if (s->records_[i].flags & TweenService::kEnded) return;  // killed by a step's callback
    // Marked as ended before the callback runs, so the callback already sees IsActive() as false
    // and a nested Complete() cannot call it twice.
    s->EndRecord(static_cast<uint32_t>(i));
    if (!alive) return;  // its target is gone: it ends quietly
    auto callback = std::move(s->extras_[i]->onComplete);
    s->RunCallback(callback);
}

void Tween::Pause() const {
    auto* s = Service();
    if (!s) return;
    const int32_t i = s->Find(*this);
    // Step tests the target before this flag, so a paused tween still ends when its target is
    // destroyed.
    if (i >= 0) s->records_[i].flags |= TweenService::kPaused;
}

void Tween::Play() const {
    auto* s = Service();
    if (!s) return;
    const int32_t i = s->Find(*this);
    if (i >= 0) s->records_[i].flags &= ~TweenService::kPaused;
}

void Tween::Restart() const {
    auto* s = Service();
    if (!s) return;
    const int32_t i = s->Find(*this);
    if (i < 0) return;
    if (!FL_CHECK(!(s->records_[i].flags & TweenService::kInSequence),
                  "restart the sequence, not one of its steps"))
        return;
    // A started tween gets its start value applied again here. It stays marked as started, so it
    // replays from the value read at its first step, not from where the target stands now.
    s->Rewind(static_cast<uint32_t>(i));
    auto& r = s->records_[i];
    r.flags &= ~TweenService::kPaused;
    // Like a new tween: the frame of the restart does not count.
    r.bornFrame = static_cast<int32_t>(s->engine_.time().frameCount);
    // Step skips a fresh record while bornFrame equals the current frame: restarted in frame 100,
    // it first moves in frame 101.
    r.flags |= TweenService::kFresh;
}

Tween Tween::OnComplete(InlineFunction<void()> callback) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        // A second call replaces the earlier callback.
        if (i >= 0) s->extras_[i]->onComplete = std::move(callback);
    }
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        if (i >= 0) s->records_[i].ease = ease;
    }
    return *this;
}

Tween Tween::SetIgnoreTimeScale(bool ignore) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        if (i >= 0) {
            auto& flags = s->records_[i].flags;
            // Step picks the clock from the record it drives directly, so the steps of a sequence
            // follow the sequence's clock whatever their own flag says.
            flags = ignore ? (flags | TweenService::kIgnoreTimeScale) : (flags & ~TweenService::kIgnoreTimeScale);
        }
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        if (i >= 0) {
            auto& r = s->records_[i];
            auto& x = *s->extras_[i];
            x.delay = std::max(0.0f, seconds);
            // Once started, the new delay is only stored for the next Rewind. Before that it arms
            // the countdown in AdvanceRecord, which plays any overshoot at once: a delay of 0.5 s
            // with frames of 0.2 s ends in the third frame with 0.1 s already played.
            if (!(r.flags & TweenService::kStarted)) {
                x.delayLeft = x.delay;
                r.flags = x.delay > 0 ? (r.flags | TweenService::kDelaying) : (r.flags & ~TweenService::kDelaying);
            }
        }
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        if (i >= 0 && FL_CHECK(!(s->records_[i].flags & TweenService::kIsSequence), "a sequence plays once")) {
            auto& x = *s->extras_[i];
            // Zero becomes 1, and any negative count becomes -1.
            x.loops = loops < 0 ? -1 : std::max(1, loops);
            x.loopType = type;
            // The direction depends on the loop type, so it is worked out again: switching to Yoyo
            // after one finished loop makes the current one play backwards.
            s->SetLoopsDone(static_cast<uint32_t>(i), x.loopsDone);
        }
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        // Begin adds the start value to the end value once, at the first step (start 2 and offset
        // 3 give an end of 5), so a later change would not be read.
        if (i >= 0 && FL_CHECK(!(s->records_[i].flags & TweenService::kStarted),
                               "set a tween relative before its first step")) {
            auto& flags = s->records_[i].flags;
            flags = relative ? (flags | TweenService::kRelative) : (flags & ~TweenService::kRelative);
        }
    }
    return *this;
}

Tween Tween::SetLink(const Object& owner) const {
    if (auto* s = Service(); s) {
        const int32_t i = s->Find(*this);
        if (i >= 0) {
            s->extras_[i]->linkToken = owner.Token();
            // The flag keeps the tween off the fast path in Step, which does not look at the link
            // token.
            s->records_[i].flags |= TweenService::kLinked;
        }
    }
    return *this;
}

float Tween::Elapsed() const {
    auto* s = Service();
    if (!s) return 0;
    const int32_t i = s->Find(*this);
    if (i < 0) return 0;
    const auto& r = s->records_[i];
    if (!(r.flags & TweenService::kIsSequence)) return static_cast<float>(r.elapsed);
    const auto& x = *s->extras_[i];
    double sum = 0;
    // Finished steps count their delay and duration, the current one its elapsed time: 0.4 s into
    // the second step, after a first of 0.1 s, gives 0.5. The size bound matters in the last
    // step's callback, when currentStep is already past the end.
    for (size_t k = 0; k < x.steps.size() && k <= x.currentStep; ++k) {
        const int32_t c = s->FindAny(x.steps[k]);
        if (c >= 0) sum += k < x.currentStep ? s->records_[c].duration + s->extras_[c]->delay : s->records_[c].elapsed;
    }
    return static_cast<float>(sum);
}

WaitWhile Tween::WaitForEnd() const {
    return WaitWhile([t = *this] { return t.IsActive(); });
}

AsyncTask Tween::AsyncWaitForEnd() const {
    // The coroutine keeps the this pointer, not the handle, and a temporary Tween may be gone when
    // the loop resumes.
    const Tween t = *this;  // copied before the first suspension
    while (t.IsActive()) co_await Yield{};
}

}  // namespace engine

namespace engine {
template <>
const EnumNames* EnumNamesOf<LoopType>() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const EnumNames names{{{int(LoopType::Restart), "Restart"},
                                  {int(LoopType::Yoyo), "Yoyo"},
                                  {int(LoopType::Incremental), "Incremental"}}};
    return &names;
}
}  // namespace engine
