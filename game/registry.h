#pragma once
namespace game {
// Fills the type registry with the game's component types, in their fixed order; once per
// process, later calls do nothing. The engine's types go first (engine::RegisterEngineTypes).
void RegisterGameTypes();
}  // namespace game
