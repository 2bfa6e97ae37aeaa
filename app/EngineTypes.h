#pragma once
#include <string>
#include <vector>

namespace forgeland {
// Registers the engine's and the game's component types, once per process, in order.
void RegisterAllTypes();
// Checks scene, template and asset files; prints every error. 0 when all are sound.
int ValidateFiles(const std::vector<std::string>& files);
}  // namespace forgeland
