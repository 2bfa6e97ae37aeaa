#pragma once
namespace engine {
// Registers the animation module's component types (Animator) in the global type registry.
void RegisterAnimationTypes();
}  // namespace engine
