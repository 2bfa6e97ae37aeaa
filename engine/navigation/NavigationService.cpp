/*
 * Runs navigation from a PreUpdate hook: every listed agent's work before the step, then the
 * system's step, then the agents' work after it. The lists hold plain pointers, so surfaces and
 * agents must be removed before they are destroyed.
 */
#include "engine/navigation/NavigationService.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

NavigationService::NavigationService(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::PreUpdate, [this] { Frame(engine_.time().deltaTime); });
}

// The hook's lambda holds `this`, so it must not outlive the service.
NavigationService::~NavigationService() { engine_.RemoveHook(hook_); }

NavigationService& NavigationService::Current() { return Engine::Current().Service<NavigationService>(); }

void NavigationService::AddSurface(NavMeshSurface& surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end()) surfaces_.push_back(&surface);
}

void NavigationService::RemoveSurface(NavMeshSurface& surface) { std::erase(surfaces_, &surface); }

void NavigationService::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavigationService::RemoveAgent(NavMeshAgent& agent) { std::erase(agents_, &agent); }

NavMeshHandle NavigationService::MeshNear(glm::vec3 position, float maxDistance) const {
    NavMeshHandle best;
    float bestDistance = maxDistance;
    for (const NavMeshSurface* surface : surfaces_) {
        const std::optional<glm::vec3> nearest = system_.NearestPoint(surface->handle(), position);
        if (!nearest) continue;
        const float distance = glm::distance(*nearest, position);
        // The limit itself still counts while nothing is found; after that only a strictly nearer
        // mesh wins, so a tie keeps the surface added first. With a limit of 2, distances 2, 1.5
        // and 1.5 pick the second surface.
        if (distance <= bestDistance && (best.IsNull() || distance < bestDistance)) {
            best = surface->handle();
            bestDistance = distance;
        }
    }
    return best;
}

void NavigationService::Frame(float dt) {
    // Agents neither switch on nor off during these walks, so the list holds still.
    for (NavMeshAgent* agent : agents_) agent->BeforeNavigationStep();
    system_.Step(dt);
    for (NavMeshAgent* agent : agents_) agent->AfterNavigationStep(dt);
}

}  // namespace engine
