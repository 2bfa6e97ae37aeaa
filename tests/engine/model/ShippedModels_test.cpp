// Every model the game ships loads, and its template draws: each renderer finds its mesh,
// each skinned one a bone for every joint of its skin.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelTypes.h"
#include "engine/model/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Walks the tree depth first, parents before children, and appends to both lists without clearing
// them. The pointers are borrowed from the tree, so they are good only while its owner lives; the
// test holds `loaded` for as long as it reads them.
void Renderers(const GameObject& o, std::vector<const ModelRenderer*>& statics,
               std::vector<const SkinnedMeshRenderer*>& skinned) {
    if (auto* r = o.GetComponent<ModelRenderer>()) statics.push_back(r);
    if (auto* r = o.GetComponent<SkinnedMeshRenderer>()) skinned.push_back(r);
    for (auto& child : o.children()) Renderers(*child, statics, skinned);
}

TEST(ShippedModels, EachLoadsAndItsTemplateDrawsEveryMesh) {
    const std::filesystem::path assets = FORGELAND_SOURCE_ASSETS;
    std::vector<std::string> models;
    // The iterator throws when its directory does not exist, so a checkout without models must be
    // caught here to end in the skip below.
    if (std::filesystem::is_directory(assets / "models"))
        for (auto& entry : std::filesystem::recursive_directory_iterator(assets / "models")) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".glb" || extension == ".gltf")
                models.push_back(entry.path().lexically_relative(assets).generic_string());
        }
    if (models.empty()) GTEST_SKIP() << "no models under " << (assets / "models") << " yet";
    // Directory iteration has no specified order; sorting makes runs load the models in the same
    // order.
    std::sort(models.begin(), models.end());
    RegisterModelTypes();
    // The collected paths are relative to `assets`, so the root has to point there before the
    // first Load.
    AssetDatabase::SetRoot(assets);
    AssetDatabase::Clear();
    for (const std::string& path : models) {
        SCOPED_TRACE(path);
        std::string error;
        auto loaded = AssetDatabase::Load<Template>(path, error);
        // Fatal, because the next lines dereference `loaded`. The checks after it are EXPECTs, so
        // one run reports every bad renderer of a model.
        ASSERT_TRUE(loaded) << error;
        std::vector<const ModelRenderer*> statics;
        std::vector<const SkinnedMeshRenderer*> skinned;
        Renderers(loaded->root(), statics, skinned);
        EXPECT_FALSE(statics.empty() && skinned.empty()) << "shows nothing";
        for (const ModelRenderer* r : statics) EXPECT_NE(r->Mesh(), nullptr) << r->gameObject().Path();
        for (const SkinnedMeshRenderer* r : skinned) {
            EXPECT_NE(r->Mesh(), nullptr) << r->gameObject().Path();
            for (const auto& bone : r->bones) EXPECT_TRUE(bone) << r->gameObject().Path() << ": a joint outside the scene";
        }
    }
    // The root is static state shared with other tests in the process, so it is put back along
    // with an empty database.
    AssetDatabase::Clear();
    AssetDatabase::SetRoot("assets");
}

}  // namespace
}  // namespace engine
