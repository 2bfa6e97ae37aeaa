#pragma once
// SceneWriter: writes live or template hierarchies back in the scene file format, with the
// same field rules the loader reads, so load -> write -> load gives the same field values.
// Referenced objects and components get generated local ids. A reference that leaves the
// written hierarchy cannot be expressed in a file: it is written as null with a warning.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"

namespace engine {

class SceneWriter {
public:
    // {"name": ..., "objects": [...]}
    static nlohmann::ordered_json WriteScene(const Scene& scene);
    // {"template": {...}}
    static nlohmann::ordered_json WriteTemplate(const GameObject& root);
    // Indented JSON; logs an error and returns false when the file cannot be written.
    static bool Save(const nlohmann::ordered_json& file, const std::filesystem::path& path);
    // Replaces `path` by `text` through an OutputFile (engine/io): a temporary file beside it
    // and a rename, so a write that fails half way leaves the old file whole, and a
    // read-only file or one that is not a regular file is refused; false with the file
    // and the system's reason in `error`.
    static bool SaveTextAtomic(const std::string& text, const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
