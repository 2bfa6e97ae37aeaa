#pragma once
// LookAtCamera: turns a label or sprite in the world so that its forward axis points at the
// main camera, with the world's up as up, every frame.
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class LookAtCamera : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> cam;  // the main camera at creation
};
