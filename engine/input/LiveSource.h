#pragma once
// LiveSource: input from the window. The window layer calls it as things happen; the
// events wait for the next frame start.
//
// The on-screen stick: a press on the lower part of the screen puts the stick's base where
// the finger lands, and dragging pushes the stick by (finger - base) / stickRadius, no
// longer than 1. WASD and the arrows push the stick with the same vector a drag in that
// direction would give (diagonals have length 1) while no finger is on it. Presses
// elsewhere, or on a widget the ui claims, are plain pointer events.
//
// One press at a time: while a finger (or the mouse button) is down, every other pointer is
// ignored, its moves and release too, so a pinch or a second finger neither moves the
// stick's base nor takes the stick over; when the first finger lifts, the stick lets go.
//
// Game controllers: a pad's left stick, or its d-pad while one is pressed, pushes the stick
// when no finger is on it, and wins over the keys while it is pushed past the dead zone.
// With several pads the one pushed furthest counts. A pad's back buttons are the back key
// (Escape), held while any of them (or the keyboard's) is held. Stick motion is coalesced
// into one stick event per frame: a pad reports many small moves.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSource.h"

namespace engine {

struct LiveSourceSettings {
    glm::vec2 screenSize{1080, 1920};  // [Units: logical pixels]
    float stickAreaHeight = 0.5f;      // lower fraction of the screen that is the stick area [Limits: 0..1]
    float stickRadius = 150.0f;        // drag for a full push [Units: logical pixels] [Limits: > 0]
    // Pad sticks shorter than this read zero; beyond it the push rises from 0 to 1, so a
    // worn stick that rests a little off centre does not walk. [Limits: 0 <= value < 1]
    float padDeadZone = 0.25f;
};

// What the live source reads of a game controller's buttons.
enum class PadControl { DpadUp, DpadDown, DpadLeft, DpadRight, Back };

class LiveSource final : public InputSource {
public:
    explicit LiveSource(LiveSourceSettings settings = {});

    void OnKey(Key key, bool down);
    // [Units: logical pixels from the bottom-left] `pointer` tells fingers and the mouse
    // apart (any ids, as long as each held pointer keeps its own).
    void OnPointerDown(float x, float y, std::int64_t pointer = 0);
    void OnPointerMove(float x, float y, std::int64_t pointer = 0);
    void OnPointerUp(float x, float y, std::int64_t pointer = 0);
    // Ends the press held, if any, where it last was: the window lost focus mid-drag, and
    // its release may never arrive.
    void CancelPress();
    // A game controller, by the id the window gave it. A pad that was not added is added
    // by its first event; a removed pad lets go of everything it held.
    void OnPadAdded(std::int64_t pad);
    void OnPadRemoved(std::int64_t pad);
    // The raw left stick, x right and y up, each clamped to [-1, 1].
    void OnPadStick(std::int64_t pad, float x, float y);
    void OnPadButton(std::int64_t pad, PadControl control, bool down);
    size_t PadCount() const { return pads_.size(); }

    // Focus lost or window minimised (true), or back (false).
    void OnPause(bool paused);

    // Returns true when a ui widget takes a press at that point, so it is no stick touch.
    void SetUiHitTest(std::function<bool(glm::vec2)> hitTest) { uiHitTest_ = std::move(hitTest); }
    LiveSourceSettings& settings() { return settings_; }

    void Poll(double now, std::vector<InputEvent>& out) override;

private:
    struct Pad {
        glm::vec2 stick{0, 0};
        bool dpad[4] = {};  // up, down, left, right
        int backHeld = 0;   // back buttons held (a pad may have two)
    };

    glm::vec2 KeyboardVector() const;
    glm::vec2 PadVector() const;
    glm::vec2 RestingVector() const;  // the stick when no finger is on it
    void PushStick(glm::vec2 v);
    void PushBack();
    void RefreshStick();

    LiveSourceSettings settings_;
    std::function<bool(glm::vec2)> uiHitTest_;
    std::vector<InputEvent> queue_;
    bool keys_[kKeyCount] = {};
    enum class Press { None, Stick, Plain } press_ = Press::None;
    std::int64_t pressPointer_ = 0;  // the pointer of the press held
    glm::vec2 pressAt_{0, 0};        // where it last was
    glm::vec2 base_{0, 0};
    glm::vec2 lastStick_{0, 0};
    std::map<std::int64_t, Pad> pads_;  // ordered: ties between pads go the same way every run
    bool backHeld_ = false;             // the back key as last reported
    bool padStickMoved_ = false;        // a stick event is due at the next poll
};

}  // namespace engine
