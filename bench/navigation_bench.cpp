// A crowd of 200 agents crossing an arena with obstacles, four seconds of 64 frames a second,
// three ways in the same run:
//   DetourCrowd     Detour's crowd driven directly: the plain baseline;
//   NavigationSystem our handle layer over the same crowd;
//   NavMeshAgents   200 scene objects with NavMeshAgent on a NavMeshSurface, run by the
//                   engine's frame loop (which also writes every transform each frame).
// Our layers may cost at most 1.1 times the baseline; the program prints the times and
// ratios, and exits with 1 when the component layer is over that.
//
// Then the same three with agents standing idle (a battle waiting to start: 14 fighters,
// ten seconds): Detour's crowd updates them all every frame, ours rests. Printed as time per
// frame, no limit.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/loop/Engine.h"

namespace {

using namespace engine;

constexpr int kAgents = 200;
constexpr int kFps = 64;  // a power of two, so the engine's clock gives every frame exactly kFrame
// 256 frames of 1/64 s each. The step 0.015625 is exact in binary, so the two benchmarks that pass
// kFrame themselves can match the engine's clock.
constexpr int kFrames = 4 * kFps;
constexpr float kFrame = 1.0f / kFps;
// Only the component layer is held to this limit by the exit code; the ratio of NavigationSystem
// is just printed.
constexpr double kLimit = 1.1;

// Where the crowd ended up, to show that all three ran the same simulation.
std::map<std::string, double> g_checksum;
// The weight i + 1 makes the sum depend on which agent stands where, so positions must come in the
// order of Trips(). For (1, 0, 2) and (3, 0, 0) it gives 1 * 5 + 2 * 3 = 11; with the two swapped,
// 1 * 3 + 2 * 5 = 13. Height is left out.
double Checksum(const std::vector<glm::vec3>& positions) {
    double sum = 0.0;
    for (size_t i = 0; i < positions.size(); ++i) sum += (i + 1) * (positions[i].x + 2.0 * positions[i].z);
    return sum;
}

NavMeshSource Arena() {
    NavMeshSource source;
    source.floors.push_back({glm::vec3(0.0f), glm::vec2(40.0f)});
    // The obstacles stand on x = 0, the line each trip has to cross, since its goal mirrors its
    // start in x.
    for (float z : {-12.0f, 0.0f, 12.0f}) {
        source.obstacles.push_back({glm::vec3(0.0f, 1.0f, z), glm::vec3(1.0f, 1.0f, 3.0f), 20.0f});
    }
    return source;
}

// Two blocks of 100 that swap sides, so they meet in the middle among the obstacles.
struct Trip {
    glm::vec3 from;
    glm::vec3 to;
};
// Even agents start on the left and odd ones on the right, and each pair shares a slot in a grid
// of 10 by 10. Agent 25 has side 1 and slot 12, so column 2 and row 1: it starts at x = 6 + 2.6 =
// 8.6, z = -6 + 1.3 = -4.7 and heads for x = -8.6. Agent 24 makes the same trip the other way, so
// the two meet head-on.
std::vector<Trip> Trips() {
    std::vector<Trip> trips;
    for (int i = 0; i < kAgents; ++i) {
        const int side = i % 2 == 0 ? -1 : 1;
        const int slot = i / 2;
        const glm::vec3 from{side * (6.0f + 1.3f * static_cast<float>(slot % 10)), 0.0f,
                             -6.0f + 1.3f * static_cast<float>(slot / 10)};
        trips.push_back({from, glm::vec3(-from.x, 0.0f, from.z)});
    }
    return trips;
}

// The same agent set-up NavigationSystem gives Detour for default NavAgentParams.
dtCrowdAgentParams DetourParams() {
    const NavAgentParams p;
    // Zeroed first, so the fields not set below select Detour's query filter 0 and obstacle
    // avoidance set 0. These values have to follow any change in NavigationSystem, or the baseline
    // would measure a different simulation.
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * 12.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    return d;
}

void DetourCrowd(benchmark::State& state) {
    const NavMeshBuildSettings settings;
    NavMeshBuildResult built = BuildNavMesh(Arena(), settings);
    if (!built.mesh) {
        state.SkipWithError(built.error.c_str());
        return;
    }
    // The mesh and the query are built once and shared by the iterations, as neither is changed by
    // a run. Only the crowd holds state that has to start afresh.
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(built.mesh.get(), 2048);
    const dtCrowdAgentParams params = DetourParams();
    // Half-extents of the search box: a point is matched to polygons within 2 units of it along
    // each axis.
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    for (auto _ : state) {
        // Set-up and tear-down stay outside the timing, so the figure covers the frame updates
        // alone.
        state.PauseTiming();
        dtCrowd* crowd = dtAllocCrowd();
        crowd->init(settings.crowdCapacity, settings.crowdMaxAgentRadius, built.mesh.get());
        for (const Trip& trip : Trips()) {
            const float from[3] = {trip.from.x, trip.from.y, trip.from.z};
            const float to[3] = {trip.to.x, trip.to.y, trip.to.z};
            float start[3], goal[3];
            dtPolyRef startRef = 0, goalRef = 0;
            // Snaps the points onto the mesh and yields the polygon references. Detour refuses a
            // move target whose reference is 0, which is what a search that finds nothing leaves.
            // Filter 0 is also the one the agents use.
            query->findNearestPoly(from, extents, crowd->getFilter(0), &startRef, start);
            query->findNearestPoly(to, extents, crowd->getFilter(0), &goalRef, goal);
            // Detour hands out the first free slot, so in a new crowd the indices run from 0 in
            // trip order. Reading the agents back by i below relies on that, and on crowdCapacity
            // being at least kAgents.
            const int index = crowd->addAgent(start, &params);
            crowd->requestMoveTarget(index, goalRef, goal);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) crowd->update(kFrame, nullptr);
        state.PauseTiming();
        std::vector<glm::vec3> positions;
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            positions.emplace_back(p[0], p[1], p[2]);
        }
        // Each iteration overwrites the entry, so the last one is printed. That loses nothing, as
        // each iteration starts from the same positions.
        g_checksum["DetourCrowd"] = Checksum(positions);
        dtFreeCrowd(crowd);
        // The timer must be running when the loop comes round, because both the next PauseTiming
        // and the end of the loop expect to stop a running one.
        state.ResumeTiming();
    }
    dtFreeNavMeshQuery(query);
}

