/*
 * Checks how saved level progress is read, advanced and written back through a ProgressHolder. The
 * tests that save put a JSON document under the key "p", let a Player fill the holder from it,
 * call NextGame or IncrementLevelProgress, then compare the getters and the stored text. Two
 * others hand JSON straight to ApplyData without a Player. The stored cl keeps counting past the
 * last level; the wrap appears only in GetCurrentLevel.
 */
#include "game/player_data/ProgressHolder.h"

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "game/player_data/Player.h"
#include "tests/game/player_data/PrefsFixture.h"

namespace {

using engine::PlayerPrefs;
using Tamsky::Player::Json;
using Tamsky::Player::Player;
using Tamsky::Player::ProgressHolder;

class ProgressHolderTest : public PlayerDataTest::PrefsFixture {
protected:
    // A holder of `levels` levels, registered and loaded from `stored`.
    std::shared_ptr<ProgressHolder> Load(int levels, const std::string& stored) {
        // The document must be in the store before AddHolders, which fills the holder from it.
        PlayerPrefs::SetString("p", stored);
        auto holder = std::make_shared<ProgressHolder>(0, levels, 3);
        player.AddHolders({holder});
        return holder;
    }
    // A member, so the registration made in Load still holds when the test body saves.
    Player player;
};

TEST_F(ProgressHolderTest, TheCurrentLevelIsTheStoredPositionModuloTheLevelCount) {
    struct Case {
        int levels;
        int cl;
        int expected;
    };
    // The first row gives 23 % 10 = 3. A remainder by zero levels is undefined, so that row
    // expects the position unchanged.
    const Case cases[] = {
        {10, 23, 3},
        {10, 10, 0},   // after the last level the first comes again
        {10, 9, 9},
        {0, 7, 7},     // no levels: the position itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, cl " << c.cl);
        ProgressHolder holder(0, c.levels, 3);
        holder.ApplyData(Json{{"cl", c.cl}});
        EXPECT_EQ(holder.GetCurrentLevel(), c.expected);
        EXPECT_EQ(holder.LevelsCount(), c.levels);
    }
}

TEST_F(ProgressHolderTest, CompletingALevelRaisesPositionAndNumberTogetherAndSavesOnce) {
    auto holder = Load(10, R"({"cl": 4, "gl": 5, "gameCount": 6})");
    int changes = 0;
    holder->ValueChanged().Subscribe([&] { ++changes; });
    holder->IncrementLevelProgress();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(holder->GetCurrentLevel(), 5);
    EXPECT_EQ(holder->CurrentGlobalLevelIndex(), 6);
    EXPECT_EQ(holder->GameGlobalIdx(), 6);
    // Read through a second store on the same folder, so the save must already have reached the
    // disk. The literal also fixes the member order and the two-space indent.
    EXPECT_EQ(StoredOnDisk("p"), "{\n  \"cl\": 5,\n  \"gl\": 6,\n  \"gameCount\": 6\n}");
}

TEST_F(ProgressHolderTest, PlayingThroughTheCatalogueWrapsToTheFirstLevel) {
    auto holder = Load(2, "{}");
    struct Step {
        int cl, gl, gameCount, current;
    };
    // Checks the saved text beside the holder, so a step that changed memory without saving would
    // fail.
    auto expectState = [&](Step s) {
        Json doc = Json::parse(PlayerPrefs::GetString("p"));
        EXPECT_EQ(doc["cl"], s.cl);
        EXPECT_EQ(doc["gl"], s.gl);
        EXPECT_EQ(doc["gameCount"], s.gameCount);
        EXPECT_EQ(holder->GetCurrentLevel(), s.current);
    };
    // From an empty document, gl starts at 1 and gameCount at 0, so this call raises only
    // gameCount.
    holder->NextGame();
    expectState({0, 1, 1, 0});
    holder->IncrementLevelProgress();
    expectState({1, 2, 1, 1});
    holder->NextGame();
    expectState({1, 2, 2, 1});
    // cl becomes 2 and 2 % 2 = 0: the first level returns while gl goes on to 3.
    holder->IncrementLevelProgress();
    expectState({2, 3, 2, 0});
}

// Each member out of its range or of the wrong type: repaired to the nearest valid value
// or its default, named once with the file, the stored document kept aside; the first
// save stores the repaired values. A negative position would name no level for ever.
TEST_F(ProgressHolderTest, StoredValuesOutOfRangeAreRepairedNamedAndKeptAside) {
    struct Case {
        const char* stored;
        const char* member;  // the one repaired
        int cl, gl, gameCount;
    };
    // A whole number out of range moves to the nearest limit: cl -3 to 0, gl 0 to 1, 99999999999
    // to 2147483647. A fraction, a string or 1e10, which JSON parses as floating point, gives the
    // default instead, so 1.7 becomes 0 and not 1.
    const Case cases[] = {
        {R"({"cl": -3, "gl": 4, "gameCount": 2})", "\"cl\"", 0, 4, 2},
        {R"({"cl": 1.7, "gl": 2, "gameCount": 2})", "\"cl\"", 0, 2, 2},
        {R"({"cl": 3, "gl": 0, "gameCount": 2})", "\"gl\"", 3, 1, 2},
        {R"({"cl": 3, "gl": 4, "gameCount": 1e10})", "\"gameCount\"", 3, 4, 0},
        {R"({"cl": 3, "gl": 4, "gameCount": 99999999999})", "\"gameCount\"", 3, 4, 2147483647},
        {R"({"cl": "abc", "gl": 4, "gameCount": 2})", "\"cl\"", 0, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears "p" and "p.corrupt" left by the previous row; with the log emptied too, the
        // single warning belongs to this row.
        PlayerPrefs::DeleteAll();
        log.Clear();
        PlayerPrefs::SetString("p", c.stored);
        Player fresh;
        // With 1000 levels the remainder leaves these small positions unchanged, so
        // GetCurrentLevel shows the repaired cl itself.
        auto holder = std::make_shared<ProgressHolder>(0, 1000, 3);
        fresh.AddHolders({holder});
        EXPECT_EQ(holder->GetCurrentLevel(), c.cl);
        EXPECT_EQ(holder->CurrentGlobalLevelIndex(), c.gl);
        EXPECT_EQ(holder->GameGlobalIdx(), c.gameCount);
        auto warnings = log.Lines(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.member), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(PlayerPrefs::Current().Describe()), std::string::npos) << warnings[0];
        EXPECT_EQ(PlayerPrefs::GetString("p.corrupt"), c.stored);
        holder->NextGame();
        EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u) << "told once, when read";
    }
}

