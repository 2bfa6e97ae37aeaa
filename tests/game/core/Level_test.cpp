#include "game/core/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "support/VectorMatchers.h"
#include "tests/game/core/LoopTestKit.h"

namespace {

using looptest::LevelTemplate;
using looptest::StartPosition;

// A game scene without the game loop: the test loads levels through the set-up's loader.
class LevelTest : public looptest::LoopFixture {
protected:
    void Build(std::vector<std::shared_ptr<engine::Template>> levels) {
        game = LoadGame(looptest::Catalogue({std::move(levels)}), {.loop = false, .ads = false});
        loader = game.setup->BoundLevelLoader();
    }
    // Loads level `index` and runs the regions' first frame (they listen to their arenas
    // from there on).
    Core::Level& Play(int index = 0) {
        loader->LoadLevel(index);
        Core::Level* level = loader->CurrentLevel();
        EXPECT_NE(level, nullptr);
        completions = 0;
        level->OnLevelComplete.Subscribe([this] { ++completions; });
        eng.Tick();
        return *level;
    }
    Core::Region& RegionNamed(const Core::Level& level, const std::string& name) {
        return *level.transform().Find(name)->gameObject().GetComponent<Core::Region>();
    }
    std::string Current(const Core::Level& level) const {
        return level.CurrentRegion() ? level.CurrentRegion()->gameObject().name() : "none";
    }
    void WinBattle(Core::Region& region) { region.battlefield->onBattleFinished.Invoke(); }
    glm::vec3 CharacterPosition() const { return game.dude->transform().position(); }

    looptest::GameScene game;
    Core::InjectionMasterSetup::Loader* loader = nullptr;
    int completions = 0;
};

TEST_F(LevelTest, PlaysItsRegionsFromTheLastEntryOfTheListAndCountsEachStart) {
    Build({LevelTemplate("Meadow", {"A", "B", "C"})});
    Core::Level& level = Play();
    // The template's name, not the copy's: records name the level by it.
    EXPECT_EQ(level.Name(), "Meadow");
    EXPECT_TRUE(level.regionList.empty());

    struct Step {
        std::string playing;
        int startedRegions;
        glm::vec3 characterAt;
    };
    const Step steps[] = {{"C", 1, StartPosition(3)}, {"B", 2, StartPosition(2)}, {"A", 3, StartPosition(1)}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.playing);
        ASSERT_EQ(Current(level), step.playing);
        EXPECT_EQ(prefs.GetInt("region", -1), step.startedRegions);
        EXPECT_EQ(CharacterPosition(), step.characterAt);
        EXPECT_EQ(completions, 0);
        WinBattle(RegionNamed(level, step.playing));
    }
    EXPECT_EQ(Current(level), "none");
    EXPECT_TRUE(level.IsComplete());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(prefs.GetInt("region", -1), 0);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(LevelTest, TheCountOfStartedRegionsGoesOnFromTheStoredValue) {
    prefs.SetInt("region", 5);  // left by a run that ended inside a level
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    EXPECT_EQ(Current(level), "B");  // nothing resumes: the level starts over
    EXPECT_EQ(prefs.GetInt("region", -1), 6);
}

TEST_F(LevelTest, TheCharacterTakesTheStartPointsPlacementAsTheLevelArrives) {
    Build({LevelTemplate("Meadow", {"A"})});
    loader->LoadLevel(0);
    // No frame has run: the region was injected while the template was copied.
    EXPECT_EQ(CharacterPosition(), StartPosition(1));
    const glm::quat expected = engine::QuatFromEuler({0, looptest::StartHeading(1), 0});
    EXPECT_THAT(game.dude->transform().rotation(), testing_support::SameTurn(expected, 1e-5f));
}

// In the frame in which E is released every active region finishes, played or not, in
// hierarchy order: a region that becomes the one played in that frame finishes too if its
// turn in the frame is still to come.
TEST_F(LevelTest, OneReleaseOfEFinishesEveryActiveRegionInHierarchyOrder) {
    struct Case {
        const char* name;
        std::vector<size_t> listOrder;
        std::vector<std::string> playingAfterEachRelease;
    };
    const Case cases[] = {
        {"the next region comes earlier in the hierarchy: one region per release", {0, 1}, {"A", "none"}},
        {"the next region comes later in the hierarchy: both in one release", {1, 0}, {"none"}},
    };
    std::vector<std::shared_ptr<engine::Template>> levels;
    for (const Case& c : cases) levels.push_back(LevelTemplate(c.name, {"A", "B"}, c.listOrder));
    Build(levels);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        Core::Level& level = Play(i);
        for (const std::string& playing : cases[i].playingAfterEachRelease) {
            ReleaseE();
            eng.Tick();
            EXPECT_EQ(Current(level), playing);
        }
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(prefs.GetInt("region", -1), 0);
    }
}

