// Stepping 10,000 running tweens against a plain loop doing the same interpolation.
// Goal: the tween service costs at most 1.6 times the plain loop. Both move the local
// positions of the same 10,000 transforms with the default quadratic ease-out; the tween
// side also pays for what the plain loop lacks (flags, the property switch, loop
// bookkeeping, and the alive check on each target in frames after objects were freed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGoalRatio = 1.6;
// The ratio compares the fastest repetition of each: the least disturbed by other work on
// the machine.
constexpr int kRepetitions = 5;

// One engine and 10,000 objects shared by both benchmarks.
struct World10k {
    Engine engine;
    std::vector<Transform*> transforms;
    World10k() {
        Scene& scene = engine.world().CreateScene("Bench");
        transforms.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) transforms.push_back(&scene.CreateObject("o").transform());
    }
};
World10k& Shared() {
    static World10k w;
    return w;
}
glm::vec3 Target(int i) { return {float(i % 100), 1.0f, float(i / 100)}; }

void BM_PlainLoop(benchmark::State& state) {
    World10k& w = Shared();
    struct Item {
        Transform* t;
        glm::vec3 from, to;
        double elapsed;
        float duration;
    };
    std::vector<Item> items;
    items.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        items.push_back({w.transforms[i], w.transforms[i]->localPosition(), Target(i), 0.0, 1.0f + (i % 7) * 0.1f});
    for (auto _ : state) {
        for (Item& it : items) {
            it.elapsed += kFrame;
            if (it.elapsed >= it.duration) it.elapsed -= it.duration;  // endless, like the tweens
            const float u = static_cast<float>(it.elapsed / it.duration);
            const float e = u * (2.0f - u);
            it.t->SetLocalPosition(it.from + (it.to - it.from) * e);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainLoop)->Repetitions(kRepetitions);

void BM_TweenService(benchmark::State& state) {
    World10k& w = Shared();
    TweenService& tweens = TweenService::Get();
    tweens.KillAll();
    for (int i = 0; i < kTweens; ++i)
        TweenLocalMove(*w.transforms[i], Target(i), 1.0f + (i % 7) * 0.1f).SetLoops(-1);
    long frame = w.engine.time().frameCount + 1;
    for (auto _ : state) {
        tweens.Step(kFrame, kFrame, frame++);
        benchmark::ClobberMemory();
    }
    if (tweens.ActiveCount() != static_cast<size_t>(kTweens)) state.SkipWithError("tweens ended early");
    state.SetItemsProcessed(state.iterations() * kTweens);
    tweens.KillAll();
}
BENCHMARK(BM_TweenService)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (!reporter.RunAll(&argc, argv)) return 1;
    auto plain = reporter.nsPerIteration.find("BM_PlainLoop");
    auto tween = reporter.nsPerIteration.find("BM_TweenService");
    if (plain == reporter.nsPerIteration.end() || tween == reporter.nsPerIteration.end()) return 0;
    const double ratio = tween->second / plain->second;
    std::printf("\n%d tweens per frame: plain loop %.1f us, tween service %.1f us, ratio %.2f (goal <= %.1f: %s)\n",
                kTweens, plain->second / 1000.0, tween->second / 1000.0, ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");
    return 0;
}
