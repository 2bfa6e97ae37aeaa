#pragma once
#include <filesystem>

namespace engine {

// Where the game keeps its data when the command line names no folder:
// $XDG_DATA_HOME/forgeland, or ~/.local/share/forgeland when that is unset, empty or
// relative (a relative value is invalid by the XDG rules). Does not create the folder.
std::filesystem::path DefaultDataDir();

}  // namespace engine
