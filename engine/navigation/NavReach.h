#pragma once
// Which places a walker can get to from where it stands, on a mesh made by BuildNavMesh.
// Tools ask it (the level checks of --validate); agents at run time do not need it.
//
// The walker's centre stays on the mesh, which the build already kept its radius away from
// every edge and obstacle. A place counts as reached when some polygon connected to the
// start's has a point inside the place's footprint (its box seen from above, turned by its
// yaw) within the box's height. Connection is by the mesh's links, so one flood from the
// start answers every place at once.
#include <glm/vec3.hpp>
#include <vector>

class dtNavMesh;

namespace engine {

struct NavPlace {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};  // [Units: metres]
    float yawDegrees = 0.0f;      // [Units: degrees] a positive yaw turns +z towards +x
};

struct NavReachResult {
    // The mesh comes within `startSearch` of the start; when false nothing is reached.
    bool startOnMesh = false;
    std::vector<bool> reached;  // one per place, in the order given
};

// [Units: metres] startSearch: half the size of the box around the start in which its
// polygon is looked for.
NavReachResult FindReachable(const dtNavMesh& mesh, const glm::vec3& start, const std::vector<NavPlace>& places,
                             const glm::vec3& startSearch = glm::vec3(0.5f, 1.0f, 0.5f));

}  // namespace engine
