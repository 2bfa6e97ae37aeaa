#pragma once
// TutorStack: on a tutorial pile. When first enabled it takes the tutorial's pointer; the
// first item taken hides the tutorial hand (its own, or else the TutorialManager's).
//
// The pointer only ever shows the player something they can act on now:
//   - on the pile: it moves on to nextTarget when the pile is empty (nothing to take) or
//     when the character leaves the pile with a full bag (no room to take more);
//   - on nextTarget, after this pile gave it there: it comes back to the pile when the
//     character carries nothing that nextTarget's zone still needs, has room in the bag,
//     the zone still needs this pile's kind of item and the pile has some (go and fetch
//     more). A zone that needs only other things keeps the pointer: its counters say what.
// An absent nextTarget hides the pointer. A pile only moves the pointer while it points
// at the pile or at the nextTarget it handed it to: it never takes the pointer back from a
// later step of the tutorial.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/bag/CollectibleItemStack.h"
#include "game/character/PlayerDude.h"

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
    // Applies the rules above that wait on the character rather than on the pile.
    void Update() override;
    // The pile's trigger: who stands on the pile.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void OnItemRemoved(int count);
    void Unsubscribe();
    bool PointsAt(const engine::GameObject& object) const;
    void HandOn();
    void TakeBack();
    // The character should fetch more from this pile for nextTarget (the second rule).
    bool MustFetchMore();
    // The kind of item this pile holds, remembered from the items seen on it.
    const std::string& PileItem();

    engine::Ref<Bag::CollectibleItemStack> stack;  // on the same object, looked up at Start
    engine::EventToken subscription = 0;           // 0: not subscribed
    engine::Ref<PlayerDude> player;                // the last character to touch the pile
    bool touching = false;                         // that character stands on the pile
    bool handedOn = false;                         // this pile gave the pointer to nextTarget
    std::string pileItem;
};
