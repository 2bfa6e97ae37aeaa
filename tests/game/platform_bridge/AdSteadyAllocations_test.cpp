// The ad bridge in steady play asks the heap for nothing: after the first interstitial
// video, the timer's next one (request, load, show, close, the timer restarted) and the
// banner's standing flow run through the desktop bridge without an allocation. This
// program counts the heap's allocations itself (its own operator new, for every test in
// it). Sanitizer builds take every coroutine block from the heap, so there the count says
// nothing and the test is skipped; ThreadSanitizer's runtime brings its own operator new,
// so that build counts nothing at all.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/java/JavaBackend.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/BridgeNames.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "game/platform_bridge/MyAds.h"

#if defined(__SANITIZE_THREAD__)
#define FL_TEST_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FL_TEST_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef FL_TEST_COUNTS_ALLOCATIONS
#define FL_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if FL_TEST_COUNTS_ALLOCATIONS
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
#endif

namespace {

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

TEST(AdSteadyAllocations, TheTimersSecondVideoAllocatesNothing) {
    if (kPoolUsesHeap) GTEST_SKIP() << "the block pool takes every block from the heap in this build";
    if (!FL_TEST_COUNTS_ALLOCATIONS) GTEST_SKIP() << "this build's sanitizer owns operator new";
    // Lines go nowhere: a capture would allocate for every line it keeps.
    engine::Log::SetConsoleEnabled(false);
    {
        engine::Engine eng;
        game::bridge::DesktopBridgeSettings settings;  // shows 0.5 s after a request, closes 5 s on
        settings.keepCallHistory = false;              // as the game runs it
        auto desktop = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher(), settings);
        engine::java::SetBackend(desktop);
        eng.AddHook(engine::Phase::FrameStart, [&] { desktop->Update(eng.clock().NowSeconds()); });
        eng.world().CreateScene("Game").CreateObject("Ads").AddComponent<MyAds>();

        const auto videos = [&] { return desktop->CallCount(game::bridge::method::kShowInterVideoAd); };
        eng.RunSeconds(40);  // the first video: asked for at 30 s, closed at 35.5 s
        ASSERT_EQ(videos(), 1u);
        ASSERT_EQ(desktop->ActiveAdCount(), 1u) << "only the banner is left";

        g_allocations = 0;
        g_counting = true;
        eng.RunSeconds(40);  // the second: asked for at 65.5 s, closed at 71 s
        g_counting = false;
        EXPECT_EQ(videos(), 2u);
        EXPECT_EQ(desktop->ActiveAdCount(), 1u) << "the second video closed";
        EXPECT_EQ(g_allocations.load(), 0);

        eng.RunSeconds(30);  // and the timer was restarted by that close
        EXPECT_EQ(videos(), 3u);
        engine::java::SetBackend(nullptr);
    }
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
