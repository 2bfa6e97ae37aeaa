// Instantiating a 1,000-object template from its loaded form against building the same
// hierarchy by hand in code, both measured in this run. Goal: at most 1.3x the hand-built time.
// Both runs end the same way: the copy enters the scene (hooks run); it is destroyed again
// outside the timed part, so the figures are creation alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"

namespace {

constexpr int kGroups = 10;
constexpr int kPartsPerGroup = 99;  // 1 root + 10 groups + 990 parts = 1,001 objects

// One line of the price list. It has its own Fields, so a list of rows can be visited as part of
// the component.
struct Row {
    std::string resName;
    int amount = 0;
    void Fields(engine::FieldVisitor& v) {
        v("resName", resName);
        v("amount", amount);
    }
};

// A typical designer-set component: numbers, a name, a placement offset, references to the
// template's own root and to a neighbour, and a short price list.
class BenchPart : public engine::Behaviour {
public:
    float speed = 1;
    int count = 0;
    std::string label;
    glm::vec3 offset{0};
    engine::Ref<engine::GameObject> home;
    engine::Ref<BenchPart> next;
    std::vector<Row> rows;
    // Gives the Awake hook a little work in both runs. It is left out of Fields because it is
    // run-time state, not a designer's value.
    int awoken = 0;
    void Awake() override { ++awoken; }
    // The names here are the keys TemplateJson writes under "fields"; renaming one means changing
    // both.
    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("count", count);
        v("label", label);
        v("offset", offset);
        v("home", home);
        v("next", next);
        v("rows", rows);
    }
};

// Both ways of building take their names from these two functions, so the hierarchies match: group
// 3, part 7 is "Part 3.7".
std::string PartName(int g, int p) { return "Part " + std::to_string(g) + "." + std::to_string(p); }
std::string GroupName(int g) { return "Group " + std::to_string(g); }

// The template file's JSON: each part points at the root and at the next part of its group.
nlohmann::ordered_json TemplateJson() {
    using json = nlohmann::ordered_json;
    json groups = json::array();
    for (int g = 0; g < kGroups; ++g) {
        json parts = json::array();
        for (int p = 0; p < kPartsPerGroup; ++p) {
            // Has to stay equal to what HandBuilder assigns, or the two runs would build different
            // data: part 4 of group 2 gets speed 5.5, count 4 and offset (4, 0, 2).
            json fields{{"speed", 1.5 + p}, {"count", p}, {"label", "ore"}, {"offset", {p, 0, g}}, {"home", {{"ref", "root"}}},
                        {"rows", {{{"resName", "Ore"}, {"amount", 2}}, {{"resName", "Wood"}, {"amount", 3}}}}};
            // Names the id of a part that comes later in the file: p0.0 points at p0.1. The last
            // part, 98, has no successor and gets no "next" key.
            if (p + 1 < kPartsPerGroup) fields["next"] = {{"ref", "p" + std::to_string(g) + "." + std::to_string(p + 1)}};
            parts.push_back(json{{"name", PartName(g, p)},
                                 {"transform", {{"position", {p, 0, g}}}},
                                 {"components", {{{"type", "BenchPart"}, {"id", "p" + std::to_string(g) + "." + std::to_string(p)},
                                                  {"fields", fields}}}}});
        }
        groups.push_back(json{{"name", GroupName(g)}, {"children", parts}});
    }
    // The id "root" is what every part's "home" refers to.
    return json{{"template", {{"name", "Root"}, {"id", "root"}, {"children", groups}}}};
}

