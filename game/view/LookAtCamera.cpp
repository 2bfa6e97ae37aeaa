#include "game/view/LookAtCamera.h"

#include "engine/core/Transform.h"

void LookAtCamera::Awake() { cam = engine::Camera::main(); }

void LookAtCamera::Update() {
    if (!cam) return;
    transform().LookAt(cam->transform().position(), {0, 1, 0});
}
