/*
 * Turns input events into state that game code can query: held keys, one-frame presses and
 * releases, the pointer and the stick. At each FrameStart, BeginFrame clears the one-frame flags,
 * polls the source and feeds its events to Apply; Click enters at Apply directly. Apply updates
 * the state, raises Applied, then carries out effects such as clicks, pause and quit.
 */
#include "engine/input/Input.h"

#include "engine/log/Assert.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    // The callback captures `this`, so the destructor has to remove the hook before the object
    // goes away.
    hook_ = engine_.AddHook(Phase::FrameStart, [this] { BeginFrame(); });
}

Input::~Input() { engine_.RemoveHook(hook_); }

Input& Input::Current() { return Engine::Current().Service<Input>(); }

bool Input::GetKey(Key key) const { return held_[static_cast<size_t>(key)]; }
// True from the down event until the next BeginFrame. A key tapped within one poll reports both
// down and up that frame, though GetKey is already false.
bool Input::GetKeyDown(Key key) const { return pressed_[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(Key key) const { return released_[static_cast<size_t>(key)]; }

float Input::GetAxis(std::string_view axisName) const {
    // Opposite keys cancel and alternatives do not add up: A with D gives 0, A with LeftArrow
    // gives -1.
    auto axis = [&](Key negative, Key negativeAlt, Key positive, Key positiveAlt) {
        float v = 0;
        if (GetKey(positive) || GetKey(positiveAlt)) v += 1;
        if (GetKey(negative) || GetKey(negativeAlt)) v -= 1;
        return v;
    };
    if (axisName == "Horizontal") return axis(Key::A, Key::LeftArrow, Key::D, Key::RightArrow);
    if (axisName == "Vertical") return axis(Key::S, Key::DownArrow, Key::W, Key::UpArrow);
    FL_CHECK(false, "unknown input axis \"" + std::string(axisName) + "\": use \"Horizontal\" or \"Vertical\"");
    return 0;
}

void Input::SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

void Input::Click(const std::string& objectName) { Apply(InputEvent::Click(objectName)); }

void Input::BeginFrame() {
    // Cleared before the source check, so losing the source cannot leave a press reported in later
    // frames. Held state is kept.
    pressed_.fill(false);
    released_.fill(false);
    pointer_.pressed = false;
    pointer_.released = false;
    if (!source_) return;
    polled_.clear();
    source_->Poll(engine_.clock().NowSeconds(), polled_);
    // Taken out first: an effect (a click handler) may replace the source. Swapped with a
    // kept buffer rather than moved away, so neither list allocates again.
    applying_.swap(polled_);
    for (auto& e : applying_) Apply(std::move(e));
    applying_.clear();
}

void Input::Apply(InputEvent e) {
    // Replaces whatever time the event carried, so listeners see when it was applied.
    e.t = engine_.clock().NowSeconds();
    const size_t k = static_cast<size_t>(e.key);
    switch (e.kind) {
        case InputEventKind::Stick:
            // Each component is clamped separately: (2, 0.5) becomes (1, 0.5), and (1, 1) keeps
            // its length above 1. The serial rises even if the vector is unchanged.
            stick_.vector = glm::clamp(e.stick, glm::vec2(-1), glm::vec2(1));
            ++stick_.serial;
            break;
        case InputEventKind::Key:
            // A repeated down or an up without a down changes nothing (and is not recorded).
            if (held_[k] == e.down) return;
            held_[k] = e.down;
            (e.down ? pressed_ : released_)[k] = true;
            break;
        case InputEventKind::Pointer:
            if (e.onStick) {
                stick_.touching = e.phase != PointerPhase::Up;
                if (e.phase == PointerPhase::Down) stick_.touchBase = e.position;
                stick_.touchPosition = e.position;
            } else {
                if (e.phase == PointerPhase::Down) pointer_.pressed = pointer_.held = true;
                if (e.phase == PointerPhase::Up) {
                    // Read before held is cleared, so an up without a down reports no release.
                    pointer_.released = pointer_.held;
                    pointer_.held = false;
                }
                pointer_.position = e.position;
            }
            break;
        case InputEventKind::Click:
        case InputEventKind::Pause:
        case InputEventKind::Quit:
            break;
    }
    Applied.Raise(e);
    // Effects last, so a recorder sees the event before whatever it sets off.
    if (e.kind == InputEventKind::Click) {
        // Reset for each click; if it is still false after the listeners have run, the click is
        // reported as having had no effect.
        clickClaimed_ = false;
        OnClick.Raise(e.name);
        if (!clickClaimed_)
            Log::Warning("Click on \"" + e.name + "\": no button of that name is shown and can be clicked; nothing happened");
    }
    if (e.kind == InputEventKind::Pause) engine_.SetApplicationPaused(e.paused);
    if (e.kind == InputEventKind::Quit) engine_.RequestQuit();
}

}  // namespace engine
