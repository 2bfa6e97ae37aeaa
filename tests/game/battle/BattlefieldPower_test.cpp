// The army powers a battlefield shows: its own two labels and the screen's power label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/battle/BattlePowerUI.h"
#include "game/battle/Battlefield.h"

namespace battle_test {
namespace {

using Brawl::Battlefield;

// Checks the power numbers a battlefield writes to its own labels and, after Inject, to one label
// on the screen. PowerArena sets the base power, the power per item and the enemy power before the
// arena wakes up; the tests then deliver items or let warriors die and compare texts and colour.
// The screen label is shared state: whichever battlefield wrote last is the one it shows.
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kScreenColour{1, 1, 1, 1};

class BattlefieldPowerTest : public ::testing::Test {
protected:
    // Text, colour and label link are set while the object is inactive, so the screen component
    // wakes up with its label in place.
    BattlefieldPowerTest() {
        RegisterTypes();
        auto& go = Dormant(scene, "PowerLabel");
        screenText = &go.AddComponent<engine::Text>();
        screenText->color = kScreenColour;
        screen = &go.AddComponent<Brawl::BattlePowerUI>();
        screen->label = screenText;
        go.SetActive(true);
    }

    // Three warriors and one enemy; powers as given; both arena labels.
    Arena PowerArena(int ourBase, int perItem, glm::vec3 at = {}) {
        return BuildArena(scene,
                          {{"W1", 1, 3, {-2, 0, 0}}, {"W2", 1, 3, {0, 0, 0}}, {"W3", 1, 3, {2, 0, 0}},
                           {"Enemy", 2, 3, {0, 0, 8}}},
                          [&](Arena& a) {
                              a.field->ourBasePower = ourBase;
                              a.field->powerPerItem = perItem;
                              a.field->enemiesPower = 60;
                              a.field->ourLabel = &MakeLabel(scene, "OurPower", a.root->transform());
                              a.field->enemyLabel = &MakeLabel(scene, "EnemyPower", a.root->transform());
                          },
                          at);
    }
    bool ScreenGreen() const { return screenText->color == kGreen; }

    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Level");
    engine::Text* screenText = nullptr;
    Brawl::BattlePowerUI* screen = nullptr;
};

TEST_F(BattlefieldPowerTest, DeliveredItemsRaiseThePowerAndTurnTheScreenGreenAtOneItemPerWarrior) {
    struct Step {
        const char* shown;
        bool green;
    };
    struct Case {
        const char* what;
        int perItem;
        std::vector<Step> afterEachItem;
    };
    // With base 10 and 5 per item the third item gives 10 + 3 * 5 = 25, and three items for three
    // warriors turn the screen green. At 0 per item even a fourth delivery leaves 10 and the plain
    // colour.
    const Case cases[] = {
        {"5 per item, 3 warriors", 5, {{"15", false}, {"20", false}, {"25", true}, {"30", true}}},
        {"0 per item counts no items", 0, {{"10", false}, {"10", false}, {"10", false}, {"10", false}}},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a = PowerArena(10, c.perItem, {x += 100, 0, 0});
        Battlefield& field = *a.field;
        EXPECT_EQ(field.ourLabel->text, "10");
        EXPECT_EQ(field.enemyLabel->text, "60");
        // Painted green first, so the check after Inject proves that the colour is reset and not
        // merely untouched.
        screenText->color = kGreen;
        field.Inject(screen);
        EXPECT_EQ(screenText->text, "10");
        EXPECT_FALSE(ScreenGreen());

        for (const auto& s : c.afterEachItem) {
            field.AddItem();
            EXPECT_EQ(field.ourLabel->text, s.shown);
            EXPECT_EQ(screenText->text, s.shown);
            EXPECT_EQ(ScreenGreen(), s.green) << "at " << s.shown;
        }
        EXPECT_EQ(field.enemyLabel->text, "60");
    }
}

TEST_F(BattlefieldPowerTest, TheArenaLabelPopsUpAndBackForEachItem) {
    Arena a = PowerArena(10, 5);
    engine::Transform& label = a.field->ourLabel->transform();
    a.field->AddItem();
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {  // half a second: 0.15 s up, 0.15 s down
        eng.Tick();
        largest = std::max(largest, label.localScale().x);
    }
    // The peak is sampled once per frame and may fall between two frames, hence the tolerance. The
    // way back must end at exactly 1, or small errors would add up over many items.
    EXPECT_NEAR(largest, 1.1f, 0.005f);
    EXPECT_EQ(label.localScale(), glm::vec3(1.0f));
}

TEST_F(BattlefieldPowerTest, EveryWarriorsDeathShowsTheSurvivorsShareInGreen) {
    Arena a = PowerArena(10, 7);
    Battlefield& field = *a.field;
    field.Inject(screen);
    field.AddItem();  // 17: not one item per warrior yet
    ASSERT_FALSE(ScreenGreen());

    // (17 / 3) * survivors, the division first.
    const char* shown[] = {"10", "5", "0"};
    const char* names[] = {"W1", "W2", "W3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        Brawl::Fighter& w = a[names[i]];
        // Starts this one fighter without starting the battle. Once its health is 0, its own next
        // frame carries out the death.
        w.Play();
        w.hp = 0;
        eng.Tick();
        ASSERT_TRUE(ShowsDead(w));
        EXPECT_EQ(field.AliesAlive(), 2 - i);
        // 17 / 3 gives 5 in whole numbers, so two survivors show 10; multiplying first would give
        // 34 / 3 = 11.
        EXPECT_EQ(screenText->text, shown[i]);
        EXPECT_EQ(field.ourLabel->text, shown[i]);
        // One item for three warriors was not enough for green, so here the colour comes from the
        // death itself.
        EXPECT_TRUE(ScreenGreen());
    }
    EXPECT_EQ(field.enemyLabel->text, "60");
    EXPECT_TRUE(field.enemyLabel->gameObject().activeSelf()) << "there is no defeat";
}

TEST_F(BattlefieldPowerTest, EachBattlefieldWritesItsOwnPowerIntoTheOneScreenLabel) {
    Arena first = PowerArena(10, 5);
    Arena second = PowerArena(40, 5, {100, 0, 0});
    first.field->Inject(screen);
    second.field->Inject(screen);
    // The second Inject wrote last, so its 40 stands until the first field takes an item and
    // writes 10 + 5 = 15.
    EXPECT_EQ(screenText->text, "40");
    first.field->AddItem();
    EXPECT_EQ(screenText->text, "15");
    EXPECT_EQ(second.field->ourLabel->text, "40");
}

}  // namespace
}  // namespace battle_test
