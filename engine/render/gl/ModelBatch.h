#pragma once
// ModelBatch: draws a DrawList's model meshes with the light the primitives get.
//
// Each mesh is uploaded once, on first sight, and kept while its data lives. Instances of
// one mesh go out instanced, one draw call per part of the mesh (a part shares a texture
// and sidedness; a mesh of plain palette colours is one part), as primitives do; mirrored
// instances are a second group. A static copy whose bounds lie wholly outside the view is
// left out, so a mesh with no copy in view costs no call (a level holds many kinds of
// model, a screen shows a few). Skinned copies are always drawn: their vertices follow
// joints that may carry them anywhere.
//
// Skinning runs in the vertex shader, in GLSL ES 3.00 (what WebGL 2 speaks too). The frame's
// joint matrices go into one RGBA32F texture, three texels (the rows of a 3 x 4 affine
// matrix) a joint, and each instance carries where its skin starts there, so every copy of
// a skinned mesh is drawn by the same instanced call, whatever pose each is in. A vertex
// blends four joints: world = sum of weight[i] * joint[i]; MeshData.h's SkinPosition is the
// same formula on the CPU.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

class ShaderProgram;

struct ModelLight {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};  // unit
    DirectionalLight light;
    bool cameraMirrors = false;  // the view turns the outside of meshes clockwise on screen
};

class ModelBatch {
public:
    // Returns null after logging when the shaders do not build. Needs a current context.
    static std::unique_ptr<ModelBatch> Create();
    ~ModelBatch();
    ModelBatch(const ModelBatch&) = delete;
    ModelBatch& operator=(const ModelBatch&) = delete;

    // Draws the list's model meshes, static then skinned, depth-tested and culled as the
    // primitives are. Returns the number of draw calls made.
    int Draw(const DrawList& list, const ModelLight& light);

    // Joints per row of the joint texture: a multiple of three texels, so no joint straddles
    // two rows, within the 2048 texels every GLES 3 device allows.
    static constexpr int kJointsPerRow = 341;

private:
    ModelBatch() = default;

    struct GpuPart {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        unsigned texture = 0;  // 0: the white texture
        bool doubleSided = false;
    };
    struct GpuMesh {
        std::shared_ptr<const MeshData> data;  // keeps the key alive; dropped when only we hold it
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        unsigned instanceBuffer = 0;
        std::vector<GpuPart> parts;
        std::vector<unsigned> textures;
    };
    struct StaticInstance {
        glm::mat4 world;
        glm::vec4 colour;
    };
    struct SkinnedInstance {
        glm::vec4 colour;
        std::int32_t firstJoint;
    };
    struct Group {
        GpuMesh* mesh = nullptr;
        bool mirrored = false;
        std::vector<StaticInstance> statics;
        std::vector<SkinnedInstance> skinned;
    };

    GpuMesh* Find(const MeshData* mesh, bool skinned);
    // `skinned`: with joints and weights and the skinned instance layout.
    void Upload(GpuMesh& gpu, const MeshData& mesh, bool skinned);
    void Release(GpuMesh& gpu);
    void UploadJoints(const std::vector<glm::mat4>& joints);
    // Groups the instances by mesh and mirroring, in first-seen order.
    // `viewProjection` culls static copies outside the view.
    void Collect(const std::vector<ModelMeshInstance>& instances, bool skinned, const glm::mat4& viewProjection);
    int DrawGroups(const ShaderProgram& program, const ModelLight& light, bool skinned);

    std::unique_ptr<ShaderProgram> staticProgram_;
    std::unique_ptr<ShaderProgram> skinnedProgram_;
    unsigned white_ = 0;
    unsigned jointTexture_ = 0;
    int jointRows_ = 0;  // rows allocated in the joint texture
    std::vector<float> jointTexels_;  // kept between frames for its storage
    // A mesh drawn both ways (a skinned mesh a ModelRenderer shows unposed) is uploaded twice.
    std::unordered_map<const MeshData*, GpuMesh> staticMeshes_;
    std::unordered_map<const MeshData*, GpuMesh> skinnedMeshes_;
    std::vector<Group> groups_;  // kept between frames for their storage
    size_t groupCount_ = 0;
    bool warnedUnowned_ = false;
};

}  // namespace engine
