#pragma once
// `forgeland --validate FILE...`: loads each file as what it holds (scene, template or data
// asset, told by its content), logs every error line of every file and runs nothing.
// Asset paths inside the files resolve against AssetDatabase::Root(), which the caller sets
// first; the game's component and data asset types must be registered before.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadError.h"

namespace engine {

class GameObject;

// Returns 0 when every file is sound, 1 otherwise.
int ValidateFiles(const std::vector<std::string>& files);
// The errors of one file (empty when it is sound).
LoadErrors ValidateFile(const std::string& file);

// Files of a kind this module cannot load itself (animator controllers and models live in
// modules above it): the owning module registers how to tell them and how to check them.
// A check with `extensions` takes every file whose name ends in one of them (".glb"; any
// case), before any JSON is read; the others are told by content and tried in registration
// order on JSON files that are neither scene, template nor data asset.
struct FileCheck {
    std::string name;  // unique; a second registration of a name is ignored
    std::function<bool(const nlohmann::ordered_json& parsed)> holds;
    std::function<LoadErrors(const std::string& file, const std::string& label)> check;
    std::vector<std::string> extensions;  // lower case, with the dot
};
void RegisterFileCheck(FileCheck check);

// Rules a module above this one holds templates to beyond loading (a level's layout is the
// game's to judge): run in registration order on every template that loaded without errors,
// given its loaded root, detached and never run, and the label its error lines name it by.
// A check looks for what it knows and returns nothing for other templates.
struct TemplateCheck {
    std::string name;  // unique; a second registration of a name is ignored
    std::function<LoadErrors(const GameObject& root, const std::string& label)> check;
};
void RegisterTemplateCheck(TemplateCheck check);

}  // namespace engine
