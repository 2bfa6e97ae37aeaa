// What play does over and over, once warmed up, asks the heap for nothing: copying a
// template and destroying the copy, starting a coroutine that waits on a lambda holding
// references, and a tween sequence whose steps and callbacks hold Refs. This program counts
// the heap's allocations itself (its own operator new). Sanitizer builds take every block
// of the pool from the heap, so there the counts say nothing and the test is skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "engine/tween/Tweens.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace {
void* Counted(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolUsesHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolUsesHeap = true;
#else
constexpr bool kPoolUsesHeap = false;
#endif
#else
constexpr bool kPoolUsesHeap = false;
#endif

// A component with what items carry: a number, a Ref to a part of its own copy.
class Part : public Behaviour {
public:
    int amount = 2;
    Ref<GameObject> home;
    void Fields(FieldVisitor& v) override {
        v("amount", amount);
        v("home", home);
    }
};

// Counts the allocations `round` makes, after the same round twice to warm up.
template <class F>
long AllocationsOfASteadyRound(Engine& eng, F&& round) {
    for (int i = 0; i < 2; ++i) round();
    eng.Tick();
    g_allocations = 0;
    g_counting = true;
    round();
    g_counting = false;
    return g_allocations.load();
}

TEST(SteadyAllocations, CopiesCoroutinesAndTweensAskTheHeapForNothing) {
    if (kPoolUsesHeap) GTEST_SKIP() << "the block pool takes every block from the heap in this build";
    Engine eng;
    auto& scene = eng.world().CreateScene("Test");

    auto original = std::make_unique<GameObject>("Item");
    auto& part = original->AddComponent<Part>();
    part.home = original.get();
    auto child = std::make_unique<GameObject>("Mesh");
    child->AddComponent<Part>();
    original->AdoptDetached(std::move(child));
    EXPECT_EQ(AllocationsOfASteadyRound(eng,
                                        [&] {
                                            GameObject& copy = Instantiate(*original);
                                            Destroy(&copy);
                                            eng.Tick();
                                        }),
              0)
        << "copying an item";

    auto& runner = scene.CreateObject("Runner").AddComponent<Part>();
    Ref<GameObject> a = &runner.gameObject(), b = a;
    int frames = 0;
    auto wait = [&]() -> FrameTask {
        // Three references: past what std::function keeps in place (see WaitWhile's hazard
        // on why not the Refs themselves).
        co_await WaitWhile([&a, &b, &frames] { return a && b && ++frames % 3 != 0; });
    };
    EXPECT_EQ(AllocationsOfASteadyRound(eng,
                                        [&] {
                                            runner.StartCoroutine(wait());
                                            for (int i = 0; i < 4; ++i) eng.Tick();
                                        }),
              0)
        << "a coroutine waiting on a lambda that holds three references";

    Ref<Transform> t = &runner.transform();
    float value = 0;
    EXPECT_EQ(AllocationsOfASteadyRound(eng,
                                        [&] {
                                            NewSequence()
                                                .Append(TweenLocalMove(runner.transform(), {1, 0, 0}, 0.05f))
                                                .AppendInterval(0.02f)
                                                .Append(TweenFloat([t, &value] { return t ? value : 0.0f; },
                                                                   [t, &value](float v) { if (t) value = v; }, 1.0f,
                                                                   0.05f))
                                                .AppendCallback([t, a] { if (t && a) t->SetLocalPosition({}); });
                                            for (int i = 0; i < 12; ++i) eng.Tick();
                                        }),
              0)
        << "a sequence of tweens whose functions hold Refs";
}

}  // namespace
