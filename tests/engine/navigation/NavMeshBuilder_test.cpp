/*
 * Builds meshes from plain floors and boxes through NavigationSystem::AddMesh and judges them by
 * their effect, not their polygons. For good input, NearestPoint is asked about a probe: how far
 * the answer lies from it tells whether that spot is walkable. For bad input, AddMesh must return
 * a null handle, log one error naming the cause and leave the meshes already there untouched.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/log/Log.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {
namespace {

// `size` is the full edge length: Floor(10) reaches from -5 to 5 on both axes.
NavMeshSource Floor(float size) {
    NavMeshSource source;
    source.floors.push_back({glm::vec3(0.0f), glm::vec2(size)});
    return source;
}

// A thin wall 8 m long along its local z, turned by yaw. Positive yaw turns +z towards +x,
// so at +45 degrees the wall runs through (2, 0, 2) and at -45 through (2, 0, -2).
struct WallCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    float yawDegrees;
    glm::vec3 probe;
    bool blocked;
};

class NavMeshCarving : public testing::TestWithParam<WallCase> {};

TEST_P(NavMeshCarving, ObstacleCutsItsTurnedFootprintPlusAgentRadius) {
    const WallCase& c = GetParam();
    NavMeshSource source = Floor(20.0f);
    source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.3f, 1.0f, 4.0f), c.yawDegrees});
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(source);
    ASSERT_FALSE(mesh.IsNull());

    const std::optional<glm::vec3> nearest = nav.NearestPoint(mesh, c.probe);
    ASSERT_TRUE(nearest.has_value());
    const float moved = glm::distance(*nearest, c.probe);
    if (c.blocked) {
        // The probe is on the wall's centre line: the nearest walkable point is beyond the
        // wall's half thickness (0.3) plus the agent radius (0.5), less a voxel of rounding.
        EXPECT_GT(moved, 0.6f);
    } else {
        // A walkable probe is its own nearest point, give or take rounding. At 90 degrees, for
        // example, the wall lies along x and (0, 0, 3) is far outside the 0.3 + 0.5 m it keeps
        // clear.
        EXPECT_LT(moved, 0.05f);
    }
}

// The eighth turns pin down the direction of yaw: at 0 and 90 degrees this symmetric wall covers
// the same ground whichever way it turns, while at 45 a flipped sign would swap the blocked and
// the free probe.
INSTANTIATE_TEST_SUITE_P(
    Yaw, NavMeshCarving,
    testing::Values(WallCase{"Unturned_OnWall", 0.0f, {0.0f, 0.0f, 3.0f}, true},
                    WallCase{"Quarter_OffWall", 90.0f, {0.0f, 0.0f, 3.0f}, false},
                    WallCase{"Quarter_OnWall", 90.0f, {3.0f, 0.0f, 0.0f}, true},
                    WallCase{"PlusEighth_OnWall", 45.0f, {2.0f, 0.0f, 2.0f}, true},
                    WallCase{"PlusEighth_OffWall", 45.0f, {2.0f, 0.0f, -2.0f}, false},
                    WallCase{"MinusEighth_OnWall", -45.0f, {2.0f, 0.0f, -2.0f}, true}),
    [](const testing::TestParamInfo<WallCase>& tp) { return tp.param.name; });

TEST(NavMeshBuilder, FloorEdgeKeepsAgentRadiusClear) {
    NavMeshBuildSettings settings;
    settings.agentRadius = 1.0f;
    NavigationSystem nav;
    const NavMeshHandle mesh = nav.AddMesh(Floor(10.0f), settings);
    ASSERT_FALSE(mesh.IsNull());
    const std::optional<glm::vec3> nearest = nav.NearestPoint(mesh, {10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(nearest.has_value());
    // The floor ends at x = 5 and the radius takes 1 m off, which gives 4; the tolerance covers
    // the rounding to cells. The probe at x = 10 lies off the floor, so the answer is the mesh's
    // edge.
    EXPECT_NEAR(nearest->x, 4.0f, 0.25f);
}

struct BadBuild {
    const char* name;
    NavMeshSource source;
    NavMeshBuildSettings settings;
    const char* errorMentions;
};

// Lets a table row alter one field of the default settings in place. Only lambdas without captures
// convert to this function pointer.
NavMeshBuildSettings With(void (*change)(NavMeshBuildSettings&)) {
    NavMeshBuildSettings settings;
    change(settings);
    return settings;
}

class NavMeshBadBuild : public testing::TestWithParam<BadBuild> {};

TEST_P(NavMeshBadBuild, FailsWithReasonAndKeepsOtherMeshes) {
    const BadBuild& c = GetParam();
    NavigationSystem nav;
    const NavMeshHandle kept = nav.AddMesh(Floor(10.0f));
    ASSERT_FALSE(kept.IsNull());
    const AgentHandle agent = nav.AddAgent(kept, glm::vec3(0.0f));

    // Opened after the good mesh is built, so that the single error counted below can only come
    // from the bad one.
    LogCapture log;
    const NavMeshHandle bad = nav.AddMesh(c.source, c.settings);

    EXPECT_TRUE(bad.IsNull());
    const std::vector<std::string> errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.errorMentions), std::string::npos) << errors[0];
    EXPECT_EQ(nav.MeshCount(), 1);
    EXPECT_TRUE(nav.IsValid(kept));
    EXPECT_TRUE(nav.IsValid(agent));
}

// The box reaches 3 m from the centre and the floor only 2 m, so the whole floor is carved away
// though both shapes are valid by themselves.
NavMeshSource FloorUnderOneBigBox() {
    NavMeshSource source = Floor(4.0f);
    source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(3.0f, 1.0f, 3.0f), 0.0f});
    return source;
}

// The rows differ in one respect from input that would build, so the expected words point to that
// one check. Empty settings mean the defaults; TooFine fails with them through the floor's 1000 m
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBadBuild,
    testing::Values(
        BadBuild{"NoFloor", NavMeshSource{}, {}, "no floor"},
        BadBuild{"CentreNotANumber", NavMeshSource{{{glm::vec3(0.0f, NAN, 0.0f), glm::vec2(5.0f)}}, {}}, {}, "not a number"},
        BadBuild{"FlatFloor", NavMeshSource{{{glm::vec3(0.0f), glm::vec2(5.0f, 0.0f)}}, {}}, {}, "floor 0"},
        BadBuild{"FlatObstacle", NavMeshSource{{{glm::vec3(0.0f), glm::vec2(5.0f)}}, {{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 1.0f)}}},
                 {}, "obstacle 0"},
        BadBuild{"NegativeCell", Floor(10.0f), With([](NavMeshBuildSettings& s) { s.cellSize = -0.1f; }), "cellSize"},
        BadBuild{"SteepSlope", Floor(10.0f), With([](NavMeshBuildSettings& s) { s.agentMaxSlope = 90.0f; }), "agentMaxSlope"},
        BadBuild{"NoCrowd", Floor(10.0f), With([](NavMeshBuildSettings& s) { s.crowdCapacity = 0; }), "crowdCapacity"},
        BadBuild{"TooFine", Floor(1000.0f), {}, "raise cellSize"},
        BadBuild{"AllCarved", FloorUnderOneBigBox(), {}, "nothing is walkable"}),
    [](const testing::TestParamInfo<BadBuild>& tp) { return tp.param.name; });

}  // namespace
}  // namespace engine
