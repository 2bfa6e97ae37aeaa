#pragma once
// Model: a glTF 2.0 model (.glb, or .gltf with its buffers and images beside it) as the
// engine uses it: a tree of named nodes with their rest placement, the meshes some nodes
// show, skins (joints and inverse bind matrices) and animation clips.
//
// What is read (docs/scene-format.md, "Models", has the whole list):
// - meshes of triangles with POSITION, NORMAL (flat normals when absent), COLOR_0,
//   TEXCOORD_0, JOINTS_0 / WEIGHTS_0 [Limits: at most kMaxVertexWeights joints a vertex,
//   at most kMaxSkinJoints joints a skin]; a mesh's parts that share a texture and
//   sidedness are merged into one, so a mesh of palette materials is one draw;
// - materials' base colour factor and texture, double-sidedness; vertex colours;
// - node trees (translation, rotation, scale or a matrix), skins, clips of translation,
//   rotation and scale with linear or step interpolation.
// Anything else a file requires (a required extension, cubic-spline keys, morph targets,
// sparse accessors, points and lines) is refused with an error naming it, never skipped
// silently. Errors name the file and the place in it ("accessors[3]: ...").
//
// Loaded through AssetDatabase::Load<Model>, so every field and template naming one path
// shares one copy. Immutable once loaded.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/LoadError.h"
#include "engine/model/ModelClip.h"
#include "engine/render/MeshData.h"

namespace engine {

struct ModelNode {
    std::string name;  // unique among its siblings; "Node<index>" when the file gives none
    int parent = -1;
    std::vector<int> children;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;  // into Model::meshes
    int skin = -1;  // into Model::skins; only with a mesh
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;               // nodes, in the order vertices' joint indices count
    std::vector<glm::mat4> inverseBind;    // one per joint
};

class Model {
public:
    // AssetDatabase entry point: every error, one per line, each naming the file.
    static std::shared_ptr<Model> LoadAsset(const std::filesystem::path& file, std::string& error);
    // A model file's errors (empty when it loads): what `--validate` reports.
    static LoadErrors Check(const std::filesystem::path& file);
    // From a file's bytes; `label` names it in errors, `folder` is where a .gltf's
    // buffers and images are looked for (nothing outside it is read).
    static std::shared_ptr<Model> FromBytes(std::span<const unsigned char> bytes, bool binary,
                                            const std::string& label, const std::filesystem::path& folder,
                                            LoadErrors& errors);

    const std::vector<ModelNode>& nodes() const { return nodes_; }
    // The nodes of the model's scene without a parent, in file order.
    const std::vector<int>& roots() const { return roots_; }
    const std::vector<std::shared_ptr<const MeshData>>& meshes() const { return meshes_; }
    const std::vector<ModelSkin>& skins() const { return skins_; }
    const std::vector<ModelClip>& clips() const { return clips_; }

    // The clip of that name, or null.
    const ModelClip* FindClip(const std::string& name) const;
    // Child names from the model's root down to `node`: "Warrior/Root/Hips".
    std::string NodePath(int node) const;

private:
    friend class ModelReader;
    static std::shared_ptr<Model> LoadFile(const std::filesystem::path& file, LoadErrors& errors);
    std::vector<ModelNode> nodes_;
    std::vector<int> roots_;
    std::vector<std::shared_ptr<const MeshData>> meshes_;
    std::vector<ModelSkin> skins_;
    std::vector<ModelClip> clips_;
};

}  // namespace engine
