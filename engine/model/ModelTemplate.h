#pragma once
// A model as a template: what a scene or template file gets from
// `"template": "models/Warrior.glb"` (and any AssetRef<Template> naming a model file).
//
// The copy's root is named after the file ("Warrior") and holds the model's scene: one
// object per node, named and placed as the node (its rest pose), children in file order.
// A node showing a mesh gets a ModelRenderer, or a SkinnedMeshRenderer whose bones are the
// objects of its skin's joints. Clips are not copied: an Animator plays them onto these
// objects by their paths (docs/scene-format.md, "Models").
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/model/Model.h"

namespace engine {

// The template of `model`, whose renderers name it by `assetPath`.
std::shared_ptr<Template> MakeModelTemplate(const std::shared_ptr<Model>& model, const std::string& assetPath,
                                            const std::string& rootName);

// The template source for model files under the assets folder; `error` names the file.
std::shared_ptr<Template> LoadModelTemplate(const std::filesystem::path& file, std::string& error);

}  // namespace engine
