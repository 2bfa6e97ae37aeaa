#pragma once
// Button: calls its listeners when clicked, unless it cannot be clicked now (inactive,
// disabled, not interactable, or under a canvas group that is not interactable).
// Replayed and live "click" input names the button's object; see ClickByName.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

namespace engine {

class Button : public Behaviour {
public:
    // Scene listeners come from scene data; add run-time ones with onClick.AddListener.
    EventList onClick;
    bool interactable = true;

    void Fields(FieldVisitor& v) override {
        v("onClick", onClick);
        v("interactable", interactable);
    }

    // Connects this engine's input to its buttons (see ButtonClicks).
    void OnEnable() override;

    // Active and enabled, interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    // Fires onClick when IsInteractable(); returns whether it fired.
    bool Click();
    // Clicks the first button, in hierarchy order over the loaded scenes, on an object
    // named `name` that is active in the hierarchy and not on a world canvas; false when
    // none is found or it cannot be clicked now.
    static bool ClickByName(const std::string& name);
};

}  // namespace engine
