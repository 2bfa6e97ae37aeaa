#pragma once
// Joystick: the on-screen stick the character walks with. It reads the Input service's
// stick vector; its visuals (and its RectTransform) belong to the ui and the renderer,
// which draw the base at BasePosition() and the handle at BasePosition() + HandleOffset().
//
// Switching it on or off (SetEnabled) releases the handle: the axes read zero until the
// stick gets a new push, even if the old one is still held. Disabled, it reads zero.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class Joystick : public Behaviour {
public:
    float handleRange = 150.0f;          // handle travel at a full push [Units: logical pixels]
    float deadZone = 0.0f;               // pushes this short read zero [Limits: 0 <= deadZone < 1]
    glm::vec2 restPosition{540, 300};    // the base when no finger is on it [Units: logical pixels from the bottom-left]

    // Each in [-1, 1]; the vector is no longer than 1.
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    glm::vec2 Direction() const;

    // A finger is on the stick, or the stick is pushed.
    bool IsHeld() const;
    glm::vec2 BasePosition() const;
    glm::vec2 HandleOffset() const;

    void Fields(FieldVisitor& v) override {
        v("handleRange", handleRange);
        v("deadZone", deadZone);
        v("restPosition", restPosition);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Release();
    glm::vec2 Raw() const;  // the stick vector unless released, clamped to length 1
    uint64_t releasedAt_ = 0;  // stick serial at the last switch
    bool released_ = false;
};

}  // namespace engine
