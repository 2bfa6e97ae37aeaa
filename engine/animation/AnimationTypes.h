#pragma once
namespace engine {
// Registers the animation module's component types (Animator) in the global type registry
// and teaches `--validate` to check animator controller files.
void RegisterAnimationTypes();
}  // namespace engine
