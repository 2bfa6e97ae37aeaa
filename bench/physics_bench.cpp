// A physics step over 2,000 colliders with 20 moving bodies: the engine's grid broad phase
// against testing every pair, measured in the same run. Goal: the grid at least 10x faster.
// Also printed: a step with every body standing still, and what building every collider's
// world shape from its transform costs alone (which each step paid before standing
// colliders kept their shapes and the grid its triggers).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/loop/Engine.h"

namespace {

constexpr int kColliders = 2000;
constexpr int kBodies = 20;
constexpr float kArena = 200;  // colliders spread over [-kArena, kArena] in x and z

// A level-sized field of trigger zones (piles, delivery zones, loose items) and a few
// walking characters, built once and shared by both benchmarks.
struct Field {
    engine::Engine engine;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<glm::vec3> velocity;

    Field() {
        auto& scene = engine.world().CreateScene("Bench");
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> pos(-kArena, kArena), size(0.5f, 3), dir(-1, 1);
        for (int i = 0; i < kColliders - kBodies; ++i) {
            auto& o = scene.CreateObject("zone");
            o.transform().SetPosition({pos(rng), 0, pos(rng)});
            if (i % 2) {
                auto& box = o.AddComponent<engine::BoxCollider>();
                box.isTrigger = true;
                box.size = {size(rng), 1, size(rng)};
            } else {
                auto& sphere = o.AddComponent<engine::SphereCollider>();
                sphere.isTrigger = true;
                sphere.radius = size(rng) * 0.5f;
            }
        }
        for (int i = 0; i < kBodies; ++i) {
            auto& o = scene.CreateObject("walker");
            o.transform().SetPosition({pos(rng), 0, pos(rng)});
            bodies.push_back(&o.AddComponent<engine::Rigidbody>());
            o.AddComponent<engine::SphereCollider>().radius = 0.5f;
            velocity.push_back(glm::normalize(glm::vec3(dir(rng), 0, dir(rng))) * 6.0f * 0.02f);
        }
        engine.Tick();  // colliders join the physics world
    }

    // One step's walk; they bounce off the edges of the field.
    void Move() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            glm::vec3 p = bodies[i]->position() + velocity[i];
            if (std::abs(p.x) > kArena) velocity[i].x = -velocity[i].x;
            if (std::abs(p.z) > kArena) velocity[i].z = -velocity[i].z;
            bodies[i]->SetPosition(p);
        }
    }
};

Field& TheField() {
    static Field field;
    return field;
}

// The plain way: every collider's shape, then every pair.
size_t AllPairsStep(engine::PhysicsWorld& physics) {
    struct Entry {
        engine::Collider* collider;
        engine::Rigidbody* body;
        engine::Shape shape;
        engine::Aabb bounds;
    };
    std::vector<Entry> entries;
    entries.reserve(physics.colliders().size());
    for (engine::Collider* c : physics.colliders()) {
        engine::Shape s = c->WorldShape();
        entries.push_back({c, c->attachedRigidbody(), s, s.Bounds()});
    }
    size_t contacts = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            if (!a.bounds.Overlaps(b.bounds)) continue;
            if (!engine::PhysicsWorld::CanTouch(*a.collider, a.body, *b.collider, b.body)) continue;
            if (engine::Overlaps(a.shape, b.shape)) ++contacts;
        }
    }
    return contacts;
}

void BM_PhysicsStep_Grid(benchmark::State& state) {
    Field& field = TheField();
    auto& physics = engine::PhysicsWorld::Current();
    for (auto _ : state) {
        field.Move();
        physics.Step();
        benchmark::DoNotOptimize(physics.contacts().size());
    }
}
BENCHMARK(BM_PhysicsStep_Grid)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_AllPairs(benchmark::State& state) {
    Field& field = TheField();
    auto& physics = engine::PhysicsWorld::Current();
    for (auto _ : state) {
        field.Move();
        benchmark::DoNotOptimize(AllPairsStep(physics));
    }
}
BENCHMARK(BM_PhysicsStep_AllPairs)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_Standing(benchmark::State& state) {
    TheField();
    auto& physics = engine::PhysicsWorld::Current();
    for (auto _ : state) {
        physics.Step();
        benchmark::DoNotOptimize(physics.contacts().size());
    }
}
BENCHMARK(BM_PhysicsStep_Standing)->Unit(benchmark::kMicrosecond);

void BM_EveryWorldShape(benchmark::State& state) {
    TheField();
    auto& physics = engine::PhysicsWorld::Current();
    for (auto _ : state) {
        for (engine::Collider* c : physics.colliders()) benchmark::DoNotOptimize(c->WorldShape());
    }
}
BENCHMARK(BM_EveryWorldShape)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                nsPerIteration[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Both ways must agree before their speed means anything.
    Field& field = TheField();
    auto& physics = engine::PhysicsWorld::Current();
    physics.Step();
    size_t grid = physics.contacts().size(), allPairs = AllPairsStep(physics);
    std::printf("contacts at the start: grid %zu, all pairs %zu%s\n", grid, allPairs,
                grid == allPairs ? "" : "  MISMATCH");
    (void)field;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto g = reporter.nsPerIteration.find("BM_PhysicsStep_Grid");
    auto a = reporter.nsPerIteration.find("BM_PhysicsStep_AllPairs");
    if (g == reporter.nsPerIteration.end() || a == reporter.nsPerIteration.end()) return 0;  // filtered
    const double ratio = a->second / g->second;
    std::printf("grid step %.1f us, all pairs %.1f us: all pairs / grid = %.1fx (goal: at least 10x) %s\n",
                g->second / 1e3, a->second / 1e3, ratio, ratio >= 10 ? "met" : "NOT MET");
    auto standing = reporter.nsPerIteration.find("BM_PhysicsStep_Standing");
    auto shapes = reporter.nsPerIteration.find("BM_EveryWorldShape");
    if (standing != reporter.nsPerIteration.end() && shapes != reporter.nsPerIteration.end()) {
        std::printf("step with every body standing %.1f us; every collider's shape from its transform alone %.1f us\n",
                    standing->second / 1e3, shapes->second / 1e3);
    }
    return grid == allPairs ? 0 : 1;
}
