/*
 * Exercises the counting, spending, capacity, layout and clearing of Bag::ABag. The fixture wires
 * a bag to an items root and a recording view while its object is inactive; a test may then change
 * the capacity, and calls Open before it adds items. Results are read from the bag's counts, the
 * view's record and the number of CountChanged events, and positions are checked once the engine
 * has run long enough for the items to settle.
 */
#include "game/bag/ABag.h"

#include <gtest/gtest.h>

#include <vector>

#include "BagTestKit.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

namespace {

// Adds nothing, so what the tests see is the base class's own behaviour.
class PlainBag : public Bag::ABag {};

struct ABagTest : ::testing::Test {
    ABagTest() {
        auto& go = bagtest::Dormant(scene, "Bag");
        auto& root = scene.CreateObject("Items");
        root.transform().SetParent(&go.transform(), false);
        // The root is raised by 1 so that local and world positions differ: a slot at local height
        // 0.06 lies at 1.06 in the world, and mixing the two up fails a test.
        root.transform().SetLocalPosition({0, 1, 0});
        bag = &go.AddComponent<PlainBag>();
        bag->itemsRoot = &root.transform();
        view = &go.AddComponent<bagtest::RecordingView>();
        bag->SetView(engine::Ref<Bag::IBagView>(view));
        bag->CountChanged.Subscribe([this] { ++countChanges; });
    }
    Bag::CollectibleItem& Add(const std::string& type) {
        // Starts well away from the slots, so staying put, being tweened and being refused can be
        // told apart. The item is returned even when the bag refuses it.
        auto& item = bagtest::MakeItem(scene, type, {5, 0, 5});
        bag->AddItem(item);
        return item;
    }
    void Open() { bag->gameObject().SetActive(true); }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    PlainBag* bag = nullptr;
    bagtest::RecordingView* view = nullptr;
    int countChanges = 0;
};

}  // namespace

TEST_F(ABagTest, CountsPerTypeSpendsTheLatestOfATypeAndReportsEveryChange) {
    Open();
    Add("A");
    Add("A");
    Add("B");
    auto& fourth = Add("A");
    EXPECT_EQ(bag->GetItemsCount("A"), 3);
    EXPECT_EQ(bag->GetItemsCount("B"), 1);
    EXPECT_EQ(bag->GetTotalCount(), 4);
    EXPECT_EQ(bag->GetTypeWithMostItems(), "A");

    // The arrival order is A, A, B, A, so the latest A is the fourth item.
    engine::Ref<Bag::CollectibleItem> spent = bag->SpendOne("A");
    EXPECT_EQ(spent.Get(), &fourth);
    EXPECT_EQ(bag->GetItemsCount("A"), 2);
    EXPECT_EQ(bag->GetTotalCount(), 3);
    // The spent item stays where the bag put it; moving it on is the caller's job.
    EXPECT_EQ(fourth.transform().parent(), bag->itemsRoot.Get());

    // Each report carries the type's new count, not the total: four adds, then the spend that
    // takes A from 3 to 2.
    const std::vector<std::pair<std::string, int>> expected = {{"A", 1}, {"A", 2}, {"B", 1}, {"A", 3}, {"A", 2}};
    EXPECT_EQ(view->values, expected);
    EXPECT_EQ(countChanges, 5);
}

TEST_F(ABagTest, AddedItemsAreParentedKeepingTheirPlaceThenTweenedIntoTheirSlots) {
    Open();
    auto& first = Add("A");
    auto& second = Add("A");
    EXPECT_EQ(first.transform().parent(), bag->itemsRoot.Get());
    EXPECT_THAT(first.transform().position(), testing_support::WithinDistance(glm::vec3(5, 0, 5), 1e-5f));

    // Long enough for the tweens to end.
    eng.RunSeconds(0.2);
    // Items are 0.12 high and slots are measured to their centres: 0.12 / 2 = 0.06 for the first,
    // 0.06 + 0.12 = 0.18 for the second.
    EXPECT_THAT(first.transform().localPosition(), testing_support::WithinDistance(glm::vec3(0, 0.06f, 0), 1e-5f));
    EXPECT_THAT(second.transform().localPosition(), testing_support::WithinDistance(glm::vec3(0, 0.18f, 0), 1e-5f));
}

