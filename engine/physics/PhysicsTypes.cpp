/*
 * Fills the global type registry with the physics components, doing the work on the first call and
 * returning early on later ones.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool done = false;  // a second registration would only log warnings
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::Global();
    registry.Register<Collider>("Collider", "Engine");
    // The three shapes name Collider as their base, matching their C++ inheritance; Rigidbody
    // derives from Component directly, so it names none here.
    registry.Register<BoxCollider>("BoxCollider", "Engine").Base<Collider>();
    registry.Register<SphereCollider>("SphereCollider", "Engine").Base<Collider>();
    registry.Register<CapsuleCollider>("CapsuleCollider", "Engine").Base<Collider>();
    registry.Register<Rigidbody>("Rigidbody", "Engine");
}

}  // namespace engine
