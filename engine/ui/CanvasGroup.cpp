/*
 * Both queries climb from the object itself to the root and take in every enabled CanvasGroup on
 * the way, several on one object included.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

// With no enabled group the result is 1; two nested groups at 0.5 give 0.25.
float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& component : o->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(component.get()))
                if (g->enabled()) alpha *= g->alpha();
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& component : o->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(component.get()))
                if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace engine
