#include "game/player_data/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "game/player_data/CurrencyHolder.h"
#include "game/player_data/JsonHelper.h"
#include "game/player_data/ProgressHolder.h"
#include "tests/game/player_data/PrefsFixture.h"

namespace {

using engine::LogLevel;
using engine::PlayerPrefs;
using Tamsky::CurrencyHolder::CurrencyHolder;
using Tamsky::Player::IPlayerDataHolder;
using Tamsky::Player::Json;
using Tamsky::Player::JsonHelper;
using Tamsky::Player::Player;
using Tamsky::Player::PlayerDataHolder;
using Tamsky::Player::ProgressHolder;

// A holder of one member whose value can also be changed without saving.
class ValueHolder : public PlayerDataHolder {
public:
    explicit ValueHolder(std::string key) : key(std::move(key)) {}
    int value = 0;
    int applied = 0;
    void Set(int v) {
        value = v;
        FireValueChangeEvent();
    }
    void SerializeInto(Json& token) override { JsonHelper::AddMember(token, key, value); }
    void ApplyData(const Json& token) override {
        ++applied;
        value = JsonHelper::TryParse<int>(&token, key, -1);
    }

private:
    std::string key;
};
class SubProgressHolder : public ProgressHolder {
public:
    using ProgressHolder::ProgressHolder;
};

template <class... H>
std::vector<std::shared_ptr<IPlayerDataHolder>> List(const std::shared_ptr<H>&... holders) {
    return {holders...};
}

class PlayerTest : public PlayerDataTest::PrefsFixture {};

TEST_F(PlayerTest, AFreshInstallLoadsEmptyAndTheFirstLevelStartStoresTheDocument) {
    Player player;
    auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
    player.AddHolders(List(progress));
    EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"Loading player: \n{}"});
    EXPECT_EQ(progress->GetCurrentLevel(), 0);
    EXPECT_EQ(progress->CurrentGlobalLevelIndex(), 1);
    EXPECT_EQ(progress->GameGlobalIdx(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("p"));  // loading never saves

    progress->NextGame();

    const std::string expected = "{\n  \"cl\": 0,\n  \"gl\": 1,\n  \"gameCount\": 1\n}";
    EXPECT_EQ(PlayerPrefs::GetString("p"), expected);
    EXPECT_EQ(StoredOnDisk("p"), expected);  // flushed before NextGame returned
    EXPECT_EQ(log.Lines(LogLevel::Info).back(), "Saving Player: \n" + expected);
}

TEST_F(PlayerTest, MissingAndNullMembersTakeFallbacksAndUnknownMembersAreDroppedOnSave) {
    PlayerPrefs::SetString("p", R"({"gl": null, "gameCount": 4, "x": "kept?"})");
    Player player;
    auto progress = std::make_shared<ProgressHolder>(2, 10, 3);
    player.AddHolders(List(progress));
    EXPECT_EQ(progress->CurrentGlobalLevelIndex(), 1);
    EXPECT_EQ(progress->GetCurrentLevel(), 2);  // zeroLvlInd
    EXPECT_EQ(progress->GameGlobalIdx(), 4);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());

    progress->NextGame();
    EXPECT_EQ(PlayerPrefs::GetString("p"), "{\n  \"cl\": 2,\n  \"gl\": 1,\n  \"gameCount\": 5\n}");
}

TEST_F(PlayerTest, UnreadableStoredTextIsKeptAsideAndReadAsAnEmptyDocument) {
    struct Case {
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        {"not JSON", R"({"cl": 3, "gl")"},
        {"an array with elements", "[1, 2]"},
        {"a number", "42"},
        {"a string", R"("cl")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("p", c.stored);
        Player player;
        auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
        player.AddHolders(List(progress));

        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
        EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"Loading player: \n{}"});
        EXPECT_EQ(progress->CurrentGlobalLevelIndex(), 1);
        EXPECT_EQ(PlayerPrefs::GetString("p"), c.stored);  // nothing is overwritten by loading
        EXPECT_EQ(StoredOnDisk("p.corrupt"), c.stored);

        progress->NextGame();
        EXPECT_EQ(PlayerPrefs::GetString("p"), "{\n  \"cl\": 0,\n  \"gl\": 1,\n  \"gameCount\": 1\n}");
        EXPECT_EQ(StoredOnDisk("p.corrupt"), c.stored);  // still there after the first save
    }
}

TEST_F(PlayerTest, RegisteringAgainReappliesTheStoredDocumentToEarlierHolders) {
    PlayerPrefs::SetString("p", R"({"a": 5, "b": 6})");
    Player player;
    auto a = std::make_shared<ValueHolder>("a");
    auto b = std::make_shared<ValueHolder>("b");
    player.AddHolders(List(a));
    a->value = 99;  // changed without saving
    player.AddHolders(List(b));
    EXPECT_EQ(a->applied, 2);
    EXPECT_EQ(a->value, 5);
    EXPECT_EQ(b->value, 6);
}

TEST_F(PlayerTest, MembersAreWrittenInRegistrationOrder) {
    Player player;
    auto currency = std::make_shared<CurrencyHolder>();
    auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
    player.AddHolders(List(currency, progress));
    progress->NextGame();
    EXPECT_EQ(PlayerPrefs::GetString("p"),
              "{\n  \"c\": 0,\n  \"subs\": 0,\n  \"cl\": 0,\n  \"gl\": 1,\n  \"gameCount\": 1\n}");
}

TEST_F(PlayerTest, TwoHoldersWritingOneKeyFailTheSaveAndLeaveTheStoredDocument) {
    PlayerPrefs::SetString("p", R"({"v": 1})");
    Player player;
    auto first = std::make_shared<ValueHolder>("v");
    auto second = std::make_shared<ValueHolder>("v");
    player.AddHolders(List(first, second));
    first->Set(7);
    EXPECT_EQ(PlayerPrefs::GetString("p"), R"({"v": 1})");
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("\"v\""), std::string::npos);
}

TEST_F(PlayerTest, GetHolderMatchesTheExactClassOnly) {
    Player player;
    auto sub = std::make_shared<SubProgressHolder>(0, 1, 0);
    player.AddHolders(List(sub));
    EXPECT_EQ(player.GetHolder<ProgressHolder>(), nullptr);
    EXPECT_EQ(player.GetHolder<SubProgressHolder>(), sub);
    auto plain = std::make_shared<ProgressHolder>(0, 1, 0);
    player.AddHolders(List(plain));
    EXPECT_EQ(player.GetHolder<ProgressHolder>(), plain);
}

TEST_F(PlayerTest, AHolderThatOutlivesItsContainerSavesNothing) {
    auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
    {
        Player player;
        player.AddHolders(List(progress));
    }
    progress->NextGame();
    EXPECT_FALSE(PlayerPrefs::HasKey("p"));
    EXPECT_EQ(progress->GameGlobalIdx(), 1);
}

}  // namespace
