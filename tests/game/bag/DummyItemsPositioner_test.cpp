/*
 * Checks that repeated calls return the constructor's point and reset the passed rotation to
 * identity.
 */
#include "game/bag/DummyItemsPositioner.h"

#include <gtest/gtest.h>

#include "game/bag/CollectibleItem.h"

TEST(DummyItemsPositioner, EveryItemGoesToTheSamePoint) {
    Bag::DummyItemsPositioner positioner({0, -5, 0});
    const Bag::CollectibleItem item;
    // Starts from a half turn, so an untouched rotation would fail.
    glm::quat rotation(0, 1, 0, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(positioner.GetNextItemPosition(item, rotation), glm::vec3(0, -5, 0));
        EXPECT_EQ(rotation, glm::quat(1, 0, 0, 0));
    }
}
