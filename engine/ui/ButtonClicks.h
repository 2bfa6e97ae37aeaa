#pragma once
// ButtonClicks: connects input to buttons, one per engine, created by the first button
// that is enabled. A click event (replayed, scripted or recorded) clicks the button of that
// name. A tap, a pointer press and release over the same button, is turned into such a
// click event through Input::Click, so a live tap is recorded like a replayed click.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class Engine;
class Input;
struct InputEvent;

class ButtonClicks {
public:
    explicit ButtonClicks(Engine& engine);
    ~ButtonClicks();
    ButtonClicks(const ButtonClicks&) = delete;
    ButtonClicks& operator=(const ButtonClicks&) = delete;

    // The topmost button, active and enabled, whose rect holds `canvasPoint` (canvas units,
    // the logical pixels from the bottom-left), or null. Widgets under a canvas group that
    // does not block raycasts are not hit. Suits LiveSource::SetUiHitTest, so a press on
    // a button does not also move the stick.
    static Button* ButtonAt(glm::vec2 canvasPoint);

private:
    void OnInput(const InputEvent& e);

    Input& input_;
    EventToken clickToken_ = 0;
    EventToken appliedToken_ = 0;
    Ref<Button> pressed_;  // the button under the pointer when it went down
};

}  // namespace engine
