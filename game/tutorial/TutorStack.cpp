#include "game/tutorial/TutorStack.h"

#include "engine/physics/Collider.h"
#include "game/bag/CharacterBag.h"
#include "game/building/CommitZone.h"
#include "game/tutorial/TutorialManager.h"

void TutorStack::Start() {
    stack = GetComponent<Bag::CollectibleItemStack>();
    TutorialManager::SetTargetFor(*this, &gameObject());
    if (stack) subscription = stack->OnItemRemoved.Subscribe(this, &TutorStack::OnItemRemoved);
}

void TutorStack::Update() {
    if (!player || !player->bag) return;
    if (PointsAt(gameObject())) {
        if (!touching && player->Bag().IsFull()) HandOn();
        return;
    }
    if (handedOn && nextTarget && PointsAt(*nextTarget) && MustFetchMore()) TakeBack();
}

void TutorStack::OnTriggerEnter(engine::Collider& other) {
    if (auto* dude = other.gameObject().GetComponentInParent<PlayerDude>(true)) {
        player = dude;
        touching = true;
    }
}

void TutorStack::OnTriggerExit(engine::Collider& other) {
    if (!player || other.gameObject().GetComponentInParent<PlayerDude>(true) != player.Get()) return;
    touching = false;
    // Judged as the character steps off, before a zone it steps into takes anything; Update
    // catches a bag that fills just after (an item on its way from the pile).
    if (PointsAt(gameObject()) && player->bag && player->Bag().IsFull()) HandOn();
}

void TutorStack::OnItemRemoved(int count) {
    // The first item taken shows the player has understood; the hand goes.
    if (tutorHand) tutorHand->SetActive(false);
    else if (TutorialManager* manager = TutorialManager::Instance(); manager && manager->tutorHand)
        manager->tutorHand->SetActive(false);
    if (count > 0) {
        PileItem();
        return;
    }
    // Only the step being shown moves the tutorial on. A tutorial pile emptied while the
    // pointer is elsewhere (the player went ahead, or the tutorial is over) would pull the
    // pointer back along the road; it keeps listening instead, in case its turn comes.
    if (TutorialManager::Instance() && !PointsAt(gameObject())) return;
    HandOn();
}

bool TutorStack::PointsAt(const engine::GameObject& object) const {
    const TutorialManager* manager = TutorialManager::Instance();
    return manager && manager->PointsAt(object);
}

void TutorStack::HandOn() {
    handedOn = true;
    TutorialManager::SetTargetFor(*this, nextTarget);
}

void TutorStack::TakeBack() {
    handedOn = false;
    TutorialManager::SetTargetFor(*this, &gameObject());
}

bool TutorStack::MustFetchMore() {
    auto* zone = nextTarget->GetComponent<Building::CommitZone>();
    if (!zone || !stack || stack->Count() == 0 || player->Bag().IsFull()) return false;
    const std::string& item = PileItem();
    if (item.empty()) return false;
    bool needsThisPile = false;
    for (const auto& [name, spot] : zone->Map()) {
        if (!spot || spot->IsComplete()) continue;
        if (player->Bag().GetItemsCount(name) > 0) return false;  // something to deliver there
        needsThisPile = needsThisPile || name == item;
    }
    return needsThisPile;
}

const std::string& TutorStack::PileItem() {
    if (!pileItem.empty()) return pileItem;
    const engine::Transform& pile = transform();
    for (size_t i = 0; i < pile.childCount(); ++i) {
        if (auto* item = pile.GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) {
            pileItem = item->itemName;
            break;
        }
    }
    return pileItem;
}

void TutorStack::OnDestroy() { Unsubscribe(); }

void TutorStack::Unsubscribe() {
    if (subscription != 0 && stack) stack->OnItemRemoved.Unsubscribe(subscription);
    subscription = 0;
}
