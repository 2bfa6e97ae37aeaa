// Posing 200 walking fighters per frame with the primitive fighter's controller (its curves
// turn the pivots of a body of primitives), against a plain loop that samples the same
// curves onto the same transforms. The game's fighters play model clips now; the
// skinned-crowd benchmark measures those.
// Goal: the animator costs at most twice the plain loop, and the 200 stay far inside the
// frame's 0.5 ms game-logic budget (an arena holds seven). The animator also pays for what
// the loop lacks: parameters, transitions, events, alive checks on its parts and the
// bookkeeping that restores what a state does not key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/Engine.h"

namespace {

using namespace engine;

constexpr int kFighters = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGoalRatio = 2.0;
// The 0.5 ms budget in microseconds, the unit the closing line prints.
constexpr double kBudgetUs = 500.0;
// The reporter keeps the fastest of these repetitions, so one disturbed run does not spoil the
// ratio.
constexpr int kRepetitions = 5;

struct Arena200 {
    Engine engine;
    std::vector<Animator*> animators;
    Arena200() {
        RegisterAnimationTypes();
        AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        Scene& scene = engine.world().CreateScene("Bench");
        for (int i = 0; i < kFighters; ++i) {
            GameObject& root = scene.CreateObject("Fighter");
            Animator& animator = root.AddComponent<Animator>();
            std::string error;
            if (!animator.controller.Load("animators/placeholders/PrimitiveFighter.json", error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(1);
            }
            // Every part the clips move, by its path.
            for (const std::string& path : animator.controller->paths()) {
                Transform* at = &root.transform();
                for (size_t start = 0; start < path.size();) {
                    const size_t slash = std::min(path.find('/', start), path.size());
                    const std::string name = path.substr(start, slash - start);
                    Transform* next = nullptr;
                    for (size_t c = 0; c < at->childCount(); ++c)
                        if (at->GetChild(c)->gameObject().name() == name) next = at->GetChild(c);
                    if (!next) {
                        next = &scene.CreateObject(name).transform();
                        next->SetParent(at, false);
                    }
                    at = next;
                    start = slash + 1;
                }
            }
            animator.SetFloat("Speed", 1);
            animator.Advance(i * 0.013);  // into Walk, each at its own phase
            animators.push_back(&animator);
        }
    }
};
// Built on first use and then shared, so the set-up stays outside the timed loops and both
// benchmarks write to the same transforms.
Arena200& Shared() {
    static Arena200 a;
    return a;
}

void BM_PlainLoop(benchmark::State& state) {
    Arena200& a = Shared();
    const AnimatorController& c = *a.animators.front()->controller.get();
    const AnimatorState& walk = c.states()[c.FindState("Walk")];
    // One curve of one fighter, with the transform it drives and its own clock. The curve pointer
    // leads into the controller, which the shared arena keeps alive.
    struct Item {
        Transform* t;
        const AnimationCurve* curve;
        AnimatedProperty property;
        double time;
    };
    std::vector<Item> items;
    for (int i = 0; i < kFighters; ++i)
        for (const AnimationCurve& curve : walk.curves) {
            const AnimatedChannel& ch = c.channels()[curve.channel];
            // The path lookup is done once here, so the timed loop only samples and writes. The
            // start time i * 0.013 is the same phase offset the animators were given.
            items.push_back({a.animators[i]->transform().Find(c.paths()[ch.path]), &curve, ch.property, i * 0.013});
        }
    for (auto _ : state) {
        for (Item& it : items) {
            // Wraps the clock at the end of the clip: with a length of 1 s, 0.99 plus a frame of
            // 0.0167 gives about 0.007.
            it.time = std::fmod(it.time + kFrame, static_cast<double>(walk.length));
            const glm::vec3 v = it.curve->Sample(static_cast<float>(it.time));
            if (it.property == AnimatedProperty::Rotation) it.t->SetLocalRotation(QuatFromEuler(v));
            else if (it.property == AnimatedProperty::Position) it.t->SetLocalPosition(v);
            else it.t->SetLocalScale(v);
        }
        // Makes the compiler treat the transform writes as seen, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_PlainLoop)->Repetitions(kRepetitions);

void BM_Animators(benchmark::State& state) {
    Arena200& a = Shared();
    for (auto _ : state) {
        for (Animator* animator : a.animators) animator->Advance(kFrame);
        benchmark::ClobberMemory();
    }
    // Checked after the timing: a fighter in another state would sample other curves, and the
    // ratio would compare unlike work.
    for (Animator* animator : a.animators)
        if (animator->CurrentStateName() != "Walk") state.SkipWithError("a fighter left Walk");
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_Animators)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (!reporter.RunAll(&argc, argv)) return 1;
    auto plain = reporter.nsPerIteration.find("BM_PlainLoop");
    auto animators = reporter.nsPerIteration.find("BM_Animators");
    // A filter on the command line can leave either benchmark out; then there is no ratio to
    // print.
    if (plain == reporter.nsPerIteration.end() || animators == reporter.nsPerIteration.end()) return 0;
    const double ratio = animators->second / plain->second;
    // No unit is set on the benchmarks, so the times are in nanoseconds. One iteration is a whole
    // frame of 200 fighters, which is what the budget is compared with.
    const double us = animators->second / 1000.0;
    std::printf("\n%d walking fighters per frame: plain loop %.1f us, animators %.1f us, ratio %.2f (goal <= %.1f: %s); "
                "budget %.0f us: %s\n",
                kFighters, plain->second / 1000.0, us, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met",
                kBudgetUs, us <= kBudgetUs ? "met" : "NOT met");
    // A missed goal is only printed; it does not change the exit code.
    return 0;
}
