#pragma once
// RawImageUVLoop: scrolls the texture of its raw image endlessly by moving the image's
// texture rectangle at `speed`, on game time. The texture must repeat for the scroll to
// look endless.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/RawImage.h"

class RawImageUVLoop : public engine::Behaviour {
public:
    // Editor-set.
    glm::vec2 speed{0};  // [Units: texture coordinates per second]

    void Fields(engine::FieldVisitor& v) override { v("speed", speed); }

    void Awake() override;
    void Update() override;

    // The fractional part of `value`, always in [0, 1): x - floor(x) alone can round to 1
    // for a value just below a whole number.
    static float Wrap(float value);

private:
    engine::Ref<engine::RawImage> rawImage;  // on its own object, taken at creation
};
