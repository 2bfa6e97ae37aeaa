/*
 * Checks that a rack hands out its slots in turn with their rotations, wraps around, and shares
 * its cursor with the positioner it gives out. Each slot's x and turn encode its index, so a
 * returned position tells which slot was used.
 */
#include "game/bag/ItemsRack.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItem.h"

namespace {

struct ItemsRackTest : ::testing::Test {
    ItemsRackTest() {
        auto& holder = scene.CreateObject("Rack");
        rack = &holder.AddComponent<Bag::ItemsRack>();
        for (int i = 0; i < 4; ++i) {
            auto& slot = scene.CreateObject("Slot" + std::to_string(i));
            slot.transform().SetParent(&holder.transform(), false);
            slot.transform().SetLocalPosition({float(i), 0, 0});
            // Slot 2, for example, sits at x = 2 turned by 180 degrees, so a slot paired with
            // another's rotation shows up in Next().
            slot.transform().SetLocalEulerAngles({0, 90.0f * i, 0});
            rack->positions.emplace_back(&slot.transform());
        }
    }
    // The slot index a position belongs to (slot i sits at x = i).
    int Next() {
        glm::quat rotation;
        const glm::vec3 p = rack->GetNextItemPosition(item, rotation);
        const int index = int(p.x);
        // Rotation times the inverse of the expected one leaves no turn when both match.
        EXPECT_NEAR(glm::angle(rotation * glm::inverse(engine::QuatFromEuler({0, 90.0f * index, 0}))), 0, 1e-4f);
        return index;
    }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    Bag::ItemsRack* rack = nullptr;
    Bag::CollectibleItem item;
};

}  // namespace

TEST_F(ItemsRackTest, HandsOutSlotsInTurnWithTheirRotationsAndWrapsAround) {
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(Next());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    rack->Reset();
    EXPECT_EQ(Next(), 0);
}

// The shared form a container holds keeps the rack's cursor, and outlives the rack safely.
TEST_F(ItemsRackTest, AsPositionerForwardsWhileTheRackLivesAndGivesTheOriginAfter) {
    auto positioner = rack->AsPositioner();
    glm::quat rotation;
    EXPECT_EQ(Next(), 0);
    // Next() used slot 0, so slot 1 here shows that both advance one cursor.
    EXPECT_EQ(positioner->GetNextItemPosition(item, rotation), glm::vec3(1, 0, 0));
    positioner->Reset();
    EXPECT_EQ(Next(), 0);

    engine::Destroy(&rack->gameObject());
    // The tick lets the destruction take effect; from here only the positioner may be used, not
    // the rack pointer.
    eng.Tick();
    EXPECT_EQ(positioner->GetNextItemPosition(item, rotation), glm::vec3(0));
    EXPECT_EQ(rotation, glm::quat(1, 0, 0, 0));
}
