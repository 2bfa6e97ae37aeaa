/*
 * Checks that a marker object is active exactly while a two-item bag is full. The fixture wires a
 * counter to a bag and a marker, and the tests add, spend or clear items, reading the marker after
 * each change with no frame run in between.
 */
#include "game/bag/InventoryTotalCounter.h"

#include <gtest/gtest.h>

#include "BagTestKit.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/bag/CharacterBag.h"

namespace {

struct InventoryTotalCounterTest : ::testing::Test {
    InventoryTotalCounterTest() {
        engine::PlayerPrefs::Use(&prefs);
        auto& character = scene.CreateObject("Character");
        scene.CreateObject("Spine1").transform().SetParent(&character.transform(), false);
        auto& bagObject = bagtest::Dormant(scene, "Bag", &character.transform());
        bag = &bagObject.AddComponent<Bag::CharacterBag>();
        // Set while the object is still dormant; with room for two, the second Add() fills the
        // bag.
        bag->maxCapacity = 2;
        bagObject.SetActive(true);

        marker = &scene.CreateObject("Full");
        auto& panel = bagtest::Dormant(scene, "Panel");
        auto& counter = panel.AddComponent<Bag::InventoryTotalCounter>();
        counter.bag = bag;
        counter.max = marker;
        panel.SetActive(true);
    }
    void Add() { bag->AddItem(bagtest::MakeItem(scene, "ore")); }

    // Declared before the engine, so it is destroyed after it.
    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    Bag::CharacterBag* bag = nullptr;
    engine::GameObject* marker = nullptr;
};

}  // namespace

TEST_F(InventoryTotalCounterTest, MarkerShowsExactlyWhileTheBagIsFull) {
    EXPECT_FALSE(marker->activeSelf());  // set at creation from the empty bag
    Add();
    EXPECT_FALSE(marker->activeSelf());
    Add();
    EXPECT_TRUE(marker->activeSelf());
    ASSERT_TRUE(bag->SpendOne("ore"));
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(InventoryTotalCounterTest, ClearingAFullBagHidesTheMarker) {
    Add();
    Add();
    // Without this, a marker that never came on would also pass the last check.
    ASSERT_TRUE(marker->activeSelf());
    bag->Clear();
    EXPECT_FALSE(marker->activeSelf());
}
