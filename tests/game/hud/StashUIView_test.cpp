/*
 * Checks the panel that shows one counter for each item type in a stash. SetValue makes a type's
 * counter on its first count, updates it afterwards and hides it at zero, and the panel's own
 * visibility follows its counters unless it is set never to hide. Most tests build the panel with
 * the kit's bare counter template and read the counters back as children of the list; the last one
 * uses the game's template to see pops and gains.
 */
#include "game/hud/StashUIView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HudTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Resources.h"
#include "game/hud/CharacterBagUIView.h"
#include "game/registry.h"

namespace {

struct StashUIViewTest : ::testing::Test {
    StashUIViewTest() { engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS); }

    // Panel / Counters: the counters are made under Counters.
    template <class View = UI::StashUIView>
    View& MakePanel(bool hideWhenEmpty = true, bool startActive = true) {
        // The panel is inactive while it is wired, so its components first wake with the list,
        // template and hide flag in place. With startActive false it stays asleep until something
        // else shows it.
        auto& panel = scene.CreateObject("Panel");
        panel.SetActive(false);
        auto& list = scene.CreateObject("Counters");
        list.transform().SetParent(&panel.transform(), false);
        auto& view = panel.AddComponent<View>();
        view.root = &list.transform();
        view.counterPrefab.asset = hudtest::CounterTemplate();
        view.hideWhenEmpty = hideWhenEmpty;
        panel.SetActive(startActive);
        return view;
    }
    static engine::Transform& Counters(UI::StashUIView& view) { return *view.root; }
    // Counters sit in the order their types were first counted, so index 0 is the first type a
    // test sets and stays so while that counter is hidden.
    static UI::CounterUIElement& CounterAt(UI::StashUIView& view, size_t i) {
        return *Counters(view).GetChild(i)->gameObject().GetComponent<UI::CounterUIElement>();
    }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
};

}  // namespace

TEST_F(StashUIViewTest, AFreshPanelIsHiddenAndTheFirstCountShowsItWithTheTypesIcon) {
    auto& view = MakePanel();
    eng.Tick();
    EXPECT_FALSE(view.gameObject().activeSelf());

    view.SetValue("ore", 1);
    EXPECT_TRUE(view.gameObject().activeSelf());
    ASSERT_EQ(Counters(view).childCount(), 1u);
    auto& counter = CounterAt(view, 0);
    EXPECT_EQ(counter.counter->text, "1");
    EXPECT_EQ(counter.icon->GetSprite(), engine::Resources::LoadSprite("Icons/ore").get());
    // Without this check, an icon that failed to load would pass the comparison above as null
    // against null.
    EXPECT_NE(counter.icon->GetSprite(), nullptr);
}

// The panel hides with its last counter, and only then.
TEST_F(StashUIViewTest, APanelHidesWithItsLastCounter) {
    auto& view = MakePanel();
    eng.Tick();
    view.SetValue("ore", 2);
    view.SetValue("wood", 1);
    // Wood was counted second, so its counter is at index 1; ore still holds 2 and keeps the panel
    // open.
    view.SetValue("wood", 0);
    EXPECT_FALSE(CounterAt(view, 1).gameObject().activeSelf());
    EXPECT_TRUE(CounterAt(view, 0).gameObject().activeSelf());
    EXPECT_TRUE(view.gameObject().activeSelf());

    view.SetValue("ore", 0);
    EXPECT_FALSE(CounterAt(view, 0).gameObject().activeSelf());
    EXPECT_FALSE(view.gameObject().activeSelf());
}

TEST_F(StashUIViewTest, APanelThatNeverHidesStaysShownEmpty) {
    auto& view = MakePanel(false);
    eng.Tick();
    EXPECT_TRUE(view.gameObject().activeSelf());
    // The count goes up and back to zero to show that losing the last counter does not hide this
    // panel either.
    view.SetValue("ore", 1);
    view.SetValue("ore", 0);
    EXPECT_TRUE(view.gameObject().activeSelf());
}

TEST_F(StashUIViewTest, ATypeSeenAgainReusesItsCounterInItsPlace) {
    auto& view = MakePanel();
    eng.Tick();
    view.SetValue("ore", 1);
    view.SetValue("wood", 1);
    // The address is kept to prove that the same counter comes back, not a new one in the same
    // place.
    auto* oreCounter = &CounterAt(view, 0);
    view.SetValue("ore", 0);
    view.SetValue("ore", 4);
    // Still two children: ore coming back from zero added no third counter.
    ASSERT_EQ(Counters(view).childCount(), 2u);
    EXPECT_EQ(&CounterAt(view, 0), oreCounter);
    EXPECT_TRUE(oreCounter->gameObject().activeSelf());
    EXPECT_EQ(oreCounter->counter->text, "4");
}

// An emptied bag (the level change) leaves no bare panel behind; one that never hides stays.
TEST_F(StashUIViewTest, ClearZeroesAndHidesEveryCounterAndAnEmptyPanelGoesWithThem) {
    for (const bool hideWhenEmpty : {true, false}) {
        SCOPED_TRACE(hideWhenEmpty ? "hides when empty" : "never hides");
        auto& view = MakePanel(hideWhenEmpty);
        eng.Tick();
        view.SetValue("ore", 3);
        view.SetValue("wood", 2);
        view.Clear();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FALSE(CounterAt(view, i).gameObject().activeSelf());
            EXPECT_EQ(CounterAt(view, i).counter->text, "0");
        }
        // Clearing hides the counters in both cases, but the panel itself goes only when it is set
        // to hide when empty.
        EXPECT_EQ(view.gameObject().activeSelf(), !hideWhenEmpty);
        // A cleared panel still works: wood returns to its old counter at index 1 and brings the
        // panel back if it was hidden.
        view.SetValue("wood", 1);
        EXPECT_TRUE(view.gameObject().activeSelf());
        EXPECT_EQ(Counters(view).childCount(), 2u);
        EXPECT_TRUE(CounterAt(view, 1).gameObject().activeSelf());
    }
}

