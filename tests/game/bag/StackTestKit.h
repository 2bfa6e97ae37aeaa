#pragma once
// Builders for tests with piles (here and in the factory, delivery and merchant tests): a
// pile with its trigger and items under it, a bag filled the way givers fill it, and a
// newly made item.
#include <string>

#include "BagTestKit.h"
#include "engine/physics/BoxCollider.h"
#include "game/bag/CollectibleItemStack.h"
#include "game/character/CharacterTestKit.h"

namespace bagtest {

// A pile as scene data places it: trigger box, `count` items of `type` under it. Its
// creation hooks run once everything is set.
inline Bag::CollectibleItemStack& MakePile(engine::Scene& scene, int count, const std::string& type = "ore",
                                          glm::vec3 position = {0, 0, 3}) {
    auto& go = Dormant(scene, "Pile");
    go.transform().SetPosition(position);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1.5f, 1, 1.5f};
    auto& pile = go.AddComponent<Bag::CollectibleItemStack>();
    for (int i = 0; i < count; ++i) MakeItem(scene, type).transform().SetParent(&go.transform(), false);
    go.SetActive(true);
    return pile;
}

// Fills `bag` with `count` items of `type`, colliders off as every giver leaves them (an
// item whose trigger is on would be picked up again by the carrying character).
inline void Fill(engine::Scene& scene, Bag::ABag& bag, int count, const std::string& type = "wood") {
    for (int i = 0; i < count; ++i) {
        auto& item = MakeItem(scene, type, {20, 0, 20});
        item.Disable(true);
        bag.AddItem(item);
    }
}

// A new item far from everything, as a facility makes one.
inline Bag::CollectibleItem& Emitted(engine::Scene& scene, const std::string& type = "ore") {
    return MakeItem(scene, type, {-20, 0, -20});
}

}  // namespace bagtest
