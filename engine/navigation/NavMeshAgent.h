#pragma once
// NavMeshAgent: moves its object over the navigation mesh it stands on, driven by the
// engine's navigation once per frame (see NavigationService.h). Its transform follows the
// crowd; moving the transform from other code warps the agent there.
//
// It joins the mesh of `surface` when that is set, otherwise the nearest mesh within 2 m of
// its position. If there is none yet it tries again each frame (warning once) and stands
// still; requests made meanwhile are kept and applied when it joins. Switching it off
// (disabling it or deactivating its object) takes it out of the crowd, keeping its
// destination; a destroyed mesh takes it off that mesh.
//
// remainingDistance reads +infinity whenever nothing is known yet: off a mesh, no
// destination, or the path not planned yet; see NavigationSystem.h for the rest.
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavAgentParams.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationHandles.h"

namespace engine {

class NavigationService;

class NavMeshAgent : public Behaviour {
public:
    void Fields(FieldVisitor& v) override {
        v("radius", params_.radius);
        v("height", params_.height);
        v("speed", params_.speed);
        v("acceleration", params_.acceleration);
        v("stoppingDistance", params_.stoppingDistance);
        v("angularSpeed", angularSpeed_);
        v("updateRotation", updateRotation_);
        v("surface", surface_);
    }

    // Sends the agent to the nearest point it can reach; false while it is on no mesh (the
    // request is kept for when it joins one).
    bool SetDestination(const glm::vec3& target);
    // The point it is heading for; the requested point while it is on no mesh.
    std::optional<glm::vec3> destination() const;
    float remainingDistance() const;
    bool hasArrived() const;
    glm::vec3 velocity() const;
    // Moves it at once (to the nearest mesh point); a destination is planned again from there.
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const;
    AgentHandle handle() const { return handle_; }

    // Out-of-limit values are logged as errors and leave the old value.
    float stoppingDistance() const { return params_.stoppingDistance; }
    void SetStoppingDistance(float distance);
    float radius() const { return params_.radius; }
    void SetRadius(float radius);
    float speed() const { return params_.speed; }
    void SetSpeed(float speed);
    void SetSurface(Ref<NavMeshSurface> surface) { surface_ = std::move(surface); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationService;
    void BeforeNavigationStep();
    void AfterNavigationStep(float dt);
    // Joins a mesh if one is near. A refusal by the mesh (bad values, full crowd) is logged
    // there once; it is not retried until the agent is switched on again or its values change.
    bool TryJoinMesh();
    void ChangeParams(const NavAgentParams& next);
    // Puts the transform at the crowd's position for it.
    void WriteBack(const glm::vec3& position);
    std::string Owner() const;

    // Editor-set.
    NavAgentParams params_;
    float angularSpeed_ = 120.0f;  // [Units: degrees per second] how fast it turns to face where it walks
    bool updateRotation_ = true;
    Ref<NavMeshSurface> surface_;

    NavigationService* service_ = nullptr;
    AgentHandle handle_;
    std::optional<glm::vec3> requested_;
    glm::vec3 lastWritten_{0.0f};  // transform position after our last write
    glm::vec3 lastCrowd_{0.0f};    // the crowd position that write came from
    bool untouched_ = false;       // this frame, the transform still read lastWritten_
    bool warnedOffMesh_ = false;
    bool joinRefused_ = false;
};

}  // namespace engine
