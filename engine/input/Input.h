#pragma once
// Input: the engine service that holds this frame's input. At Phase::FrameStart it polls
// the current source and applies its events in order, so every reader in the frame sees
// the same state. A key pressed and released within one frame reads as both pressed and
// released in that frame (and not held).
//
// Effects beyond state: a click event raises OnClick (the ui module clicks the button of
// that name), a pause event calls Engine::SetApplicationPaused, a quit event
// Engine::RequestQuit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace engine {

class Engine;

// The stick vector and, while a finger is on the stick area, where the touch is.
struct StickState {
    glm::vec2 vector{0, 0};     // each axis in [-1, 1]
    uint64_t serial = 0;        // counts applied stick events: tells a new push from an old one
    bool touching = false;
    glm::vec2 touchBase{0, 0};  // where the finger landed [Units: logical pixels from the bottom-left]
    glm::vec2 touchPosition{0, 0};
};

// A pointer (mouse or touch) that is not on the stick: for the ui.
struct PointerState {
    bool held = false;
    bool pressed = false;   // went down in this frame
    bool released = false;  // went up in this frame
    glm::vec2 position{0, 0};  // [Units: logical pixels from the bottom-left]
};

class Input {
public:
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The running engine's input (created on first use).
    static Input& Current();

    bool GetKey(Key key) const;      // held
    bool GetKeyDown(Key key) const;  // pressed in this frame
    bool GetKeyUp(Key key) const;    // released in this frame
    // "Horizontal" (A/D, left/right arrows) or "Vertical" (S/W, down/up arrows): -1, 0 or 1.
    // Another name is a programming error and reads 0.
    float GetAxis(std::string_view axisName) const;

    const StickState& stick() const { return stick_; }
    const PointerState& pointer() const { return pointer_; }

    // Replaces the source; the old one is freed. Null means no input.
    void SetSource(std::unique_ptr<InputSource> source);
    template <class T, class... Args>
    T& UseSource(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        SetSource(std::move(owned));
        return ref;
    }
    InputSource* source() const { return source_.get(); }

    // A click on the button of that name, from a source or from the ui itself (so a live
    // tap is recorded like a replayed one); raises OnClick at once. A click made during a
    // frame is recorded with that frame's time and replays at the start of that frame.
    void Click(const std::string& objectName);

    // Applies one event now, as if the source had produced it (stamped with the clock).
    void Apply(InputEvent event);

    // Raised with the button's object name; the ui module subscribes. A subscriber that the
    // click reaches calls ClaimClick; a click no subscriber claims is said as a warning (a
    // mistake in a replay, or a button not shown at that moment), not dropped silently.
    Event<const std::string&> OnClick;
    void ClaimClick() { clickClaimed_ = true; }
    // Raised after each event is applied, stamped with the clock time: the Recorder listens.
    Event<const InputEvent&> Applied;

private:
    void BeginFrame();

    Engine& engine_;
    std::unique_ptr<InputSource> source_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    std::array<bool, kKeyCount> released_{};
    StickState stick_;
    PointerState pointer_;
    std::vector<InputEvent> polled_;
    std::vector<InputEvent> applying_;  // this frame's events while they are applied
    bool clickClaimed_ = false;
    uint64_t hook_ = 0;
};

}  // namespace engine
