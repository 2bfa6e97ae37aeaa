/*
 * Follows a level-end record through the preference store: a pause saves it as JSON, the next
 * start reports and clears it, and a resume clears it unsent. The fixture plays the part of a new
 * process by reopening the same folder, then calls Analytics::Init() as a start would. Damaged
 * text is covered in two grades: text that cannot be read is left in place with an error, while
 * single bad members are repaired and the record is still sent. The remaining tests cover the
 * video asked for at a level's end, the rating link, and what happens when MyAds is gone.
 */
#include "game/platform_bridge/Analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BridgeFixture.h"

namespace bridge_test {
namespace {

using Record = Analytics::LevelEndEventData;
const std::string kKey = Analytics::PendingLevelEndEventDataPropertyKey;

// A paused tenth level: what the game loop hands over when the application goes away.
const Record kPaused{10, 12, 1, false, 0, "Forest 2", 13.0f, 59.94f};
// The exact stored text, so member order and number format count: whole floats keep their ".0",
// and 59.94f is written in its short form rather than with the digits it gains as a double.
const char kPausedCompact[] =
    R"({"lvlNumber":10,"lvlCount":12,"levelLoop":1,"win":false,"progress01":0,"currentLevelName":"Forest 2","time":13.0,"averageFps":59.94})";
// The same record as the log prints it, indented by two spaces.
const char kPausedIndented[] = R"({
  "lvlNumber": 10,
  "lvlCount": 12,
  "levelLoop": 1,
  "win": false,
  "progress01": 0,
  "currentLevelName": "Forest 2",
  "time": 13.0,
  "averageFps": 59.94
})";

// The desktop bridge with MyAds in place, and a preference store in a fresh folder. Each
// Restart() opens the folder again as the next run of the game would.
class AnalyticsTest : public BridgeFixture {
protected:
    // The store comes first because clearing the pending record already writes to it.
    AnalyticsTest() {
        Restart();
        // The pending record is static: leave none behind from an earlier test.
        Analytics::SetPendingLevelEndEvent(std::nullopt);
        // Clearing leaves an empty value under the key, so the key is removed as well; a later
        // HasKey() check would otherwise find it.
        engine::PlayerPrefs::DeleteKey(kKey);
        engine::PlayerPrefs::Save();
        UseDesktopBridge();
        AddAds(scene);
        // Drops the lines written during setup, so that tests can compare InfoLines() as a whole.
        log.Clear();
    }
    // PlayerPrefs holds a plain pointer to the store, so it is detached here, before the members
    // are destroyed.
    ~AnalyticsTest() override { engine::PlayerPrefs::Use(nullptr); }

    // The assignment destroys the previous store, so Use() has to follow at once. Only the store
    // is renewed: static state in Analytics lives on across a Restart().
    void Restart() {
        store = std::make_unique<engine::PrefStore>(dir.path());
        engine::PlayerPrefs::Use(store.get());
    }
    void Store(const std::string& text) {
        engine::PlayerPrefs::SetString(kKey, text);
        engine::PlayerPrefs::Save();
    }
    // The fallback tells a key that is absent from one that holds an empty value.
    std::string Stored() const { return engine::PlayerPrefs::GetString(kKey, "<missing>"); }
    size_t Errors() const { return log.Lines(engine::LogLevel::Error).size(); }

    // Declared before the store, so the folder outlives the store that was opened on it.
    TempDir dir;
    std::unique_ptr<engine::PrefStore> store;
};

TEST_F(AnalyticsTest, PendingRecordIsStoredCompactOnDiskAndLoggedIndented) {
    Analytics::SetPendingLevelEndEvent(kPaused);

    EXPECT_EQ(Stored(), kPausedCompact);
    EXPECT_EQ(InfoLines(), Lines{std::string("Setting pending level end event: ") + kPausedIndented});
    Restart();
    EXPECT_EQ(Stored(), kPausedCompact) << "the store was flushed";
}

