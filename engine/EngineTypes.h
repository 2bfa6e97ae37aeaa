#pragma once
// The engine's component types, every module's, in one call.
namespace engine {

// Registers Transform, then each module's types in a fixed order (physics, input, render,
// ui, audio, navigation, tween, animation); once per process, later calls do nothing.
// Call it before registering the game's types: they name engine types as bases, and the
// state dump lists types in registration order.
void RegisterEngineTypes();

}  // namespace engine
