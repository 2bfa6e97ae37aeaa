#include "game/bot/PathPlanner.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {
// Grazing an edge is allowed: the inside test works on the rectangle shrunk by this much.
constexpr float kEdgeTolerance = 1e-4f;
// The least clearance of a corner: the corner itself must lie outside its rectangle.
constexpr float kMinClearance = 0.01f;

bool Blocked(glm::vec2 a, glm::vec2 b, const std::vector<FloorRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const FloorRect& r) { return SegmentCrosses(a, b, r); });
}
}  // namespace

bool SegmentCrosses(glm::vec2 a, glm::vec2 b, const FloorRect& rect) {
    const glm::vec2 lo = rect.min + glm::vec2(kEdgeTolerance);
    const glm::vec2 hi = rect.max - glm::vec2(kEdgeTolerance);
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    // Liang-Barsky: clip the segment's parameter range to the slab of each axis.
    const glm::vec2 d = b - a;
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (a[axis] <= lo[axis] || a[axis] >= hi[axis]) return false;
            continue;
        }
        float enter = (lo[axis] - a[axis]) / d[axis];
        float leave = (hi[axis] - a[axis]) / d[axis];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 >= t1) return false;
    }
    return true;
}

std::vector<glm::vec2> PlanPath(glm::vec2 from, glm::vec2 to, const std::vector<FloorRect>& obstacles,
                                float clearance) {
    PathPlanner planner;
    return planner.Plan(from, to, obstacles, clearance);
}

const std::vector<glm::vec2>& PathPlanner::Plan(glm::vec2 from, glm::vec2 to, const std::vector<FloorRect>& obstacles,
                                                float clearance) {
    path.clear();
    rects.clear();
    for (const FloorRect& r : obstacles)
        if (!r.Contains(from) && !r.Contains(to)) rects.push_back(r);
    if (!Blocked(from, to, rects)) {
        path.push_back(to);
        return path;
    }

    // Node 0 is the start, node 1 the goal, then the usable corners in rectangle order.
    nodes.assign({from, to});
    for (const FloorRect& r : rects) {
        const FloorRect out = r.Grown(std::max(clearance, kMinClearance));
        for (glm::vec2 corner : {out.min, glm::vec2(out.max.x, out.min.y), out.max, glm::vec2(out.min.x, out.max.y)}) {
            const bool buried =
                std::any_of(rects.begin(), rects.end(), [&](const FloorRect& o) { return o.Contains(corner); });
            if (!buried) nodes.push_back(corner);
        }
    }

    // Dijkstra over the complete visibility graph, edges tested as they are relaxed. The
    // lowest index wins among equal distances, which keeps the result deterministic.
    const size_t n = nodes.size();
    constexpr float kUnreached = std::numeric_limits<float>::infinity();
    dist.assign(n, kUnreached);
    previous.assign(n, n);
    done.assign(n, 0);
    dist[0] = 0;
    for (;;) {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && dist[i] < kUnreached && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || u == 1) break;
        done[u] = 1;
        for (size_t v = 0; v < n; ++v) {
            if (done[v]) continue;
            const float through = dist[u] + glm::distance(nodes[u], nodes[v]);
            if (through < dist[v] && !Blocked(nodes[u], nodes[v], rects)) {
                dist[v] = through;
                previous[v] = u;
            }
        }
    }
    if (dist[1] == kUnreached) {
        path.push_back(to);
        return path;
    }

    for (size_t v = 1; v != 0; v = previous[v]) path.push_back(nodes[v]);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace game
