#include "game/tutorial/TutorStack.h"

#include "game/tutorial/TutorialManager.h"

void TutorStack::Start() {
    stack = GetComponent<Bag::CollectibleItemStack>();
    TutorialManager::SetTargetFor(*this, &gameObject());
    if (stack) subscription = stack->OnItemRemoved.Subscribe(this, &TutorStack::OnItemRemoved);
}

void TutorStack::OnItemRemoved(int count) {
    // The first item taken shows the player has understood; the hand goes.
    if (tutorHand) tutorHand->SetActive(false);
    else if (TutorialManager* manager = TutorialManager::Instance(); manager && manager->tutorHand)
        manager->tutorHand->SetActive(false);
    if (count > 0) return;
    // Only the step being shown moves the tutorial on. A tutorial pile emptied while the
    // pointer is elsewhere (the player went ahead, or the tutorial is over) would pull the
    // pointer back along the road; it keeps listening instead, in case its turn comes.
    TutorialManager* manager = TutorialManager::Instance();
    if (manager && !manager->PointsAt(gameObject())) return;
    Unsubscribe();
    TutorialManager::SetTargetFor(*this, nextTarget);
}

void TutorStack::OnDestroy() { Unsubscribe(); }

void TutorStack::Unsubscribe() {
    if (subscription != 0 && stack) stack->OnItemRemoved.Unsubscribe(subscription);
    subscription = 0;
}
