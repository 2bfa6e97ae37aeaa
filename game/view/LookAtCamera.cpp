/*
 * Turns the object only when a transform stamp differs from the one kept after the last turn.
 */
#include "game/view/LookAtCamera.h"

#include "engine/core/Transform.h"

void LookAtCamera::Awake() { cam = engine::Camera::main(); }

void LookAtCamera::Update() {
    if (!cam) return;
    const engine::Transform& camera = cam->transform();
    if (turned && camera.worldStamp() == camStamp && transform().worldStamp() == ownStamp) return;
    transform().LookAt(camera.position(), {0, 1, 0});
    turned = true;
    camStamp = camera.worldStamp();
    // Read after LookAt, so a stamp changed by the turn itself does not cause another turn next
    // frame.
    ownStamp = transform().worldStamp();
}
