#include "game/bag/StashIntake.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StackTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTestKit.h"
#include "game/bag/ItemsPositioner.h"
#include "game/bag/StashOutlet.h"
#include "game/hud/HudTestKit.h"
#include "game/hud/StashUIView.h"
#include "support/VectorMatchers.h"

namespace {

// A stash as scene data builds it (intake and outlet with their triggers, the intake's store
// and panel), away from where the character walks, and a character with a bag of 10 that
// stands until `walking` is set. Every item the intake takes in is recorded with its type
// and time.
struct StashIntakeTest : ::testing::Test {
    StashIntakeTest() {
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 10);
        player.mover->SetInputResolver(std::make_unique<gametest::HeldStick>(walking));
    }

    Bag::StashIntake& MakeStash(int capacity = 100) {
        auto& panelObject = bagtest::Dormant(scene, "StashPanel");
        auto& panel = panelObject.AddComponent<UI::StashUIView>();
        panel.counterPrefab.path = "templates/ui/Counter.json";
        panel.counterPrefab.asset = hudtest::CounterTemplate();
        panelObject.SetActive(true);

        auto& intakeObject = bagtest::Dormant(scene, "Intake");
        intakeObject.transform().SetPosition({-2, 0, -20});
        intakeObject.AddComponent<engine::BoxCollider>().isTrigger = true;
        auto& store = scene.CreateObject("Store");
        store.transform().SetParent(&intakeObject.transform(), false);
        auto& outletObject = bagtest::Dormant(scene, "Outlet");
        outletObject.transform().SetPosition({2, 0, -20});
        outletObject.AddComponent<engine::BoxCollider>().isTrigger = true;

        intake = &intakeObject.AddComponent<Bag::StashIntake>();
        intake->maxCapacity = capacity;
        intake->itemsRoot = &store.transform();
        intake->view = &panel;
        outlet = &outletObject.AddComponent<Bag::StashOutlet>();
        outlet->stashIntake = intake;
        intake->outlet = outlet;
        intakeObject.SetActive(true);
        outletObject.SetActive(true);
        eng.Tick();

        intake->CountChanged.Subscribe([this] {
            for (const char* type : {"ore", "wood"}) {
                const int now = intake->GetItemsCount(type);
                if (now > stored[type]) {
                    arrivals.push_back(type);
                    times.push_back(engine::Time::time());
                }
                stored[type] = now;
            }
        });
        return *intake;
    }

    // Items as the character picked them up: collider off, in its bag, in this order.
    std::vector<engine::Ref<Bag::CollectibleItem>> Carry(int n, const std::string& type) {
        std::vector<engine::Ref<Bag::CollectibleItem>> carried;
        for (int i = 0; i < n; ++i) {
            auto& item = bagtest::MakeItem(scene, type, {20, 0, 20});
            item.Disable(true);
            player.bag->AddItem(item);
            carried.emplace_back(&item);
        }
        return carried;
    }
    std::string PanelText(const std::string& type) {
        for (auto* counter : intake->view->gameObject().GetComponentsInChildren<UI::CounterUIElement>(true))
            if (counter->icon->GetSprite() && counter->icon->GetSprite()->path == "Resources/Icons/" + type + ".png")
                return counter->gameObject().activeSelf() ? counter->counter->text : "hidden";
        return "none";
    }

    engine::PrefStore prefs;
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
    bool walking = false;
    Bag::StashIntake* intake = nullptr;
    Bag::StashOutlet* outlet = nullptr;
    std::map<std::string, int> stored;
    std::vector<std::string> arrivals;
    std::vector<double> times;
};

// Always the type the bag holds most of; a tie goes to the type the bag took first.
TEST_F(StashIntakeTest, TakesTheTypeTheBagHoldsMostOfOneItemEveryTenthOfASecond) {
    MakeStash();
    auto ore = Carry(3, "ore");
    Carry(2, "wood");
    intake->Interact(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(arrivals, (std::vector<std::string>{"ore", "ore", "wood", "ore", "wood"}));
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1e-3) << i;
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
    EXPECT_EQ(intake->GetTotalCount(), 5);
    // Out of sight under the store, and counted on the stash's panel.
    EXPECT_EQ(ore[0]->transform().parent(), intake->itemsRoot.Get());
    EXPECT_THAT(ore[0]->transform().localPosition(), testing_support::WithinDistance(glm::vec3(0, -5, 0), 1e-4f));
    EXPECT_TRUE(intake->view->gameObject().activeSelf());
    EXPECT_EQ(PanelText("ore"), "3");
    EXPECT_EQ(PanelText("wood"), "2");
}

