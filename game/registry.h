#pragma once
namespace game {
// Fills the type registry with the game's component types, in their fixed order.
void RegisterGameTypes();
}  // namespace game
