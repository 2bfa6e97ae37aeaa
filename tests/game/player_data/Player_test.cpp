/*
 * Checks how Player loads, shares out and saves the single JSON document stored under "p".
 * Registering holders reads the document and applies it to them, and a change event from a holder
 * makes the player collect all members and write them back. The tests look at the text in
 * PlayerPrefs, at the copy on disk and at the log, since loading must leave the store untouched
 * and a save must reach the disk at once. Broken text, JSON of the wrong kind, clashing keys and
 * holders that outlive their player are covered too.
 */
#include "game/player_data/Player.h"

#include <gtest/gtest.h>

#include <functional>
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
    explicit ValueHolder(std::string name) : key(std::move(name)) {}
    int value = 0;
    // Counts the calls of ApplyData, so that a test can tell a repeated load from a single one.
    int applied = 0;
    void Set(int v) {
        value = v;
        // The event is what makes the player save. Writing to value directly skips it.
        FireValueChangeEvent();
    }
    void SerializeInto(Json& token) override { JsonHelper::AddMember(token, key, value); }
    void ApplyData(const Json& token) override {
        ++applied;
        // Falls back to -1, which no test stores, so a missing member cannot pass for a loaded
        // one.
        value = JsonHelper::TryParse<int>(&token, key, -1);
    }

private:
    std::string key;
};
// Adds nothing to its base and differs only in its class, which is what the lookup test needs.
class SubProgressHolder : public ProgressHolder {
public:
    using ProgressHolder::ProgressHolder;
};

// Turns holders of different classes into the one list of interface pointers that AddHolders
// takes.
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
    // With nothing stored, the level is the first constructor argument, the global level is 1 and
    // the game count is 0. NextGame then raises only the count, to 1.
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
    // "cl" is missing, so the level falls back to the constructor's 2. A null "gl" is treated as
    // missing too and gives 1, without a warning.
    EXPECT_EQ(progress->GetCurrentLevel(), 2);  // zeroLvlInd
    EXPECT_EQ(progress->GameGlobalIdx(), 4);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());

    progress->NextGame();
    // The count goes from 4 to 5, and "x" is gone because the document is rebuilt from the
    // holders' members alone.
    EXPECT_EQ(PlayerPrefs::GetString("p"), "{\n  \"cl\": 2,\n  \"gl\": 1,\n  \"gameCount\": 5\n}");
}

// What a hand edit or a broken write can leave under "p" that is not JSON at all.
TEST_F(PlayerTest, UnreadableStoredDataIsKeptAsideWithTheNextSaveAndReadAsAnEmptyDocument) {
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* keptText;
    };
    // The last row stores a real int, not the text "42". It counts as unreadable and is kept as
    // text, whereas the string "42" is valid JSON.
    const Case cases[] = {
        {"text cut short", [] { PlayerPrefs::SetString("p", R"({"cl": 3, "gl")"); }, R"({"cl": 3, "gl")"},
        {"letters", [] { PlayerPrefs::SetString("p", "cl=3"); }, "cl=3"},
        {"an int instead of text", [] { PlayerPrefs::SetInt("p", 42); }, "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        PlayerPrefs::DeleteAll();
        c.store();
        // Puts the broken value on disk first, so that the disk checks below compare against a
        // known state.
        ASSERT_TRUE(PlayerPrefs::Save());
        Player player;
        auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
        player.AddHolders(List(progress));

        ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Lines(LogLevel::Error)[0].find("\"p.corrupt\""), std::string::npos) << log.Lines(LogLevel::Error)[0];
        EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"Loading player: \n{}"});
        EXPECT_EQ(progress->CurrentGlobalLevelIndex(), 1);
        // The copy is not made while loading. It appears only together with the save that replaces
        // the broken text.
        EXPECT_EQ(StoredOnDisk("p.corrupt"), "<none>") << "loading never writes the store";

        progress->NextGame();
        EXPECT_EQ(PlayerPrefs::GetString("p"), "{\n  \"cl\": 0,\n  \"gl\": 1,\n  \"gameCount\": 1\n}");
        EXPECT_EQ(StoredOnDisk("p.corrupt"), c.keptText) << "the save that replaces it keeps the old one";
    }
}

TEST_F(PlayerTest, AnEarlierKeptAsideDocumentIsNotOverwritten) {
    PlayerPrefs::SetString("p.corrupt", "older {");
    PlayerPrefs::SetString("p", "newer [");
    Player player;
    auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
    player.AddHolders(List(progress));
    progress->NextGame();
    EXPECT_EQ(StoredOnDisk("p.corrupt"), "older {");
    // The name "p.corrupt" is already taken, so the newer text goes to the same name with ".1"
    // added.
    EXPECT_EQ(StoredOnDisk("p.corrupt.1"), "newer [");
}

