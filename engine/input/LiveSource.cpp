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

void LiveSource::PushStick(glm::vec2 v) {
    if (v == lastStick_) return;
    lastStick_ = v;
    queue_.push_back(InputEvent::Stick(v.x, v.y));
}

void LiveSource::OnKey(Key key, bool down) {
    keys_[static_cast<size_t>(key)] = down;
    queue_.push_back(InputEvent::KeyChange(key, down));
    if (press_ != Press::Stick) PushStick(KeyboardVector());
}

void LiveSource::OnStick(float h, float v) { PushStick(glm::clamp(glm::vec2(h, v), glm::vec2(-1), glm::vec2(1))); }

void LiveSource::OnPointerDown(float x, float y) {
    glm::vec2 p{x, y};
    if (press_ != Press::None) OnPointerUp(x, y);  // a second finger replaces the first
    bool onStickArea = y <= settings_.screenSize.y * settings_.stickAreaHeight;
    if (onStickArea && !(uiHitTest_ && uiHitTest_(p))) {
        press_ = Press::Stick;
        base_ = p;
        queue_.push_back(InputEvent::Pointer(PointerPhase::Down, p, true));
        PushStick({0, 0});
    } else {
        press_ = Press::Plain;
        queue_.push_back(InputEvent::Pointer(PointerPhase::Down, p, false));
    }
}

void LiveSource::OnPointerMove(float x, float y) {
    glm::vec2 p{x, y};
    if (press_ == Press::None) return;
    queue_.push_back(InputEvent::Pointer(PointerPhase::Move, p, press_ == Press::Stick));
    if (press_ != Press::Stick) return;
    glm::vec2 v = (p - base_) / std::max(settings_.stickRadius, 1e-3f);
    float len = glm::length(v);
    PushStick(len > 1 ? v / len : v);
}

void LiveSource::OnPointerUp(float x, float y) {
    if (press_ == Press::None) return;
    bool wasStick = press_ == Press::Stick;
    press_ = Press::None;
    queue_.push_back(InputEvent::Pointer(PointerPhase::Up, {x, y}, wasStick));
    if (wasStick) PushStick(KeyboardVector());
}

void LiveSource::OnPause(bool paused) { queue_.push_back(InputEvent::Pause(paused)); }
void LiveSource::OnQuit() { queue_.push_back(InputEvent::Quit()); }

void LiveSource::Poll(double, std::vector<InputEvent>& out) {
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

}  // namespace engine
