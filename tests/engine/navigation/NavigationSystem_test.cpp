/*
 * Walks agents over small flat arenas and checks what a caller can observe: position, remaining
 * distance, arrival, handle validity and whether a crowd rests. The usual order is to build a
 * NavMeshSource, add it as a mesh, add agents to that mesh, set destinations and then call Step at
 * a fixed 1/60 s. A path is not known right after SetDestination, so the results are read after
 * stepping. Later tests compare whole walks with exact equality, which only holds if both runs
 * receive the same calls in the same order.
 */
#include "engine/navigation/NavigationSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/log/Log.h"
#include "support/VectorMatchers.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 20 simulated seconds, or 1200 steps. The bound turns an agent that never arrives into a test
// failure instead of an endless loop.
constexpr int kMaxFrames = 60 * 20;

// A 20 m square floor around `centre`.
NavMeshSource Arena(glm::vec3 centre = glm::vec3(0.0f)) {
    NavMeshSource source;
    // The vec2 holds full side lengths, so around the origin the floor spans -10 to 10 in x and z.
    source.floors.push_back({centre, glm::vec2(20.0f)});
    return source;
}

// Steps until the agent arrives; returns the frames taken, or -1.
int WalkUntilArrived(NavigationSystem& nav, AgentHandle agent) {
    // The check follows the step, so even an agent that had already arrived gives 1. Success is
    // therefore always above 0, which is what callers assert.
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        nav.Step(kFrame);
        if (nav.HasArrived(agent)) return frame;
    }
    return -1;
}