// Adding one to the largest int would overflow, so both calls must leave their counters as they
// are.
TEST_F(ProgressHolderTest, CountersStopAtTheLargestIntInsteadOfWrapping) {
    auto holder = Load(10, R"({"cl": 2147483647, "gl": 2147483647, "gameCount": 2147483647})");
    holder->NextGame();
    holder->IncrementLevelProgress();
    EXPECT_EQ(holder->GameGlobalIdx(), 2147483647);
    EXPECT_EQ(holder->CurrentGlobalLevelIndex(), 2147483647);
    EXPECT_EQ(holder->GetCurrentLevel(), 2147483647 % 10);
    EXPECT_EQ(StoredOnDisk("p"),
              "{\n  \"cl\": 2147483647,\n  \"gl\": 2147483647,\n  \"gameCount\": 2147483647\n}");
}

TEST_F(ProgressHolderTest, ApplyingDataRaisesNothing) {
    ProgressHolder holder(0, 10, 3);
    int changes = 0;
    holder.ValueChanged().Subscribe([&] { ++changes; });
    holder.ApplyData(Json{{"cl", 1}, {"gl", 2}, {"gameCount", 3}});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(holder.CurrentGlobalLevelIndex(), 2);
    EXPECT_EQ(holder.GameGlobalIdx(), 3);
}

}  // namespace