TEST_F(StashUIViewTest, ATypeWithoutAnIconStillGetsAShownCounter) {
    auto& view = MakePanel();
    eng.Tick();
    engine::LogCapture log;
    view.SetValue("moonstone", 2);
    ASSERT_EQ(Counters(view).childCount(), 1u);
    // No sprite is found for this type, so the icon stays empty while the number is shown as
    // usual.
    EXPECT_EQ(CounterAt(view, 0).icon->GetSprite(), nullptr);
    EXPECT_EQ(CounterAt(view, 0).counter->text, "2");
    EXPECT_TRUE(CounterAt(view, 0).gameObject().activeSelf());
}

// A panel that starts inactive is first enabled by the count itself; its first-frame
// set-up must not hide the counter it now shows.
TEST_F(StashUIViewTest, APanelFirstShownByACountStaysShown) {
    auto& view = MakePanel<UI::CharacterBagUIView>(true, false);
    // The count comes before the first frame, so the view's set-up has its chance to run in the
    // two frames that follow.
    view.SetValue("ore", 1);
    eng.RunFrames(2);
    EXPECT_TRUE(view.gameObject().activeSelf());
    EXPECT_TRUE(CounterAt(view, 0).gameObject().activeSelf());
}

TEST_F(StashUIViewTest, ExtendPopsToOnePointTwoAndBack) {
    auto& view = MakePanel(false);
    view.transform().SetLocalScale(glm::vec3(2));
    view.PlayExtendAnim(true);  // orScale was taken at creation: before the scale change
    eng.RunSeconds(0.2);
    // The pop aims at 1.2 times the original scale of 1, not the current one, which would give 2 x
    // 1.2 = 2.4. Retracting likewise ends at 1, not at 2.
    EXPECT_NEAR(view.transform().localScale().x, 1.2f, 1e-5f);
    view.PlayExtendAnim(false);
    eng.RunSeconds(0.2);
    EXPECT_NEAR(view.transform().localScale().x, 1.0f, 1e-5f);
}

// Killed where it stands, the pop never reaches 1.2 times on its way back.
TEST_F(StashUIViewTest, ExtendThenAtOnceRetractEndsAtTheOriginalScaleWithoutPopping) {
    auto& view = MakePanel(false);
    view.PlayExtendAnim(true);
    // Called with no frame in between, so the first animation has not moved the scale yet.
    view.PlayExtendAnim(false);
    float largest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        eng.Tick();
        // Sampled after each frame, because the final scale alone would not reveal a brief pop on
        // the way.
        largest = std::max(largest, view.transform().localScale().x);
    }
    EXPECT_LE(largest, 1.0f + 1e-5f);
    EXPECT_NEAR(view.transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(StashUIViewTest, AMissingCounterTemplateIsLoggedAndShowsNothing) {
    auto& view = MakePanel();
    // Taken away before any count: counters are made from the template when a type is first
    // counted, so the error comes from SetValue.
    view.counterPrefab = {};
    eng.Tick();
    engine::LogCapture log;
    view.SetValue("ore", 1);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(Counters(view).childCount(), 0u);
}

// The bag's counter pops with "+n" as items land (the game's counter template); a spend
// only changes the number.
TEST_F(StashUIViewTest, ACountThatGrowsPopsItsCounterWithTheGainAndASpendDoesNot) {
    // The loader needs the component types registered before it can build the template.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    auto loaded = engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/ui/Counter.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    auto& view = MakePanel();
    // Replaces the kit's template before the first count, as counters already made would keep the
    // old one.
    view.counterPrefab.asset = loaded.loaded;
    eng.Tick();

    view.SetValue("ore", 1);
    auto& ore = CounterAt(view, 0);
    // The gain label and body are optional parts; the kit's template leaves them unset, so this
    // confirms that the game's template has them.
    ASSERT_TRUE(ore.gain && ore.body);
    EXPECT_TRUE(ore.gain->gameObject().activeSelf());
    EXPECT_EQ(ore.gain->text, "+1");
    view.SetValue("ore", 2);
    // The sum of two gains of one, shown together because the first label was still up; it is not
    // the count, though both are 2 here.
    EXPECT_EQ(ore.gain->text, "+2");
    eng.RunFrames(3);
    EXPECT_GT(ore.body->localScale().x, 1.0f);
    // Long enough for the pop and the gain label to finish, so that the spend below starts from a
    // counter at rest.
    eng.RunSeconds(1);
    EXPECT_FALSE(ore.gain->gameObject().activeSelf());

    // A drop from 2 to 1 rewrites the number but shows no gain and leaves the body at rest.
    view.SetValue("ore", 1);
    EXPECT_EQ(ore.counter->text, "1");
    EXPECT_FALSE(ore.gain->gameObject().activeSelf());
    eng.RunFrames(3);
    EXPECT_FLOAT_EQ(ore.body->localScale().x, 1.0f);

    // Cleared and picked up again: the gain counts from nothing.
    view.Clear();
    // Clear set the count to zero, so one ore is a gain of 1 - 0 = 1.
    view.SetValue("ore", 1);
    EXPECT_EQ(ore.gain->text, "+1");
}
