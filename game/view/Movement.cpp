#include "game/view/Movement.h"

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"

void Movement::Update() {
    engine::Transform& t = transform();
    // Scaling by the frame's time keeps the speed independent of the frame rate.
    t.SetPosition(t.position() + movementVector * engine::Time::deltaTime());
}
