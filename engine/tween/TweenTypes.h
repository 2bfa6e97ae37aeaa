#pragma once
namespace engine {
// Registers the tween module's component types (TweenAnimation and its operations
// Restart, Pause, Play) in the global type registry.
void RegisterTweenTypes();
}  // namespace engine
