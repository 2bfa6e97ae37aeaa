#include "game/core/GameLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/loop/Time.h"
#include "game/core/RunProgress.h"
#include "tests/game/core/LoopTestKit.h"

namespace {

using engine::Key;

class GameLoopTest : public looptest::LoopFixture {
protected:
    double Now() { return eng.clock().NowSeconds(); }
    // Runs frames until `seconds` after the start of the run.
    void RunTo(double seconds) { eng.RunSeconds(seconds - Now()); }
    // Runs frames until `seconds` after `from`.
    void RunTo(double from, double seconds) { RunTo(from + seconds); }

    Core::Level* CurrentLevel() const { return game.setup->BoundLevelLoader()->CurrentLevel(); }
    std::string CurrentLevelName() const { return CurrentLevel() ? CurrentLevel()->Name() : "none"; }
    bool LoadScreenShown() const { return game.loadScreen->gameObject().activeSelf(); }
    float LoadScreenAlpha() const { return game.loadScreen->alpha(); }

    // Releases E once per region of a two-region level (one region per release), then
    // returns the time of the frame in which the level completed.
    double FinishLevel() {
        ReleaseE();
        eng.Tick();
        ReleaseE();
        eng.Tick();
        return Now();
    }

    looptest::GameScene game;
};

TEST_F(GameLoopTest, TheFirstLevelArrivesBehindTheLoadScreenAndCountsAGameAfterOneAndAHalfSeconds) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    eng.Tick();
    // Shown at once, without a fade.
    EXPECT_TRUE(LoadScreenShown());
    EXPECT_EQ(LoadScreenAlpha(), 1.0f);
    RunTo(0.45);
    EXPECT_EQ(CurrentLevelName(), "none");
    RunTo(0.55);
    EXPECT_EQ(CurrentLevelName(), "L1");
    EXPECT_EQ(game.dude->transform().position(), looptest::StartPosition(2));  // its first region's start
    RunTo(1.45);
    EXPECT_TRUE(Document().is_null());  // a fresh install stores nothing before the first start
    EXPECT_EQ(LoadScreenAlpha(), 1.0f);
    RunTo(1.55);
    EXPECT_EQ(Document(), (nlohmann::ordered_json{{"cl", 0}, {"gl", 1}, {"gameCount", 1}}));
    EXPECT_TRUE(LoadScreenShown());
    EXPECT_LT(LoadScreenAlpha(), 1.0f);  // fading out
    RunTo(1.55 + Core::GameLoop::kFadeSeconds);
    EXPECT_FALSE(LoadScreenShown());
    EXPECT_EQ(prefs.GetInt("region", -1), 1);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(GameLoopTest, ACompletedLevelIsSavedReportedAndFollowedByTheNextOneFourPointSevenSecondsLater) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    RunTo(2.0);
    engine::Ref<Core::Level> first = CurrentLevel();
    const size_t videosBefore = InfoCount("showInterVideoAd ...");
    const double done = FinishLevel();

    EXPECT_EQ(Document(), (nlohmann::ordered_json{{"cl", 1}, {"gl", 2}, {"gameCount", 1}}));
    EXPECT_EQ(InfoCount("showInterVideoAd ..."), videosBefore + 1);  // the level end asks for a video
    EXPECT_EQ(game::LevelsCompleted(eng), 1);
    EXPECT_EQ(prefs.GetInt("region", -1), 0);

