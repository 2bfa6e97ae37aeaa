#pragma once
// LoadError: one problem found in a data file (scene, template or data asset), printed as
// one line that names the file, the object path, the component and the field:
//   assets/scenes/Game.json: Player/Rig (CharacterBag).maxCapacity: expected a number, got "ten"
// Loaders collect every error of a file before giving up, so one run shows them all.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Component;

struct LoadError {
    std::string file;       // as DisplayPath shows it
    std::string object;     // object path inside the file ("Player/Rig"); empty for file-level errors
    std::string component;  // the component's type name as written; empty when not about a component
    std::string field;      // "maxCapacity", "prices[2].amount", "transform.scale"; may be empty
    std::string message;

    std::string Text() const;
};

using LoadErrors = std::vector<LoadError>;

// The error lines, one per line (for the single error string of an asset load).
std::string JoinErrors(const LoadErrors& errors);
// Logs each error as its own error line.
void LogErrors(const LoadErrors& errors);

// The name a component goes by in files, dumps and error lines: its registered name, or
// "Transform" for the transform every object has.
std::string ComponentTypeName(const Component& component);

// How error lines name a file: "assets/scenes/Game.json" for a file under the assets folder
// (its path from the folder holding assets/), otherwise the path as given.
std::string DisplayPath(const std::filesystem::path& file);

}  // namespace engine