// The same hierarchy written as code would build it. Names are prepared once, as literals
// would be in real code.
struct HandBuilder {
    std::vector<std::string> groupNames, partNames;
    HandBuilder() {
        for (int g = 0; g < kGroups; ++g) {
            groupNames.push_back(GroupName(g));
            for (int p = 0; p < kPartsPerGroup; ++p) partNames.push_back(PartName(g, p));
        }
    }
    // Out of line, so a profile can count its instructions apart from the loop's.
    [[gnu::noinline]] engine::GameObject& Build(engine::Scene& scene) const {
        auto root = std::make_unique<engine::GameObject>("Root");
        for (int g = 0; g < kGroups; ++g) {
            auto group = std::make_unique<engine::GameObject>(groupNames[g]);
            BenchPart* previous = nullptr;
            for (int p = 0; p < kPartsPerGroup; ++p) {
                auto part = std::make_unique<engine::GameObject>(partNames[g * kPartsPerGroup + p]);
                part->transform().SetLocalPosition({float(p), 0, float(g)});
                auto& c = part->AddComponent<BenchPart>();
                c.speed = 1.5f + p;
                c.count = p;
                c.label = "ore";
                c.offset = {float(p), 0, float(g)};
                c.home = root.get();
                c.rows = {{"Ore", 2}, {"Wood", 3}};
                if (previous) previous->next = &c;
                previous = &c;
                group->AdoptDetached(std::move(part));
            }
            root->AdoptDetached(std::move(group));
        }
        return scene.AddRoot(std::move(root));
    }
};

// Flushing at once puts the teardown inside the same iteration and keeps copies from piling up
// over the run, which would make later iterations slower.
void DestroyNow(engine::World& world, engine::GameObject& object) {
    world.Destroy(&object);
    world.FlushDestroyed();
}

void BM_BuildByHand(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    HandBuilder builder;
    for (auto _ : state) {
        engine::GameObject& root = builder.Build(scene);
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        DestroyNow(eng.world(), root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kGroups * (1 + kPartsPerGroup)));
}

void BM_InstantiateTemplate(benchmark::State& state) {
    engine::Engine eng;
    eng.world().CreateScene("Bench");
    auto loaded = engine::SceneLoader::LoadTemplateJson(TemplateJson(), "bench.json");
    if (!loaded.ok()) {
        state.SkipWithError(engine::JoinErrors(loaded.errors).c_str());
        return;
    }
    for (auto _ : state) {
        engine::GameObject& root = loaded.loaded->Instantiate();
        benchmark::DoNotOptimize(&root);
        state.PauseTiming();
        DestroyNow(eng.world(), root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kGroups * (1 + kPartsPerGroup)));
}

// Destroying every child of one parent in the same frame: the end-of-frame flush must stay
// linear in the number of siblings.
void BM_DestroySiblings(benchmark::State& state) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Bench");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto& parent = scene.CreateObject("Parent");
        std::vector<engine::GameObject*> kids;
        kids.reserve(n);
        for (int i = 0; i < n; ++i) {
            auto child = std::make_unique<engine::GameObject>("Child");
            kids.push_back(child.get());
            parent.AdoptDetached(std::move(child));
        }
        engine::GameObject::Reattach(parent, &scene);
        state.ResumeTiming();
        for (auto* k : kids) eng.world().Destroy(k);
        eng.world().FlushDestroyed();
        state.PauseTiming();
        DestroyNow(eng.world(), parent);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroySiblings)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// With this unit the reporter receives microseconds and prints them without converting.
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            if (r.benchmark_name() == "BM_BuildByHand") hand_ = r.GetAdjustedRealTime();
            if (r.benchmark_name() == "BM_InstantiateTemplate") copy_ = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (hand_ <= 0 || copy_ <= 0) return;
        std::printf("built by hand: %.1f us, instantiated from the template: %.1f us\n", hand_, copy_);
        std::printf("instantiate / by hand at %d objects: %.2f (goal: at most 1.3)\n",
                    1 + kGroups * (1 + kPartsPerGroup), copy_ / hand_);
    }
    double ratio() const { return hand_ > 0 ? copy_ / hand_ : 0; }

private:
    double hand_ = 0, copy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Must come before the template is loaded: the JSON names its components by this very string.
    engine::TypeRegistry::Global().Register<BenchPart>("BenchPart", "Bench");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
