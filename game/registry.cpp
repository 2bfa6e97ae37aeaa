// The one ordered list of the game's component types.
#include "game/registry.h"

namespace game {
void RegisterGameTypes() {}
}  // namespace game
