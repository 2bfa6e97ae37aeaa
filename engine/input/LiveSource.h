#pragma once
// LiveSource: input from the window. The window layer calls it as things happen; the
// events wait for the next frame start.
//
// The on-screen stick: a press on the lower part of the screen puts the stick's base where
// the finger lands, and dragging pushes the stick by (finger - base) / stickRadius, no
// longer than 1. WASD and the arrows push the stick with the same vector a drag in that
// direction would give (diagonals have length 1) while no finger is on it. Presses
// elsewhere, or on a widget the ui claims, are plain pointer events.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSource.h"

namespace engine {

struct LiveSourceSettings {
    glm::vec2 screenSize{1080, 1920};  // [Units: logical pixels]
    float stickAreaHeight = 0.5f;      // lower fraction of the screen that is the stick area [Limits: 0..1]
    float stickRadius = 150.0f;        // drag for a full push [Units: logical pixels] [Limits: > 0]
};

class LiveSource final : public InputSource {
public:
    explicit LiveSource(LiveSourceSettings settings = {});

    void OnKey(Key key, bool down);
    // An analogue stick (gamepad); axes are clamped to [-1, 1].
    void OnStick(float h, float v);
    // [Units: logical pixels from the bottom-left]
    void OnPointerDown(float x, float y);
    void OnPointerMove(float x, float y);
    void OnPointerUp(float x, float y);
    // Focus lost or window minimised (true), or back (false).
    void OnPause(bool paused);
    void OnQuit();

    // Returns true when a ui widget takes a press at that point, so it is no stick touch.
    void SetUiHitTest(std::function<bool(glm::vec2)> hitTest) { uiHitTest_ = std::move(hitTest); }
    LiveSourceSettings& settings() { return settings_; }

    void Poll(double now, std::vector<InputEvent>& out) override;

private:
    glm::vec2 KeyboardVector() const;
    void PushStick(glm::vec2 v);

    LiveSourceSettings settings_;
    std::function<bool(glm::vec2)> uiHitTest_;
    std::vector<InputEvent> queue_;
    bool keys_[kKeyCount] = {};
    enum class Press { None, Stick, Plain } press_ = Press::None;
    glm::vec2 base_{0, 0};
    glm::vec2 lastStick_{0, 0};
};

}  // namespace engine
