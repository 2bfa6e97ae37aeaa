#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/loop/Engine.h"

namespace engine {

WorldPlacement WorldPlacement::Of(const Transform& t) { return {t.localToWorldMatrix(), t.rotation(), t.lossyScale()}; }

Shape Collider::WorldShape() const { return ShapeAt(WorldPlacement::Of(transform())); }

Rigidbody* Collider::attachedRigidbody() const {
    // Asked for every collider in every step, so cheaper than GetComponentInParent: a body
    // is no behaviour, which rules out most components without a cast. Inactive parents
    // count: a body does not stop owning its colliders when switched off.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (c->IsBehaviour() || c.get() == &o->transform()) continue;
            if (auto* body = c->As<Rigidbody>()) return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    // A scene loaded into a bare World (file checks) has no engine and no physics.
    if (auto* engine = Engine::CurrentOrNull()) engine->Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    // No service, no contacts: do not create one during teardown.
    auto* engine = Engine::CurrentOrNull();
    if (auto* physics = engine ? engine->FindService<PhysicsWorld>() : nullptr) physics->Unregister(*this);
}

}  // namespace engine
