#pragma once
// The navigation meshes of a level's arenas, baked ahead into a file beside the level's
// (levels/Level1.json: levels/Level1.navmesh) by the bake_navmeshes tool, so that loading a
// level copies its arenas' meshes instead of building them. A level without the file, or
// whose arenas have moved since the bake, builds them as before (engine/navigation/NavMeshBake.h
// says when that warns).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/navigation/NavMeshBake.h"

namespace Core {

// Where the bake of `level` goes; empty for a template that was not read from a file.
std::filesystem::path BakedNavMeshFile(const engine::Template& level);

// Builds the mesh of every NavMeshSurface in `level`, placed as a copy of the level puts it;
// false (and `error`, naming the surface) when one fails.
bool BakeLevelNavMeshes(const engine::Template& level, std::vector<engine::BakedNavMesh>& out, std::string& error);

// Hands the level's bake, when it has one, to the running engine's navigation, once per
// engine; a file that cannot be read is a warning, and the level builds its meshes.
void UseBakedNavMeshes(const engine::Template& level);

}  // namespace Core
