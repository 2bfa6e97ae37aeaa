/*
 * Builds the error lines that loaders report, and the file and component names shown in them.
 */
#include "engine/assets/LoadError.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {

// Empty parts drop out together with their separators: component "Shop" and field "price" without
// an object give "(Shop).price", and a file-level error is just "file: message".
std::string LoadError::Text() const {
    std::string where = object;
    if (!component.empty()) where += (where.empty() ? "(" : " (") + component + ")";
    if (!field.empty()) where += (where.empty() ? "" : ".") + field;
    std::string line;
    if (!file.empty()) line = file + ": ";
    if (!where.empty()) line += where + ": ";
    return line + message;
}

std::string JoinErrors(const LoadErrors& errors) {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Text();
    }
    return out;
}

void LogErrors(const LoadErrors& errors) {
    for (auto& e : errors) Log::Error(e.Text());
}

std::string ComponentTypeName(const Component& component) {
    if (dynamic_cast<const Transform*>(&component)) return "Transform";
    return component.TypeName();
}

std::string DisplayPath(const std::filesystem::path& file) {
    std::error_code ec;
    // Both paths are resolved before they are compared, so a link or ".." in either does not hide
    // that the file is inside.
    auto root = std::filesystem::weakly_canonical(AssetDatabase::Root(), ec);
    if (ec) return file.generic_string();
    if (root.filename().empty()) root = root.parent_path();  // "assets/" given with its slash
    auto full = std::filesystem::weakly_canonical(file, ec);
    if (ec) return file.generic_string();
    auto rel = full.lexically_relative(root);
    // With root /work/assets, /work/assets/a/b.json gives a/b.json and is shown as
    // assets/a/b.json; /work/c.json gives ../c.json and is returned as given.
    if (rel.empty() || *rel.begin() == "..") return file.generic_string();
    // Named from the folder that holds assets/, as a designer reads it in the repository.
    return (root.filename() / rel).generic_string();
}

}  // namespace engine
