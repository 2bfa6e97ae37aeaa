#include "engine/navigation/NavReach.h"

#include <gtest/gtest.h>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {
namespace {

// A 20 m floor with a closed pen of four boards round (5, 0, 5), 3 m inside, a turned
// board 6 m long across the way at x = -4 and a 2 m crate at (-6, 0, -6).
NavMeshBuildResult PenAndBoard() {
    NavMeshSource source;
    source.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    const glm::vec3 pen{5, 0.5f, 5};
    source.obstacles.push_back({pen + glm::vec3(-1.6f, 0, 0), glm::vec3(0.1f, 0.5f, 1.7f), 0});
    source.obstacles.push_back({pen + glm::vec3(1.6f, 0, 0), glm::vec3(0.1f, 0.5f, 1.7f), 0});
    source.obstacles.push_back({pen + glm::vec3(0, 0, -1.6f), glm::vec3(1.7f, 0.5f, 0.1f), 0});
    source.obstacles.push_back({pen + glm::vec3(0, 0, 1.6f), glm::vec3(1.7f, 0.5f, 0.1f), 0});
    source.obstacles.push_back({glm::vec3(-4, 0.5f, 0), glm::vec3(0.2f, 0.5f, 3.0f), 30});
    source.obstacles.push_back({glm::vec3(-6, 0.5f, -6), glm::vec3(1.0f, 0.5f, 1.0f), 0});
    NavMeshBuildSettings settings;
    settings.agentRadius = 0.4f;
    return BuildNavMesh(source, settings);
}

TEST(NavReach, PlacesJoinedToTheStartAreReachedAndPennedOrOffMeshOnesAreNot) {
    const NavMeshBuildResult built = PenAndBoard();
    ASSERT_TRUE(built.mesh) << built.error;
    const std::vector<NavPlace> places = {
        {glm::vec3(-7, 0.5f, 0), glm::vec3(0.8f, 0.5f, 0.8f)},    // beyond the board: round it
        {glm::vec3(5, 0.5f, 5), glm::vec3(0.8f, 0.5f, 0.8f)},     // in the pen
        {glm::vec3(14, 0.5f, 0), glm::vec3(0.8f, 0.5f, 0.8f)},    // off the floor
        // Turned a quarter, it runs through the pen's front board and so reaches both sides;
        // unturned it would lie outside the pen only.
        {glm::vec3(5, 0.5f, 3.0f), glm::vec3(1.2f, 0.5f, 0.2f), 90},
    };
    const NavReachResult from = FindReachable(*built.mesh, glm::vec3(0, 0, -6), places);
    EXPECT_TRUE(from.startOnMesh);
    EXPECT_EQ(from.reached, (std::vector<bool>{true, false, false, true}));

    // From inside the pen, only the pen.
    const NavReachResult inside = FindReachable(*built.mesh, glm::vec3(5, 0, 5), places);
    EXPECT_TRUE(inside.startOnMesh);
    EXPECT_EQ(inside.reached, (std::vector<bool>{false, true, false, true}));
}

TEST(NavReach, AStartAwayFromTheMeshReachesNothing) {
    const NavMeshBuildResult built = PenAndBoard();
    ASSERT_TRUE(built.mesh) << built.error;
    const std::vector<NavPlace> places = {{glm::vec3(0, 0.5f, 0), glm::vec3(0.8f, 0.5f, 0.8f)}};
    // Inside the crate and off the floor: each well beyond the search box from walkable ground.
    for (const glm::vec3 start : {glm::vec3(-6, 0, -6), glm::vec3(13, 0, 0)}) {
        const NavReachResult r = FindReachable(*built.mesh, start, places);
        EXPECT_FALSE(r.startOnMesh) << start.x << ", " << start.z;
        EXPECT_EQ(r.reached, std::vector<bool>{false});
    }
}

}  // namespace
}  // namespace engine
