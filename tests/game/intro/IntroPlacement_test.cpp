// The intro hands the character over where its mock character stands, whatever level the
// saved progress names: so every level's first region must start the character there, or
// the character would begin a returning player's level off its start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "game/core/Level.h"
#include "game/core/Levels.h"
#include "game/core/Region.h"

TEST(IntroPlacement, TheMockStandsWhereEveryLevelsFirstRegionStartsTheCharacter) {
    forgeland::RegisterAllTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    auto game = engine::SceneLoader::LoadScene(std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(game.ok()) << engine::JoinErrors(game.errors);
    const engine::GameObject* mock = game.scene->Find("MockDude");
    ASSERT_NE(mock, nullptr);

    std::string error;
    auto levels = engine::AssetDatabase::Load<Tamsky::Leveling::Levels>("levels/Levels.json", error);
    ASSERT_TRUE(levels) << error;
    ASSERT_GT(levels->TotalCount(), 0);
    for (int i = 0; i < levels->TotalCount(); ++i) {
        const engine::Template* level = levels->GetLevelByInd(i);
        ASSERT_NE(level, nullptr) << i;
        SCOPED_TRACE(level->root().name());
        auto* root = level->root().GetComponent<Core::Level>();
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(root->regionList.empty());
        // The last entry is played first.
        const Core::Region* first = root->regionList.back().Get();
        ASSERT_TRUE(first && first->startCoords);
        const glm::vec3 start = first->startCoords->position();
        EXPECT_LT(glm::distance(start, mock->transform().position()), 1e-4f)
            << "start " << start.x << ", " << start.y << ", " << start.z;
        EXPECT_GT(std::abs(glm::dot(first->startCoords->rotation(), mock->transform().rotation())), 0.9999f)
            << "and faces the same way";
    }
}