TEST_F(AnalyticsTest, NextStartReportsTheRecordLeftPendingAndClearsIt) {
    Analytics::SetPendingLevelEndEvent(kPaused);
    Restart();  // the process ended in the background
    log.Clear();
    // Compared as a difference, so banner requests made before Init() do not matter.
    const int banners = DesktopCalls(game::bridge::method::kShowBannerAd);

    Analytics::Init();
    EXPECT_EQ(InfoLines(), (Lines{std::string("Sending pending level end event: ") + kPausedIndented, "ShowBannerAd ..."}));
    EXPECT_EQ(DesktopCalls(game::bridge::method::kShowBannerAd), banners + 1);
    EXPECT_FALSE(Analytics::PendingLevelEndData());
    Restart();
    EXPECT_EQ(Stored(), "");

    log.Clear();
    Analytics::Init();
    EXPECT_EQ(InfoLines(), Lines{"ShowBannerAd ..."}) << "a record is reported once";
}

TEST_F(AnalyticsTest, PauseThenResumeLeavesAnEmptyValueThatTheNextStartIgnores) {
    Analytics::SetPendingLevelEndEvent(kPaused);
    log.Clear();
    Analytics::SetPendingLevelEndEvent(std::nullopt);
    EXPECT_TRUE(InfoLines().empty()) << "clearing writes no line";
    Restart();
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(kKey));
    EXPECT_EQ(Stored(), "");

    Analytics::Init();
    EXPECT_EQ(InfoLines(), Lines{"ShowBannerAd ..."});
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(AnalyticsTest, SecondPauseReplacesTheFirstRecord) {
    Analytics::SetPendingLevelEndEvent(Record{3, 3, 1, false, 0, "Desert 1", 4.0f, 0.0f});
    Analytics::SetPendingLevelEndEvent(kPaused);
    EXPECT_EQ(Stored(), kPausedCompact);
    Restart();
    log.Clear();
    Analytics::Init();
    EXPECT_EQ(log.Count("Sending pending level end event: "), 1u);
    EXPECT_TRUE(log.Contains(kPausedIndented));
}

