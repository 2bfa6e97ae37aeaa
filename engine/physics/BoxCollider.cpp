/*
 * Computes the world box afresh from the transform on each call.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"

namespace engine {

Shape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    // abs keeps mirrored scales positive: size 2 at scale -3 gives half extent 3.
    glm::vec3 half = glm::abs(size * t.lossyScale()) * 0.5f;
    return Shape::Box(t.TransformPoint(center), glm::mat3_cast(t.rotation()), half);
}

}  // namespace engine
