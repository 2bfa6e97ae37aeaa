/*
 * Runs NavMeshAgent components through whole engine ticks and checks that the object's transform,
 * the agent's own answers and the crowd position held by the navigation system agree. The tests
 * build detached arenas and walkers, put them in a scene, hand the scene to the engine's world and
 * only then ask for paths, since an agent needs a surface's mesh to stand on. SetDestination
 * merely records a request; ticks plan the path and move the walker. Between ticks the tests
 * disturb this flow by destroying the arena, moving the transform or switching the agent off.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationService.h"
#include "engine/loop/Engine.h"

namespace engine {
namespace {

// A limit of 1200 ticks for the waiting loops: an agent that never arrives then fails the
// assertion after the loop instead of hanging the run.
constexpr int kMaxFrames = 60 * 20;

// A 20 m square arena around the object's origin, optionally with a wall across x = 0.
std::unique_ptr<GameObject> ArenaObject(const std::string& name, glm::vec3 at, bool wall = false) {
    auto arena = std::make_unique<GameObject>(name);
    arena->transform().SetLocalPosition(at);
    auto& surface = arena->AddComponent<NavMeshSurface>();
    // Local to the arena and given as full size: the floor reaches 10 m each way, so an arena
    // placed at x = 50 covers x = 40 to 60.
    surface.source.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    // Centre, half extents, yaw. The wall fills x -0.5 to 0.5, y 0 to 2 and z -5 to 5, which
    // leaves a gap 5 m wide at either end, less the agent's clearance.
    if (wall) surface.source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f, 1.0f, 5.0f), 0.0f});
    return arena;
}

// `at` becomes the local position, so it counts from the arena once the object is adopted by one,
// and from the world's origin for a root.
std::unique_ptr<GameObject> AgentObject(const std::string& name, glm::vec3 at) {
    auto object = std::make_unique<GameObject>(name);
    object->transform().SetLocalPosition(at);
    object->AddComponent<NavMeshAgent>();
    return object;
}

// The object must carry a NavMeshAgent, as the result is dereferenced unchecked.
NavMeshAgent& AgentOf(GameObject& object) { return *object.GetComponent<NavMeshAgent>(); }

// Chases another object the way game code chases a moving target: each frame it first reads
// how far it still has to go, then sends itself to the target's current position again.
class Chaser : public Behaviour {
public:
    Ref<GameObject> target;
    int framesUnknown = 0;  // frames (after the first) that read an unknown distance
    int framesInReach = 0;

    // The distance is read before the destination is sent again, so it shows what a whole tick
    // made of the previous request. Reading it after SetDestination would find the new request
    // still unplanned.
    void Update() override {
        NavMeshAgent& agent = *GetComponent<NavMeshAgent>();
        const float remaining = agent.remainingDistance();
        // The first frame is left out because nothing has been requested yet, so an infinite
        // distance is right there.
        if (started && !std::isfinite(remaining)) ++framesUnknown;
        // An unknown distance is INFINITY and fails this comparison, so it cannot be counted as
        // being in reach.
        if (remaining <= agent.stoppingDistance()) ++framesInReach;
        agent.SetDestination(target->transform().position());
        started = true;
    }

private:
    bool started = false;
};

TEST(NavMeshAgent, WalksAroundTheWallAndTheTransformFollows) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f), true));
    arena.AdoptDetached(AgentObject("Walker", {-6.0f, 0.0f, 0.0f}));
    engine.world().AddScene(std::move(scene));
    // Looked up again by name because AgentObject's pointer was given away to the arena.
    GameObject& walker = *engine.world().ActiveScene().Find("Walker");
    NavMeshAgent& agent = AgentOf(walker);
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.SetStoppingDistance(1.5f);

    ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, 0.0f}));
    // No tick has run since the request, so there is no path to measure. INFINITY keeps callers
    // that compare against the stopping distance from taking this for arrival.
    EXPECT_EQ(agent.remainingDistance(), INFINITY) << "read before the path is planned";

    int frames = 0;
    while (!agent.hasArrived() && frames < kMaxFrames) {
        engine.Tick();
        ++frames;
        const glm::vec3 at = walker.transform().position();
        ASSERT_FALSE(std::abs(at.x) < 0.5f && std::abs(at.z) < 5.0f) << "walked through the wall at frame " << frames;
        // Ties the two answers together: while the agent says it has not arrived, its distance
        // must not already be within the stopping distance. The arriving tick is exempt, since
        // there the distance is allowed to be at or below 1.5.
        if (!agent.hasArrived()) {
            ASSERT_GT(agent.remainingDistance(), agent.stoppingDistance());
        }
    }
    ASSERT_TRUE(agent.hasArrived());
    EXPECT_LE(agent.remainingDistance(), 1.5f);
    const glm::vec3 at = walker.transform().position();
    // Compared exactly, because the transform is meant to take over the crowd's position as it is.
    // The arena sits at the origin, so the parent adds no rounding.
    EXPECT_EQ(at, *NavigationService::Current().system().Position(agent.handle()));
    // Past the wall the rest of the way is straight, so the path distance left at the stop is also
    // the straight distance to the goal: 1.5 m, not 0.
    EXPECT_NEAR(glm::distance(at, glm::vec3(6.0f, 0.0f, 0.0f)), 1.5f, 0.1f);
    // It came round the wall's end and walked back towards the goal: facing +x, more or less.
    EXPECT_GT(walker.transform().forward().x, 0.5f);
}

TEST(NavMeshAgent, ChaseResentEveryFrameKnowsItsDistanceEveryFrameAndGetsInReach) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f)));
    auto targetObject = AgentObject("Target", {5.0f, 0.0f, 2.0f});
    // Taken before the pointer is moved. Ownership passes to the arena but the object stays at its
    // address, so the reference and the Ref made from it hold.
    GameObject& target = *targetObject;
    arena.AdoptDetached(std::move(targetObject));
    auto chaserObject = AgentObject("Chaser", {-5.0f, 0.0f, -2.0f});
    Chaser& chaser = chaserObject->AddComponent<Chaser>();
    chaser.target = Ref<GameObject>(&target);
    // Comes to 1.25 m. The two start sqrt(10² + 4²), about 10.8 m, apart, so the chaser has to
    // close roughly 9.5 m within the 300 frames below.
    AgentOf(*chaserObject).SetStoppingDistance(0.5f + 0.5f + 0.25f);
    arena.AdoptDetached(std::move(chaserObject));
    engine.world().AddScene(std::move(scene));

    engine.RunFrames(60 * 5);

    // A replan that dropped the old path before the new one was ready would show up here, as the
    // destination is sent again every frame.
    EXPECT_EQ(chaser.framesUnknown, 0);
    EXPECT_GT(chaser.framesInReach, 0);
}

TEST(NavMeshAgent, DestroyingOneArenaLeavesTheOtherArenasAgentsWalking) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& west = scene->AddRoot(ArenaObject("West", {-50.0f, 0.0f, 0.0f}));
    GameObject& east = scene->AddRoot(ArenaObject("East", {50.0f, 0.0f, 0.0f}));
    // The west walker stands outside its arena's hierarchy, so it survives the arena.
    GameObject& westWalker = scene->AddRoot(AgentObject("WestWalker", {-55.0f, 0.0f, 0.0f}));
    east.AdoptDetached(AgentObject("EastWalker", {-5.0f, 0.0f, 0.0f}));  // at x = 45 in the world
    engine.world().AddScene(std::move(scene));
    NavMeshAgent& westAgent = AgentOf(westWalker);
    NavMeshAgent& eastAgent = AgentOf(*engine.world().ActiveScene().Find("EastWalker"));
    ASSERT_TRUE(westAgent.isOnNavMesh());
    ASSERT_TRUE(eastAgent.isOnNavMesh());
    westAgent.SetDestination({-45.0f, 0.0f, 0.0f});
    eastAgent.SetDestination({55.0f, 0.0f, 0.0f});
    // Long enough to get both walkers going, short enough that neither has covered its 10 m, so
    // the west one loses its mesh in mid-walk.
    engine.RunFrames(30);

    Destroy(&west);
    LogCapture log;
    engine.RunFrames(2);

    EXPECT_FALSE(westAgent.isOnNavMesh());
    // Without a mesh the distance goes back to unknown rather than to 0, which would read as
    // having arrived.
    EXPECT_EQ(westAgent.remainingDistance(), INFINITY);
    const glm::vec3 westStoppedAt = westWalker.transform().position();
    engine.RunFrames(30);
    EXPECT_EQ(westWalker.transform().position(), westStoppedAt);
    // Counted after 32 ticks without a mesh: the warning comes once, not on every frame.
    EXPECT_EQ(log.Count("NavMeshAgent on 'WestWalker': no navigation mesh within 2 m; it stands still until one appears"), 1u);

    for (int i = 0; i < kMaxFrames && !eastAgent.hasArrived(); ++i) engine.Tick();
    EXPECT_TRUE(eastAgent.hasArrived());
    EXPECT_LT(glm::distance(eastAgent.transform().position(), glm::vec3(55.0f, 0.0f, 0.0f)), 0.1f);
}

TEST(NavMeshAgent, AgentCreatedBeforeItsSurfaceJoinsItByTheFirstFrame) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    // Added ahead of the arena on purpose, so that the agent comes up while there is no mesh to
    // join.
    GameObject& early = scene->AddRoot(AgentObject("Early", {3.0f, 0.0f, 3.0f}));
    scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f)));
    engine.world().AddScene(std::move(scene));
    NavMeshAgent& agent = AgentOf(early);
    EXPECT_FALSE(agent.isOnNavMesh());
    // Refused for now, yet remembered: the destination is not sent again below, and the agent
    // still has to reach it.
    EXPECT_FALSE(agent.SetDestination({-3.0f, 0.0f, -3.0f})) << "accepted while on no mesh";

    LogCapture log;
    for (int i = 0; i < kMaxFrames && !agent.hasArrived(); ++i) engine.Tick();

    EXPECT_TRUE(agent.hasArrived()) << "the request made before joining was lost";
    EXPECT_LT(glm::distance(early.transform().position(), glm::vec3(-3.0f, 0.0f, -3.0f)), 0.1f);
    // Joining by the first frame also means that the warning about a missing mesh is never logged.
    EXPECT_TRUE(log.Entries().empty());
}

TEST(NavMeshAgent, MovingTheTransformWarpsTheAgent) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f)));
    arena.AdoptDetached(AgentObject("Walker", {-5.0f, 0.0f, 0.0f}));
    engine.world().AddScene(std::move(scene));
    GameObject& walker = *engine.world().ActiveScene().Find("Walker");
    NavMeshAgent& agent = AgentOf(walker);
    agent.SetDestination({5.0f, 0.0f, 0.0f});
    engine.RunFrames(20);

    // Moved from outside in mid-walk. The next tick has to carry this position into the crowd
    // before the crowd's position is written back, or the move would be undone.
    walker.transform().SetPosition({0.0f, 0.0f, 8.0f});
    engine.Tick();

    // Read from the crowd, not the transform, since the transform alone would not show that the
    // agent itself was moved. The 0.2 m leaves room for the step walked in that tick.
    const glm::vec3 at = *NavigationService::Current().system().Position(agent.handle());
    EXPECT_LT(glm::distance(at, glm::vec3(0.0f, 0.0f, 8.0f)), 0.2f) << "the crowd put it back where it was";
    // The destination is not sent again: the warp must keep it, and the walk goes on from the new
    // place.
    for (int i = 0; i < kMaxFrames && !agent.hasArrived(); ++i) engine.Tick();
    EXPECT_LT(glm::distance(walker.transform().position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.1f);
}

TEST(NavMeshAgent, ArrivedItLeavesItsTransformAloneAndSetsOffOnANewDestination) {
    // Far from the origin, many local positions of the walker give the same world position:
    // that lets the test tell a transform left alone from one written again.
    const glm::vec3 far(1000.0f, 0.0f, 0.0f);
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", far));
    arena.AdoptDetached(AgentObject("Walker", {-5.0f, 0.0f, 0.0f}));
    engine.world().AddScene(std::move(scene));
    GameObject& walker = *engine.world().ActiveScene().Find("Walker");
    NavMeshAgent& agent = AgentOf(walker);
    NavigationSystem& nav = NavigationService::Current().system();
    agent.SetDestination(far + glm::vec3(5.0f, 0.0f, 0.0f));
    for (int i = 0; i < kMaxFrames && !agent.hasArrived(); ++i) engine.Tick();
    ASSERT_TRUE(agent.hasArrived());
    // Arrival can come before the crowd has settled, so a few more ticks are given. Resting is
    // asked of the mesh, whose only agent is this walker.
    engine.RunFrames(10);
    ASSERT_TRUE(nav.IsResting(agent.handle().mesh));

    const glm::vec3 stoppedAt = walker.transform().position();
    glm::vec3 local = walker.transform().localPosition();
    // The smallest step up near 5 is about 0.0000005, while floats near 1005 lie about 0.00006
    // apart, so the step vanishes when the parent's 1000 is added.
    local.x = std::nextafter(local.x, INFINITY);
    walker.transform().SetLocalPosition(local);
    ASSERT_EQ(walker.transform().position(), stoppedAt) << "the fixture needs a local change the world cannot see";
    engine.RunFrames(30);
    // Exact on purpose: writing the same world position again would lose the tiny step, and no
    // check on the world position could notice.
    EXPECT_EQ(walker.transform().localPosition(), local) << "the transform was written again";
    EXPECT_EQ(walker.transform().position(), stoppedAt);

    agent.SetDestination(far + glm::vec3(-5.0f, 0.0f, 4.0f));
    // One tick must be enough to wake the resting mesh, or the new request would never be walked.
    engine.Tick();
    EXPECT_FALSE(nav.IsResting(agent.handle().mesh));
    for (int i = 0; i < kMaxFrames && !agent.hasArrived(); ++i) engine.Tick();
    ASSERT_TRUE(agent.hasArrived());
    EXPECT_LT(glm::distance(walker.transform().position(), far + glm::vec3(-5.0f, 0.0f, 4.0f)), 0.1f);
    EXPECT_EQ(walker.transform().position(), *nav.Position(agent.handle()));
}

TEST(NavMeshAgent, SwitchedOffItStandsStillAndGoesOnWhenSwitchedOn) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f)));
    arena.AdoptDetached(AgentObject("Walker", {-5.0f, 0.0f, 0.0f}));
    engine.world().AddScene(std::move(scene));
    GameObject& walker = *engine.world().ActiveScene().Find("Walker");
    NavMeshAgent& agent = AgentOf(walker);
    agent.SetDestination({5.0f, 0.0f, 0.0f});
    engine.RunFrames(20);

    agent.SetEnabled(false);
    const glm::vec3 heldAt = walker.transform().position();
    engine.RunFrames(20);
    EXPECT_EQ(walker.transform().position(), heldAt);
    EXPECT_FALSE(NavigationService::Current().system().IsEnabled(agent.handle()));

    walker.SetActive(false);  // deactivation on top of disabling changes nothing
    walker.SetActive(true);
    // No new destination is given, so arriving proves that the old one outlived both switches.
    agent.SetEnabled(true);
    for (int i = 0; i < kMaxFrames && !agent.hasArrived(); ++i) engine.Tick();
    EXPECT_LT(glm::distance(walker.transform().position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.1f);
}

TEST(NavMeshAgent, BadValuesAreRefusedWithTheObjectNamed) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    GameObject& arena = scene->AddRoot(ArenaObject("Arena", glm::vec3(0.0f)));
    // A surface without floors, so its build fails. It is a root, which is why the message names
    // it 'Broken' without a parent path.
    NavMeshSurface& broken = scene->AddRoot(std::make_unique<GameObject>("Broken")).AddComponent<NavMeshSurface>();
    arena.AdoptDetached(AgentObject("Walker", glm::vec3(0.0f)));
    // Opened before AddScene, because the surface builds its mesh, and logs its failure, as the
    // scene enters the world.
    LogCapture log;
    engine.world().AddScene(std::move(scene));
    NavMeshAgent& agent = AgentOf(*engine.world().ActiveScene().Find("Walker"));

    agent.SetSpeed(-1.0f);

    EXPECT_EQ(agent.speed(), NavAgentParams{}.speed);
    // The component's value and the crowd's copy are checked apart, since a refused speed must
    // reach neither.
    EXPECT_EQ(NavigationService::Current().system().Params(agent.handle())->speed, NavAgentParams{}.speed);
    EXPECT_TRUE(broken.handle().IsNull());
    EXPECT_EQ(log.Lines(LogLevel::Error),
              (std::vector<std::string>{"NavMeshSurface on 'Broken': navigation mesh: no floor to walk on",
                                        "NavMeshAgent on 'Arena/Walker': navigation agent: speed must be at least 0 (got -1)"}));
}

TEST(NavMeshAgent, RefusedByAFullCrowdItSaysSoOnceAndStandsStill) {
    Engine engine;
    auto scene = std::make_unique<Scene>("Test");
    auto arenaObject = ArenaObject("Arena", glm::vec3(0.0f));
    // Set before the scene enters the world, since the crowd is sized when the mesh is built.
    arenaObject->GetComponent<NavMeshSurface>()->settings.crowdCapacity = 1;
    GameObject& arena = scene->AddRoot(std::move(arenaObject));
    // Order matters: the child adopted first takes the only place, and the second is the one
    // refused.
    arena.AdoptDetached(AgentObject("First", {-2.0f, 0.0f, 0.0f}));
    arena.AdoptDetached(AgentObject("Second", {2.0f, 0.0f, 0.0f}));
    LogCapture log;
    engine.world().AddScene(std::move(scene));
    engine.RunFrames(10);

    EXPECT_TRUE(AgentOf(*engine.world().ActiveScene().Find("First")).isOnNavMesh());
    EXPECT_FALSE(AgentOf(*engine.world().ActiveScene().Find("Second")).isOnNavMesh());
    // Still one entry after ten frames, so the refused agent does not repeat its message.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("NavMeshAgent on 'Arena/Second': navigation agent: the arena's crowd is full (1 agents); "
                             "raise crowdCapacity in its build settings"));
}

}  // namespace
}  // namespace engine
