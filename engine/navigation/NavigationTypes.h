#pragma once

namespace engine {
// Registers NavMeshSurface and NavMeshAgent under those names for scene files; safe to call
// more than once.
void RegisterNavigationTypes();
}  // namespace engine
