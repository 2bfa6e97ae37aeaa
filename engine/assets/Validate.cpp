/*
 * Checks data files by loading them and gathers the errors, without putting anything into a world.
 * A file is first matched by extension against the registered checks, then parsed and sent to the
 * loader for its content, and last offered to the checks that recognise content. Modules add their
 * checks to two process-wide lists, which must be filled before validation starts, because adding
 * to a list while it is being walked would invalidate the loop.
 */
#include "engine/assets/Validate.h"

#include <iterator>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::vector<FileCheck>& FileChecks() {
    static std::vector<FileCheck> checks;
    return checks;
}

std::vector<TemplateCheck>& TemplateChecks() {
    static std::vector<TemplateCheck> checks;
    return checks;
}

}  // namespace

void RegisterTemplateCheck(TemplateCheck check) {
    for (const TemplateCheck& c : TemplateChecks())
        if (c.name == check.name) return;
    TemplateChecks().push_back(std::move(check));
}

void RegisterFileCheck(FileCheck check) {
    for (const FileCheck& c : FileChecks())
        if (c.name == check.name) return;
    FileChecks().push_back(std::move(check));
}

LoadErrors ValidateFile(const std::string& file) {
    const std::string label = DisplayPath(file);
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Has to come before the JSON read, since a binary file would fail there. The first registered
    // match decides alone.
    for (const FileCheck& check : FileChecks())
        if (std::find(check.extensions.begin(), check.extensions.end(), extension) != check.extensions.end())
            return check.check(file, label);
    LoadErrors errors;
    nlohmann::ordered_json parsed;
    if (!ReadJsonFile(file, label, parsed, errors)) return errors;
    switch (DetectDataFileKind(parsed)) {
        case DataFileKind::Scene:
            return SceneLoader::LoadSceneJson(parsed, label).errors;
        case DataFileKind::Template: {
            // Through the file, so a template that contains itself is caught.
            TemplateLoadResult loaded = SceneLoader::LoadTemplate(file);
            // The explicit move is needed: a member of a local is not moved on return by itself.
            if (!loaded.ok()) return std::move(loaded.errors);
            // Every check runs even after one has found errors, so the result holds the findings
            // of all.
            for (const TemplateCheck& check : TemplateChecks()) {
                LoadErrors found = check.check(loaded.loaded->root(), label);
                errors.insert(errors.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
            }
            return errors;
        }
        case DataFileKind::DataAsset: {
            const auto& typeName = parsed["asset"];
            // Testing for a string first matters because get would throw on another JSON type. The
            // message uses dump, so a name appears in its quotes and a number such as 42 as it
            // stands.
            const DataAssetType* type = typeName.is_string() ? DataAssetTypes::FindByName(typeName.get<std::string>()) : nullptr;
            if (!type) {
                errors.push_back(LoadError{label, "", "", "asset", "unknown data asset type " + typeName.dump()});
                return errors;
            }
            auto asset = type->create();
            return ReadDataAsset(parsed, label, *asset);
        }
        case DataFileKind::Unknown:
            // A check registered for extensions alone may leave `holds` empty, and calling an
            // empty std::function throws.
            for (const FileCheck& check : FileChecks())
                if (check.holds && check.holds(parsed)) return check.check(file, label);
            break;
    }
    errors.push_back(LoadError{label, "", "", "",
                               "cannot tell what the file holds: expected \"objects\" (a scene), \"template\" or "
                               "\"asset\" (a data asset)"});
    return errors;
}

int ValidateFiles(const std::vector<std::string>& files) {
    // Must stay alive until the loop is done, as its effect is tied to its scope.
    AssetDatabase::LoadEverythingNow everything;  // a file's every error, now
    // `bad` counts files and `count` counts errors: three files with 0, 2 and 5 errors log "7
    // error(s) in 2 file(s)" and return 1.
    size_t bad = 0, count = 0;
    for (auto& file : files) {
        LoadErrors errors = ValidateFile(file);
        LogErrors(errors);
        count += errors.size();
        if (!errors.empty()) ++bad;
    }
    // Without this, an empty list would leave `bad` at 0 and pass as success.
    if (files.empty()) {
        Log::Error("--validate: no files given");
        return 1;
    }
    Log::Info("Validated " + std::to_string(files.size()) + " file(s): " +
              (bad == 0 ? std::string("no errors") : std::to_string(count) + " error(s) in " + std::to_string(bad) + " file(s)"));
    return bad == 0 ? 0 : 1;
}

}  // namespace engine
