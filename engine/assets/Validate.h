#pragma once
// `forgeland --validate FILE...`: loads each file as what it holds (scene, template or data
// asset, told by its content), logs every error line of every file and runs nothing.
// Asset paths inside the files resolve against AssetDatabase::Root(), which the caller sets
// first; the game's component and data asset types must be registered before.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"

namespace engine {

// Returns 0 when every file is sound, 1 otherwise.
int ValidateFiles(const std::vector<std::string>& files);
// The errors of one file (empty when it is sound).
LoadErrors ValidateFile(const std::string& file);

// Files that are neither scenes, templates nor {"asset": ...} data assets (an animator
// controller) are told by a top-level member that their module registers here, with the
// check that loads them; `label` is the file as errors name it. Registering a member twice
// keeps the first.
using FileCheck = std::function<LoadErrors(const std::string& file, const std::string& label)>;
void RegisterFileKind(const std::string& member, FileCheck check);

}  // namespace engine