TEST(NavigationSystem, AgentWalksAroundWallAndStopsAtStoppingDistance) {
    // A wall across the straight line from start to goal: x in [-0.5, 0.5], z in [-5, 5].
    NavMeshSource source = Arena();
    // Obstacles take half extents, unlike floors: 0.5 and 5 around the origin give a wall 1 m
    // thick and 10 m long.
    source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f, 1.0f, 5.0f), 0.0f});
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(source);
    NavAgentParams params;
    params.stoppingDistance = 1.5f;
    const AgentHandle agent = nav.AddAgent(mesh, {-6.0f, 0.0f, 0.0f}, params);
    ASSERT_FALSE(agent.IsNull());

    EXPECT_EQ(nav.RemainingDistance(agent), INFINITY) << "no destination yet";
    ASSERT_TRUE(nav.SetDestination(agent, {6.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(nav.PathPending(agent));
    EXPECT_EQ(nav.RemainingDistance(agent), INFINITY) << "the path is not planned yet";

    // Negative means no finite distance has been seen yet. The first finite one stands for the
    // length of the planned route and is later used to prove that the route goes round the wall.
    float firstKnown = -1.0f;
    float previous = INFINITY;
    int frames = 0;
    while (!nav.HasArrived(agent) && frames < kMaxFrames) {
        nav.Step(kFrame);
        ++frames;
        const float remaining = nav.RemainingDistance(agent);
        const glm::vec3 at = *nav.Position(agent);
        // Arrival and remaining distance must agree on every frame: strictly more than 1.5 m until
        // arrival, and at most 1.5 m once arrived, as checked after the loop.
        if (!nav.HasArrived(agent)) {
            ASSERT_GT(remaining, params.stoppingDistance) << "frame " << frames;
        }
        if (firstKnown < 0.0f && std::isfinite(remaining)) firstKnown = remaining;
        // Skipped while the previous distance is still infinite. The 0.05 m of slack tolerates
        // small steering corrections but not a jump to a longer route.
        if (std::isfinite(previous)) {
            EXPECT_LT(remaining, previous + 0.05f) << "frame " << frames;
        }
        previous = remaining;
        // Tests the agent's centre against the open footprint of the wall; the agent's radius is
        // not counted here.
        ASSERT_FALSE(std::abs(at.x) < 0.5f && std::abs(at.z) < 5.0f) << "walked through the wall at frame " << frames;
    }

    ASSERT_TRUE(nav.HasArrived(agent));
    // Going round the wall's end (z = +-5.5) is over 15 m; straight through would be 12.
    EXPECT_GT(firstKnown, 14.5f);
    EXPECT_LE(nav.RemainingDistance(agent), params.stoppingDistance);
    // The end of the route is a straight line over open floor, so the straight distance to the
    // goal should match the stopping distance: the agent halts near 1.5 m, neither short of it nor
    // on the goal.
    EXPECT_NEAR(glm::distance(*nav.Position(agent), glm::vec3(6.0f, 0.0f, 0.0f)), params.stoppingDistance, 0.1f);
    EXPECT_EQ(nav.Velocity(agent), glm::vec3(0.0f));

    // Arrived means stopped: it does not creep on towards the goal.
    const glm::vec3 stoppedAt = *nav.Position(agent);
    for (int i = 0; i < 60; ++i) nav.Step(kFrame);
    EXPECT_LT(glm::distance(*nav.Position(agent), stoppedAt), 1e-4f);
    EXPECT_TRUE(nav.HasArrived(agent));
}

TEST(NavigationSystem, AgentSentToAnotherStopsWithinReachOfIt) {
    // A chaser is sent to its target's position, which the target's own body fills; with a
    // stopping distance of both radii plus a margin it must still arrive.
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena());
    const AgentHandle target = nav.AddAgent(mesh, {4.0f, 0.0f, 0.0f});
    NavAgentParams params;
    // 1.25 m between centres. With less than the 1.0 m of the two radii, the bodies would meet
    // before the chaser counted as arrived.
    params.stoppingDistance = 0.5f + 0.5f + 0.25f;
    const AgentHandle chaser = nav.AddAgent(mesh, {-4.0f, 0.0f, 0.0f}, params);

    int frame = 0;
    // Arrival is tested before the destination is sent again, so the loop ends on the arrived
    // state and no new request disturbs the checks below.
    for (; frame < kMaxFrames && !nav.HasArrived(chaser); ++frame) {
        nav.SetDestination(chaser, *nav.Position(target));  // every frame, as a chase does
        nav.Step(kFrame);
    }
    ASSERT_TRUE(nav.HasArrived(chaser));
    EXPECT_LE(nav.RemainingDistance(chaser), params.stoppingDistance);
    EXPECT_THAT(*nav.Position(chaser), testing_support::WithinDistance(*nav.Position(target), params.stoppingDistance + 0.05f));
}

TEST(NavigationSystem, RemovingOneArenaLeavesTheOtherWorking) {
    NavigationSystem nav;
    // The floors span x from -60 to -40 and from 40 to 60, so nothing is shared between the arenas
    // except the system itself.
    const NavMeshHandle west = nav.AddMesh(Arena({-50.0f, 0.0f, 0.0f}));
    const NavMeshHandle east = nav.AddMesh(Arena({50.0f, 0.0f, 0.0f}));
    const AgentHandle westAgent = nav.AddAgent(west, {-55.0f, 0.0f, 0.0f});
    const AgentHandle eastAgent = nav.AddAgent(east, {45.0f, 0.0f, 0.0f});
    ASSERT_TRUE(nav.SetDestination(westAgent, {-45.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(nav.SetDestination(eastAgent, {55.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 30; ++i) nav.Step(kFrame);  // both mid-walk

    // The mesh goes while its agent is still walking, so removal has to end that agent too.
    ASSERT_TRUE(nav.RemoveMesh(west));

    EXPECT_FALSE(nav.IsValid(west));
    EXPECT_FALSE(nav.IsValid(westAgent));
    EXPECT_FALSE(nav.SetDestination(westAgent, {-50.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(nav.Position(westAgent).has_value());
    // A stale handle gives the same answer as an agent without a path: infinite distance, never 0,
    // which a caller could take for arrival.
    EXPECT_EQ(nav.RemainingDistance(westAgent), INFINITY);
    EXPECT_EQ(nav.MeshCount(), 1);

    ASSERT_GT(WalkUntilArrived(nav, eastAgent), 0);
    EXPECT_THAT(*nav.Position(eastAgent), testing_support::WithinDistance({55.0f, 0.0f, 0.0f}, 0.05f));
}

TEST(NavigationSystem, StaleHandlesAreRejectedAfterTheirSlotIsReused) {
    NavigationSystem nav;
    const NavMeshHandle first = nav.AddMesh(Arena());
    const AgentHandle removed = nav.AddAgent(first, {-2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(nav.RemoveAgent(removed));
    const AgentHandle reused = nav.AddAgent(first, {2.0f, 0.0f, 0.0f});
    // With equal indices, an index check alone cannot tell the two agents apart. Without reuse,
    // the stale calls below would pass without proving anything.
    ASSERT_EQ(reused.index, removed.index) << "the fixture needs the freed slot to be reused";

    EXPECT_FALSE(nav.RemoveAgent(removed));
    EXPECT_FALSE(nav.SetDestination(removed, {-8.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(nav.SetEnabled(removed, false));
    // Reads the new agent rather than the return values: a stale SetDestination or SetEnabled that
    // wrote through the shared index would show up here or in the next check.
    EXPECT_FALSE(nav.Destination(reused).has_value()) << "the stale call reached the new agent";
    EXPECT_TRUE(nav.IsEnabled(reused));

    ASSERT_TRUE(nav.RemoveMesh(first));
    const NavMeshHandle second = nav.AddMesh(Arena());
    ASSERT_EQ(second.index, first.index) << "the fixture needs the freed slot to be reused";
    EXPECT_FALSE(nav.RemoveMesh(first));
    EXPECT_FALSE(nav.IsValid(reused)) << "an agent outlived its mesh";
    EXPECT_TRUE(nav.IsValid(second));
    // A stale mesh handle must not place an agent on the second mesh, although that mesh now holds
    // the same slot.
    EXPECT_TRUE(nav.AddAgent(first, glm::vec3(0.0f)).IsNull());
    EXPECT_FALSE(nav.IsValid(AgentHandle{}));
    EXPECT_FALSE(nav.IsValid(NavMeshHandle{}));
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within the suite.
struct OffMeshCase {
    const char* name;
    glm::vec3 destination;
    glm::vec3 expectedStop;  // nearest point it can reach, agent radius in from the edge
};

class NavigationOffMesh : public testing::TestWithParam<OffMeshCase> {};

TEST_P(NavigationOffMesh, DestinationOffTheMeshGoesToNearestReachablePoint) {
    const OffMeshCase& c = GetParam();
    // The main floor spans x, z in [-10, 10]; an island at x in [16, 24] is walkable but
    // not connected to it.
    NavMeshSource source = Arena();
    // The island's near edge at x = 16 leaves a 6 m gap to the main floor, which ends at x = 10.
    source.floors.push_back({glm::vec3(20.0f, 0.0f, 0.0f), glm::vec2(8.0f)});
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(source);
    const AgentHandle agent = nav.AddAgent(mesh, glm::vec3(0.0f));

    // A point off the mesh is accepted, and arrival is then judged at the nearest reachable point.
    // Otherwise the walk below would run out of frames.
    ASSERT_TRUE(nav.SetDestination(agent, c.destination));
    ASSERT_GT(WalkUntilArrived(nav, agent), 0);
    EXPECT_LT(glm::distance(*nav.Position(agent), c.expectedStop), 0.3f) << "stopped at x " << nav.Position(agent)->x
                                                                        << ", z " << nav.Position(agent)->z;
}

// The expected stops come from pulling each coordinate in to 9.5, the edge at 10 less a radius of
// 0.5. For example x = -14 becomes -9.5 while z = 3 is kept. The high point only loses its height,
// and the island point is pulled back to the main floor although it is walkable itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationOffMesh,
    testing::Values(OffMeshCase{"BeyondTheEdge", {-14.0f, 0.0f, 3.0f}, {-9.5f, 0.0f, 3.0f}},
                    OffMeshCase{"BeyondTheCorner", {-30.0f, 0.0f, -30.0f}, {-9.5f, 0.0f, -9.5f}},
                    OffMeshCase{"HighAbove", {3.0f, 25.0f, -2.0f}, {3.0f, 0.0f, -2.0f}},
                    OffMeshCase{"OnAnUnreachableIsland", {20.0f, 0.0f, 2.0f}, {9.5f, 0.0f, 2.0f}}),
    [](const testing::TestParamInfo<OffMeshCase>& tp) { return tp.param.name; });

TEST(NavigationSystem, SwitchedOffAgentHoldsStillAndResumesWhenSwitchedOn) {
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena());
    const AgentHandle agent = nav.AddAgent(mesh, {-5.0f, 0.0f, 0.0f});
    nav.SetDestination(agent, {5.0f, 0.0f, 0.0f});
    for (int i = 0; i < 30; ++i) nav.Step(kFrame);

    ASSERT_TRUE(nav.SetEnabled(agent, false));
    const glm::vec3 heldAt = *nav.Position(agent);
    for (int i = 0; i < 30; ++i) nav.Step(kFrame);
    // Exact equality is meant: an agent that is switched off may not drift at all over the 30
    // steps.
    EXPECT_EQ(*nav.Position(agent), heldAt);
    EXPECT_EQ(nav.RemainingDistance(agent), INFINITY);
    EXPECT_FALSE(nav.HasArrived(agent));

    // While it is off it is out of the crowd: another agent can take its place.
    const AgentHandle other = nav.AddAgent(mesh, heldAt);
    // It starts exactly where the held agent stands and has to walk away. If that agent still took
    // part in the crowd, the two would overlap fully.
    nav.SetDestination(other, {heldAt.x, 0.0f, 5.0f});
    ASSERT_GT(WalkUntilArrived(nav, other), 0);

    ASSERT_TRUE(nav.SetEnabled(agent, true));
    // No destination is set again after switching on, so the agent must have kept its old one to
    // get to x = 5.
    ASSERT_GT(WalkUntilArrived(nav, agent), 0);
    EXPECT_LT(glm::distance(*nav.Position(agent), glm::vec3(5.0f, 0.0f, 0.0f)), 0.05f);
}

TEST(NavigationSystem, BadAgentValuesAreRefusedWithAnError) {
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena());
    // Created before the first bad value, so all three refusals below are captured.
    LogCapture log;

    NavAgentParams bad;
    bad.radius = -1.0f;
    EXPECT_TRUE(nav.AddAgent(mesh, glm::vec3(0.0f), bad).IsNull());
    const AgentHandle agent = nav.AddAgent(mesh, glm::vec3(0.0f));
    // NAN compares false with every bound, so a check written only as "speed below 0" would let it
    // through.
    EXPECT_FALSE(nav.SetSpeed(agent, NAN));
    EXPECT_FALSE(nav.SetStoppingDistance(agent, -0.5f));

    // One error for each refused call: radius, speed and stopping distance. The valid AddAgent
    // between them must log none.
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(log.Contains("navigation agent: radius must be above 0 (got -1)"));
    EXPECT_EQ(nav.Params(agent)->speed, NavAgentParams{}.speed) << "a refused value replaced the old one";
}

TEST(NavigationSystem, CrowdBeyondCapacityIsRefusedWithAnError) {
    NavMeshBuildSettings settings;
    // The first two agents fill the crowd, so the third is the first to be refused.
    settings.crowdCapacity = 2;
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena(), settings);
    nav.AddAgent(mesh, {-2.0f, 0.0f, 0.0f});
    const AgentHandle second = nav.AddAgent(mesh, {0.0f, 0.0f, 0.0f});
    LogCapture log;
    EXPECT_TRUE(nav.AddAgent(mesh, {2.0f, 0.0f, 0.0f}).IsNull());
    EXPECT_TRUE(log.Contains("navigation agent: the arena's crowd is full (2 agents); raise crowdCapacity in its build settings"));
    ASSERT_TRUE(nav.RemoveAgent(second));
    EXPECT_FALSE(nav.AddAgent(mesh, {2.0f, 0.0f, 0.0f}).IsNull()) << "a removed agent's crowd slot was not freed";
}

TEST(NavigationSystem, SameInputsGiveTheSameWalkBitForBit) {
    // Each call builds its own system, mesh and agents, so nothing can carry over from one run to
    // the other.
    auto run = [] {
        NavigationSystem nav;
        NavMeshSource source = Arena();
        source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f), 30.0f});
        const NavMeshHandle mesh = nav.AddMesh(source);
        std::vector<AgentHandle> agents;
        for (int i = 0; i < 8; ++i) {
            // Agent i starts at z = -7 + 2i and heads for 7 - 2i, so agent 0 goes from -7 to 7 and
            // agent 7 from 7 to -7. The lanes cross around the obstacle, which forces the agents
            // to avoid each other as well.
            agents.push_back(nav.AddAgent(mesh, {-8.0f, 0.0f, -7.0f + 2.0f * i}));
            nav.SetDestination(agents.back(), {8.0f, 0.0f, 7.0f - 2.0f * i});
        }
        for (int i = 0; i < 240; ++i) nav.Step(kFrame);
        std::vector<glm::vec3> positions;
        for (AgentHandle agent : agents) positions.push_back(*nav.Position(agent));
        return positions;
    };
    // The vectors are compared without tolerance; a difference in the last bit of one coordinate
    // fails.
    EXPECT_EQ(run(), run());
}

// A chase resent every frame (leaving half-planned paths behind in the crowd's queue), arrivals,
// a long rest, then every kind of change that must wake the crowd again.
struct RestScript {
    NavigationSystem nav;
    NavMeshHandle mesh;
    std::vector<AgentHandle> agents;  // chaser, walker, standing target; a latecomer joins

    RestScript() {
        NavMeshSource source = Arena();
        source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f), 20.0f});
        mesh = nav.AddMesh(source);
        NavAgentParams chaser;
        chaser.stoppingDistance = 0.5f + 0.5f + 0.25f;
        agents.push_back(nav.AddAgent(mesh, {-6.0f, 0.0f, -3.0f}, chaser));
        agents.push_back(nav.AddAgent(mesh, {-6.0f, 0.0f, 3.0f}));
        agents.push_back(nav.AddAgent(mesh, {5.0f, 0.0f, 5.0f}));
        // Only the walker gets a goal here. The chaser's is sent by Frame, and the target never
        // gets one.
        nav.SetDestination(agents[1], {6.0f, 0.0f, -1.0f});
    }

    // Applies the changes due at this frame and then steps once. The frames must be passed in
    // rising order from 0, without gaps, or scripted changes are missed.
    void Frame(int frame) {
        // Copies, not references: the push_back at frame 900 may move the vector's storage.
        const AgentHandle chaser = agents[0], walker = agents[1], target = agents[2];
        if (!nav.HasArrived(chaser) && frame < 300) nav.SetDestination(chaser, *nav.Position(target));
        if (frame == 400) nav.SetDestination(walker, {-6.0f, 0.0f, -6.0f});
        if (frame == 600) nav.Warp(chaser, {2.0f, 0.0f, -4.0f});
        if (frame == 700) nav.SetDestination(chaser, {-2.0f, 0.0f, 7.0f});
        if (frame == 720) nav.SetSpeed(chaser, 1.0f);
        if (frame == 900) agents.push_back(nav.AddAgent(mesh, {-2.0f, 0.0f, 6.5f}));
        if (frame == 1000) nav.SetEnabled(target, false);
        if (frame == 1001) nav.SetDestination(walker, {5.0f, 0.0f, 5.0f});  // where the target stood
        if (frame == 1100) nav.SetEnabled(target, true);
        // The walker's handle stays in the list, so from here on the comparison also covers the
        // answers given for a removed agent.
        if (frame == 1200) nav.RemoveAgent(walker);
        nav.Step(kFrame);
    }
};

TEST(NavigationSystem, ARestingCrowdWalksBitForBitAsOneUpdatedEveryStep) {
    RestScript resting;
    RestScript reference;
    int restingFrames = 0;
    for (int frame = 0; frame < 1400; ++frame) {
        // Giving an agent the values it has changes nothing in the crowd but keeps it awake.
        reference.nav.SetParams(reference.agents[0], *reference.nav.Params(reference.agents[0]));
        reference.Frame(frame);
        resting.Frame(frame);
        ASSERT_FALSE(reference.nav.IsResting(reference.mesh));
        if (resting.nav.IsResting(resting.mesh)) ++restingFrames;
        ASSERT_EQ(resting.agents.size(), reference.agents.size());
        for (size_t i = 0; i < resting.agents.size(); ++i) {
            const AgentHandle a = resting.agents[i], b = reference.agents[i];
            // Each handle is used only with the system that issued it. A missing position equals a
            // missing position, and infinity equals infinity, so removed and pathless agents can
            // be compared too.
            ASSERT_EQ(resting.nav.Position(a), reference.nav.Position(b)) << "agent " << i << ", frame " << frame;
            ASSERT_EQ(resting.nav.Velocity(a), reference.nav.Velocity(b)) << "agent " << i << ", frame " << frame;
            ASSERT_EQ(resting.nav.HasArrived(a), reference.nav.HasArrived(b)) << "agent " << i << ", frame " << frame;
            ASSERT_EQ(resting.nav.RemainingDistance(a), reference.nav.RemainingDistance(b))
                << "agent " << i << ", frame " << frame;
        }
    }
    EXPECT_GT(restingFrames, 250) << "the crowd hardly ever rested, so the comparison shows little";
}

TEST(NavigationSystem, AnArenaAddedAgainWalksAsItsFirstBuildDid) {
    // A wall across the way, and the same arena with the wall moved out of it.
    NavMeshSource walled = Arena();
    walled.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 1.0f, 3.0f), 0.0f});
    NavMeshSource open = walled;
    // With a half extent of 3 the wall now spans z from 4 to 10, clear of the line from z = 0.5 to
    // -0.5. In the walled arena it spans -3 to 3 and blocks that line.
    open.obstacles[0].centre.z = 7.0f;
    auto walk = [](NavigationSystem& nav, const NavMeshSource& source) {
        const NavMeshHandle mesh = nav.AddMesh(source);
        const AgentHandle agent = nav.AddAgent(mesh, {-6.0f, 0.0f, 0.5f});
        nav.SetDestination(agent, {6.0f, 0.0f, -0.5f});
        std::vector<glm::vec3> path;
        for (int i = 0; i < 240; ++i) {
            nav.Step(kFrame);
            path.push_back(*nav.Position(agent));
        }
        // The mesh is removed after each walk, so the next call adds its arena anew rather than
        // beside the old one.
        nav.RemoveMesh(mesh);
        return path;
    };
    NavigationSystem nav;
    const std::vector<glm::vec3> walledFirst = walk(nav, walled);
    const std::vector<glm::vec3> openAfter = walk(nav, open);
    const std::vector<glm::vec3> walledAgain = walk(nav, walled);
    // This system never saw the walled arena, so its walk shows what the open arena gives on its
    // own.
    NavigationSystem fresh;
    const std::vector<glm::vec3> openFresh = walk(fresh, open);

    ASSERT_NE(openFresh, walledFirst) << "the fixture needs the two arenas to walk differently";
    EXPECT_EQ(walledAgain, walledFirst);
    EXPECT_EQ(openAfter, openFresh) << "the open arena came from the walled one's kept mesh";
}

struct WakeCase {
    const char* name;
    std::function<void(NavigationSystem&, NavMeshHandle, AgentHandle)> change;
    bool moves;  // the agent leaves the spot it rested on
};

class NavigationWake : public testing::TestWithParam<WakeCase> {};

TEST_P(NavigationWake, AnArrivedAgentRestsUntilSomethingChanges) {
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Arena());
    const AgentHandle agent = nav.AddAgent(mesh, {-4.0f, 0.0f, 0.0f});
    EXPECT_FALSE(nav.IsResting(mesh)) << "rests before any step";
    nav.SetDestination(agent, {4.0f, 0.0f, 0.0f});
    ASSERT_GT(WalkUntilArrived(nav, agent), 0);
    // Rest need not begin on the step of arrival; the crowd has ten more steps to settle.
    for (int i = 0; i < 10; ++i) nav.Step(kFrame);
    ASSERT_TRUE(nav.IsResting(mesh));
    const glm::vec3 stoppedAt = *nav.Position(agent);
    for (int i = 0; i < 60; ++i) nav.Step(kFrame);
    EXPECT_EQ(*nav.Position(agent), stoppedAt);
    EXPECT_TRUE(nav.HasArrived(agent));

    GetParam().change(nav, mesh, agent);
    // Asked before any further step: the change itself must end the rest.
    EXPECT_FALSE(nav.IsResting(mesh));
    for (int i = 0; i < 30; ++i) nav.Step(kFrame);
    // Both directions are checked: the cases marked false must wake the crowd and still leave the
    // agent exactly on its spot.
    EXPECT_EQ(*nav.Position(agent) != stoppedAt, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationWake,
    testing::Values(
        WakeCase{"NewDestination", [](NavigationSystem& nav, NavMeshHandle, AgentHandle a) {
                     nav.SetDestination(a, {-4.0f, 0.0f, 4.0f});
                 }, true},
        WakeCase{"Warp", [](NavigationSystem& nav, NavMeshHandle, AgentHandle a) { nav.Warp(a, {0.0f, 0.0f, -6.0f}); },
                 true},
        WakeCase{"NewValues", [](NavigationSystem& nav, NavMeshHandle, AgentHandle a) { nav.SetRadius(a, 0.6f); },
                 false},
        WakeCase{"AgentAdded", [](NavigationSystem& nav, NavMeshHandle mesh, AgentHandle) {
                     nav.AddAgent(mesh, {-4.0f, 0.0f, 0.0f});
                 }, false},
        // A newcomer overlapping it pushes it aside.
        WakeCase{"AgentAddedOnTopOfIt", [](NavigationSystem& nav, NavMeshHandle mesh, AgentHandle a) {
                     // 0.3 m between centres is well under the sum of the two radii, so the bodies
                     // overlap at once.
                     nav.AddAgent(mesh, *nav.Position(a) + glm::vec3(0.3f, 0.0f, 0.0f));
                 }, true},
        WakeCase{"SwitchedOff", [](NavigationSystem& nav, NavMeshHandle, AgentHandle a) { nav.SetEnabled(a, false); },
                 false}),
    [](const testing::TestParamInfo<WakeCase>& tp) { return tp.param.name; });

}  // namespace
}  // namespace engine
