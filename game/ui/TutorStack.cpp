/*
 * Start aims the tutorial at this pile and listens for removals; the removal that leaves a count
 * of zero ends the listening and passes nextTarget on as the new target.
 */
#include "game/ui/TutorStack.h"

#include "game/ui/TutorialManager.h"

void TutorStack::Start() {
    stack = GetComponent<Bag::CollectibleItemStack>();
    TutorialManager::SetTargetFor(*this, &gameObject());
    if (stack) subscription = stack->OnItemRemoved.Subscribe(this, &TutorStack::OnItemRemoved);
}

void TutorStack::OnItemRemoved(int count) {
    // The first item taken shows the player has understood; the hand goes.
    if (tutorHand) tutorHand->SetActive(false);
    if (count > 0) return;
    // Dropped before handing on, so a pile refilled and emptied again cannot move the target a
    // second time.
    Unsubscribe();
    TutorialManager::SetTargetFor(*this, nextTarget);
}

void TutorStack::OnDestroy() { Unsubscribe(); }

void TutorStack::Unsubscribe() {
    if (subscription != 0 && stack) stack->OnItemRemoved.Unsubscribe(subscription);
    // Clearing the token makes a second call, from OnDestroy after the pile ran out, do nothing.
    subscription = 0;
}