void OurNavigationSystem(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new system for each iteration puts the agents back at their starts. The mesh is built
        // anew too, still with the timer paused.
        auto nav = std::make_unique<NavigationSystem>();
        const NavMeshHandle mesh = nav->AddMesh(Arena());
        std::vector<AgentHandle> agents;
        for (const Trip& trip : Trips()) {
            agents.push_back(nav->AddAgent(mesh, trip.from));
            nav->SetDestination(agents.back(), trip.to);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) nav->Step(kFrame);
        state.PauseTiming();
        std::vector<glm::vec3> positions;
        for (AgentHandle agent : agents) positions.push_back(*nav->Position(agent));
        g_checksum["OurNavigationSystem"] = Checksum(positions);
        // Freed by hand while the timer is paused. Left to the end of the scope, the destructor
        // would run after ResumeTiming and be counted.
        nav.reset();
        state.ResumeTiming();
    }
}

void NavMeshAgents(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        EngineConfig config;
        config.fps = kFps;
        auto engine = std::make_unique<Engine>(config);
        auto scene = std::make_unique<Scene>("Bench");
        auto arena = std::make_unique<GameObject>("Arena");
        // The source is set while the scene is still outside the world, so it is in place by the
        // time AddScene brings the surface in.
        arena->AddComponent<NavMeshSurface>().source = Arena();
        scene->AddRoot(std::move(arena));
        // Plain pointers, valid only as long as the engine that takes over the scene; they are not
        // used after engine.reset().
        std::vector<NavMeshAgent*> agents;
        for (const Trip& trip : Trips()) {
            auto object = std::make_unique<GameObject>("Agent");
            object->transform().SetLocalPosition(trip.from);
            agents.push_back(&object->AddComponent<NavMeshAgent>());
            scene->AddRoot(std::move(object));
        }
        engine->world().AddScene(std::move(scene));
        // An agent without a mesh would have nothing to walk on, and the run would look faster
        // than it is. So the benchmark gives up rather than report such a time.
        if (!std::all_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->isOnNavMesh(); })) {
            state.SkipWithError("an agent found no mesh to join");
            return;
        }
        const std::vector<Trip> trips = Trips();
        // Destinations are given only after the check above has shown that the agents have joined
        // the mesh.
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(trips[i].to);
        state.ResumeTiming();
        engine->RunFrames(kFrames);
        state.PauseTiming();
        std::vector<glm::vec3> positions;
        // Read from the transforms rather than from the crowd, so the checksum also shows that the
        // frame loop wrote the positions back.
        for (NavMeshAgent* agent : agents) positions.push_back(agent->transform().position());
        g_checksum["NavMeshAgents"] = Checksum(positions);
        engine.reset();
        state.ResumeTiming();
    }
}

