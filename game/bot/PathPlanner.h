#pragma once
// PathPlanner: the shortest walk on the floor from one point to another that keeps out of
// a set of rectangles (the triggers the character must not touch on its way, each already
// grown by the character's own half width). Points are (x, z) of the world.
//
// It searches the visibility graph of the rectangles' corners, which holds the shortest
// path among axis-aligned boxes, and tries the straight line first, so the common case
// (nothing in the way) costs one test per rectangle. Walking along an edge or through a
// corner of a rectangle does not count as entering it.
//
// Edge cases: a rectangle that holds the start (the character is leaving it) or the goal
// (the goal lies in it) is ignored, since no path could avoid it. When the goal cannot be
// reached at all, the path is the straight line to it.
#include <vector>

#include <glm/glm.hpp>

namespace game {

struct FloorRect {
    glm::vec2 min{0, 0};  // [Units: world x, z]
    glm::vec2 max{0, 0};

    bool operator==(const FloorRect&) const = default;
    bool Contains(glm::vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
    FloorRect Grown(float by) const { return {min - glm::vec2(by), max + glm::vec2(by)}; }
};

// The points to walk through after `from`, in order; the last one is `to`. The way round a
// rectangle passes its corners `clearance` away from it, so a walker that cuts a corner
// a little still stays out. Deterministic: among paths of equal length the one through
// the earlier rectangles' corners is taken.
std::vector<glm::vec2> PlanPath(glm::vec2 from, glm::vec2 to, const std::vector<FloorRect>& obstacles,
                                float clearance = 0.02f);

// The same search, keeping its working storage from one call to the next: a walker that
// plans every frame allocates nothing once the lists have grown to their size.
class PathPlanner {
public:
    // Valid until the next call.
    const std::vector<glm::vec2>& Plan(glm::vec2 from, glm::vec2 to, const std::vector<FloorRect>& obstacles,
                                       float clearance = 0.02f);

private:
    std::vector<FloorRect> rects;
    std::vector<glm::vec2> nodes;
    std::vector<float> dist;
    std::vector<size_t> previous;
    std::vector<char> done;
    std::vector<glm::vec2> path;
};

// True when the straight segment a-b passes through the inside of `rect`.
bool SegmentCrosses(glm::vec2 a, glm::vec2 b, const FloorRect& rect);

}  // namespace game
