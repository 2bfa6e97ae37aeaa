/*
 * Adds the two navigation components to the global type registry, on the first call only.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationTypes() {
    // Outlives the call, so later calls return before registering again.
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::Global();
    registry.Register<NavMeshSurface>("NavMeshSurface", "Engine");
    registry.Register<NavMeshAgent>("NavMeshAgent", "Engine");
}

}  // namespace engine