constexpr int kIdleAgents = 14;
constexpr int kIdleFrames = 10 * kFps;

// Two rows of seven, at z = -4 and z = 4, with x from -8 to 7 in steps of 2.5. Spot 9 is column 2
// of the second row: x = -8 + 5 = -3, z = 4.
std::vector<glm::vec3> IdleSpots() {
    std::vector<glm::vec3> spots;
    for (int i = 0; i < kIdleAgents; ++i) {
        spots.emplace_back(-8.0f + 2.5f * static_cast<float>(i % 7), 0.0f, i < 7 ? -4.0f : 4.0f);
    }
    return spots;
}

// The agents get no move target. As they stay idle, one crowd serves all iterations, and the
// set-up sits before the loop where it is not timed.
void IdleDetourCrowd(benchmark::State& state) {
    const NavMeshBuildSettings settings;
    NavMeshBuildResult built = BuildNavMesh(Arena(), settings);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(built.mesh.get(), 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(settings.crowdCapacity, settings.crowdMaxAgentRadius, built.mesh.get());
    const dtCrowdAgentParams params = DetourParams();
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    for (const glm::vec3& spot : IdleSpots()) {
        const float at[3] = {spot.x, spot.y, spot.z};
        float start[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(at, extents, crowd->getFilter(0), &ref, start);
        crowd->addAgent(start, &params);
    }
    for (auto _ : state) {
        for (int frame = 0; frame < kIdleFrames; ++frame) crowd->update(kFrame, nullptr);
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

// The same spots and frame count as IdleDetourCrowd, again with no destination set, so the two
// differ only in the layer that is stepped.
void IdleNavigationSystem(benchmark::State& state) {
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena());
    for (const glm::vec3& spot : IdleSpots()) nav.AddAgent(mesh, spot);
    for (auto _ : state) {
        for (int frame = 0; frame < kIdleFrames; ++frame) nav.Step(kFrame);
    }
}

// One engine lives through all iterations, and the timed part is the whole frame loop, not just
// navigation.
void IdleNavMeshAgents(benchmark::State& state) {
    EngineConfig config;
    config.fps = kFps;
    Engine engine(config);
    auto scene = std::make_unique<Scene>("Bench");
    auto arena = std::make_unique<GameObject>("Arena");
    arena->AddComponent<NavMeshSurface>().source = Arena();
    scene->AddRoot(std::move(arena));
    for (const glm::vec3& spot : IdleSpots()) {
        auto object = std::make_unique<GameObject>("Fighter");
        object->transform().SetLocalPosition(spot);
        object->AddComponent<NavMeshAgent>();
        scene->AddRoot(std::move(object));
    }
    engine.world().AddScene(std::move(scene));
    for (auto _ : state) engine.RunFrames(kIdleFrames);
}

constexpr int kRounds = 7;

// Keeps the fastest run of each benchmark: the least disturbed by other work on the machine.
// The three are registered in interleaved rounds, so a burst of load elsewhere hits all of
// them alike instead of one whole series.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the bare function name. The full benchmark name also carries the fixed iteration
    // count as a suffix, and the lookups in main would then miss.
    std::map<std::string, double> fastest;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates and failed runs are passed over, so a benchmark that fails in each round
            // has no entry at all. The contains checks in main depend on this.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const double time = run.GetAdjustedRealTime();
            // emplace inserts only when the name is new; otherwise it points at the stored time,
            // which is lowered if this run was faster. Times of 52, 50.5 and 51 ms leave 50.5.
            auto [it, added] = fastest.emplace(name, time);
            if (!added) it->second = std::min(it->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    // Registering the same names again in each round is what interleaves them, as benchmarks run
    // in the order of registration by default. The fixed count of 2 iterations keeps the library
    // from choosing its own for each benchmark.
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("DetourCrowd", DetourCrowd)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark("OurNavigationSystem", OurNavigationSystem)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark("NavMeshAgents", NavMeshAgents)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark("IdleDetourCrowd", IdleDetourCrowd)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark("IdleNavigationSystem", IdleNavigationSystem)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark("IdleNavMeshAgents", IdleNavMeshAgents)->Unit(benchmark::kMillisecond)->Iterations(2);
    }
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.fastest;
    // A filter on the command line or a failed benchmark can leave an entry out, and at() would
    // then throw. Such a run ends with 0, so exit code 0 alone does not prove that the limit was
    // met.
    if (!t.contains("DetourCrowd") || !t.contains("NavMeshAgents") || !t.contains("OurNavigationSystem")) {
        std::printf("navigation: not every benchmark ran; no ratio\n");
        return 0;
    }
    const double baseline = t.at("DetourCrowd");
    const double system = t.at("OurNavigationSystem") / baseline;
    // With a baseline of 50 ms, 54 ms gives 1.08 and is within the limit, while 56 ms gives 1.12
    // and is over.
    const double components = t.at("NavMeshAgents") / baseline;
    std::printf("\n%d agents, %d frames (fastest of %d rounds), end-position checksum in brackets:\n", kAgents, kFrames, kRounds);
    // The checksums are for the reader to compare: they do not affect the exit code. Times are
    // comparable only if the brackets agree closely.
    std::printf("  Detour crowd directly      %8.3f ms               [%.6f]\n", baseline, g_checksum["DetourCrowd"]);
    std::printf("  NavigationSystem           %8.3f ms   ratio %.3f   [%.6f]\n", t.at("OurNavigationSystem"), system,
                g_checksum["OurNavigationSystem"]);
    std::printf("  NavMeshAgent components    %8.3f ms   ratio %.3f   [%.6f]   limit %.2f: %s\n",
                t.at("NavMeshAgents"), components, g_checksum["NavMeshAgents"], kLimit,
                components <= kLimit ? "within" : "OVER");
    // Tested apart from the first three, so leaving out the idle benchmarks does not cost the main
    // ratio.
    if (t.contains("IdleDetourCrowd") && t.contains("IdleNavigationSystem") && t.contains("IdleNavMeshAgents")) {
        // Google Benchmark reports milliseconds per iteration here; one iteration is kIdleFrames.
        auto perFrame = [&](const char* name) { return t.at(name) * 1e3 / kIdleFrames; };
        // An idle iteration of 6.4 ms comes out as 6.4 * 1000 / 640 = 10 us per frame.
        std::printf("\n%d idle agents, %d frames (fastest of %d rounds), per frame:\n", kIdleAgents, kIdleFrames, kRounds);
        std::printf("  Detour crowd directly      %8.3f us\n", perFrame("IdleDetourCrowd"));
        std::printf("  NavigationSystem           %8.3f us   ratio %.3f\n", perFrame("IdleNavigationSystem"),
                    perFrame("IdleNavigationSystem") / perFrame("IdleDetourCrowd"));
        std::printf("  NavMeshAgent components    %8.3f us   ratio %.3f (the whole engine frame)\n",
                    perFrame("IdleNavMeshAgents"), perFrame("IdleNavMeshAgents") / perFrame("IdleDetourCrowd"));
    }
    return components <= kLimit ? 0 : 1;
}
