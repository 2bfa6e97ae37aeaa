/*
 * Advances both texture coordinates by the frame's time and wraps them at once, so they stay small
 * and keep their float precision.
 */
#include "game/view/RawImageUVLoop.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"

void RawImageUVLoop::Awake() { rawImage = GetComponent<engine::RawImage>(); }

void RawImageUVLoop::Update() {
    if (!rawImage) return;
    const float dt = engine::Time::deltaTime();
    engine::Rect& uv = rawImage->uvRect;
    uv.x = Wrap(uv.x + speed.x * dt);
    uv.y = Wrap(uv.y + speed.y * dt);
}

float RawImageUVLoop::Wrap(float value) {
    // Floor rounds down, so backward scrolling wraps too: -0.25 gives 0.75.
    const float f = value - std::floor(value);
    return f < 1.0f ? f : 0.0f;
}
