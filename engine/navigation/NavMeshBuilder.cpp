#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>
#include <sstream>
#include <vector>

namespace engine {

void DetourNavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Detour's default query filter only walks polygons that carry at least one flag.
constexpr unsigned short kWalkableFlag = 1;
// The grid must stay small enough that one tile's vertex indices fit Detour's 16 bits.
constexpr int kMaxGridCells = 2048;

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* object) const { Free(object); }
};

// Recast reports its own failures through the context; keep the last error for our message.
class ErrorKeepingContext : public rcContext {
public:
    ErrorKeepingContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

std::string Text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Names the first setting outside its limits, or returns an empty string.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    struct Limit {
        const char* name;
        float value;
        bool ok;
        const char* rule;
    };
    const std::array limits{
        Limit{"cellSize", s.cellSize, s.cellSize > 0.0f, "above 0"},
        Limit{"cellHeight", s.cellHeight, s.cellHeight > 0.0f, "above 0"},
        Limit{"agentRadius", s.agentRadius, s.agentRadius >= 0.0f, "at least 0"},
        Limit{"agentHeight", s.agentHeight, s.agentHeight > 0.0f, "above 0"},
        Limit{"agentMaxClimb", s.agentMaxClimb, s.agentMaxClimb >= 0.0f, "at least 0"},
        Limit{"agentMaxSlope", s.agentMaxSlope, s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f,
              "in [0, 90)"},
        Limit{"minRegionArea", s.minRegionArea, s.minRegionArea >= 0.0f, "at least 0"},
        Limit{"mergeRegionArea", s.mergeRegionArea, s.mergeRegionArea >= 0.0f, "at least 0"},
        Limit{"maxEdgeLength", s.maxEdgeLength, s.maxEdgeLength >= 0.0f, "at least 0"},
        Limit{"maxEdgeError", s.maxEdgeError, s.maxEdgeError >= 0.0f, "at least 0"},
        Limit{"detailSampleDistance", s.detailSampleDistance, s.detailSampleDistance >= 0.0f,
              "at least 0"},
        Limit{"detailSampleMaxError", s.detailSampleMaxError, s.detailSampleMaxError >= 0.0f,
              "at least 0"},
        Limit{"crowdCapacity", static_cast<float>(s.crowdCapacity), s.crowdCapacity >= 1,
              "at least 1"},
        Limit{"crowdMaxAgentRadius", s.crowdMaxAgentRadius, s.crowdMaxAgentRadius > 0.0f,
              "above 0"},
    };
    for (const Limit& limit : limits) {
        // `!ok` also catches NaN, which fails every comparison above.
        if (!limit.ok) {
            return std::string("navigation mesh: setting ") + limit.name + " must be " + limit.rule +
                   " (got " + Text(limit.value) + ")";
        }
    }
    return {};
}

std::string CheckSource(const NavMeshSource& source) {
    if (source.floors.empty()) return "navigation mesh: no floor to walk on";
    auto finite = [](glm::vec3 v, float yaw) { return std::isfinite(v.x + v.y + v.z + yaw); };
    for (size_t i = 0; i < source.floors.size(); ++i) {
        if (!finite(source.floors[i].centre, source.floors[i].yawDegrees)) {
            return "navigation mesh: floor " + std::to_string(i) + " has a centre or yaw that is not a number";
        }
        const glm::vec2 size = source.floors[i].size;
        if (!(size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x + size.y))) {
            return "navigation mesh: floor " + std::to_string(i) + " has size " + Text(size.x) +
                   " x " + Text(size.y) + "; both must be finite and above 0";
        }
    }
    for (size_t i = 0; i < source.obstacles.size(); ++i) {
        if (!finite(source.obstacles[i].centre, source.obstacles[i].yawDegrees)) {
            return "navigation mesh: obstacle " + std::to_string(i) + " has a centre or yaw that is not a number";
        }
        const glm::vec3 h = source.obstacles[i].halfExtents;
        if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f && std::isfinite(h.x + h.y + h.z))) {
            return "navigation mesh: obstacle " + std::to_string(i) + " has half extents " +
                   Text(h.x) + ", " + Text(h.y) + ", " + Text(h.z) + "; all must be finite and above 0";
        }
    }
    return {};
}

// The four corners of a yawed rectangle in the xz plane, at height y. Positive yaw turns
// +z towards +x. The order (-x,-z), (-x,+z), (+x,+z), (+x,-z) gives the triangles (0,1,2) and
// (0,2,3) an upward normal, which Recast needs before it calls a triangle walkable.
std::array<glm::vec3, 4> Corners(glm::vec3 centre, glm::vec2 halfSize, float yawDegrees, float y) {
    const float yaw = glm::radians(yawDegrees);
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const std::array<glm::vec2, 4> local{glm::vec2{-halfSize.x, -halfSize.y},
                                         glm::vec2{-halfSize.x, halfSize.y},
                                         glm::vec2{halfSize.x, halfSize.y},
                                         glm::vec2{halfSize.x, -halfSize.y}};
    std::array<glm::vec3, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 p = local[i];
        corners[i] = {centre.x + p.x * c + p.y * s, y, centre.z - p.x * s + p.y * c};
    }
    return corners;
}

}  // namespace