TEST_F(AnalyticsTest, StoredRecordIsReadByMemberName) {
    struct Case {
        const char* what;
        const char* text;
        Record expected;
    };
    // These rows call FromJson directly. A missing or null level name becomes nullopt, which is
    // not the same as an empty name.
    const Case cases[] = {
        {"members in another order, extras ignored",
         R"({"time":7.5,"extra":[1,2],"win":true,"lvlNumber":4,"currentLevelName":"Snow 1","levelLoop":2,"lvlCount":9,"progress01":1,"averageFps":30})",
         {4, 9, 2, true, 1, "Snow 1", 7.5f, 30.0f}},
        {"missing members keep 0, false or none", R"({"lvlNumber":2})", {2, 0, 0, false, 0, std::nullopt, 0, 0}},
        {"null members read as missing", R"({"lvlCount":5,"currentLevelName":null,"time":null})",
         {0, 5, 0, false, 0, std::nullopt, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Record::FromJson(nlohmann::ordered_json::parse(c.text)), c.expected);
    }

    // And through a start, which logs the record as read.
    Store(R"({"lvlNumber":2,"unknown":true})");
    // The log shows the record after reading, not the stored text: the unknown member is gone, and
    // the absent ones appear with their defaults, the name as null.
    Analytics::Init();
    EXPECT_TRUE(log.Contains(R"(Sending pending level end event: {
  "lvlNumber": 2,
  "lvlCount": 0,
  "levelLoop": 0,
  "win": false,
  "progress01": 0,
  "currentLevelName": null,
  "time": 0.0,
  "averageFps": 0.0
})"));
}

TEST_F(AnalyticsTest, UnreadableStoredRecordIsLoggedAndLeftAsItWas) {
    // Three ways to be unreadable: broken syntax, valid JSON that is not an object, and a member
    // nested 60000 arrays deep, which has to end in an error as well and not in a stack overflow.
    const std::string texts[] = {
        "{not json",
        "[1, 2]",
        "{\"lvlNumber\": " + std::string(60000, '[') + std::string(60000, ']') + "}",
    };
    for (const auto& text : texts) {
        // Shortened because the last text is more than 120000 characters long.
        SCOPED_TRACE(text.substr(0, 30));
        Store(text);
        log.Clear();
        const int banners = DesktopCalls(game::bridge::method::kShowBannerAd);

        Analytics::Init();
        ASSERT_EQ(Errors(), 1u);
        // The key is spelled out instead of using kKey, so renaming the constant's value fails
        // here; records saved under the old name would no longer be found.
        EXPECT_NE(log.Lines(engine::LogLevel::Error)[0].find("\"pendingLevelEndEventData\""), std::string::npos);
        EXPECT_FALSE(log.Contains("Sending pending level end event: "));
        EXPECT_EQ(Stored(), text);
        EXPECT_EQ(DesktopCalls(game::bridge::method::kShowBannerAd), banners + 1) << "the banner is still asked for";
    }
}

// A member of the wrong kind or beyond its field: the record is sent repaired, the text
// kept aside, one warning a member.
TEST_F(AnalyticsTest, StoredRecordMembersOutOfRangeAreRepairedAndTheTextKeptAside) {
    struct Case {
        const char* text;
        const char* member;
        const char* sent;  // the repaired member as the log shows it
    };
    // Wrong kinds fall back to the default, so a win of 1 is not taken as true. Numbers too large
    // are clamped to the field's limit: 3000000000 becomes 2147483647, the largest 32-bit int, and
    // 1e300 the largest float.
    const Case cases[] = {
        {R"({"lvlNumber":"ten"})", "lvlNumber", R"("lvlNumber": 0)"},
        {R"({"lvlCount":3000000000})", "lvlCount", R"("lvlCount": 2147483647)"},
        {R"({"win":1})", "win", R"("win": false)"},
        {R"({"time":1e300})", "time", R"("time": 3.4028235e+38)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Also removes the text that the previous case kept aside under the ".corrupt" key.
        engine::PlayerPrefs::DeleteAll();
        Store(c.text);
        log.Clear();
        Analytics::Init();
        EXPECT_EQ(Errors(), 0u);
        auto warnings = log.Lines(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("\"") + c.member + "\""), std::string::npos) << warnings[0];
        EXPECT_TRUE(log.Contains(c.sent));
        EXPECT_EQ(engine::PlayerPrefs::GetString("pendingLevelEndEventData.corrupt"), c.text);
        EXPECT_EQ(Stored(), "") << "sent, and so cleared";
    }
}

TEST_F(AnalyticsTest, LevelEndAsksForAVideoUnlessOneIsShowing) {
    const Record completed{11, 12, 2, true, 1, "Forest 2", 40.0f, 0.0f};
    Analytics::EndLevel(completed);
    EXPECT_EQ(DesktopCalls(game::bridge::method::kShowInterVideoAd), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey)) << "the record itself is not stored";
    EXPECT_EQ(InfoLines(), Lines{"showInterVideoAd ..."});

    // By the bridge's default timing the video appears 0.5 s after the request and closes 5 s
    // later, at 5.5 s. After 1 s it is showing, so the next EndLevel asks for nothing; the 5 s run
    // further down reaches 6 s, past the close.
    eng.RunSeconds(1);  // on screen
    log.Clear();
    Analytics::EndLevel(completed);
    EXPECT_EQ(DesktopCalls(game::bridge::method::kShowInterVideoAd), 1);
    EXPECT_TRUE(InfoLines().empty());

    eng.RunSeconds(5);
    EXPECT_EQ(log.Count("ShowInterVideoAd actionClosed ... true"), 1u) << "a level-end video has no timer line";
}

TEST_F(AnalyticsTest, RateUsAsksForTheRatingLink) {
    Analytics::RateUs(5);
    EXPECT_EQ(InfoLines(), (Lines{"GetScoreUrl ...", "GetScoreUrl ... done " + game::bridge::DesktopBridgeSettings{}.scoreUrl}));
}

TEST_F(AnalyticsTest, WithoutMyAdsLevelEndLogsAnErrorAndStartFailsToItsCaller) {
    // The bridge object is gone (the game's scene holds none).
    engine::Destroy(&MyAds::instance->gameObject());
    // MyAds::instance turns empty only once the destruction has been carried out, which takes a
    // frame.
    eng.Tick();
    ASSERT_FALSE(MyAds::instance);

    Analytics::EndLevel(kPaused);
    EXPECT_EQ(Errors(), 1u);
    // Unlike EndLevel, which logs the problem and returns, Init passes the failure on, so its
    // caller has to be ready for the exception.
    EXPECT_THROW(Analytics::Init(), std::logic_error);
}

}  // namespace
}  // namespace bridge_test
