#include "game/bag/ItemsPositioner3D.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "game/bag/CollectibleItem.h"

namespace {
using Slot = std::tuple<float, float, float>;
Slot AsSlot(const glm::vec3& p) { return {p.x, p.y, p.z}; }
}  // namespace

// padding (0.5, 0.25, 0.5) within sizes (1, 0.5, 1): z fastest, then x, then y; 27 slots,
// and the 28th and later items all get the last slot.
TEST(ItemsPositioner3D, FillsZThenXThenYAndRepeatsTheLastSlotWhenFull) {
    Bag::ItemsPositioner3D positioner({0.5f, 0.25f, 0.5f}, {1, 0.5f, 1});
    const Bag::CollectibleItem item;
    glm::quat rotation(0, 1, 0, 0);

    std::vector<Slot> expected;
    for (float y : {0.0f, 0.25f, 0.5f})
        for (float x : {0.0f, 0.5f, 1.0f})
            for (float z : {0.0f, 0.5f, 1.0f}) expected.emplace_back(x, y, z);

    std::vector<Slot> got;
    for (int i = 0; i < 27; ++i) got.push_back(AsSlot(positioner.GetNextItemPosition(item, rotation)));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::set<Slot>(got.begin(), got.end()).size(), 27u);
    EXPECT_EQ(rotation, glm::quat(1, 0, 0, 0));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AsSlot(positioner.GetNextItemPosition(item, rotation)), Slot(1, 0.5f, 1)) << "item " << 28 + i;

    positioner.Reset();
    EXPECT_EQ(AsSlot(positioner.GetNextItemPosition(item, rotation)), Slot(0, 0, 0));
}

// The sign of the padding gives the direction; the limit bounds the absolute offset.
TEST(ItemsPositioner3D, NegativePaddingFillsTowardsMinus) {
    Bag::ItemsPositioner3D positioner({0.5f, 0.25f, -0.5f}, {0.5f, 0, 1});
    const Bag::CollectibleItem item;
    glm::quat rotation;
    std::vector<Slot> got;
    for (int i = 0; i < 7; ++i) got.push_back(AsSlot(positioner.GetNextItemPosition(item, rotation)));
    const std::vector<Slot> expected = {{0, 0, 0},    {0, 0, -0.5f},    {0, 0, -1},   {0.5f, 0, 0},
                                        {0.5f, 0, -0.5f}, {0.5f, 0, -1}, {0.5f, 0, -1}};
    EXPECT_EQ(got, expected);
}