    // The finished level stays in view for 3.2 s, then the load screen fades in over it.
    RunTo(done, 3.15);
    EXPECT_TRUE(first);
    EXPECT_FALSE(LoadScreenShown());
    RunTo(done, 3.25);
    EXPECT_FALSE(first);
    EXPECT_TRUE(LoadScreenShown());
    EXPECT_GT(LoadScreenAlpha(), 0.0f);
    EXPECT_LT(LoadScreenAlpha(), 1.0f);
    EXPECT_TRUE(game.spinner->IsPlaying());
    EXPECT_LT(game.spinner->tween().Elapsed(), 0.5f);  // restarted, not resumed where it stopped
    RunTo(done, 3.65);
    EXPECT_EQ(CurrentLevelName(), "none");
    EXPECT_EQ(LoadScreenAlpha(), 1.0f);
    RunTo(done, 3.75);
    EXPECT_EQ(CurrentLevelName(), "L2");
    RunTo(done, 4.65);
    EXPECT_EQ(Stored("gameCount"), 1);
    RunTo(done, 4.75);
    EXPECT_EQ(Stored("gameCount"), 2);
    EXPECT_LT(LoadScreenAlpha(), 1.0f);

    // After the last level of the catalogue the first comes again.
    RunTo(6.0 + 4.7);
    const double second = FinishLevel();
    EXPECT_EQ(Document(), (nlohmann::ordered_json{{"cl", 2}, {"gl", 3}, {"gameCount", 2}}));
    RunTo(second, 3.75);
    EXPECT_EQ(CurrentLevelName(), "L1");
}

TEST_F(GameLoopTest, EmptiesTheBagWhenTheNextLevelStarts) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    RunTo(2.0);
    auto& ore = eng.world().ActiveScene().CreateObject("Ore");
    auto& item = ore.AddComponent<Bag::CollectibleItem>();
    item.itemName = "ore";
    game.bag->AddItem(item);
    const engine::Ref<Bag::CollectibleItem> carried = &item;
    const double done = FinishLevel();
    RunTo(done, 3.15);
    EXPECT_EQ(game.bag->GetTotalCount(), 1);  // still carried while the finished level shows
    RunTo(done, 3.25);
    EXPECT_EQ(game.bag->GetTotalCount(), 0);
    EXPECT_FALSE(carried);
}

TEST_F(GameLoopTest, HoldingSpaceSpeedsUpPlayButNotTheWaits) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    Hold(Key::Space, true);
    RunTo(1.45);
    EXPECT_EQ(engine::Time::timeScale(), Core::GameLoop::kFastTimeScale);
    EXPECT_GT(engine::Time::time(), 14.0f);
    EXPECT_TRUE(Document().is_null());  // the 0.5 s and 1 s waits are real time
    RunTo(1.55);
    EXPECT_EQ(Stored("gameCount"), 1);
    Hold(Key::Space, false);
    eng.RunFrames(3);
    EXPECT_EQ(engine::Time::timeScale(), Core::GameLoop::kFastTimeScale);  // it stays until C
    Hold(Key::C, true);
    eng.RunFrames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// E released within the level's first second finishes it before the loop listens; the loop
// must still move on rather than stay on the finished level for ever.
TEST_F(GameLoopTest, ALevelFinishedWithinItsFirstSecondStillLeadsToTheNext) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    RunTo(0.7);
    ASSERT_EQ(CurrentLevelName(), "L1");
    FinishLevel();
    ASSERT_TRUE(CurrentLevel()->IsComplete());
    EXPECT_TRUE(Document().is_null());
    RunTo(1.55);
    EXPECT_EQ(Document(), (nlohmann::ordered_json{{"cl", 1}, {"gl", 2}, {"gameCount", 1}}));
    RunTo(1.55 + 3.75);
    EXPECT_EQ(CurrentLevelName(), "L2");
}

TEST_F(GameLoopTest, APauseThenAResumeLeavesNoPendingRecord) {
    game = LoadGame(looptest::TwoRegionLevels(2));
    RunTo(3.0);
    eng.SetApplicationPaused(true);
    ASSERT_TRUE(Analytics::PendingLevelEndData());
    EXPECT_EQ(InfoCount("Setting pending level end event: "), 1u);
    eng.RunFrames(5);
    eng.SetApplicationPaused(false);
    EXPECT_FALSE(Analytics::PendingLevelEndData());
    EXPECT_EQ(prefs.GetString(Analytics::PendingLevelEndEventDataPropertyKey, "<none>"), "");
}

