// The shipped item templates load with the scene loader and make items that work.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItem.h"
#include "game/registry.h"

TEST(ItemTemplates, EachLoadsAsATriggerItemOfItsTypeWithItsOwnColour) {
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
    std::set<std::tuple<float, float, float>> colours;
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

        auto* mesh = copy.GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        colours.emplace(mesh->color.r, mesh->color.g, mesh->color.b);
    }
    EXPECT_EQ(colours.size(), cases.size());
}
