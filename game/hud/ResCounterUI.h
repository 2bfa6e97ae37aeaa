#pragma once
// ResCounterUI: a panel of counters made from a counter template, which can pop itself
// larger to draw attention.
#include <glm/glm.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/hud/CounterUIElement.h"

namespace UI {

class ResCounterUI : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::Transform> root;           // new counters become its children
    engine::AssetRef<engine::Template> counterPrefab;  // one counter; its root holds a CounterUIElement

    void Fields(engine::FieldVisitor& v) override {
        v("root", root);
        v("counterPrefab", counterPrefab);
    }

    void Awake() override;

    // A new counter as the last child of root (of the panel when root is unset). Null, with
    // an error logged, when the template is missing or has no CounterUIElement at its root.
    CounterUIElement* CreateCounter();
    // Pops the panel up to 1.2 times its size (true) or back (false) in 0.15 s; a running
    // pop is stopped where it stands first.
    void PlayExtendAnim(bool extend);

private:
    glm::vec3 orScale{1};  // the panel's local scale at creation
    engine::Tween scaleTween;
};

}  // namespace UI
