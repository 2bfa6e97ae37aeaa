#pragma once
// CopyPlan: what copying a hierarchy needs to know about it, read from it once. Every field
// value of every component is read through its Fields description into one flat list, with
// each reference into the hierarchy written as a position among the hierarchy's parts (its
// objects and components, in the order a copy makes them). Making a copy then creates the
// objects and components in that order and writes each component's values back through
// its Fields, taking a reference's target from the parts just made.
//
// A Template keeps one for its hierarchy, so its copies skip reading it and looking up
// references; a one-off copy (CloneDetached) makes a plan and uses it once. A plan reads
// the hierarchy as it stood when planned: the hierarchy must outlive it and stay as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

struct ComponentType;

class CopyPlan {
public:
    explicit CopyPlan(const GameObject& original);
    CopyPlan() = default;  // plans nothing until read (a one-off copy reuses one plan)
    // A new copy, detached from any scene (no hooks run).
    std::unique_ptr<GameObject> Make() const;

    // A reference's target: part `part` of the copy, or when it lies outside the hierarchy
    // (part < 0) `outside` while `token` says it lives, else none.
    struct Target {
        int32_t part = -1;
        Object* outside = nullptr;
        std::shared_ptr<LifeToken> token;
    };
    struct ListSize { size_t n; };
    struct EnumValue { int v; };
    // An event's listeners: the list as planned, and per listener the part it targets
    // (negative: not in the hierarchy, kept as it is), from `firstTarget` on in listenerParts_.
    struct EventValue {
        const EventList* list;
        size_t firstTarget;
    };
    using Value = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::quat, Color, EnumValue,
                               Target, const AssetField*, ListSize, EventValue>;

private:
    friend class PlanReader;
    friend class PlanWriter;
    friend std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    // Plans `original` afresh, keeping the lists' room: a one-off copy reuses one plan.
    void Read(const GameObject& original);
    void Forget();
    struct PlannedComponent {
        const Component* original;
        const ComponentType* type;  // null for the Transform, which comes with its object
        size_t firstValue;
    };
    void Plan(const GameObject& o);
    std::unique_ptr<GameObject> MakeShape(const GameObject& src, size_t& component, std::vector<Object*>& made) const;

    const GameObject* root_ = nullptr;
    std::vector<PlannedComponent> components_;  // in the order a copy makes them
    std::vector<Value> values_;
    std::vector<int32_t> listenerParts_;
    size_t parts_ = 0;
};

// Instantiate (World.h) from a plan.
GameObject& Instantiate(const CopyPlan& plan, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
