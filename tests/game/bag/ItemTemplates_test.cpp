// The shipped item templates load with the scene loader and make items that work, each
// shown by its own model at the size and pivot the piles and the bag lay it out by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/model/ModelRenderer.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItem.h"
#include "game/registry.h"

TEST(ItemTemplates, EachLoadsAsATriggerItemOfItsTypeShownByItsOwnModelAtItsSize) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    struct Case {
        const char* file;
        const char* itemName;
    };
    const std::vector<Case> cases = {
        {"Ore", "ore"}, {"Wood", "wood"}, {"Plank", "plank"}, {"Ingot", "ingot"}, {"Sword", "sword"},
    };
    engine::Engine eng;
    eng.world().CreateScene("T");
    std::set<const engine::MeshData*> meshes;
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto result = engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/items/" +
                                                        c.file + ".json");
        ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);

        engine::GameObject& copy = result.loaded->Instantiate();
        auto* item = copy.GetComponent<Bag::CollectibleItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemName, c.itemName);
        EXPECT_GT(item->dimensions.y, 0);
        // Found at creation: what the pick-up and the piles switch off.
        ASSERT_TRUE(item->col);
        EXPECT_TRUE(item->col->isTrigger);
        EXPECT_TRUE(item->rb);

        auto* renderer = copy.GetComponentInChildren<engine::ModelRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::MeshData* mesh = renderer->Mesh();
        ASSERT_NE(mesh, nullptr);
        meshes.insert(mesh);
        // Centred on the item's origin, as big as its dimensions (a lumpy ore a little off).
        const glm::vec3 lo = renderer->transform().TransformPoint(mesh->boundsMin);
        const glm::vec3 hi = renderer->transform().TransformPoint(mesh->boundsMax);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], item->dimensions[axis], 0.07f) << "axis " << axis;
            EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 0.04f) << "axis " << axis;
        }
    }
    EXPECT_EQ(meshes.size(), cases.size());
}
