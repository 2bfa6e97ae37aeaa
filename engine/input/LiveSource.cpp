/*
 * Turns window callbacks into queued input events, which Poll hands over in order. Keys, pads and
 * one pointer press share a single stick: callbacks update their own state, then a finger on the
 * stick wins over pads, and pads over keys. PushStick queues the result only when it changed. Pad
 * stick motion merely sets a flag, which Poll resolves before it empties the queue.
 */
#include "engine/input/LiveSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

LiveSource::LiveSource(LiveSourceSettings settings) : settings_(settings) {}

glm::vec2 LiveSource::KeyboardVector() const {
    auto held = [&](Key k) { return keys_[static_cast<size_t>(k)]; };
    glm::vec2 v{0, 0};
    if (held(Key::D) || held(Key::RightArrow)) v.x += 1;
    if (held(Key::A) || held(Key::LeftArrow)) v.x -= 1;
    if (held(Key::W) || held(Key::UpArrow)) v.y += 1;
    if (held(Key::S) || held(Key::DownArrow)) v.y -= 1;
    float len = glm::length(v);
    return len > 1 ? v / len : v;
}

glm::vec2 LiveSource::PadVector() const {
    // The upper bound keeps 1 - dz above zero for the division below.
    const float dz = std::clamp(settings_.padDeadZone, 0.0f, 0.99f);
    glm::vec2 best{0, 0};
    for (auto& [id, pad] : pads_) {
        glm::vec2 v{0, 0};
        if (pad.dpad[0] || pad.dpad[1] || pad.dpad[2] || pad.dpad[3]) {
            v = {float(pad.dpad[3]) - float(pad.dpad[2]), float(pad.dpad[0]) - float(pad.dpad[1])};
            float len = glm::length(v);
            if (len > 1) v /= len;
        } else {
            // A radial dead zone: an axis-by-axis one would snap diagonals to the axes.
            float len = glm::length(pad.stick);
            // With dz 0.25, a length of 0.625 gives (0.625 - 0.25) / 0.75 = 0.5. A corner push is
            // longer than 1, hence the cap.
            if (len > dz) v = pad.stick / len * std::min(1.0f, (len - dz) / (1.0f - dz));
        }
        // Strictly greater, so on a tie the lowest pad id wins.
        if (glm::length(v) > glm::length(best)) best = v;
    }
    return best;
}

glm::vec2 LiveSource::RestingVector() const {
    glm::vec2 pad = PadVector();
    return pad != glm::vec2(0, 0) ? pad : KeyboardVector();
}

void LiveSource::RefreshStick() {
    // During a stick drag, key and pad changes are only remembered; OnPointerUp applies them.
    if (press_ != Press::Stick) PushStick(RestingVector());
}

void LiveSource::PushBack() {
    bool held = keys_[static_cast<size_t>(Key::Escape)];
    for (auto& [id, pad] : pads_) held = held || pad.backHeld > 0;
    // Only changes of the combined state are queued: letting go of one back button while another
    // is held sends nothing.
    if (held == backHeld_) return;
    backHeld_ = held;
    queue_.push_back(InputEvent::KeyChange(Key::Escape, held));
}

void LiveSource::PushStick(glm::vec2 v) {
    // A repeated vector would still raise the applied stick serial, and a released Joystick would
    // take it for a new push.
    if (v == lastStick_) return;
    lastStick_ = v;
    queue_.push_back(InputEvent::Stick(v.x, v.y));
}

void LiveSource::OnKey(Key key, bool down) {
    keys_[static_cast<size_t>(key)] = down;
    if (key == Key::Escape) PushBack();
    else queue_.push_back(InputEvent::KeyChange(key, down));
    RefreshStick();
}

void LiveSource::OnPadAdded(std::int64_t pad) { pads_.try_emplace(pad); }

void LiveSource::OnPadRemoved(std::int64_t pad) {
    if (!pads_.erase(pad)) return;
    PushBack();
    RefreshStick();
}

void LiveSource::OnPadStick(std::int64_t pad, float x, float y) {
    pads_[pad].stick = glm::clamp(glm::vec2(x, y), glm::vec2(-1), glm::vec2(1));
    padStickMoved_ = true;
}

void LiveSource::OnPadButton(std::int64_t pad, PadControl control, bool down) {
    Pad& p = pads_[pad];
    if (control == PadControl::Back) {
        // Stopping at zero keeps an unmatched release from cancelling the next press.
        p.backHeld = std::max(0, p.backHeld + (down ? 1 : -1));
        PushBack();
        return;
    }
    // The first four PadControl values double as dpad indices, so their order must match; Back has
    // already returned.
    p.dpad[static_cast<int>(control)] = down;
    RefreshStick();
}

void LiveSource::OnPointerDown(float x, float y, std::int64_t pointer) {
    if (press_ != Press::None) return;  // a second finger: the first keeps the press
    glm::vec2 p{x, y};
    pressPointer_ = pointer;
    pressAt_ = p;
    bool onStickArea = y <= settings_.screenSize.y * settings_.stickAreaHeight;
    if (onStickArea && !(uiHitTest_ && uiHitTest_(p))) {
        press_ = Press::Stick;
        base_ = p;
        queue_.push_back(InputEvent::Pointer(PointerPhase::Down, p, true));
        // The finger takes over from keys or pads at once, starting from no drag.
        PushStick({0, 0});
    } else {
        press_ = Press::Plain;
        queue_.push_back(InputEvent::Pointer(PointerPhase::Down, p, false));
    }
}

void LiveSource::OnPointerMove(float x, float y, std::int64_t pointer) {
    if (press_ == Press::None || pointer != pressPointer_) return;
    glm::vec2 p{x, y};
    pressAt_ = p;
    queue_.push_back(InputEvent::Pointer(PointerPhase::Move, p, press_ == Press::Stick));
    if (press_ != Press::Stick) return;
    // With a radius of 150, a 75 pixel drag gives 0.5.
    glm::vec2 v = (p - base_) / std::max(settings_.stickRadius, 1e-3f);
    float len = glm::length(v);
    PushStick(len > 1 ? v / len : v);
}

void LiveSource::OnPointerUp(float x, float y, std::int64_t pointer) {
    if (press_ == Press::None || pointer != pressPointer_) return;
    bool wasStick = press_ == Press::Stick;
    // Cleared first, so a late release after CancelPress finds no press and is ignored.
    press_ = Press::None;
    queue_.push_back(InputEvent::Pointer(PointerPhase::Up, {x, y}, wasStick));
    if (wasStick) PushStick(RestingVector());
}

void LiveSource::CancelPress() {
    if (press_ != Press::None) OnPointerUp(pressAt_.x, pressAt_.y, pressPointer_);
}

void LiveSource::OnPause(bool paused) { queue_.push_back(InputEvent::Pause(paused)); }

void LiveSource::Poll(double, std::vector<InputEvent>& out) {
    // Must come before the queue is drained, or the motion would wait another frame.
    if (padStickMoved_) {
        padStickMoved_ = false;
        RefreshStick();
    }
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

}  // namespace engine