// E in B also finishes A, which comes earlier in the hierarchy and is still to be played:
// A's battle must still finish A when its turn comes, or the level would never go on.
TEST_F(LevelTest, ARegionFinishedByEBeforeItsTurnStillEndsWithItsBattle) {
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    Core::Region& a = RegionNamed(level, "A");
    int aCompletions = 0;
    a.OnComplete.Subscribe([&] { ++aCompletions; });
    ReleaseE();
    eng.Tick();
    ASSERT_EQ(aCompletions, 1) << "finished early, with nobody listening";
    ASSERT_EQ(Current(level), "A");
    WinBattle(a);
    EXPECT_EQ(Current(level), "none");
    EXPECT_EQ(completions, 1);
}

TEST_F(LevelTest, AFinishStoresTheBagsExtraSlotsAndOnlyAFinishDoes) {
    prefs.SetInt("extraSlots", 4);
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    ASSERT_EQ(game.bag->extraSlots, 4);
    game.bag->Upgrade(2);  // bought from the merchant
    eng.RunFrames(10);
    EXPECT_EQ(prefs.GetInt("extraSlots", -1), 4);  // quitting now keeps the old value
    WinBattle(RegionNamed(level, "B"));
    EXPECT_EQ(prefs.GetInt("extraSlots", -1), 6);
}

TEST_F(LevelTest, ARegionFinishedTwiceRaisesItsCompletionTwiceButTheLevelAdvancesOnce) {
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    Core::Region& b = RegionNamed(level, "B");
    int bCompletions = 0;
    b.OnComplete.Subscribe([&] { ++bCompletions; });
    WinBattle(b);
    ASSERT_EQ(Current(level), "A");
    // The battle is over: B no longer hears its arena, but E finishes it again (and A).
    WinBattle(b);
    EXPECT_EQ(bCompletions, 1);
    game.bag->Upgrade(1);
    ReleaseE();
    eng.Tick();
    EXPECT_EQ(bCompletions, 2);
    EXPECT_EQ(prefs.GetInt("extraSlots", -1), 1);  // stored again, with the new total
    EXPECT_EQ(Current(level), "none");
    EXPECT_EQ(completions, 1);
}

// The character cheers when a region's battle is won; finishing a region by E is no win.
TEST_F(LevelTest, AWonBattleMakesTheCharacterCheerAndEDoesNot) {
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    auto& animator = game.dude->gameObject().AddComponent<engine::Animator>();
    game.dude->characterMoveController->animator = &animator;
    ReleaseE();
    eng.Tick();
    ASSERT_EQ(Current(level), "A");
    EXPECT_FALSE(animator.IsTriggerSet("Cheer"));
    WinBattle(RegionNamed(level, "A"));
    EXPECT_TRUE(animator.IsTriggerSet("Cheer"));
    EXPECT_EQ(Current(level), "none");
}

TEST_F(LevelTest, ARegionHandsTheCameraBackToItsFollowAtItsStartAndAtItsFirstFrame) {
    Build({LevelTemplate("Meadow", {"A"})});
    game.follow->SetEnabled(false);  // a battle swung the camera away
    loader->LoadLevel(0);
    EXPECT_TRUE(game.follow->enabled());  // A is played at once
    game.follow->SetEnabled(false);
    eng.Tick();
    EXPECT_TRUE(game.follow->enabled());
}

TEST_F(LevelTest, TheNextRegionsStartHandsBackTheCameraTheBattleTookAway) {
    Build({LevelTemplate("Meadow", {"A", "B"})});
    Core::Level& level = Play();
    ASSERT_EQ(Current(level), "B");
    game.follow->SetEnabled(false);  // B's battle swung the camera to its arena
    WinBattle(RegionNamed(level, "B"));
    ASSERT_EQ(Current(level), "A");
    EXPECT_TRUE(game.follow->enabled());
}

TEST_F(LevelTest, ALevelWithoutRegionsCompletesAtOnce) {
    prefs.SetInt("region", 2);
    Build({LevelTemplate("Empty", {})});
    loader->LoadLevel(0);
    Core::Level* level = loader->CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsComplete());
    EXPECT_EQ(prefs.GetInt("region", -1), 0);
    EXPECT_TRUE(log.Contains("Level Empty has no regions: it completes at once"));
}

// A region whose template lacks its AutoInjectTarget has no character to place: it says
// what is missing, and E still finishes it.
TEST_F(LevelTest, ARegionWithoutItsCharacterSaysWhatIsMissing) {
    Build({LevelTemplate("Meadow", {"A"}, {}, /*autoInject=*/false)});
    Core::Level& level = Play();
    EXPECT_EQ(CharacterPosition(), glm::vec3(0));
    auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no PlayerDude was injected (add an AutoInjectTarget)"), std::string::npos) << errors[0];
    ReleaseE();
    eng.Tick();
    EXPECT_TRUE(level.IsComplete());
}

}  // namespace
