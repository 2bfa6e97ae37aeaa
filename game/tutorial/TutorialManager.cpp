/*
 * Tutorial helpers reach the manager through static calls that look up the instance first, and
 * pointer changes after Awake go through SetTarget. It keeps the pointer object's active flag and
 * its target in step, which PointsAt relies on.
 */
#include "game/tutorial/TutorialManager.h"

#include "engine/log/Log.h"

void TutorialManager::Awake() {
    instance = this;
    // A target that is already set keeps the pointer visible.
    if (pointer && !pointer->Target()) pointer->gameObject().SetActive(false);
}

void TutorialManager::SetTarget(engine::Ref<engine::GameObject> target) {
    if (!pointer) return;
    if (!target) {
        pointer->SetTarget(nullptr);
        pointer->gameObject().SetActive(false);
        engine::Log::Info("[tutorial] pointer hidden");
        return;
    }
    // Activated first: a pointer shown for the first time takes its camera and screen now.
    pointer->gameObject().SetActive(true);
    pointer->SetTarget(&target->transform());
    engine::Log::Info("[tutorial] pointing at " + target->Path());
}

void TutorialManager::SetTargetFor(const engine::Component& caller, engine::Ref<engine::GameObject> target) {
    if (TutorialManager* manager = Instance()) {
        manager->SetTarget(target);
        return;
    }
    engine::Log::Warning(caller.gameObject().Path() + " (" + caller.TypeName() +
                         "): no TutorialManager in the scene; the tutorial pointer stays as it is");
}

void TutorialManager::ReleaseWithin(const engine::GameObject& region) {
    TutorialManager* manager = Instance();
    if (!manager) return;
    // Done before the pointer checks, so the hand goes even when the pointer is hidden or aimed
    // outside the region.
    if (manager->tutorHand) manager->tutorHand->SetActive(false);
    if (!manager->pointer || !manager->pointer->gameObject().activeSelf()) return;
    // Climbs from the target through its parents, so the region's own object counts as inside; a
    // null target skips the loop.
    for (const engine::Transform* t = manager->pointer->Target(); t; t = t->parent()) {
        if (t == &region.transform()) {
            manager->SetTarget(nullptr);
            return;
        }
    }
}
