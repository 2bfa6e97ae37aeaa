#pragma once
// Small builders shared by the bag tests: items, a view that records what it is told, and
// objects whose fields are set before their creation hooks run.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/IBagView.h"

namespace bagtest {

// An object that is inactive until the caller activates it, so the components added to it
// get their creation hooks only after their fields are set.
inline engine::GameObject& Dormant(engine::Scene& scene, const std::string& name, engine::Transform* parent = nullptr) {
    auto& go = scene.CreateObject(name);
    go.SetActive(false);
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

// A loose item as the templates make it: trigger collider, own body, a type.
inline Bag::CollectibleItem& MakeItem(engine::Scene& scene, const std::string& type, glm::vec3 position = {}) {
    auto& go = scene.CreateObject(type);
    go.transform().SetPosition(position);
    go.AddComponent<engine::Rigidbody>();
    auto& col = go.AddComponent<engine::BoxCollider>();
    col.isTrigger = true;
    col.size = {0.5f, 0.12f, 0.3f};
    auto& item = go.AddComponent<Bag::CollectibleItem>();
    item.itemName = type;
    return item;
}

class RecordingView : public engine::Behaviour, public Bag::IBagView {
public:
    void SetValue(const std::string& itemCat, int value) override { values.emplace_back(itemCat, value); }
    void Clear() override { ++clears; }
    std::vector<std::pair<std::string, int>> values;
    int clears = 0;
};

}  // namespace bagtest
