#pragma once
// The engine's navigation: one NavigationSystem per engine, stepped once per frame in the
// PreUpdate phase, so Update, frame tasks and LateUpdate all see agents where this frame's
// step put them, and a destination set in any of them is planned by the next frame's step.
//
// Per frame, in the order the agents were switched on:
//   1. each agent picks up a move of its transform made by other code (as a warp), and an
//      agent not yet on a mesh tries to find one;
//   2. the crowds advance by the frame's scaled duration;
//   3. each agent writes its crowd position (and heading) to its transform, unless it
//      stands where it was last put with no turn to make: then the transform is left as is.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/navigation/NavigationSystem.h"
#include "engine/loop/Engine.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavigationService {
public:
    explicit NavigationService(Engine& engine);
    ~NavigationService();
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    // The running engine's service, created on first use.
    static NavigationService& Current();

    NavigationSystem& system() { return system_; }

    // Surfaces register while their mesh exists, agents while they are switched on.
    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

    // The registered mesh nearest to `position` if it comes within maxDistance (on a tie,
    // the earlier registered); null when none does.
    NavMeshHandle MeshNear(glm::vec3 position, float maxDistance) const;

    // One frame of navigation; the engine calls it, tests may too.
    void Frame(float dt);

private:
    Engine& engine_;
    Engine::HookId hook_ = 0;
    NavigationSystem system_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace engine
