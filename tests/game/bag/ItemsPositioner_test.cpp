#include "game/bag/ItemsPositioner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/bag/CollectibleItem.h"

namespace {

// Items live outside any scene here: the positioner reads only their height.
struct Items {
    Bag::CollectibleItem& Of(float height) {
        auto& item = *made.emplace_back(std::make_unique<Bag::CollectibleItem>());
        item.dimensions.y = height;
        return item;
    }
    std::vector<std::unique_ptr<Bag::CollectibleItem>> made;
};

}  // namespace

// A column of 0.12-high items: centres at 0.06, 0.18, ...; the item centred at 4.98 tops out
// at 5.04 > 5, still goes on this column, and the next starts a new column behind it.
TEST(ItemsPositioner, ColumnBreaksAfterTheItemWhoseTopPassesTheLimit) {
    Bag::ItemsPositioner positioner(5, -0.5f);
    Items items;
    const Bag::CollectibleItem& item = items.Of(0.12f);
    glm::quat rotation(0, 1, 0, 0);

    for (int i = 0; i < 42; ++i) {
        const glm::vec3 p = positioner.GetNextItemPosition(item, rotation);
        ASSERT_NEAR(p.y, 0.06f + 0.12f * i, 1e-4f) << "item " << i;
        ASSERT_FLOAT_EQ(p.x, 0);
        ASSERT_FLOAT_EQ(p.z, 0) << "item " << i << " left the first column";
        EXPECT_EQ(rotation, glm::quat(1, 0, 0, 0));
    }
    const glm::vec3 next = positioner.GetNextItemPosition(item, rotation);
    EXPECT_NEAR(next.y, 0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(next.z, -0.5f);
    EXPECT_FLOAT_EQ(next.x, 0);
}

TEST(ItemsPositioner, ItemsOfMixedHeightsSitOnEachOtherAndResetStartsOver) {
    Bag::ItemsPositioner positioner(5, -0.5f);
    Items items;
    glm::quat rotation;
    EXPECT_NEAR(positioner.GetNextItemPosition(items.Of(0.2f), rotation).y, 0.1f, 1e-6f);
    EXPECT_NEAR(positioner.GetNextItemPosition(items.Of(0.4f), rotation).y, 0.4f, 1e-6f);  // 0.2 + 0.2
    // A single item taller than the limit fills a column of its own.
    EXPECT_NEAR(positioner.GetNextItemPosition(items.Of(10), rotation).y, 5.6f, 1e-5f);
    const glm::vec3 afterTall = positioner.GetNextItemPosition(items.Of(0.2f), rotation);
    EXPECT_NEAR(afterTall.y, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(afterTall.z, -0.5f);

    positioner.Reset();
    const glm::vec3 first = positioner.GetNextItemPosition(items.Of(0.2f), rotation);
    EXPECT_NEAR(first.y, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(first.z, 0);
}