// Spending from the middle of the arrival order leaves a gap that ReorderItems closes.
TEST_F(ABagTest, ReorderAfterASpendClosesTheGap) {
    Open();
    Add("A");
    Add("B");
    auto& last = Add("A");
    eng.RunSeconds(0.2);
    ASSERT_TRUE(bag->SpendOne("B"));
    bag->ReorderItems();
    eng.RunSeconds(0.2);
    // As the third item it belonged at 0.06 + 2 * 0.12 = 0.30; with B gone it is second and moves
    // down to 0.18.
    EXPECT_THAT(last.transform().localPosition(), testing_support::WithinDistance(glm::vec3(0, 0.18f, 0), 1e-5f));
}

// Ties go to the type that entered first; spent-out types still count with 0.
TEST_F(ABagTest, TypeWithMostItemsBreaksTiesByFirstArrival) {
    Open();
    EXPECT_EQ(bag->GetTypeWithMostItems(), "");
    Add("B");
    Add("A");
    EXPECT_EQ(bag->GetTypeWithMostItems(), "B");
    ASSERT_TRUE(bag->SpendOne("B"));
    EXPECT_EQ(bag->GetTypeWithMostItems(), "A");
    ASSERT_TRUE(bag->SpendOne("A"));
    // Both types now stand at 0, a tie that goes to B as the first to arrive.
    EXPECT_EQ(bag->GetTypeWithMostItems(), "B");
    EXPECT_EQ(bag->GetItemsCount("B"), 0);
}

TEST_F(ABagTest, CountsOfUnknownAndEmptyNames) {
    Open();
    Add("A");
    // An empty name gives -1, which keeps it apart from the 0 of a type the bag has never held.
    EXPECT_EQ(bag->GetItemsCount(""), -1);
    EXPECT_EQ(bag->GetItemsCount("never"), 0);
    EXPECT_FALSE(bag->SpendOne("never"));
    ASSERT_TRUE(bag->SpendOne("A"));
    const int changes = countChanges;
    EXPECT_FALSE(bag->SpendOne("A"));  // known type, nothing left
    EXPECT_EQ(countChanges, changes);
}

TEST_F(ABagTest, AFullBagLeavesTheItemUntouchedAndRaisesNothing) {
    bag->maxCapacity = 3;
    Open();
    Add("A");
    Add("A");
    Add("B");
    EXPECT_TRUE(bag->IsFull());
    const int changes = countChanges;
    const size_t reports = view->values.size();

    auto& refused = Add("A");
    EXPECT_EQ(refused.transform().parent(), nullptr);
    // Compared exactly, with no tolerance, because a refused item must not be moved at all.
    EXPECT_EQ(refused.transform().position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(bag->GetItemsCount("A"), 2);
    EXPECT_EQ(bag->GetTotalCount(), 3);
    EXPECT_EQ(countChanges, changes);
    EXPECT_EQ(view->values.size(), reports);
}

TEST_F(ABagTest, ClearDestroysTheItemsForgetsTheTypesAndStartsTheLayoutOver) {
    Open();
    engine::Ref<Bag::CollectibleItem> a = &Add("A");
    engine::Ref<Bag::CollectibleItem> b = &Add("B");
    const int changes = countChanges;
    int cleared = 0;
    bag->Cleared.Subscribe([&] { ++cleared; });

    bag->Clear();
    EXPECT_EQ(bag->GetTotalCount(), 0);
    EXPECT_EQ(bag->GetTypeWithMostItems(), "");
    EXPECT_EQ(view->clears, 1);
    EXPECT_EQ(cleared, 1);
    // Clear raises Cleared but not CountChanged, so a listener that tracks the count needs both
    // events.
    EXPECT_EQ(countChanges, changes);
    // The items go with the frame; until then the references could still be set.
    eng.Tick();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    auto& next = Add("C");
    eng.RunSeconds(0.2);
    // Back in the first slot: had the layout counted on from the two destroyed items, C would
    // settle at 0.30.
    EXPECT_THAT(next.transform().localPosition(), testing_support::WithinDistance(glm::vec3(0, 0.06f, 0), 1e-5f));
}

TEST_F(ABagTest, AViewThatIsGoneIsReplacedByTheStub) {
    Open();
    // Only the view component is destroyed; the bag on the same object lives on. The fixture's
    // `view` pointer must not be used after the tick.
    engine::Destroy(view);
    eng.Tick();
    Add("A");  // must not reach the destroyed view
    EXPECT_EQ(bag->GetItemsCount("A"), 1);
}
