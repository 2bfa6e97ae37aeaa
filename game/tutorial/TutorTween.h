#pragma once
// TutorTween: swings an image (a tutorial hand) in a figure-eight lying on its side around
// the place it had when first enabled: xScale left and right, yScale up and down at twice
// that rate. Driven by the time since the scene was loaded, so every hand in a scene
// swings in step.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

class TutorTween : public engine::Behaviour {
public:
    // Editor-set.
    float speed = 7;     // [Units: radians per second of the vertical swing]
    float xScale = 180;  // [Units: local units, canvas units for a widget]
    float yScale = 75;

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("xScale", xScale);
        v("yScale", yScale);
    }

    void Start() override;
    void Update() override;

private:
    glm::vec3 startPos{0};  // the local position when first enabled
};
