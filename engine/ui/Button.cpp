/*
 * Decides whether a button can be clicked and fires its listeners, either directly or after a
 * search by object name. ClickByName walks the scene roots, takes the first match from FindButton
 * and passes it to Click, which applies the IsInteractable check.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "engine/ui/ButtonClicks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Depth first, parent before children. An inactive object or a world-space canvas cuts off its
// whole subtree, while a name match without a Button lets the search go on below.
Button* FindButton(const GameObject& object, const std::string& name) {
    if (!object.activeInHierarchy()) return nullptr;
    // Like the pointer, a click by name reaches only what the screen shows as a control.
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isWorldSpace()) return nullptr;
    if (object.name() == name)
        if (auto* b = object.GetComponent<Button>()) return b;
    for (auto& child : object.children())
        if (Button* b = FindButton(*child, name)) return b;
    return nullptr;
}

}  // namespace

void Button::OnEnable() {
    // Requested for its effect on input, so the result is dropped; without a current engine
    // nothing is connected.
    if (Engine* engine = Engine::CurrentOrNull()) engine->Service<ButtonClicks>();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

bool Button::ClickByName(const std::string& name) {
    World* world = World::CurrentOrNull();
    if (!world) return false;
    // The first match settles the result: if it cannot be clicked, this returns false without
    // trying a later button of the same name.
    for (auto& scene : world->scenes())
        for (auto& root : scene->roots())
            if (Button* b = FindButton(*root, name)) return b->Click();
    return false;
}

}  // namespace engine
