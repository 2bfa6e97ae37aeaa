/*
 * Checks how Levels turns one global index into a biome and a place within it, how it steps from
 * biome to biome, and how it loads from asset files. The index tests build catalogues in code. The
 * file tests write JSON into a temporary asset root, load it through AssetDatabase and look at the
 * result or at the error text. Because that root and the loaded assets are shared by the process,
 * the file fixture sets them up before each test and restores them after.
 */
#include "game/core/Levels.h"
#include "game/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "tests/game/core/LevelTestTypes.h"

namespace {

using Tamsky::Leveling::Biome;
using Tamsky::Leveling::Levels;

// With 3, 0 and 2 levels, indices 0 to 2 belong to the first biome and 3 to 4 to the third. Index
// 4 is therefore level 4 - 3 = 1 within its biome.
TEST(LevelsTest, TheGlobalIndexRunsThroughBiomesPassingOverEmptyOnes) {
    auto levels = CoreTest::Catalogue({3, 0, 2});
    const Biome* third = levels->biomes[2].get();
    EXPECT_EQ(levels->TotalCount(), 5);

    EXPECT_EQ(levels->GetLevelByInd(3), third->levels[0].get());
    EXPECT_EQ(levels->GetLevelByInd(3)->name(), "L3");
    EXPECT_EQ(levels->GetBiomeByLevelInd(3), third);
    EXPECT_EQ(levels->GetLevelIndWithinBiome(4), 1);
    EXPECT_EQ(levels->GetLevelIndWithinBiome(2), 2);
    EXPECT_EQ(levels->GetBiomeByLevelInd(0), levels->biomes[0].get());

    // Outside the catalogue, at either end.
    for (int ind : {5, 6, -1}) {
        // 5 is the first index past the end. Each lookup has its own answer for "none": null for a
        // level or biome, -1 for a position.
        SCOPED_TRACE(ind);
        EXPECT_EQ(levels->GetLevelByInd(ind), nullptr);
        EXPECT_EQ(levels->GetLevelIndWithinBiome(ind), -1);
        EXPECT_EQ(levels->GetBiomeByLevelInd(ind), nullptr);
    }
}

TEST(LevelsTest, NextBiomeWrapsAround) {
    auto three = CoreTest::Catalogue({1, 1, 1});
    const Biome* b0 = three->biomes[0].get();
    const Biome* b1 = three->biomes[1].get();
    const Biome* b2 = three->biomes[2].get();
    // Belongs to no catalogue; like null, it leads to the first biome.
    Biome stranger;
    EXPECT_EQ(three->GetNextBiome(b0), b1);
    EXPECT_EQ(three->GetNextBiome(b2), b0);
    EXPECT_EQ(three->GetNextBiome(&stranger), b0);
    EXPECT_EQ(three->GetNextBiome(nullptr), b0);

    auto one = CoreTest::Catalogue({2});
    EXPECT_EQ(one->GetNextBiome(&stranger), one->biomes[0].get());
    // b0 comes from another catalogue, and with no biome to fall back on the answer is null.
    EXPECT_EQ(Levels{}.GetNextBiome(b0), nullptr);
}

// The catalogue as the game stores it: data asset files naming biome files naming
// template files.
class LevelsFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Tests in one process share
    // the directory, so leftovers are removed first. The cache is cleared after the root changes,
    // so that no asset loaded under the old root answers for a path under the new one.
    void SetUp() override {
        CoreTest::RegisterTypes();
        root = std::filesystem::temp_directory_path() / ("forgeland_levels_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        savedRoot = engine::AssetDatabase::Root();
        engine::AssetDatabase::SetRoot(root);
        engine::AssetDatabase::Clear();
    }
    void TearDown() override {
        engine::AssetDatabase::SetRoot(savedRoot);
        engine::AssetDatabase::Clear();
        // With an error code, a failed removal is not thrown out of the tear-down.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The path is relative to the asset root, and missing directories are made on the way. The
    // stream is a temporary, so the file is closed and complete when the statement ends.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::filesystem::path root, savedRoot;
};

TEST_F(LevelsFileTest, LoadsTheCatalogueWithItsBiomesAndTemplates) {
    for (const char* name : {"Meadow", "Quarry", "Coast"})
        Write(std::string("templates/levels/") + name + ".json",
              std::string(R"({"template": {"name": ")") + name + R"(", "components": [{"type": "CoreTestLevel"}]}})");
    // Paths inside a file start at the asset root, not at the directory of the file that names
    // them.
    Write("levels/Green.json",
          R"({"asset": "Biome", "fields": {"levels": ["templates/levels/Meadow.json", "templates/levels/Quarry.json"]}})");
    Write("levels/Empty.json", R"({"asset": "Biome", "fields": {"levels": []}})");
    Write("levels/Blue.json", R"({"asset": "Biome", "fields": {"levels": ["templates/levels/Coast.json"]}})");
    Write("levels/Levels.json",
          R"({"asset": "Levels", "fields": {"biomes": ["levels/Green.json", "levels/Empty.json", "levels/Blue.json"]}})");

    std::string error;
    auto levels = engine::AssetDatabase::Load<Levels>("levels/Levels.json", error);
    ASSERT_NE(levels, nullptr) << error;
    EXPECT_EQ(levels->TotalCount(), 3);
    // Green takes indices 0 and 1 and Empty takes none, so 2 is Blue's only level.
    EXPECT_EQ(levels->GetLevelByInd(2)->name(), "Coast");
    EXPECT_NE(levels->GetLevelByInd(2)->root().GetComponent<CoreTest::TestLevel>(), nullptr);
}

TEST_F(LevelsFileTest, TheShippedCatalogueLoads) {
    engine::RegisterEngineTypes();  // the shipped level templates hold engine components too
    game::RegisterGameTypes();
    // Replaces the temporary root from SetUp; TearDown puts back the one saved before it.
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    std::string error;
    auto levels = engine::AssetDatabase::Load<Levels>("levels/Levels.json", error);
    ASSERT_NE(levels, nullptr) << error;
    // Visits every global index, so a biome entry whose template is null is reported with its
    // number.
    for (int i = 0; i < levels->TotalCount(); ++i)
        EXPECT_NE(levels->GetLevelByInd(i), nullptr) << i;
}

TEST_F(LevelsFileTest, ABiomeFileIsNotACatalogue) {
    Write("levels/Green.json", R"({"asset": "Biome", "fields": {"levels": []}})");
    std::string error;
    // The file is a valid asset of a registered type. Only the type asked for is wrong, and the
    // error must name both.
    EXPECT_EQ(engine::AssetDatabase::Load<Levels>("levels/Green.json", error), nullptr);
    EXPECT_NE(error.find("a Biome file where a Levels is expected"), std::string::npos) << error;
}

}  // namespace
