#pragma once
// Rigidbody: marks an object (and the colliders on it and its children) as a moving body
// for trigger contacts. Bodies are kinematic: their position is set directly, nothing is
// simulated, and the contacts follow at the next physics step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    bool isKinematic = true;
    glm::vec3 centerOfMass{0, 0, 0};  // local space; kept for scene data, not simulated

    // World placement of the body, which is its object's transform.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);

    void Fields(FieldVisitor& v) override {
        v("isKinematic", isKinematic);
        v("centerOfMass", centerOfMass);
    }
};

}  // namespace engine
