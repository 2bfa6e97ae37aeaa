#pragma once
// The reaction to deliveries at the arena's supply site. ItemsEnablerOnResAdd listens to the
// ItemAdded event of one resource spot; SwordsEnabler, its one implementation, shows one
// more sword in the warriors' hands per delivered item and raises the battlefield's power.
// ItemAdded comes before the spot's Complete, so the last sword shows (and the power
// rises) before the delivery zone can start the battle.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/battle/Battlefield.h"
#include "game/building/AResourcesSpot.h"

namespace Building {

class ItemsEnablerOnResAdd : public engine::Behaviour {
public:
    // Editor-set: the spot it listens to.
    engine::Ref<AResourcesSpot> resSpot;

    void Fields(engine::FieldVisitor& v) override { v("resSpot", resSpot); }

    void Awake() override;
    void OnDestroy() override;

    // Once per item delivered to resSpot.
    virtual void EnableItem() = 0;

protected:
    ItemsEnablerOnResAdd() = default;
};

class SwordsEnabler : public ItemsEnablerOnResAdd {
public:
    // Editor-set.
    std::string swordName;  // the name every sword object in the warriors' hierarchy shares
    // The hidden swords in the order they are shown (BuildSwordList; stored with the scene).
    std::vector<engine::Ref<engine::Transform>> objects;
    engine::Ref<engine::Transform> warriorsRoot;
    engine::Ref<Brawl::Battlefield> battlefield;  // the battle the armed warriors join

    void Fields(engine::FieldVisitor& v) override {
        ItemsEnablerOnResAdd::Fields(v);
        v("swordName", swordName);
        v("objects", objects);
        v("warriorsRoot", warriorsRoot);
        v("battlefield", battlefield);
    }

    // Shows the next sword and adds an item to the battlefield; once every sword is shown,
    // further deliveries change nothing.
    void EnableItem() override;

    // The editor's step, not run by the game: objects becomes every transform named
    // swordName under warriorsRoot (the root included, inactive ones included), depth-first
    // with each parent before its children.
    void BuildSwordList();

    // [Limits: 0 <= value <= objects.size()] The next sword to show.
    int NextIndex() const { return ind; }

private:
    int ind = 0;
};

}  // namespace Building
