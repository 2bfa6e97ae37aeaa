#pragma once
// TutorialManager: the one place that holds the tutorial's pointer and chooses what it
// points at. One per scene; the last one created is Instance() until it is destroyed.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/tutorial/ScreenPointer.h"

class TutorialManager : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<ScreenPointer> pointer;
    // The scene's tutorial hand, for tutorial piles in level files, which cannot name an
    // object of the game's scene: a TutorStack without a hand of its own hides this one.
    engine::Ref<engine::GameObject> tutorHand;

    void Fields(engine::FieldVisitor& v) override {
        v("pointer", pointer);
        v("tutorHand", tutorHand);
    }

    // The manager, or null when none exists (none created yet, or it was destroyed).
    static TutorialManager* Instance() { return instance.Get(); }

    // Becomes the instance, and hides the pointer while it has no target yet, so the
    // pointer never shows before something is chosen, whatever the scene's active flags.
    void Awake() override;

    // Shows the pointer and points it at `target`; absent (or destroyed) hides it. Each
    // change is logged ("[tutorial] pointing at <path>", "[tutorial] pointer hidden").
    void SetTarget(engine::Ref<engine::GameObject> target);

    // The pointer is shown and points at `object`.
    bool PointsAt(const engine::GameObject& object) const {
        return pointer && pointer->gameObject().activeSelf() && pointer->Target() == &object.transform();
    }

    // A region is over: the pointer is hidden if it points at something inside `region`,
    // and the tutorial hand goes. Nothing without a manager.
    static void ReleaseWithin(const engine::GameObject& region);

    // For the scene's tutorial helpers: Instance()->SetTarget(target), or a warning naming
    // `caller` when the scene has no manager (a scene set-up fault, not worth a crash).
    static void SetTargetFor(const engine::Component& caller, engine::Ref<engine::GameObject> target);

private:
    // A Ref, so a manager destroyed with its scene never leaves a dangling instance.
    static inline engine::Ref<TutorialManager> instance;
};
