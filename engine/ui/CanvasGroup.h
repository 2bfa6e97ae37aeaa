#pragma once
// CanvasGroup: fades and locks a widget with everything under it. Effective alpha is the
// product of the enabled groups on the object and its ancestors; a group that is not
// interactable makes every button under it unclickable.
#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/tween/Fadeable.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour, public Fadeable {
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    void Fields(FieldVisitor& v) override {
        v("alpha", alpha_);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    // [Limits: 0 <= alpha <= 1] Values outside are clamped.
    float alpha() const override { return std::clamp(alpha_, 0.0f, 1.0f); }
    void SetAlpha(float alpha) override { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

    // Product of the alphas of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable.
    static bool EffectiveInteractable(const GameObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
