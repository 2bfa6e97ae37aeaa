/*
 * Places an object's floors and obstacles in the world and ties the resulting mesh's lifetime to
 * the object's. The handle carries the outcome from Awake to OnDestroy: a null one means nothing
 * was registered, so there is nothing to undo.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

NavMeshSource NavMeshSurface::WorldSource() const {
    const Transform& t = transform();
    const glm::vec3 forward = t.forward();
    // Heading only: a positive yaw turns +z towards +x.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    const glm::vec3 scale = t.lossyScale();
    NavMeshSource world;
    for (NavFloorRect floor : source.floors) {
        floor.centre = t.TransformPoint(floor.centre);
        // Absolute values keep a mirrored object's sizes positive: a scale x of -2 turns a width
        // of 10 into 20, not -20.
        floor.size *= glm::vec2(std::abs(scale.x), std::abs(scale.z));
        floor.yawDegrees += yaw;
        world.floors.push_back(floor);
    }
    for (NavObstacleBox box : source.obstacles) {
        box.centre = t.TransformPoint(box.centre);
        box.halfExtents *= glm::abs(scale);
        box.yawDegrees += yaw;
        world.obstacles.push_back(box);
    }
    return world;
}

void NavMeshSurface::Awake() {
    service_ = &NavigationService::Current();
    const std::string path = gameObject().Path();
    handle_ = service_->system().AddMesh(WorldSource(), settings, "NavMeshSurface on '" + path + "'", path);
    if (!handle_.IsNull()) service_->AddSurface(*this);
}

void NavMeshSurface::OnDestroy() {
    if (!service_ || handle_.IsNull()) return;
    // Unregistered before the mesh goes, so the service never lists a surface whose handle is
    // stale.
    service_->RemoveSurface(*this);
    service_->system().RemoveMesh(handle_);
    handle_ = {};
}

}  // namespace engine
