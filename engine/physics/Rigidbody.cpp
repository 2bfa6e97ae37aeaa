/*
 * Forwards placement to the object's transform and keeps no copy, so moving the transform directly
 * moves the body too.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"

namespace engine {

glm::vec3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(const glm::vec3& p) { transform().SetPosition(p); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(const glm::quat& q) { transform().SetRotation(q); }

}  // namespace engine
