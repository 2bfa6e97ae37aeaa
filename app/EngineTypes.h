#pragma once
#include <string>
#include <vector>

namespace forgeland {
// Registers the engine's and the game's component types, once per process, in order.
void RegisterAllTypes();
}  // namespace forgeland
