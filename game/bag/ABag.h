#pragma once
// ABag: a container of items with a capacity, counted per item type. Held items are
// parented to itemsRoot and laid out by the positioner; counts go to the bag's view, and
// CountChanged is raised after every single add or spend. Items leave one at a time, always
// the most recently added of the asked type.
//
// Invariant: itemsCount == bagArray.size() == the sum of the per-type list lengths.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/IBagView.h"
#include "game/bag/IItemsPositioner.h"
#include "game/bag/ItemsPositioner.h"

namespace Bag {

class ABag : public engine::Behaviour {
public:
    // A view that shows nothing: the default until a real one is set.
    class StubView final : public IBagView {
    public:
        void SetValue(const std::string&, int) override {}
        void Clear() override {}
    };

    // Editor-set.
    engine::Ref<engine::Transform> itemsRoot;  // held items are parented here (the bag's own transform when unset)
    int maxCapacity = 100;

    void Fields(engine::FieldVisitor& v) override {
        v("itemsRoot", itemsRoot);
        v("maxCapacity", maxCapacity);
    }
    void DumpState(nlohmann::ordered_json& out) const override;

    void Awake() override;

    // Raised after every single add or spend (not by Clear: see Cleared).
    engine::Event<> CountChanged;
    // Raised after Clear has emptied the bag, so listeners can drop what they derived from
    // the old count without taking it for a spend.
    engine::Event<> Cleared;

    // An absent view (or one that is destroyed) counts as the stub.
    void SetView(engine::Ref<IBagView> bagView);
    // Takes effect at the next add or reorder.
    void SetPositioner(std::shared_ptr<IItemsPositioner> positioner);

    // -1 for an empty name; otherwise the held items of that type (0 for one never added).
    int GetItemsCount(const std::string& item) const;
    int GetTotalCount() const { return itemsCount; }
    // The type with the longest list; ties go to the type that entered the bag first. A type
    // whose items are all spent still counts (with 0), so check GetItemsCount before
    // spending. Empty only when no type was added since the last Clear.
    std::string GetTypeWithMostItems() const;
    bool IsFull() const { return itemsCount >= maxCapacity; }

    // Takes the item in and tweens it to its slot in 0.1 s; a full bag leaves it untouched.
    void AddItem(CollectibleItem& item);
    // Returns the most recently added item of the type (absent when there is none), still
    // parented at its old place; the caller moves it on and calls ReorderItems.
    engine::Ref<CollectibleItem> SpendOne(const std::string& itemName);
    // Lays every held item out again, in arrival order, each tweened in 0.1 s.
    void ReorderItems();
    // Destroys every held item and forgets all types.
    void Clear();

protected:
    ABag() = default;  // only its kinds (CharacterBag, the stash intake) are components
    IBagView& View();

    std::shared_ptr<IItemsPositioner> positioner = std::make_shared<ItemsPositioner>(5.0f, -0.5f);
    std::vector<engine::Ref<CollectibleItem>> bagArray;  // every held item, in arrival order
    int itemsCount = 0;
    // Per type, in the order the types were first added since the last Clear (ties in
    // GetTypeWithMostItems depend on it); each list in arrival order.
    std::vector<std::pair<std::string, std::vector<engine::Ref<CollectibleItem>>>> items;
    engine::Ref<IBagView> bagView;

private:
    std::vector<engine::Ref<CollectibleItem>>* ListOf(const std::string& itemName);
    engine::Transform& ItemsRoot();
    StubView stubView;
};

}  // namespace Bag
