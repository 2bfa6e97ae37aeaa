#pragma once
// Builds a single-tile Detour navigation mesh from floor rectangles and obstacle boxes with
// Recast. Only this file and its .cpp know Recast; the runtime needs Detour alone.
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshSource.h"

class dtNavMesh;

namespace engine {

// Detour's mesh must be freed with Detour's allocator.
struct DetourNavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourNavMeshPtr = std::unique_ptr<dtNavMesh, DetourNavMeshDeleter>;

struct NavMeshBuildResult {
    DetourNavMeshPtr mesh;      // null when the build failed
    std::string error;          // why it failed, naming the bad value; empty on success
    glm::vec3 boundsMin{0.0f};  // the walkable geometry's bounds [Units: metres]
    glm::vec3 boundsMax{0.0f};
};

// Bad settings or source data give a null mesh and an error; nothing is logged here, the
// caller decides how loud a failure is.
NavMeshBuildResult BuildNavMesh(const NavMeshSource& source, const NavMeshBuildSettings& settings);

}  // namespace engine
