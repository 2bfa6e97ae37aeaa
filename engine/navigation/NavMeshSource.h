#pragma once
// What an arena's navigation mesh is built from: flat floor rectangles that agents may walk
// on, and box obstacles that carve holes into them. World units are metres, y is up, and a
// positive yaw turns +z towards +x.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// Scene data describes these records through Fields. It is a template over the visitor so
// that this layer needs no scene-graph header.

// A horizontal walkable rectangle at height centre.y.
struct NavFloorRect {
    glm::vec3 centre{0.0f};
    glm::vec2 size{10.0f, 10.0f};  // [Limit: > 0] [Units: metres] extent along local x and local z
    float yawDegrees = 0.0f;       // [Units: degrees] turn about y

    template <class Visitor>
    void Fields(Visitor& v) {
        v("centre", centre);
        v("size", size);
        v("yawDegrees", yawDegrees);
    }
};

// A box that agents walk around. It blocks any floor inside its footprint whose height lies
// between (bottom - agent height) and its top, so a box floating lower than an agent's height
// above the floor blocks as well.
struct NavObstacleBox {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};  // [Limit: > 0] [Units: metres]
    float yawDegrees = 0.0f;      // [Units: degrees] turn about y

    template <class Visitor>
    void Fields(Visitor& v) {
        v("centre", centre);
        v("halfExtents", halfExtents);
        v("yawDegrees", yawDegrees);
    }
};

struct NavMeshSource {
    std::vector<NavFloorRect> floors;        // at least one
    std::vector<NavObstacleBox> obstacles;
};

}  // namespace engine
