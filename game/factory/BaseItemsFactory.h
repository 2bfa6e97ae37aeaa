#pragma once
// BaseItemsFactory: a facility's production of one kind of item at a steady rate onto its
// output pile. A cycle starts only when CanEmmit allows it (the pile holds fewer than
// maxItems and emission is not stopped), runs for 1 / itemsPerSec seconds of game time and
// ends with one product, which the emission animation (if any) shows before it lands on the
// pile. Items still in their animation are not on the pile yet, so they are not counted.
//
//   Idle (counter 0)  --CanEmmit-->  Cycle running (0 < counter < 1)  --counter >= 1-->  Emit, Idle
//   StopEmission: any state -> Stopped (counter 0, dontEmmit); StartEmission: Stopped -> Idle
#include <glm/glm.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/tasks/AsyncTask.h"
#include "game/bag/CollectibleItemStack.h"
#include "game/bag/ItemsRack.h"
#include "game/factory/AEmissionAnimation.h"

namespace Factory {

class BaseItemsFactory : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<AEmissionAnimation> animation;  // may be absent: the item goes to the pile at once
    engine::Ref<Bag::CollectibleItemStack> stack;  // the output pile
    glm::vec3 stackPadding{0};     // the output pile's grid spacing (with a non-zero constraint)
    glm::vec3 stackConstraint{0};  // the grid's sizes; zero lays the pile in tall columns instead
    float itemsPerSec = 1;         // [Units: items per second of game time] [Limits: > 0]
    engine::AssetRef<engine::Template> itemToEmitPrefab;  // its root carries a CollectibleItem
    int maxItems = 36;             // no cycle starts while the pile holds this many or more
    engine::Ref<Bag::ItemsRack> rack;  // fixed slots for the output pile; wins over the grid

    void Fields(engine::FieldVisitor& v) override {
        v("animation", animation);
        v("stack", stack);
        v("stackPadding", stackPadding);
        v("stackConstraint", stackConstraint);
        v("itemsPerSec", itemsPerSec);
        v("itemToEmitPrefab", itemToEmitPrefab);
        v("maxItems", maxItems);
        v("rack", rack);
    }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Gives the output pile its layout, the animation its budget, and starts the first
    // cycle almost done (counter 0.99) when CanEmmit allows it then.
    void Awake() override;
    void Update() override;

    // [Units: items per second] The running cycle goes on at the new rate; animations
    // already running keep the budget they started with.
    void SetSpeedPerSecond(float speed);
    // Drops the running cycle (inputs already paid for it are lost); items in their
    // emission animation still land.
    void StopEmission();
    // Production resumes on a following frame when CanEmmit allows it.
    void StartEmission();

    // [Limits: 0 <= counter < 1] Progress of the running cycle; 0 while idle or stopped.
    float Counter() const { return counter; }

protected:
    // Asked only when a cycle is about to start, never during one.
    virtual bool CanEmmit();
    // Starts the product's emission and returns at once; several may be in flight.
    virtual void Emit();

    float counter = 0;
    bool dontEmmit = false;

private:
    engine::AsyncTask EmitOne();
};

}  // namespace Factory
