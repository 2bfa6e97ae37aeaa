// 10,000 components' Update through the frame loop against the same work as a plain loop
// of virtual calls. The ratio shows what the engine's bookkeeping costs per component.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

namespace {
constexpr int kComponents = 10000;

// The same small piece of work in both runs: integrate a velocity.
struct Work {
    float x = 0, v = 1;
    void Step(float dt) {
        v = v * 0.999f + 0.001f;
        x += v * dt;
    }
};

class Mover : public engine::Behaviour {
public:
    void Update() override { work.Step(1.0f / 60.0f); }
    Work work;
};


void BM_FrameLoopUpdate(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    for (int i = 0; i < kComponents; ++i) scene.CreateObject("M").AddComponent<Mover>();
    eng.Tick();  // Starts run; the behaviour list is built
    auto& world = eng.world();
    for (auto _ : state) {
        world.ForEachBehaviour(engine::Behaviour::kUpdate, [](engine::Behaviour& b) { b.Update(); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The baseline calls Update on the very same components, in the same order, from a plain
// vector: only the engine's bookkeeping differs between the two runs.
void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    std::vector<engine::Behaviour*> items;
    for (int i = 0; i < kComponents; ++i) items.push_back(&scene.CreateObject("M").AddComponent<Mover>());
    for (auto _ : state) {
        for (auto* p : items) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The whole frame again, with the tree changing at the rate the game shows (about one
// frame in seven): a few objects created, a few destroyed, one toggled off or on.
void BM_WholeFrameTreeChanges(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < kComponents; ++i) {
        objects.push_back(&scene.CreateObject("M"));
        objects.back()->AddComponent<Mover>();
    }
    eng.Tick();
    long frame = 0;
    size_t next = 0;  // oldest object still alive, destroyed first
    for (auto _ : state) {
        if (++frame % 7 == 0) {
            for (int i = 0; i < 3; ++i) {
                objects.push_back(&scene.CreateObject("M"));
                objects.back()->AddComponent<Mover>();
                engine::Destroy(objects[next++]);
            }
            engine::GameObject* toggled = objects[next + static_cast<size_t>(frame) % 100];
            toggled->SetActive(!toggled->activeSelf());
        }
        eng.Tick();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// A whole frame (all phases, no other components) for reference.
void BM_WholeFrame(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    for (int i = 0; i < kComponents; ++i) scene.CreateObject("M").AddComponent<Mover>();
    eng.Tick();
    for (auto _ : state) eng.Tick();
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// Repeated, and the fastest repetition kept: on a busy machine the minimum is the
// measurement least disturbed by others.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_FrameLoopUpdate)->Repetitions(7)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainVirtualLoop)->Repetitions(7)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_WholeFrame)->Repetitions(7)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_WholeFrameTreeChanges)->Repetitions(7)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

// Prints the ratio of the two Update runs measured in this same process.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            if (r.aggregate_name != "min") continue;
            const std::string name = r.run_name.function_name;
            if (name == "BM_FrameLoopUpdate") engine_ = r.GetAdjustedRealTime();
            if (name == "BM_PlainVirtualLoop") plain_ = r.GetAdjustedRealTime();
            if (name == "BM_WholeFrame") frame_ = r.GetAdjustedRealTime();
            if (name == "BM_WholeFrameTreeChanges") changing_ = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (plain_ <= 0) return;
        std::printf("Update phase / plain virtual loop at %d components: %.2f\n", kComponents, engine_ / plain_);
        std::printf("whole frame / plain virtual loop at %d components: %.2f (goal: at most 1.5)\n", kComponents,
                    frame_ / plain_);
        std::printf("whole frame with tree changes one frame in seven / plain virtual loop: %.2f\n",
                    changing_ / plain_);
    }

private:
    double engine_ = 0, plain_ = 0, frame_ = 0, changing_ = 0;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
