#pragma once

namespace engine {
// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider and Rigidbody under
// those names for scene files. Call once at start-up, before loading scenes.
void RegisterPhysicsTypes();
}  // namespace engine
