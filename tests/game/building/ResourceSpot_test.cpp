/*
 * Delivers two items to a site that keeps them, and checks that both end up as children of the
 * marker, at its position and unturned, with one ItemAdded per item and a single Complete for the
 * total of 2.
 */
#include "game/building/ResourceSpot.h"

#include <gtest/gtest.h>

#include "BuildingTestKit.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

TEST(ResourceSpotTest, KeepsEveryDeliveredItemAtItsSpot) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& marker = scene.CreateObject("Shelf").transform();
    marker.SetPosition({2, 1, 0});
    auto& spot = buildingtest::MakeSite<Building::ResourceSpot>(scene, "sword", 2);
    spot.spot = &marker;
    int added = 0, completes = 0;
    spot.ItemAdded.Subscribe([&] { ++added; });
    spot.Complete.Subscribe([&] { ++completes; });

    auto& a = bagtest::MakeItem(scene, "sword", {5, 0, 5});
    auto& b = bagtest::MakeItem(scene, "sword", {-5, 0, 5});
    // Turned by 45 degrees, so that the identity check below proves the delivery resets the local
    // rotation.
    b.transform().SetEulerAngles({0, 45, 0});
    spot.AddResourceItem(a);
    spot.AddResourceItem(b);
    eng.Tick();

    for (auto* item : {&a, &b}) {
        EXPECT_EQ(item->transform().parent(), &marker);
        EXPECT_THAT(item->transform().position(), testing_support::WithinDistance(glm::vec3(2, 1, 0), 1e-5f));
        EXPECT_THAT(item->transform().localRotation(), testing_support::SameTurn(glm::quat(1, 0, 0, 0), 1e-5f));
    }
    EXPECT_EQ(added, 2);
    EXPECT_EQ(completes, 1);
}
