/*
 * Walks a level template's object tree to bake its navigation surfaces, and at load time reads
 * such a bake back and hands it to the engine's navigation. Both directions find the file through
 * BakedNavMeshFile. Baking reports a failure to its caller, while loading only logs a warning and
 * carries on.
 */
#include "game/core/LevelNavMeshes.h"

#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationService.h"

namespace Core {
namespace {

// Goes depth first, an object's own surfaces before its children's. The first failure ends the
// whole walk, and `out` then still holds the meshes baked before it.
bool BakeSurfaces(const engine::GameObject& o, std::vector<engine::BakedNavMesh>& out, std::string& error) {
    for (engine::NavMeshSurface* surface : o.GetComponents<engine::NavMeshSurface>()) {
        engine::BakedNavMesh mesh;
        // The template's root sits where a copy of it goes (a level is copied to the top of
        // the scene with its own placement), so its world placement is the copy's.
        if (!engine::BakeNavMesh(o.Path(), surface->WorldSource(), surface->settings, mesh, error)) {
            error = "NavMeshSurface on '" + o.Path() + "': " + error;
            return false;
        }
        out.push_back(std::move(mesh));
    }
    for (auto& child : o.children())
        if (!BakeSurfaces(*child, out, error)) return false;
    return true;
}

}  // namespace

std::filesystem::path BakedNavMeshFile(const engine::Template& level) {
    if (level.file().empty()) return {};
    return std::filesystem::path(level.file()).replace_extension(".navmesh");
}

bool BakeLevelNavMeshes(const engine::Template& level, std::vector<engine::BakedNavMesh>& out, std::string& error) {
    out.clear();
    return BakeSurfaces(level.root(), out, error);
}

void UseBakedNavMeshes(const engine::Template& level) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    const std::filesystem::path file = BakedNavMeshFile(level);
    if (!engine || file.empty()) return;
    // This label is the key for both HasBaked and AddBaked; a file without an asset path goes by
    // its plain path.
    const std::string label = engine::AssetDatabase::AssetPathOf(file).value_or(file.string());
    engine::NavigationSystem& navigation = engine->Service<engine::NavigationService>().system();
    if (navigation.HasBaked(label)) return;
    std::error_code ec;
    std::vector<engine::BakedNavMesh> meshes;
    std::string bytes, error;
    if (!std::filesystem::exists(file, ec)) {
        // Nothing baked: the level builds its meshes.
    } else if (!engine::ReadTextFile(file, bytes)) {
        engine::Log::Warning(label + ": cannot be read; the level's navigation meshes are built afresh");
    } else if (!engine::DecodeNavMeshBake(bytes, meshes, error)) {
        engine::Log::Warning(label + ": " + error + "; the level's navigation meshes are built afresh");
    }
    // Also reached when the file is missing or unreadable, with an empty list, so that the label
    // is handed over either way and the HasBaked check can spare later calls the disk.
    navigation.AddBaked(label, std::move(meshes));
}

}  // namespace Core
