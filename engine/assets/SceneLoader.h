#pragma once
// SceneLoader: reads scene and template files (JSON, see docs/scene-format.md) into
// detached hierarchies. Components are created through the TypeRegistry by their file name
// and their fields are set through their Fields description; members a file leaves out keep
// the component's defaults.
//
// Loading runs in two passes: every object and component is created and its local id
// recorded, then fields are set and references resolved, so a reference may name something
// that comes later in the file. Any error (unknown type, wrong value type, unknown field,
// dangling reference, unknown operation, bad asset path, ...) is collected with its file,
// object path and field; a load with errors returns no scene and no template, never half of one.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"

namespace engine {

struct SceneLoadResult {
    std::unique_ptr<Scene> scene;  // null whenever errors is not empty
    LoadErrors errors;
    bool ok() const { return scene != nullptr; }
};

struct TemplateLoadResult {
    std::shared_ptr<Template> loaded;  // null whenever errors is not empty
    LoadErrors errors;
    bool ok() const { return loaded != nullptr; }
};

// What a data file holds, told by its top-level member: "objects" (scene), "template",
// or "asset" (a data asset, see DataAsset.h).
enum class DataFileKind { Unknown, Scene, Template, DataAsset };
DataFileKind DetectDataFileKind(const nlohmann::ordered_json& file);

class SceneLoader {
public:
    // The scene is not yet in the world: the caller hands it to World::AddScene, where its
    // hooks run.
    static SceneLoadResult LoadScene(const std::filesystem::path& file);
    static TemplateLoadResult LoadTemplate(const std::filesystem::path& file);

    // The same from text in memory; `fileLabel` names it in error lines.
    static SceneLoadResult LoadSceneText(std::string_view text, const std::string& fileLabel);
    static TemplateLoadResult LoadTemplateText(std::string_view text, const std::string& fileLabel);

    // The same from parsed JSON.
    static SceneLoadResult LoadSceneJson(const nlohmann::ordered_json& file, const std::string& fileLabel);
    static TemplateLoadResult LoadTemplateJson(const nlohmann::ordered_json& file, const std::string& fileLabel);
};

}  // namespace engine
