#pragma once
// LookAtCamera: turns a label or sprite in the world so that its forward axis points at the
// main camera, with the world's up as up, every frame in which it or the camera has moved.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class LookAtCamera : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> cam;  // the main camera at creation
    // The stamps of both transforms just after the last turn: while they read the same,
    // nothing has moved and the turn would give the same rotation.
    bool turned = false;
    uint64_t camStamp = 0, ownStamp = 0;
};
