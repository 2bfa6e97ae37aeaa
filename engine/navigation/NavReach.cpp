#include "engine/navigation/NavReach.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <unordered_set>

namespace engine {

namespace {

// Most polygons one place's box can hold; a place is a zone or a pile, a few metres wide.
constexpr int kMaxPolysPerPlace = 512;
// [Units: metres] a closest point this far outside a footprint still counts as in it
// (Detour's points lie on polygon edges, which float rounding puts a hair either side).
constexpr float kFootprintSlack = 0.01f;

bool InFootprint(const NavPlace& place, const glm::vec3& point) {
    const float yaw = glm::radians(place.yawDegrees);
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const float dx = point.x - place.centre.x;
    const float dz = point.z - place.centre.z;
    // Back into the place's own axes: the inverse of x' = x c + z s, z' = -x s + z c.
    const float localX = dx * c - dz * s;
    const float localZ = dx * s + dz * c;
    return std::abs(localX) <= place.halfExtents.x + kFootprintSlack &&
           std::abs(localZ) <= place.halfExtents.z + kFootprintSlack;
}

// Half the size of the upright box that holds the place's turned box.
glm::vec3 BoundingHalfExtents(const NavPlace& place) {
    const float yaw = glm::radians(place.yawDegrees);
    const float c = std::abs(std::cos(yaw));
    const float s = std::abs(std::sin(yaw));
    const glm::vec3 h = place.halfExtents;
    return {h.x * c + h.z * s, h.y, h.x * s + h.z * c};
}

}  // namespace

NavReachResult FindReachable(const dtNavMesh& mesh, const glm::vec3& start, const std::vector<NavPlace>& places,
                             const glm::vec3& startSearch) {
    NavReachResult result;
    result.reached.assign(places.size(), false);

    dtNavMeshQuery query;
    if (dtStatusFailed(query.init(&mesh, 64))) return result;
    const dtQueryFilter filter;

    dtPolyRef startRef = 0;
    std::array<float, 3> nearest{};
    const std::array<float, 3> from{start.x, start.y, start.z};
    const std::array<float, 3> search{startSearch.x, startSearch.y, startSearch.z};
    if (dtStatusFailed(query.findNearestPoly(from.data(), search.data(), &filter, &startRef, nearest.data())) ||
        startRef == 0) {
        return result;
    }
    // Detour picks among the polygons whose bounds reach the box, so the nearest point of a
    // large one can lie well outside it.
    if (std::abs(nearest[0] - start.x) > startSearch.x || std::abs(nearest[2] - start.z) > startSearch.z) return result;
    result.startOnMesh = true;

    // Every polygon joined to the start's, through the links between neighbours.
    std::unordered_set<dtPolyRef> joined{startRef};
    std::vector<dtPolyRef> open{startRef};
    while (!open.empty()) {
        const dtPolyRef ref = open.back();
        open.pop_back();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = tile->links[link].next) {
            const dtPolyRef next = tile->links[link].ref;
            if (next != 0 && joined.insert(next).second) open.push_back(next);
        }
    }

    std::array<dtPolyRef, kMaxPolysPerPlace> found{};
    for (size_t i = 0; i < places.size(); ++i) {
        const NavPlace& place = places[i];
        const glm::vec3 bounds = BoundingHalfExtents(place);
        const std::array<float, 3> centre{place.centre.x, place.centre.y, place.centre.z};
        const std::array<float, 3> half{bounds.x, bounds.y, bounds.z};
        int count = 0;
        if (dtStatusFailed(query.queryPolygons(centre.data(), half.data(), &filter, found.data(), &count,
                                               kMaxPolysPerPlace))) {
            continue;
        }
        for (int k = 0; k < count && !result.reached[i]; ++k) {
            if (!joined.count(found[static_cast<size_t>(k)])) continue;
            std::array<float, 3> closest{};
            if (dtStatusFailed(query.closestPointOnPoly(found[static_cast<size_t>(k)], centre.data(), closest.data(),
                                                        nullptr))) {
                continue;
            }
            result.reached[i] = InFootprint(place, {closest[0], closest[1], closest[2]});
        }
    }
    return result;
}

}  // namespace engine
