/*
 * Keeps one loaded hierarchy as the master and leaves the copying to engine::Instantiate.
 */
#include "engine/assets/Template.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Assert.h"
#include "engine/core/World.h"

namespace engine {

Template::Template(std::unique_ptr<GameObject> root) : root_(std::move(root)) {
    // Checks the member, because the parameter is already empty after the move.
    FL_ASSERT(root_ && !root_->scene() && !root_->parent(), "a Template takes a detached root object");
}

Template::~Template() = default;

// On failure the result is null and the errors are joined into `error`, which stays untouched on
// success.
std::shared_ptr<Template> Template::LoadAsset(const std::filesystem::path& file, std::string& error) {
    TemplateLoadResult result = SceneLoader::LoadTemplate(file);
    if (!result.ok()) error = JoinErrors(result.errors);
    return result.loaded;
}

GameObject& Template::Instantiate(Transform* parent) const { return engine::Instantiate(*root_, parent); }

}  // namespace engine
