#pragma once
// TutorStack: on a tutorial pile. When first enabled it takes the tutorial's pointer; the
// first item taken hides the tutorial hand (its own, or else the TutorialManager's), and the
// last one moves the pointer on to nextTarget (an absent nextTarget hides it), if the
// pointer still points at this pile: an emptied pile never takes the pointer back from a
// later step of the tutorial.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/bag/CollectibleItemStack.h"

class TutorStack : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::GameObject> tutorHand;
    engine::Ref<engine::GameObject> nextTarget;

    void Fields(engine::FieldVisitor& v) override {
        v("tutorHand", tutorHand);
        v("nextTarget", nextTarget);
    }

    void Start() override;
    void OnDestroy() override;

private:
    void OnItemRemoved(int count);
    void Unsubscribe();

    engine::Ref<Bag::CollectibleItemStack> stack;  // on the same object, looked up at Start
    engine::EventToken subscription = 0;           // 0: not subscribed
};
