// Bakes the navigation meshes of every level in the catalogue (levels/Levels.json) into a
// file beside each level's (levels/Level1.json: levels/Level1.navmesh), which the game then
// loads instead of building the meshes when the level loads. Run it after changing where a
// level puts its arenas, or an arena's floors, obstacles or mesh settings.
//
//   bake_navmeshes [--assets DIR] [--check]
//
// --check writes nothing: it names every bake that is missing or differs from what baking
// now gives and exits 1 if there is one. Exit codes: 0 done (or all current), 1 a stale bake
// or a failure, 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/io/OutputFile.h"
#include "engine/navigation/NavMeshBake.h"
#include "game/core/LevelNavMeshes.h"
#include "game/core/Levels.h"
#include "game/registry.h"

int main(int argc, char** argv) {
    std::filesystem::path assets = FORGELAND_SOURCE_ASSETS;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bake_navmeshes [--assets DIR] [--check]\n");
            return 2;
        }
    }
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(assets);

    std::string error;
    auto catalogue = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
    if (!catalogue) {
        std::fprintf(stderr, "bake_navmeshes: levels/Levels.json: %s\n", error.c_str());
        return 1;
    }
    int stale = 0;
    for (int index = 0; index < catalogue->TotalCount(); ++index) {
        const engine::Template* level = catalogue->GetLevelByInd(index);
        if (!level) return 1;  // the catalogue's own error was logged
        const std::filesystem::path file = Core::BakedNavMeshFile(*level);
        std::vector<engine::BakedNavMesh> meshes;
        if (file.empty() || !Core::BakeLevelNavMeshes(*level, meshes, error)) {
            std::fprintf(stderr, "bake_navmeshes: level %s: %s\n", level->name().c_str(),
                         file.empty() ? "not read from a file" : error.c_str());
            return 1;
        }
        const std::string bytes = engine::EncodeNavMeshBake(meshes);
        const std::string label = engine::AssetDatabase::AssetPathOf(file).value_or(file.string());
        if (check) {
            std::string committed;
            if (!std::filesystem::exists(file) || !engine::ReadTextFile(file, committed) || committed != bytes) {
                std::printf("%s: stale or missing (%zu meshes to bake)\n", label.c_str(), meshes.size());
                ++stale;
            }
            continue;
        }
        if (!engine::WriteOutputFile(file, bytes, error)) {
            std::fprintf(stderr, "bake_navmeshes: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %zu meshes, %zu bytes\n", label.c_str(), meshes.size(), bytes.size());
    }
    if (check && stale > 0) {
        std::printf("%d bake(s) to make again: run bake_navmeshes\n", stale);
        return 1;
    }
    if (check) std::printf("every level's navigation meshes are baked as they stand\n");
    return 0;
}
