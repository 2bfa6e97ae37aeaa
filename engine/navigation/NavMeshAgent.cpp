/*
 * Ties a scene object to an agent in the navigation crowd and carries positions both ways around
 * each navigation step. BeforeNavigationStep joins a mesh if the agent has none, or passes on an
 * outside move of the transform as a warp. AfterNavigationStep copies the crowd's position back
 * and turns the object. lastWritten_ and lastCrowd_ record the last write, which is how outside
 * moves are told from the agent's own. OnEnable has to come first, because it sets the service_
 * pointer that both steps use.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

namespace {

// An agent joins a mesh on its own only if it stands this close to one.
constexpr float kJoinDistance = 2.0f;  // [Units: metres]
// A transform further than this from where we last put it was moved by other code.
constexpr float kMovedBy = 1e-4f;  // [Units: metres]
// Slower than this the agent keeps its heading, so it does not spin while it settles.
constexpr float kTurnMinSpeed = 0.1f;  // [Units: metres per second]

// Measured from +z towards +x: (0, 1) gives 0 degrees and (1, 0) gives 90.
float HeadingDegrees(float x, float z) { return glm::degrees(std::atan2(x, z)); }

}  // namespace

std::string NavMeshAgent::Owner() const { return "NavMeshAgent on '" + gameObject().Path() + "'"; }

bool NavMeshAgent::isOnNavMesh() const { return service_ && service_->system().IsValid(handle_); }

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    // Kept even when the agent is on a mesh, so that after losing that mesh it heads for the same
    // point on the next one it joins.
    requested_ = target;
    return isOnNavMesh() && service_->system().SetDestination(handle_, target);
}

std::optional<glm::vec3> NavMeshAgent::destination() const {
    return isOnNavMesh() ? service_->system().Destination(handle_) : requested_;
}

float NavMeshAgent::remainingDistance() const {
    return isOnNavMesh() ? service_->system().RemainingDistance(handle_) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::hasArrived() const { return isOnNavMesh() && service_->system().HasArrived(handle_); }

glm::vec3 NavMeshAgent::velocity() const {
    return isOnNavMesh() ? service_->system().Velocity(handle_) : glm::vec3(0.0f);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!isOnNavMesh() || !service_->system().Warp(handle_, position)) return false;
    // Writes the position the system reports, not the one asked for, because the warp ends on the
    // nearest mesh point.
    WriteBack(*service_->system().Position(handle_));
    return true;
}

void NavMeshAgent::WriteBack(const glm::vec3& position) {
    transform().SetPosition(position);
    lastCrowd_ = position;
    // Read back instead of reusing `position`: BeforeNavigationStep compares exactly, and a trip
    // through the transform need not return the same bits.
    lastWritten_ = transform().position();
}

void NavMeshAgent::ChangeParams(const NavAgentParams& next) {
    if (std::string error = CheckNavAgentParams(next); !error.empty()) {
        Log::Error(Owner() + ": " + error);
        return;
    }
    params_ = next;
    joinRefused_ = false;
    if (isOnNavMesh()) service_->system().SetParams(handle_, params_);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    NavAgentParams next = params_;
    next.stoppingDistance = distance;
    ChangeParams(next);
}

void NavMeshAgent::SetRadius(float radius) {
    NavAgentParams next = params_;
    next.radius = radius;
    ChangeParams(next);
}

void NavMeshAgent::SetSpeed(float speed) {
    NavAgentParams next = params_;
    next.speed = speed;
    ChangeParams(next);
}

bool NavMeshAgent::TryJoinMesh() {
    if (joinRefused_) return false;
    NavMeshHandle mesh;
    if (surface_) mesh = surface_->handle();
    const glm::vec3 at = transform().position();
    // Also reached when a surface is set but its handle is still null, so the agent may then join
    // another mesh nearby.
    if (mesh.IsNull()) mesh = service_->MeshNear(at, kJoinDistance);
    if (mesh.IsNull()) return false;
    NavigationSystem& nav = service_->system();
    handle_ = nav.AddAgent(mesh, at, params_, Owner());
    if (handle_.IsNull()) {
        joinRefused_ = true;
        return false;
    }
    if (requested_) nav.SetDestination(handle_, *requested_);
    WriteBack(*nav.Position(handle_));
    return true;
}

void NavMeshAgent::OnEnable() {
    service_ = &NavigationService::Current();
    NavigationSystem& nav = service_->system();
    // OnDisable leaves handle_ alone, so switching on again resumes the same agent unless its mesh
    // has gone.
    if (nav.IsValid(handle_)) {
        const glm::vec3 at = transform().position();
        if (glm::distance(at, lastWritten_) > kMovedBy) nav.Warp(handle_, at);
        nav.SetEnabled(handle_, true);
    } else {
        // A mesh created later in the same creation pass is found by the first frame.
        joinRefused_ = false;
        TryJoinMesh();
    }
    service_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (!service_) return;
    service_->RemoveAgent(*this);
    service_->system().SetEnabled(handle_, false);
}

void NavMeshAgent::OnDestroy() {
    if (!service_) return;
    service_->RemoveAgent(*this);
    service_->system().RemoveAgent(handle_);
    handle_ = {};
}

void NavMeshAgent::BeforeNavigationStep() {
    NavigationSystem& nav = service_->system();
    // Stays false when the agent joins during this call, so AfterNavigationStep writes the
    // transform that frame.
    untouched_ = false;
    if (!nav.IsValid(handle_)) {
        handle_ = {};
        // A refused join is reported as an error of its own, so the warning below is only for
        // finding no mesh.
        if (TryJoinMesh() || joinRefused_) return;
        if (!warnedOffMesh_) {
            Log::Warning(Owner() + ": no navigation mesh within 2 m; it stands still until one appears");
            warnedOffMesh_ = true;
        }
        return;
    }
    const glm::vec3 at = transform().position();
    // Exact here, with a tolerance below: a nudge of 0.00005 m is too small to warp the agent, but
    // it clears untouched_, so the crowd's position is written over it.
    untouched_ = at == lastWritten_;
    if (glm::distance(at, lastWritten_) > kMovedBy) nav.Warp(handle_, at);
}

void NavMeshAgent::AfterNavigationStep(float dt) {
    NavigationSystem& nav = service_->system();
    const std::optional<glm::vec3> position = nav.Position(handle_);
    if (!position) return;
    const glm::vec3 v = updateRotation_ ? nav.Velocity(handle_) : glm::vec3(0.0f);
    const bool turns = updateRotation_ && std::hypot(v.x, v.z) > kTurnMinSpeed;
    // Standing where we last put it, nothing to write: the transform keeps its exact value.
    if (!turns && untouched_ && *position == lastCrowd_) return;
    Transform& t = transform();
    t.SetPosition(*position);
    lastCrowd_ = *position;
    if (turns) {
        const glm::vec3 forward = t.forward();
        const float heading = HeadingDegrees(forward.x, forward.z);
        // The shorter way round, at most angularSpeed this frame.
        float turn = std::remainder(HeadingDegrees(v.x, v.z) - heading, 360.0f);
        const float maxTurn = std::max(0.0f, angularSpeed_ * dt);  // scene data may hold a negative speed
        turn = std::clamp(turn, -maxTurn, maxTurn);
        // Built from the heading alone, so any pitch or roll the object had is dropped when it
        // turns.
        t.SetRotation(glm::angleAxis(glm::radians(heading + turn), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    lastWritten_ = t.position();
}

}  // namespace engine
