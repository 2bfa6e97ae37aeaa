/*
 * Adds steps to a sequence held by the TweenService. Callbacks and pauses become ordinary tweens
 * that go through Append, which checks both handles, marks the tween as belonging to a sequence
 * and stores its handle in the step list. AdvanceSequence later plays that list in order.
 */
#include "engine/tween/Sequence.h"

#include "engine/log/Assert.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenService.h"

namespace engine {
namespace {
TweenService* Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<TweenService>() : nullptr;
}
}  // namespace

Sequence Sequence::Append(Tween tween) const {
    auto* s = Service();
    if (!s) return *this;
    const int32_t i = s->Find(*this);
    if (i < 0) return *this;
    if (!FL_CHECK(s->records_[i].flags & TweenService::kIsSequence, "Append works on a sequence from NewSequence()"))
        return *this;
    if (!FL_CHECK(!(s->records_[i].flags & TweenService::kStarted),
                  "append steps in the frame the sequence is created, before it starts"))
        return *this;
    const int32_t c = s->Find(tween);
    if (!FL_CHECK(c >= 0, "append a live tween: this one has ended or the handle is empty")) return *this;
    // AdvanceSequence and Rewind recurse into the steps, so a sequence holding itself would never
    // return.
    if (!FL_CHECK(c != i, "a sequence cannot contain itself")) return *this;
    auto& child = s->records_[c];
    if (!FL_CHECK(!(child.flags & (TweenService::kStarted | TweenService::kInSequence)),
                  "append a tween before it starts, and to one sequence only"))
        return *this;
    // From here on Step, KillAll and ActiveCount pass over the record; it moves only through its
    // sequence.
    child.flags |= TweenService::kInSequence;
    // Room for a typical sequence at once; recycled tweens keep it, so appends stop allocating.
    auto& steps = s->extras_[i]->steps;
    if (steps.capacity() == 0) steps.reserve(8);
    steps.push_back(tween);
    return *this;
}

Sequence Sequence::AppendCallback(InlineFunction<void()> callback) const {
    auto* s = Service();
    // Tested before Start, so a stale sequence leaves no loose step behind.
    if (!s || s->Find(*this) < 0) return *this;
    Tween step = s->Start(TweenDef{});
    step.OnComplete(std::move(callback));
    return Append(step);
}

Sequence Sequence::AppendInterval(float seconds) const {
    auto* s = Service();
    if (!s || s->Find(*this) < 0) return *this;
    TweenDef def;
    // Start raises a negative length to zero.
    def.duration = seconds;
    return Append(s->Start(std::move(def)));
}

}  // namespace engine
