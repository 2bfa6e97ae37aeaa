/*
 * Turns a loaded model into a template in two passes. Build first walks the node tree from the
 * scene's roots and makes one object per node, noting each in a table by node index. The second
 * pass goes through that table and attaches the renderers. It has to come second because a skin's
 * joints may lie anywhere in the tree, so their objects must exist before bones can point at them.
 */
#include "engine/model/ModelTemplate.h"

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/SkinnedMeshRenderer.h"

namespace engine {
namespace {

void Build(const Model& model, int node, GameObject& parent, std::vector<GameObject*>& objects) {
    const ModelNode& n = model.nodes()[size_t(node)];
    auto object = std::make_unique<GameObject>(n.name);
    object->transform().SetLocalPosition(n.translation);
    object->transform().SetLocalRotation(n.rotation);
    object->transform().SetLocalScale(n.scale);
    GameObject& placed = *object;
    // Recorded under the node's own index, which is how meshes and joints are looked up later.
    objects[size_t(node)] = &placed;
    parent.AdoptDetached(std::move(object));
    for (int child : n.children) Build(model, child, placed, objects);
}

}  // namespace

// `model` must not be null: it is used unchecked, and LoadModelTemplate returns early when loading
// fails.
std::shared_ptr<Template> MakeModelTemplate(const std::shared_ptr<Model>& model, const std::string& assetPath,
                                            const std::string& rootName) {
    auto root = std::make_unique<GameObject>(rootName);
    // Entries stay null for nodes that no root leads to.
    std::vector<GameObject*> objects(model->nodes().size(), nullptr);
    for (int r : model->roots()) Build(*model, r, *root, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        const ModelNode& n = model->nodes()[i];
        if (!objects[i] || n.mesh < 0) continue;  // a node outside the scene shows nothing
        if (n.skin >= 0) {
            auto renderer = std::make_unique<SkinnedMeshRenderer>();
            renderer->model.path = assetPath;
            renderer->model.asset = model;
            renderer->mesh = n.mesh;
            renderer->skin = n.skin;
            for (int joint : model->skins()[size_t(n.skin)].joints) {
                // A joint outside the scene has no object: the renderer then draws nothing.
                GameObject* bone = objects[size_t(joint)];
                // A null is still added, so bones match the skin's joints index for index: joints
                // {4, 7} with node 7 outside the scene give {transform of 4, null}.
                renderer->bones.emplace_back(bone ? &bone->transform() : static_cast<Transform*>(nullptr));
            }
            objects[i]->AttachDetached(std::move(renderer));
        } else {
            auto renderer = std::make_unique<ModelRenderer>();
            renderer->model.path = assetPath;
            renderer->model.asset = model;
            renderer->mesh = n.mesh;
            objects[i]->AttachDetached(std::move(renderer));
        }
    }
    return std::make_shared<Template>(std::move(root));
}

std::shared_ptr<Template> LoadModelTemplate(const std::filesystem::path& file, std::string& error) {
    const std::optional<std::string> assetPath = AssetDatabase::AssetPathOf(file);
    if (!assetPath) {
        error = DisplayPath(file) + ": a model used as a template must lie in the assets folder";
        return nullptr;
    }
    auto model = AssetDatabase::Load<Model>(*assetPath, error);
    if (!model) return nullptr;
    return MakeModelTemplate(model, *assetPath, file.stem().string());
}

}  // namespace engine
