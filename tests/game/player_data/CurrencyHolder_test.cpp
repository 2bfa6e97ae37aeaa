/*
 * Checks how the currency holder changes its two counters, when it tells listeners and what
 * reaches the store. The holder is registered in a real Player next to a progress holder, so saves
 * go through the whole document under "p". A listener notes each raised amount together with the
 * text stored at that moment, which makes the order of saving and telling visible.
 */
#include "game/player_data/CurrencyHolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "game/player_data/Player.h"
#include "game/player_data/ProgressHolder.h"
#include "tests/game/player_data/PrefsFixture.h"

namespace {

using engine::PlayerPrefs;
using Tamsky::CurrencyHolder::CurrencyHolder;
using Tamsky::Player::Json;
using Tamsky::Player::Player;
using Tamsky::Player::ProgressHolder;

class CurrencyHolderTest : public PlayerDataTest::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // Subscribed before the holders are registered, so an event raised by loading would show
        // up in the exact lists that the tests compare.
        currency->CurrencyChange.Subscribe([this](int amount) {
            raised.push_back(amount);
            storedWhenRaised.push_back(PlayerPrefs::GetString("p", "<none>"));
        });
        player.AddHolders({currency, progress});
    }
    // Parsing throws on text that is not JSON, so call this only once something has been saved.
    Json Stored() const { return Json::parse(PlayerPrefs::GetString("p")); }

    std::shared_ptr<CurrencyHolder> currency = std::make_shared<CurrencyHolder>();
    std::shared_ptr<ProgressHolder> progress = std::make_shared<ProgressHolder>(0, 10, 3);
    Player player;
    std::vector<int> raised;
    std::vector<std::string> storedWhenRaised;
};

TEST_F(CurrencyHolderTest, AddCurrencySavesBeforeItTellsTheNewAmount) {
    currency->AddCurrency(12);
    currency->AddCurrency(-20);  // no bounds
    EXPECT_EQ(currency->Currency(), -8);
    EXPECT_EQ(raised, (std::vector<int>{12, -8}));
    EXPECT_EQ(Json::parse(storedWhenRaised[0])["c"], 12);
    EXPECT_EQ(Stored()["c"], -8);
}

TEST_F(CurrencyHolderTest, AmountsStopAtTheEndsOfTheIntRange) {
    currency->AddCurrency(INT_MAX);
    currency->AddCurrency(1);
    EXPECT_EQ(currency->Currency(), INT_MAX);
    // INT_MAX + INT_MIN is -1, still in range. The second INT_MIN would go below the range, so the
    // amount stops at INT_MIN.
    currency->AddCurrency(INT_MIN);
    currency->AddCurrency(INT_MIN);
    EXPECT_EQ(currency->Currency(), INT_MIN);
    currency->AddSubs(INT_MAX);
    currency->AddSubs(INT_MAX);
    EXPECT_EQ(currency->Subs(), INT_MAX);
    EXPECT_EQ(Stored()["c"], INT_MIN);
}

TEST_F(CurrencyHolderTest, AddSubsSavesAndTellsTheUnchangedCurrency) {
    currency->AddCurrency(3);
    currency->AddSubs(5);
    EXPECT_EQ(currency->Subs(), 5);
    // The second 3 comes from AddSubs, which raises the currency event although only the subs
    // changed.
    EXPECT_EQ(raised, (std::vector<int>{3, 3}));
    EXPECT_EQ(Stored()["subs"], 5);
}

TEST_F(CurrencyHolderTest, UnsavedAmountsReachTheStoreWithTheNextSaveOfAnyHolder) {
    currency->AddCurrencyNoSave(7);
    EXPECT_EQ(raised, std::vector<int>{7});
    EXPECT_FALSE(PlayerPrefs::HasKey("p"));
    // The progress holder's save writes every holder's members, so the 7 is stored too.
    // UnsavedAmount stays at 7 until the currency holder saves for itself.
    progress->NextGame();
    EXPECT_EQ(Stored()["c"], 7);
    EXPECT_EQ(currency->UnsavedAmount, 7);
    currency->AddCurrency(1);
    EXPECT_EQ(currency->UnsavedAmount, 0);
    EXPECT_EQ(Stored()["c"], 8);
}

TEST_F(CurrencyHolderTest, ApplyDataReadsBothCountersAndKeepsTheUnsavedAmount) {
    currency->AddCurrencyNoSave(4);
    raised.clear();
    // The loaded 40 replaces the 4 instead of adding to it, and no event is raised.
    currency->ApplyData(Json{{"c", 40}, {"subs", 2}});
    EXPECT_EQ(currency->Currency(), 40);
    EXPECT_EQ(currency->Subs(), 2);
    EXPECT_EQ(currency->UnsavedAmount, 4);
    EXPECT_TRUE(raised.empty());
    // Members that are missing set both counters to 0 and do not leave the old values.
    currency->ApplyData(Json::object());
    EXPECT_EQ(currency->Currency(), 0);
    EXPECT_EQ(currency->Subs(), 0);
}

}  // namespace
