#pragma once
// Navigation meshes built ahead of the run ("baked"), so a level's load copies its arenas'
// meshes instead of building them. A bake file holds the meshes of one hierarchy (a level):
// for each surface its object path, the bytes its mesh was built from (source placed in the
// world, and settings) and the Detour tile.
//
// At load a surface takes a baked mesh only when the bytes it would build from now are the
// very bytes the mesh was baked from; a baked mesh for its path made from other bytes is
// stale: the surface builds its own and a warning says to bake again. A file of another
// format version is refused as a whole, with a warning; its surfaces build their meshes.
//
// Format (little-endian, as every platform the game runs on): "FLNAVMSH", u32 bake format,
// u32 Detour's DT_NAVMESH_VERSION, u32 count, then per mesh: u32 length + path, u32 length +
// key, 6 floats of bounds (min, max), u32 length + tile.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine {

// Everything a build reads, as bytes: equal keys give equal meshes.
std::vector<unsigned char> NavMeshKey(const NavMeshSource& source, const NavMeshBuildSettings& settings);
// 64-bit FNV-1a of a key, for messages.
uint64_t NavMeshKeyHash(const std::vector<unsigned char>& key);

struct BakedNavMesh {
    std::string surface;              // the surface's object path ("Level1/Region1/Arena/Floor")
    std::vector<unsigned char> key;   // NavMeshKey of what it was built from
    glm::vec3 boundsMin{0.0f};        // [Units: metres]
    glm::vec3 boundsMax{0.0f};
    std::vector<unsigned char> tile;  // Detour's tile data
};

// Builds the mesh of `source` as a surface at `surface` would; false (and `error`) when the
// build fails.
bool BakeNavMesh(const std::string& surface, const NavMeshSource& source, const NavMeshBuildSettings& settings,
                 BakedNavMesh& out, std::string& error);

std::string EncodeNavMeshBake(const std::vector<BakedNavMesh>& meshes);
// False (and `error`) for bytes that are not a bake file of this format version; `out` is
// then empty.
bool DecodeNavMeshBake(const std::string& bytes, std::vector<BakedNavMesh>& out, std::string& error);

}  // namespace engine