// Before the set-up has injected it (or in a scene without one) the loop neither records
// pauses nor loads anything, and it says why.
TEST_F(GameLoopTest, WithoutItsServicesItRecordsNothingAndSaysWhy) {
    auto& object = eng.world().CreateScene("Bare").CreateObject("GameLoop");
    auto& loop = object.AddComponent<Core::GameLoop>();
    eng.SetApplicationPaused(true);
    eng.SetApplicationPaused(false);
    EXPECT_FALSE(prefs.HasKey(Analytics::PendingLevelEndEventDataPropertyKey));
    EXPECT_EQ(loop.InjectedLevelLoader(), nullptr);
    RunTo(1.0);
    auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("no level loader was injected"), std::string::npos) << errors.back();
}

// What a pause stores: the level being played, its running number after any completion, and
// the play time rounded up to whole seconds of game time.
enum class Moment { BeforeTheFirstLevel, Playing, AfterCompletion, BetweenLevels };

struct PauseCase {
    const char* name;
    Moment moment;
    double pauseAfter;  // seconds of real time after the moment began
    bool holdSpace;
    int lvlNumber;
    int lvlCount;
    int levelLoop;
    std::optional<std::string> currentLevelName;
    float time;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class GameLoopPauseTest : public GameLoopTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    // Ticks until the saved level starts reach `count`; the frame in which the level is shown.
    double RunUntilStarts(int count) {
        while (Stored("gameCount") < count) eng.Tick();
        return Now();
    }
};

TEST_P(GameLoopPauseTest, ThePauseRecordDescribesTheLevel) {
    const PauseCase& c = GetParam();
    const bool tenthLevel = c.moment != Moment::BeforeTheFirstLevel;
    if (tenthLevel) prefs.SetString("p", R"({"cl": 9, "gl": 10, "gameCount": 20})");
    game = LoadGame(looptest::TwoRegionLevels(10));
    double from = 0;
    if (tenthLevel) {
        from = RunUntilStarts(21);
        ASSERT_EQ(CurrentLevelName(), "L10");
    }
    if (c.moment == Moment::AfterCompletion || c.moment == Moment::BetweenLevels) {
        RunTo(from, 2.0);
        from = FinishLevel();
        ASSERT_EQ(Stored("gl"), 11);
    }
    if (c.holdSpace) Hold(Key::Space, true);
    RunTo(from, c.pauseAfter);
    eng.SetApplicationPaused(true);

    const Analytics::LevelEndEventData expected(c.lvlNumber, c.lvlCount, c.levelLoop, false, 0, c.currentLevelName,
                                                c.time, 0.0f);
    ASSERT_TRUE(Analytics::PendingLevelEndData());
    EXPECT_EQ(*Analytics::PendingLevelEndData(), expected);
    EXPECT_EQ(prefs.GetString(Analytics::PendingLevelEndEventDataPropertyKey), expected.ToJson().dump());
    EXPECT_TRUE(log.Contains("Setting pending level end event: " + expected.ToJson().dump(2)));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, GameLoopPauseTest,
    ::testing::Values(
        // A fresh install, before anything is loaded: the name is none.
        PauseCase{"BeforeTheFirstLevel", Moment::BeforeTheFirstLevel, 0.3, false, 1, 0, 1, std::nullopt, 1},
        PauseCase{"TwelvePointTwoSecondsIntoTheTenth", Moment::Playing, 12.2, false, 10, 21, 1, "L10", 13},
        PauseCase{"HoldingSpaceTheTimeIsGameTime", Moment::Playing, 1.25, true, 10, 21, 1, "L10", 13},
        PauseCase{"WhileTheCompletedTenthIsShown", Moment::AfterCompletion, 0.5, false, 11, 21, 2, "L10", 3},
        PauseCase{"BetweenTheTenthAndTheFirst", Moment::BetweenLevels, 3.45, false, 11, 21, 2, std::nullopt, 6}),
    [](const ::testing::TestParamInfo<PauseCase>& c) { return std::string(c.param.name); });

}  // namespace