NavMeshBuildResult BuildNavMesh(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
    NavMeshBuildResult result;
    if (std::string error = CheckSettings(settings); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    if (std::string error = CheckSource(source); !error.empty()) {
        result.error = std::move(error);
        return result;
    }

    // Floors become two triangles each.
    std::vector<float> verts;
    std::vector<int> tris;
    glm::vec3 lo{INFINITY};
    glm::vec3 hi{-INFINITY};
    for (const NavFloorRect& floor : source.floors) {
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& corner : Corners(floor.centre, floor.size * 0.5f, floor.yawDegrees, floor.centre.y)) {
            verts.insert(verts.end(), {corner.x, corner.y, corner.z});
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    result.boundsMin = lo;
    result.boundsMax = hi;

    const float cs = settings.cellSize;
    const float ch = settings.cellHeight;
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cs);
    cfg.maxSimplificationError = settings.maxEdgeError;
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cs * cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0.0f : cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = ch * settings.detailSampleMaxError;
    // One empty cell of margin around the floors, and head room above them, so nothing
    // walkable touches the grid's edge. Recast puts a flat floor's voxel top on the next cell
    // boundary above it; the grid's bottom is chosen so that the lowest floor lies a hair
    // under a boundary and its mesh comes out at its true height instead of a cell higher.
    const float below = std::ceil((settings.agentMaxClimb + ch) / ch) * ch - 0.01f * ch;
    const glm::vec3 bmin{lo.x - cs, lo.y - below, lo.z - cs};
    const glm::vec3 bmax{hi.x + cs, hi.y + settings.agentHeight + ch, hi.z + cs};
    cfg.bmin[0] = bmin.x; cfg.bmin[1] = bmin.y; cfg.bmin[2] = bmin.z;
    cfg.bmax[0] = bmax.x; cfg.bmax[1] = bmax.y; cfg.bmax[2] = bmax.z;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        result.error = "navigation mesh: the floors span " + std::to_string(cfg.width) + " x " +
                       std::to_string(cfg.height) + " cells, more than " +
                       std::to_string(kMaxGridCells) + " per side; raise cellSize";
        return result;
    }

    ErrorKeepingContext ctx;
    auto fail = [&](const char* step) {
        result.error = std::string("navigation mesh: ") + step + " failed";
        if (!ctx.lastError.empty()) result.error += " (" + ctx.lastError + ")";
        return std::move(result);
    };

    std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) {
        return fail("creating the voxel grid");
    }
    const int vertCount = static_cast<int>(verts.size() / 3);
    const int triCount = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertCount, tris.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb)) {
        return fail("rasterising the floors");
    }
    // No ledge filter: erosion below already keeps the radius clear of every drop, and the
    // filter would cut one more cell off each floor's edge.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("compacting the voxel grid");
    }
    solid.reset();

    // Obstacles are cut out before erosion, so the agent radius is kept clear around them
    // exactly as it is along the floor's outer edge. The top is raised by one cell because a
    // floor's voxel may round up past a very low box.
    for (const NavObstacleBox& box : source.obstacles) {
        std::array<float, 12> footprint;
        const auto corners = Corners(box.centre, {box.halfExtents.x, box.halfExtents.z}, box.yawDegrees, box.centre.y);
        for (size_t i = 0; i < 4; ++i) {
            footprint[i * 3 + 0] = corners[i].x;
            footprint[i * 3 + 1] = corners[i].y;
            footprint[i * 3 + 2] = corners[i].z;
        }
        const float bottom = box.centre.y - box.halfExtents.y;
        const float top = box.centre.y + box.halfExtents.y;
        rcMarkConvexPolyArea(&ctx, footprint.data(), 4, bottom - settings.agentHeight, top + ch, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("keeping the agent radius clear");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("building regions");

    std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("tracing outlines");
    }
    std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return fail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return fail("building the height detail");
    }
    // Recast lifts the detail mesh one cell above the polygons it refines; undo that so the
    // heights agents stand at match the floor.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= ch;
    if (polys->npolys == 0) {
        result.error = "navigation mesh: nothing is walkable once obstacles and the agent radius (" +
                       Text(settings.agentRadius) + " m) are cut away";
        return result;
    }
    for (int i = 0; i < polys->npolys; ++i) {
        if (polys->areas[i] == RC_WALKABLE_AREA) polys->flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    for (int axis = 0; axis < 3; ++axis) {
        params.bmin[axis] = polys->bmin[axis];
        params.bmax[axis] = polys->bmax[axis];
    }
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        result.error = "navigation mesh: packing the mesh failed (" + std::to_string(polys->nverts) +
                       " vertices; a single tile holds fewer than 65535)";
        return result;
    }
    DetourNavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        result.error = "navigation mesh: out of memory";
        return result;
    }
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        result.error = "navigation mesh: Detour rejected the mesh data";
        return result;
    }
    result.mesh = std::move(mesh);
    return result;
}

}  // namespace engine
