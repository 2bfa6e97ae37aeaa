/*
 * Connects input to buttons in two ways: named clicks go to Button::ClickByName, and pointer
 * events are hit-tested against the screen canvases. A pointer click needs a press and a release
 * on the same button; `pressed_` carries the button between the two events, and the release then
 * reports the object's name to the input.
 */
#include "engine/ui/ButtonClicks.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasWalk.h"

namespace engine {
namespace {

bool Holds(const RectPlacement& p, glm::vec2 canvasPoint) {
    // In the widget's own units, so a turned or scaled button is hit where it is drawn.
    glm::vec2 local = p.FromCanvas(canvasPoint);
    // The local point is measured from the pivot: size (100, 40) with pivot (0.5, 0.5) spans -50
    // to 50 and -20 to 20, edges included.
    glm::vec2 min = -p.pivot * p.size;
    glm::vec2 max = (glm::vec2(1.0f) - p.pivot) * p.size;
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

// True when an enabled group on this very object lets the pointer through; a disabled group has no
// say.
bool BlocksNothing(const GameObject& object) {
    for (auto& component : object.components())
        if (auto* g = dynamic_cast<CanvasGroup*>(component.get()))
            if (g->enabled() && !g->blocksRaycasts) return true;
    return false;
}

}  // namespace

ButtonClicks::ButtonClicks(Engine&) : input_(Input::Current()) {
    clickToken_ = input_.OnClick.Subscribe([this](const std::string& name) {
        // Claimed only when a button really fired.
        if (Button::ClickByName(name)) input_.ClaimClick();
    });
    appliedToken_ = input_.Applied.Subscribe([this](const InputEvent& e) { OnInput(e); });
}

// Both handlers capture `this`, so they must be gone before the object is; the input has to
// outlive it for the same reason.
ButtonClicks::~ButtonClicks() {
    input_.OnClick.Unsubscribe(clickToken_);
    input_.Applied.Unsubscribe(appliedToken_);
}

// The last match in the walk wins. A button that is enabled but not interactable still counts as
// hit, so it covers those drawn beneath it.
Button* ButtonClicks::ButtonAt(glm::vec2 canvasPoint) {
    Button* hit = nullptr;
    // World canvases show labels, not controls: only the screen takes the pointer.
    ForEachCanvas(Canvas::RenderMode::ScreenSpaceOverlay, [&](const Canvas& canvas) {
        WalkCanvas(canvas, [&](const WidgetVisit& w) {
            if (BlocksNothing(w.object)) return false;
            for (auto& component : w.object.components())
                if (auto* b = dynamic_cast<Button*>(component.get()))
                    if (b->enabled() && Holds(w.placement, canvasPoint)) hit = b;  // later draws on top
            return true;
        });
    });
    return hit;
}

void ButtonClicks::OnInput(const InputEvent& e) {
    if (e.kind != InputEventKind::Pointer || e.onStick) return;
    if (e.phase == PointerPhase::Down) {
        pressed_ = ButtonAt(e.position);
    } else if (e.phase == PointerPhase::Up) {
        Button* released = ButtonAt(e.position);
        Button* pressed = pressed_.Get();
        pressed_.Reset();
        // The null test keeps a press and release on empty space from matching as equal.
        // Interactability is checked at release, so a button switched off while held does not
        // click.
        if (pressed && released == pressed && pressed->IsInteractable())
            input_.Click(pressed->gameObject().name());
    }
}

}  // namespace engine
