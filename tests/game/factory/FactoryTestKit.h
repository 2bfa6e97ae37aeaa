#pragma once
// Builders for the factory tests: an item template made in code, a facility whose fields
// are set before its creation hooks run, and an emission animation that simply lasts a
// share of its budget and remembers the budgets it was given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tasks/AsyncTask.h"
#include "game/bag/StackTestKit.h"
#include "game/factory/AEmissionAnimation.h"
#include "game/factory/BaseItemsFactory.h"

namespace factorytest {

// An item template as the item files make them: body, trigger box, type.
inline std::shared_ptr<engine::Template> ItemTemplate(const std::string& type) {
    auto root = std::make_unique<engine::GameObject>(type);
    root->AddComponent<engine::Rigidbody>();
    auto& box = root->AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    auto& item = root->AddComponent<Bag::CollectibleItem>();
    item.itemName = type;
    return std::make_shared<engine::Template>(std::move(root));
}

inline void Use(engine::AssetRef<engine::Template>& field, std::shared_ptr<engine::Template> t, const std::string& path) {
    field.path = path;
    field.asset = std::move(t);
}

// A facility object "Facility" with a factory of type F emitting `type` onto `output`;
// `configure` sets the rest before the creation hooks run.
template <class F>
F& MakeFactory(engine::Scene& scene, Bag::CollectibleItemStack& output, const std::string& type = "ingot",
               const std::function<void(F&)>& configure = {}, const std::string& name = "Facility") {
    auto& go = bagtest::Dormant(scene, name);
    auto& factory = go.AddComponent<F>();
    factory.stack = &output;
    Use(factory.itemToEmitPrefab, ItemTemplate(type), "templates/items/" + type + ".json");
    if (configure) configure(factory);
    go.SetActive(true);
    return factory;
}

// Lasts `share` x TimeBudget of real time and leaves the item where the factory put it.
class BudgetShareAnimation : public Factory::AEmissionAnimation {
public:
    float share = 0.5f;
    std::vector<float> budgets;  // TimeBudget as each call read it

    engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem>) override {
        budgets.push_back(TimeBudget);
        co_await engine::DelaySeconds(TimeBudget * share);
    }
};

// Counts the pile's items as CollectibleItems among its children, in flight or not.
inline int ItemsUnder(const engine::Transform& t) {
    int n = 0;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) ++n;
    return n;
}

}  // namespace factorytest
