#pragma once
// CameraController: the main camera follows its target at the horizontal offset measured
// at creation, keeping its own height and orientation, after all per-frame work. Whoever
// disables it owns the camera's position until it is enabled again.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

class CameraController : public engine::Behaviour {
public:
    // Editor-set; may be replaced at run time (the offset stays the one measured at creation).
    engine::Ref<engine::Transform> target;

    void Fields(engine::FieldVisitor& v) override { v("target", target); }

    void Awake() override;
    void LateUpdate() override;

    // The camera position that frames `position` as the follow step frames the target:
    // the offset applied in x and z, the camera's current height. Moves nothing.
    glm::vec3 GetLookAtPosition(const glm::vec3& position);
    // While true the follow step does nothing.
    void ChangeUpdateMode(bool inFixed) { updateInFixed = inFixed; }

private:
    glm::vec3 initialOffset{0};  // camera position minus target position, at creation
    engine::Ref<engine::Transform> tr;
    glm::vec3 p{0};  // the last position computed
    bool updateInFixed = false;
};