// A full stash refuses: what it cannot take stays in the bag, laid out again without gaps.
TEST_F(StashIntakeTest, AFullStashLeavesTheRestInTheBagLaidOutAgain) {
    MakeStash(3);
    auto ore = Carry(3, "ore");
    auto wood = Carry(2, "wood");
    intake->Interact(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(arrivals, (std::vector<std::string>{"ore", "ore", "wood"}));
    EXPECT_TRUE(intake->IsFull());
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 1);
    EXPECT_EQ(player.bag->GetItemsCount("wood"), 1);
    for (auto& item : ore) EXPECT_TRUE(item);
    for (auto& item : wood) EXPECT_TRUE(item);

    // The first ore and the first wood are left; they take the first two slots.
    Bag::ItemsPositioner layout(5.0f, -0.5f);
    glm::quat rotation;
    const glm::vec3 first = layout.GetNextItemPosition(*ore[0], rotation);
    const glm::vec3 second = layout.GetNextItemPosition(*wood[0], rotation);
    EXPECT_THAT(ore[0]->transform().localPosition(), testing_support::WithinDistance(first, 1e-4f));
    EXPECT_THAT(wood[0]->transform().localPosition(), testing_support::WithinDistance(second, 1e-4f));
}

TEST_F(StashIntakeTest, ACharacterWalkingThroughHandsOverNothing) {
    MakeStash();
    Carry(3, "ore");
    walking = true;
    eng.RunSeconds(0.1);
    intake->Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_TRUE(outlet->block());
    intake->StopInteraction(*player.dude);
    eng.RunSeconds(0.5);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
    EXPECT_FALSE(outlet->block());
}

// Leaving stops the transfer after the last whole item, re-lays the bag without the gap
// the stored ore left and switches the outlet back on.
TEST_F(StashIntakeTest, LeavingHalfwayStopsAfterTheLastWholeItem) {
    MakeStash();
    auto ore = Carry(2, "ore");
    auto wood = Carry(3, "wood");
    intake->Interact(*player.dude);
    eng.RunSeconds(0.15);  // the last wood, then the second ore
    intake->StopInteraction(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(arrivals, (std::vector<std::string>{"wood", "ore"}));
    EXPECT_EQ(player.bag->GetTotalCount(), 3);
    EXPECT_FALSE(outlet->block());
    Bag::ItemsPositioner layout(5.0f, -0.5f);
    glm::quat rotation;
    for (auto* item : {ore[0].Get(), wood[0].Get(), wood[1].Get()})
        EXPECT_THAT(item->transform().localPosition(),
                    testing_support::WithinDistance(layout.GetNextItemPosition(*item, rotation), 1e-4f))
            << item->itemName;
}

// The outlet stays off while the character is on the intake, also after the transfer
// ended; standing on starts nothing new, coming back does.
TEST_F(StashIntakeTest, AnEndedTransferStaysUntilTheCharacterLeavesAndTheOutletStaysOffUntilThen) {
    MakeStash();
    EXPECT_FALSE(outlet->block());
    Carry(2, "ore");
    intake->Interact(*player.dude);
    eng.RunSeconds(1);
    ASSERT_EQ(intake->GetTotalCount(), 2);
    EXPECT_TRUE(outlet->block());

    Carry(2, "wood");
    intake->Interact(*player.dude);  // a second contact report changes nothing
    eng.RunSeconds(1);
    EXPECT_EQ(intake->GetTotalCount(), 2);
    EXPECT_TRUE(outlet->block());

    intake->StopInteraction(*player.dude);
    EXPECT_FALSE(outlet->block());
    intake->Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(intake->GetTotalCount(), 4);
}

}  // namespace