// Valid JSON without members is read as it stands: the holders take every default and
// nothing is kept aside or written until the next save replaces it.
TEST_F(PlayerTest, StoredJsonThatIsNotAnObjectYieldsEveryFallbackAsItStands) {
    struct Case {
        const char* stored;
        const char* logged;
    };
    // The log shows the parsed value printed again with an indent of two, so "[1, 2]" spreads over
    // four lines while "[]" stays as it is.
    const Case cases[] = {{"42", "42"}, {R"("cl")", R"("cl")"}, {"[1, 2]", "[\n  1,\n  2\n]"}, {"[]", "[]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        log.Clear();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("p", c.stored);
        ASSERT_TRUE(PlayerPrefs::Save());
        Player player;
        auto progress = std::make_shared<ProgressHolder>(2, 10, 3);
        player.AddHolders(List(progress));

        EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{std::string("Loading player: \n") + c.logged});
        EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << "read without an error, as an empty object is";
        EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
        EXPECT_EQ(progress->GetCurrentLevel(), 2);
        EXPECT_EQ(progress->CurrentGlobalLevelIndex(), 1);
        EXPECT_EQ(progress->GameGlobalIdx(), 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("p.corrupt"));
        // The stored text is still the same, byte for byte, as nothing has been saved.
        EXPECT_EQ(StoredOnDisk("p"), c.stored);
    }
}

TEST_F(PlayerTest, RegisteringAgainReappliesTheStoredDocumentToEarlierHolders) {
    PlayerPrefs::SetString("p", R"({"a": 5, "b": 6})");
    Player player;
    auto a = std::make_shared<ValueHolder>("a");
    auto b = std::make_shared<ValueHolder>("b");
    player.AddHolders(List(a));
    // Registering b loads the document again for all holders, so this 99 is replaced by the stored
    // 5. Unsaved changes do not survive a later AddHolders.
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
    // The keys follow the order of the list given to AddHolders, then each holder's own order.
    // They are not sorted: "subs" comes before "cl".
    EXPECT_EQ(PlayerPrefs::GetString("p"),
              "{\n  \"c\": 0,\n  \"subs\": 0,\n  \"cl\": 0,\n  \"gl\": 1,\n  \"gameCount\": 1\n}");
}

TEST_F(PlayerTest, TwoHoldersWritingOneKeyFailTheSaveAndLeaveTheStoredDocument) {
    PlayerPrefs::SetString("p", R"({"v": 1})");
    Player player;
    auto first = std::make_shared<ValueHolder>("v");
    auto second = std::make_shared<ValueHolder>("v");
    player.AddHolders(List(first, second));
    // Both holders write "v", so the save is given up as a whole. The old text stays, down to its
    // spacing, and the one error names the key.
    first->Set(7);
    EXPECT_EQ(PlayerPrefs::GetString("p"), R"({"v": 1})");
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("\"v\""), std::string::npos);
}

TEST_F(PlayerTest, GetHolderMatchesTheExactClassOnly) {
    Player player;
    auto sub = std::make_shared<SubProgressHolder>(0, 1, 0);
    player.AddHolders(List(sub));
    // The registered holder is a ProgressHolder by inheritance, but the lookup compares exact
    // classes and gives null.
    EXPECT_EQ(player.GetHolder<ProgressHolder>(), nullptr);
    EXPECT_EQ(player.GetHolder<SubProgressHolder>(), sub);
    auto plain = std::make_shared<ProgressHolder>(0, 1, 0);
    player.AddHolders(List(plain));
    EXPECT_EQ(player.GetHolder<ProgressHolder>(), plain);
}

TEST_F(PlayerTest, AHolderThatOutlivesItsContainerSavesNothing) {
    // Held outside the inner block, so the holder lives on after the player is destroyed.
    auto progress = std::make_shared<ProgressHolder>(0, 10, 3);
    {
        Player player;
        player.AddHolders(List(progress));
    }
    // The event now has no player to reach. The count still goes up in memory, but nothing is
    // stored.
    progress->NextGame();
    EXPECT_FALSE(PlayerPrefs::HasKey("p"));
    EXPECT_EQ(progress->GameGlobalIdx(), 1);
}

}  // namespace
