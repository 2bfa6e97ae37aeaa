// The intro is the game's opening: the first level of the catalogue holds it, at its first
// region's start (the character takes over where the mock stands), and neither the game's
// scene nor any other level does, so a returning player in a later level never waits for it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "game/core/Level.h"
#include "game/core/Levels.h"
#include "game/core/Region.h"
#include "game/intro/IntroScript.h"
#include "game/registry.h"

namespace {

std::vector<const IntroScript*> IntrosIn(const engine::GameObject& root) {
    std::vector<const IntroScript*> found;
    for (const IntroScript* intro : root.GetComponentsInChildren<IntroScript>(true)) found.push_back(intro);
    return found;
}

}  // namespace

TEST(IntroPlacement, OnlyTheFirstLevelPlaysTheIntroAndItsMockStandsAtTheFirstRegionsStart) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    auto game = engine::SceneLoader::LoadScene(std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(game.ok()) << engine::JoinErrors(game.errors);
    for (const engine::GameObject* root : game.scene->GetRootGameObjects())
        EXPECT_TRUE(IntrosIn(*root).empty()) << "the game's scene plays no intro: " << root->name();

    std::string error;
    auto levels = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
    ASSERT_TRUE(levels) << error;
    ASSERT_GT(levels->TotalCount(), 1);
    for (int i = 0; i < levels->TotalCount(); ++i) {
        const engine::Template* level = levels->GetLevelByInd(i);
        ASSERT_NE(level, nullptr) << i;
        SCOPED_TRACE(level->root().name());
        const auto intros = IntrosIn(level->root());
        if (i > 0) {
            EXPECT_TRUE(intros.empty());
            continue;
        }
        ASSERT_EQ(intros.size(), 1u);
        ASSERT_TRUE(intros[0]->mockDude);
        auto* root = level->root().GetComponent<Core::Level>();
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(root->regionList.empty());
        // The last entry is played first.
        const Core::Region* first = root->regionList.back().Get();
        ASSERT_TRUE(first && first->startCoords);
        const engine::Transform& mock = intros[0]->mockDude->transform();
        EXPECT_LT(glm::distance(first->startCoords->position(), mock.position()), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(first->startCoords->rotation(), mock.rotation())), 0.9999f)
            << "and faces the same way";
    }
}
