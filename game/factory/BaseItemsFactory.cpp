#include "game/factory/BaseItemsFactory.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "game/bag/ItemsPositioner.h"
#include "game/bag/ItemsPositioner3D.h"

namespace Factory {

namespace {
// The first product comes out after a hundredth of a cycle.
constexpr float kFirstCycleHead = 0.99f;
constexpr float kOutputColumnHeight = 100.0f;
constexpr float kOutputColumnStep = -0.5f;
constexpr int kMostItemsReserved = 256;
constexpr int kItemsOnTheirWay = 8;  // more than one cycle's animation ever holds

// Compares the squared length, so vectors shorter than about 0.00001 count as zero.
bool IsZero(const glm::vec3& v) {
    const glm::vec3 d = v - glm::vec3(0);
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void BaseItemsFactory::DumpState(nlohmann::ordered_json& out) const { out["counter"] = counter; }

void BaseItemsFactory::Awake() {
    const std::string where = TypeName() + " on " + gameObject().Path();
    if (!itemToEmitPrefab)
        engine::Log::Error(where + ": no item template (itemToEmitPrefab); it will not produce");
    else if (!itemToEmitPrefab->root().GetComponent<Bag::CollectibleItem>())
        engine::Log::Error(where + ": the item template " + itemToEmitPrefab.Path() +
                           " has no CollectibleItem at its root; it will not produce");
    if (stack) {
        // A cycle starts below maxItems, so the pile holds maxItems and the products still
        // on their way when it filled (capped: the reservation is only room, a larger pile
        // still grows).
        stack->Reserve(std::min(maxItems + kItemsOnTheirWay, kMostItemsReserved));
        if (rack) stack->SetPositioner(rack->AsPositioner());
        else if (IsZero(stackConstraint))
            stack->SetPositioner(std::make_shared<Bag::ItemsPositioner>(kOutputColumnHeight, kOutputColumnStep));
        else stack->SetPositioner(std::make_shared<Bag::ItemsPositioner3D>(stackPadding, stackConstraint));
    } else {
        engine::Log::Error(where + ": no output pile (stack); it will not produce");
    }
    if (animation) animation->TimeBudget = 1.0f / itemsPerSec;
    if (CanEmmit()) counter = kFirstCycleHead;
}

void BaseItemsFactory::Update() {
    // CanEmmit is asked only between cycles; once counter is above 0 the cycle runs to its end
    // even if the pile fills meanwhile.
    if (counter == 0 && !CanEmmit()) return;
    counter += engine::Time::deltaTime() * itemsPerSec;
    // One product per frame at most: whatever the counter overshoots by is dropped.
    if (counter >= 1) {
        counter = 0;
        Emit();
    }
}

// The counter is kept, so a cycle under way continues from its fraction at the new speed.
void BaseItemsFactory::SetSpeedPerSecond(float speed) {
    itemsPerSec = speed;
    if (animation) animation->TimeBudget = 1.0f / speed;
}

void BaseItemsFactory::StopEmission() {
    dontEmmit = true;
    // Without this reset a cycle already begun would still emit, since Update skips the CanEmmit
    // test while counter is above 0.
    counter = 0;
}

void BaseItemsFactory::StartEmission() { dontEmmit = false; }

bool BaseItemsFactory::CanEmmit() { return stack && stack->Count() < maxItems && !dontEmmit; }

// The task is not awaited, so counting goes on while an item is still being animated.
void BaseItemsFactory::Emit() { EmitOne(); }

engine::AsyncTask BaseItemsFactory::EmitOne() {
    if (!stack || !itemToEmitPrefab) co_return;
    engine::GameObject& copy = itemToEmitPrefab->Instantiate(&stack->transform());
    engine::Ref<Bag::CollectibleItem> item = copy.GetComponent<Bag::CollectibleItem>();
    if (!item) {
        // Reported at creation; a product the piles cannot count is not made.
        engine::Destroy(&copy);
        co_return;
    }
    item->Disable(true);
    item->transform().SetPosition(transform().position());
    if (animation) co_await animation->Animate(item);
    // The level may have been unloaded during the animation.
    if (!item || !stack) co_return;
    stack->AddItem(*item, true);
}

}  // namespace Factory
