#include "engine/tasks/AsyncTask.h"

#include <algorithm>
#include <string>

#include "engine/log/Assert.h"
#include "engine/log/Log.h"

namespace engine {

AsyncScheduler* AsyncScheduler::current = nullptr;

namespace {
void ReportUnobserved(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in asynchronous task: ") + e.what());
    } catch (...) {
        Log::Error("Exception in asynchronous task");
    }
}
bool OwnerGone(const AsyncTask::promise_type& p) { return p.owner && !p.owner->alive.load(); }

// The outermost task of a chain of awaits.
AsyncTask::Handle Outermost(AsyncTask::Handle h) {
    while (h.promise().awaitedBy) h = h.promise().awaitedBy;
    return h;
}
// Ends a chain without resuming any of it. Destroying the outermost frame destroys the
// AsyncTask objects it holds for the awaited tasks, and so the inner frames.
void CancelChain(AsyncTask::Handle h) {
    auto top = Outermost(h);
    if (top.promise().detached) {
        top.destroy();
    } else {
        // Someone still holds the outermost task object: it frees the chain when released.
        top.promise().cancelled = true;
    }
}
}  // namespace

std::coroutine_handle<> AsyncTask::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.awaitedBy) {
        auto parent = p.awaitedBy;
        if (OwnerGone(parent.promise())) {
            CancelChain(parent);
            return std::noop_coroutine();
        }
        return parent;  // the awaiting task continues at once
    }
    if (p.detached) {
        if (p.error) ReportUnobserved(p.error);
        h.destroy();
    }
    return std::noop_coroutine();
}

void AsyncTask::Release() {
    if (!handle_) return;
    auto& p = handle_.promise();
    if (handle_.done() || p.cancelled) {
        if (p.error && !p.awaitedBy && !p.cancelled) ReportUnobserved(p.error);
        handle_.destroy();
    } else if (p.awaitedBy) {
        // Held by an awaiting frame that is being destroyed: the awaited frame goes too.
        handle_.destroy();
    } else {
        p.detached = true;  // runs on; frees itself at the end
    }
    handle_ = {};
}

void Delay::await_suspend(AsyncTask::Handle h) const {
    FL_ASSERT(AsyncScheduler::current, "Delay needs a running engine");
    auto* s = AsyncScheduler::current;
    s->Schedule(h, s->nowMs + std::max<int64_t>(0, milliseconds), 0);
}
void Yield::await_suspend(AsyncTask::Handle h) const {
    FL_ASSERT(AsyncScheduler::current, "Yield needs a running engine");
    auto* s = AsyncScheduler::current;
    s->Schedule(h, s->nowMs, s->frame + 1);
}

AsyncScheduler::AsyncScheduler() {}
AsyncScheduler::~AsyncScheduler() {
    // Frames still waiting at shutdown end without resuming.
    auto waiting = std::move(waiting_);
    for (auto& w : waiting) CancelChain(w.handle);
}

void AsyncScheduler::Schedule(AsyncTask::Handle h, int64_t dueMs, uint64_t minFrame) {
    waiting_.push_back({dueMs, minFrame, seq_++, h});
}

void AsyncScheduler::ResumeOrCancel(AsyncTask::Handle h) {
    for (auto c = h; c; c = c.promise().awaitedBy) {
        if (OwnerGone(c.promise())) {
            CancelChain(h);
            return;
        }
    }
    h.resume();
}

void AsyncScheduler::Step(int64_t now) {
    nowMs = now;
    ++frame;
    const uint64_t limit = seq_;
    std::vector<Waiting> due;
    due.swap(due_);  // a step inside a resumed task gets a buffer of its own
    due.clear();
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (w.seq >= limit || w.due > now || w.minFrame > frame) return false;
        due.push_back(w);
        return true;
    });
    // Sequence numbers are unique, so a plain sort gives the stable order without the
    // stable sort's scratch buffer.
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    auto* saved = current;
    current = this;
    for (auto& w : due) ResumeOrCancel(w.handle);
    current = saved;
    due.clear();
    if (due.capacity() > due_.capacity()) due_.swap(due);
}

}  // namespace engine
