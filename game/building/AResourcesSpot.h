#pragma once
// AResourcesSpot: one delivery requirement: a resource name, the amount required (total)
// and the amount delivered (current). Each delivered item raises ItemAdded, and the
// delivery that makes current equal total raises Complete, so after ResetCounter, Enlarge
// or a fall of current the spot can complete again. What becomes of the item is the
// subclass's choice.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/bag/CollectibleItem.h"

namespace Building {

class AResourcesSpot : public engine::Behaviour {
public:
    // Editor-set.
    std::string name;  // compared with the items' itemName; not the object's name
    int total = 0;
    int current = 0;

    void Fields(engine::FieldVisitor& v) override {
        v("name", name);
        v("total", total);
        v("current", current);
    }
    void DumpState(nlohmann::ordered_json& out) const override;

    engine::Event<> Complete;
    engine::Event<> ItemAdded;

    bool IsComplete() const { return current >= total; }

    virtual void Enlarge(int by);
    // No event, even when the spot was complete.
    virtual void ResetCounter();
    // Counts the item and raises the events; the item itself is left to the subclass.
    virtual void AddResourceItem(Bag::CollectibleItem& item);

protected:
    AResourcesSpot() = default;
};

}  // namespace Building
