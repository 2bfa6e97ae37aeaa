/*
 * Steps trees of nested coroutines from one scheduler. Start wraps a task in a Root, and the
 * co_await hooks move that root's leaf down into a nested task and back up as it ends. The timed
 * and predicate awaitables only record a wait in the leaf's promise, which Step tests on a later
 * pass before Resume continues that frame. Stopping and finishing just set flags; RemoveEnded
 * frees the frames once neither a step nor a resume is under way.
 */
#include "engine/tasks/FrameTask.h"

#include <algorithm>
#include <string>

#include "engine/tasks/LifeToken.h"
#include "engine/log/Log.h"

namespace engine {

struct FrameTask::Root {
    static void* operator new(std::size_t size) { return blockpool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }
    CoroutineId id = 0;
    Handle top;                // owns the outermost frame
    Handle leaf;               // the innermost running task, whose wait decides
    std::shared_ptr<LifeToken> owner;
    const void* ownerKey = nullptr;
    bool finished = false;
    bool stopped = false;
};

FrameScheduler* FrameScheduler::current = nullptr;

// The handle returned here runs next, so an inner task's end flows straight into its parent; with
// no parent, the no-op handle gives control back to Resume. The frame stays suspended at its end,
// which lets done() and the stored error still be read.
std::coroutine_handle<> FrameTask::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // Back to the awaiting task, which continues in the same step.
        if (p.root) p.root->leaf = Handle::from_address(p.parent.address());
        return p.parent;
    }
    if (p.root) p.root->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> FrameTask::await_suspend(Handle awaiting) noexcept {
    auto& child = handle_.promise();
    child.parent = awaiting;
    // The nested task inherits the root so that its own awaits and its end can move the same leaf.
    child.root = awaiting.promise().root;
    if (child.root) child.root->leaf = handle_;
    return handle_;
}

void FrameTask::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace {
void SetWait(FrameTask::Handle h, FrameTask::WaitKind kind, double until = 0,
             InlineFunction<bool()> predicate = {}) {
    auto& w = h.promise().wait;
    w.kind = kind;
    w.until = until;
    w.predicate = std::move(predicate);
}
// current is set only while Resume runs, so timed waits must be awaited from a task the scheduler
// is running.
FrameScheduler& Sched() {
    return *FrameScheduler::current;
}
}  // namespace

void WaitForSeconds::await_suspend(FrameTask::Handle h) const {
    SetWait(h, FrameTask::WaitKind::GameTime, Sched().gameTime + seconds);
}
void WaitForSecondsRealtime::await_suspend(FrameTask::Handle h) const {
    SetWait(h, FrameTask::WaitKind::RealTime, Sched().realTime + seconds);
}
void NextFrame::await_suspend(FrameTask::Handle h) const { SetWait(h, FrameTask::WaitKind::NextFrame); }
// The predicate moves into the wait: the awaitable is not asked again once suspended.
void WaitWhile::await_suspend(FrameTask::Handle h) { SetWait(h, FrameTask::WaitKind::While, 0, std::move(predicate)); }
void WaitUntil::await_suspend(FrameTask::Handle h) { SetWait(h, FrameTask::WaitKind::Until, 0, std::move(predicate)); }

FrameScheduler::FrameScheduler() {}
FrameScheduler::~FrameScheduler() {
    for (auto& r : roots_)
        if (r->top) r->top.destroy();
}

CoroutineId FrameScheduler::Start(FrameTask task, std::shared_ptr<LifeToken> owner, const void* ownerKey,
                                  double gameTime_, double realTime_) {
    if (!task.Valid()) return 0;
    gameTime = gameTime_;
    realTime = realTime_;
    auto root = std::make_unique<FrameTask::Root>();
    root->id = nextId_++;
    root->top = task.Release();
    root->leaf = root->top;
    root->owner = std::move(owner);
    root->ownerKey = ownerKey;
    root->top.promise().root = root.get();
    auto* raw = root.get();
    roots_.push_back(std::move(root));
    // Copied now because RemoveEnded may free the root that raw points to before the return.
    CoroutineId id = raw->id;
    if (!Resume(*raw) && !Busy()) RemoveEnded();
    return id;
}

// Returns false when the task tree has ended. A failure inside a nested task reaches the
// outermost one through await_resume, so only the top frame needs checking.
bool FrameScheduler::Resume(FrameTask::Root& root) {
    auto* saved = current;
    current = this;
    ++resumeDepth_;
    // Cleared before resuming, since the frame may record its next wait during resume(); clearing
    // afterwards would erase it.
    root.leaf.promise().wait = {};
    root.leaf.resume();
    --resumeDepth_;
    current = saved;
    if (root.top.done()) {
        root.finished = true;
        if (auto error = root.top.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in frame task: ") + e.what());
            } catch (...) {
                Log::Error("Exception in frame task");
            }
        }
    }
    return !root.finished && !root.stopped;
}

// Only marks the task, so one that stops itself still runs on to its next suspension before its
// frame is freed.
void FrameScheduler::Stop(CoroutineId id) {
    for (auto& r : roots_)
        if (r->id == id) r->stopped = true;
    if (!Busy()) RemoveEnded();
}

void FrameScheduler::StopAll(const void* ownerKey) {
    for (auto& r : roots_)
        if (r->ownerKey == ownerKey) r->stopped = true;
    if (!Busy()) RemoveEnded();
}

void FrameScheduler::Step(double gameTime_, double realTime_) {
    gameTime = gameTime_;
    realTime = realTime_;
    stepping_ = true;
    const size_t count = roots_.size();  // tasks started during the step wait a frame
    for (size_t i = 0; i < count; ++i) {
        // Roots are held by pointer, so this reference survives a Start inside the task that grows
        // roots_.
        auto& root = *roots_[i];
        if (root.finished || root.stopped) continue;
        if (root.owner && !root.owner->alive.load()) { root.stopped = true; continue; }
        auto& w = root.leaf.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case FrameTask::WaitKind::None:
            case FrameTask::WaitKind::NextFrame: ready = true; break;
            // The small tolerance absorbs rounding: WaitForSeconds(0.1f) begun at 1.0 gives an
            // until of about 1.1000000015, and a clock reading 1.1 still passes.
            case FrameTask::WaitKind::GameTime: ready = gameTime + 1e-6 >= w.until; break;
            case FrameTask::WaitKind::RealTime: ready = realTime + 1e-6 >= w.until; break;
            case FrameTask::WaitKind::While: ready = !w.predicate(); break;
            case FrameTask::WaitKind::Until: ready = w.predicate(); break;
        }
        if (ready) Resume(root);
    }
    stepping_ = false;
    if (!Busy()) RemoveEnded();
}

// Ended trees are only removed outside a step, so the step's index walk stays valid.
void FrameScheduler::RemoveEnded() {
    std::erase_if(roots_, [](auto& r) {
        if (!r->finished && !r->stopped) return false;
        // Destroying the outermost frame also destroys the FrameTask objects living in it, and
        // through them the nested frames they own.
        r->top.destroy();
        return true;
    });
}

size_t FrameScheduler::Running() const {
    size_t n = 0;
    for (auto& r : roots_)
        if (!r->finished && !r->stopped) ++n;
    return n;
}

}  // namespace engine
