/*
 * Draws a frame's model instances, static and skinned, with one instanced call per mesh part and
 * group. Draw releases cached meshes nobody else holds, then makes a static and a skinned pass. In
 * each pass Collect sorts instances into groups by mesh and handedness, getting GPU copies from
 * Find, which uploads a mesh on first use, and DrawGroups sends each group out. The passes share
 * one pool of groups, so the first must be drawn before the second is collected. Joint matrices
 * travel in a float texture that UploadJoints fills before the skinned draw. All of it,
 * destruction included, needs a current GL context.
 */
#include "engine/render/gl/ModelBatch.h"

#include <cstddef>
#include <string>

#include <glad/gles2.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {
namespace {

// Whether any of the box [lo, hi], placed by `clip` (view-projection times world), can be
// in view: it is not when all eight corners lie beyond one plane of the clip volume. The
// tests are linear in clip space, so corners behind the camera need no special case.
bool BoxInView(const glm::mat4& clip, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec4 corners[8];
    // The three low bits of i pick the low or high bound per axis: i = 5 (binary 101) gives hi.x,
    // lo.y, hi.z.
    for (int i = 0; i < 8; ++i)
        corners[i] = clip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOutside = true;
            // A point is inside a plane pair when -w <= c[axis] <= w. A corner with x = 3 and w =
            // 2 is past the right plane, since 3 > 2, but not past the left one, since -3 < 2.
            for (const glm::vec4& c : corners) allOutside = allOutside && side * c[axis] > c.w;
            if (allOutside) return false;
        }
    // This errs towards drawing: a box outside near a corner of the view, with no single plane
    // that excludes all its corners, still counts as in view.
    return true;
}

// Attribute slots. 0, 1, 2..5 and 6 are the primitives' (position, normal, world, colour).
constexpr GLuint kPositionSlot = 0;
// Each slot must equal the layout location written in kVertexBody, as nothing looks attributes up
// by name.
constexpr GLuint kNormalSlot = 1;
// A mat4 attribute takes four consecutive locations, one for each column, so 3, 4 and 5 are in use
// as well.
constexpr GLuint kWorldSlot = 2;  // 2..5
constexpr GLuint kColourSlot = 6;
constexpr GLuint kJointBaseSlot = 7;
constexpr GLuint kVertexColourSlot = 8;
constexpr GLuint kUvSlot = 9;
constexpr GLuint kJointsSlot = 10;
constexpr GLuint kWeightsSlot = 11;
// Unit 0 holds the part's colour texture, which changes between draws while the joints stay bound
// here.
constexpr GLint kJointTextureUnit = 1;

// One source for both programs; SKINNED picks where a vertex's world matrix comes from.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec4 aColour;
layout(location = 8) in vec4 aVertexColour;
layout(location = 9) in vec2 aUv;
#ifdef SKINNED
layout(location = 7) in int aJointBase;
layout(location = 10) in uvec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform highp sampler2D uJoints;
const int kJointsPerRow = 341;
// Joint j of this instance: three texels holding the rows of its 3 x 4 matrix.
mat4 Joint(uint j) {
    int joint = aJointBase + int(j);
    ivec2 at = ivec2((joint % kJointsPerRow) * 3, joint / kJointsPerRow);
    vec4 r0 = texelFetch(uJoints, at, 0);
    vec4 r1 = texelFetch(uJoints, at + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(uJoints, at + ivec2(2, 0), 0);
    return mat4(vec4(r0.x, r1.x, r2.x, 0.0), vec4(r0.y, r1.y, r2.y, 0.0), vec4(r0.z, r1.z, r2.z, 0.0),
                vec4(r0.w, r1.w, r2.w, 1.0));
}
#else
layout(location = 2) in mat4 aWorld;
#endif
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vColour;
out vec2 vUv;
void main() {
#ifdef SKINNED
    mat4 world = aWeights.x * Joint(aJoints.x) + aWeights.y * Joint(aJoints.y) + aWeights.z * Joint(aJoints.z) +
                 aWeights.w * Joint(aJoints.w);
#else
    mat4 world = aWorld;
#endif
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    vNormal = transpose(inverse(mat3(world))) * aNormal;
    vColour = aColour.rgb * aVertexColour.rgb;
    vUv = aUv;
    gl_Position = uViewProjection * world * vec4(aPosition, 1.0);
}
)";

// The primitives' lambert plus ambient, times the part's texture (white when it has none).
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
    float lambert = max(dot(normalize(vNormal), uToLight), 0.0);
    vec3 albedo = vColour * texture(uTexture, vUv).rgb;
    fragColour = vec4(albedo * (uAmbient + uLightColour * lambert), 1.0);
}
)";

// Makes the GL texture for one image of a mesh. The caller owns the returned name; Upload stores
// it in the mesh's texture list, from which Release deletes it.
unsigned UploadMeshTexture(const MeshTexture& t) {
    RgbaImage image;
    image.width = t.width;
    image.height = t.height;
    // FlipRows reorders the pixels in place, so it works on this copy and leaves the mesh's own
    // data as it was.
    image.pixels = t.rgba;
    // glTF's (0, 0) is the image's top-left: flipped here, UploadTexture's flip puts the top
    // row at t = 0, so the file's coordinates read as they are.
    image.FlipRows();
    const unsigned texture = UploadTexture(image);
    glBindTexture(GL_TEXTURE_2D, texture);
    // This filter reads the smaller mip levels, so the texture needs a complete mip chain; GL
    // treats one without it as incomplete and samples black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

std::unique_ptr<ModelBatch> ModelBatch::Create() {
    std::unique_ptr<ModelBatch> batch(new ModelBatch());
    // GLSL wants the version line before anything else, so the shared body leaves it out and each
    // variant puts its own in front, followed by the SKINNED define where needed.
    const std::string staticSource = std::string("#version 300 es\n") + kVertexBody;
    const std::string skinnedSource = std::string("#version 300 es\n#define SKINNED\n") + kVertexBody;
    batch->staticProgram_ = ShaderProgram::Create("Model", staticSource.c_str(), kFragmentShader);
    batch->skinnedProgram_ = ShaderProgram::Create("Skinned model", skinnedSource.c_str(), kFragmentShader);
    if (!batch->staticProgram_ || !batch->skinnedProgram_) return nullptr;
    // Bound for parts without a texture: multiplying by white leaves the vertex and instance
    // colours unchanged, so one shader serves both cases.
    batch->white_ = UploadTexture(RgbaImage(1, 1, {255, 255, 255, 255}));
    glGenTextures(1, &batch->jointTexture_);
    glBindTexture(GL_TEXTURE_2D, batch->jointTexture_);
    // Float textures are not filterable in GLES 3.0; texelFetch needs no filter anyway.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so both
    // filters are set to nearest to keep it complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return batch;
}

ModelBatch::~ModelBatch() {
    for (auto* meshes : {&staticMeshes_, &skinnedMeshes_})
        for (auto& [key, gpu] : *meshes) Release(gpu);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &jointTexture_);
}

// Deletes the mesh's GL objects and resets the entry, which also drops its hold on the MeshData
// and may free it. Textures are deleted from the mesh's list, not through its parts, so one shared
// by several parts goes only once.
void ModelBatch::Release(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    GLuint buffers[3] = {gpu.vertexBuffer, gpu.indexBuffer, gpu.instanceBuffer};
    glDeleteBuffers(3, buffers);
    if (!gpu.textures.empty()) glDeleteTextures(GLsizei(gpu.textures.size()), gpu.textures.data());
    gpu = GpuMesh{};
}

// Builds the vertex array, buffers, textures and part list of one mesh. The vertex array records,
// for each attribute, the buffer bound to GL_ARRAY_BUFFER when its pointer is set, so every buffer
// must be bound before its attributes are described.
void ModelBatch::Upload(GpuMesh& gpu, const MeshData& mesh, bool skinned) {
    using Vertex = MeshData::Vertex;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    auto attribute = [](GLuint slot, GLint size, GLenum type, bool normalized, size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, type, normalized ? GL_TRUE : GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(kPositionSlot, 3, GL_FLOAT, false, offsetof(Vertex, position));
    attribute(kNormalSlot, 3, GL_FLOAT, false, offsetof(Vertex, normal));
    // Normalised bytes reach the shader as 0..1, so 255 reads as 1.0 and leaves the instance
    // colour unchanged.
    attribute(kVertexColourSlot, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, colour));
    attribute(kUvSlot, 2, GL_FLOAT, false, offsetof(Vertex, uv));
    if (skinned) {
        glEnableVertexAttribArray(kJointsSlot);
        // The shader declares the joints as uvec4, which needs the integer form of the call; the
        // plain one would convert the indices to floats.
        glVertexAttribIPointer(kJointsSlot, 4, GL_UNSIGNED_BYTE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, joints)));
        attribute(kWeightsSlot, 4, GL_FLOAT, false, offsetof(Vertex, weights));
    }
    glGenBuffers(1, &gpu.indexBuffer);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // that array is bound; DrawGroups then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Gets no storage here. DrawGroups fills it each frame, and the pointers set below stay valid
    // because they refer to the buffer's name and an offset, not to its contents.
    glGenBuffers(1, &gpu.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
    if (skinned) {
        const GLsizei stride = sizeof(SkinnedInstance);
        glEnableVertexAttribArray(kColourSlot);
        glVertexAttribPointer(kColourSlot, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SkinnedInstance, colour)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kColourSlot, 1);
        glEnableVertexAttribArray(kJointBaseSlot);
        glVertexAttribIPointer(kJointBaseSlot, 1, GL_INT, stride,
                               reinterpret_cast<void*>(offsetof(SkinnedInstance, firstJoint)));
        glVertexAttribDivisor(kJointBaseSlot, 1);
    } else {
        const GLsizei stride = sizeof(StaticInstance);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(kWorldSlot + column);
            // Columns lie 16 bytes apart, so column 2, in slot 4, starts 32 bytes into the matrix.
            glVertexAttribPointer(kWorldSlot + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(StaticInstance, world) + column * sizeof(glm::vec4)));
            glVertexAttribDivisor(kWorldSlot + column, 1);
        }
        glEnableVertexAttribArray(kColourSlot);
        glVertexAttribPointer(kColourSlot, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StaticInstance, colour)));
        glVertexAttribDivisor(kColourSlot, 1);
    }
    glBindVertexArray(0);

    // The textures come before the parts, which look their names up by index. A negative index
    // means no texture and is stored as 0, which DrawGroups replaces with the white one.
    for (const MeshTexture& t : mesh.textures) gpu.textures.push_back(UploadMeshTexture(t));
    for (const MeshData::Part& p : mesh.parts)
        gpu.parts.push_back(GpuPart{p.firstIndex, p.indexCount, p.texture >= 0 ? gpu.textures[size_t(p.texture)] : 0,
                                    p.doubleSided});
}

// Returns the GPU copy of a mesh, uploading it on first use, or null when the mesh has no shared
// owner. Static and skinned copies are cached apart because their instance attributes differ.
// Groups keep the returned pointer until they are drawn, so entries must not move when the map
// grows.
ModelBatch::GpuMesh* ModelBatch::Find(const MeshData* mesh, bool skinned) {
    auto& meshes = skinned ? skinnedMeshes_ : staticMeshes_;
    auto it = meshes.find(mesh);
    if (it != meshes.end()) return &it->second;
    std::shared_ptr<const MeshData> owner = mesh->weak_from_this().lock();
    if (!owner) {
        // Nothing would keep it alive for the cache: a caller's mistake, said once.
        if (!warnedUnowned_) Log::Error("Renderer: a model mesh not held by a shared_ptr is not drawn");
        warnedUnowned_ = true;
        return nullptr;
    }
    GpuMesh& gpu = meshes[mesh];
    // Holding the mesh keeps its address from being reused by another one, which the address-keyed
    // cache would otherwise mistake for this mesh.
    gpu.data = std::move(owner);
    Upload(gpu, *mesh, skinned);
    return &gpu;
}

void ModelBatch::Collect(const std::vector<ModelMeshInstance>& instances, bool skinned,
                         const glm::mat4& viewProjection) {
    for (const ModelMeshInstance& instance : instances) {
        if (!instance.mesh) continue;
        // Only static instances are culled: a skinned vertex is placed by its joints, not by
        // instance.world, so the mesh's own bounds don't tell where it ends up. A culled mesh
        // isn't uploaded either.
        if (!skinned && !BoxInView(viewProjection * instance.world, instance.mesh->boundsMin, instance.mesh->boundsMax))
            continue;
        GpuMesh* mesh = Find(instance.mesh, skinned);
        if (!mesh) continue;
        // A mirroring transform reverses triangle winding. Scale (-1, 1, 1) has determinant -1 and
        // counts as mirrored; (-1, -1, 1) has +1 and does not. Front-face winding is set per draw
        // call, so the two kinds can't share a group.
        const bool mirrored = glm::determinant(glm::mat3(instance.world)) < 0.0f;
        Group* group = nullptr;
        for (size_t g = 0; g < groupCount_ && !group; ++g)
            if (groups_[g].mesh == mesh && groups_[g].mirrored == mirrored) group = &groups_[g];
        if (!group) {
            // Slots are reused between passes and frames, so their vectors keep their storage. The
            // pool grows before the pointer is taken, since growing may move the groups.
            if (groupCount_ == groups_.size()) groups_.emplace_back();
            group = &groups_[groupCount_++];
            group->mesh = mesh;
            group->mirrored = mirrored;
            group->statics.clear();
            group->skinned.clear();
        }
        if (skinned) group->skinned.push_back(SkinnedInstance{instance.colour, std::int32_t(instance.firstJoint)});
        else group->statics.push_back(StaticInstance{instance.world, instance.colour});
    }
}

// Packs each joint as three RGBA texels, the top three rows of its matrix. The shader has its own
// copy of kJointsPerRow, 341, and the two must agree. Joint 340 ends row 0 at texels 1020 to 1022,
// and joint 341 starts row 1.
void ModelBatch::UploadJoints(const std::vector<glm::mat4>& joints) {
    // Rounds up to whole rows: with 341 per row, 341 joints take one row and 342 take two. The
    // unused tail of the last row stays zero.
    const int rows = int((joints.size() + kJointsPerRow - 1) / kJointsPerRow);
    const size_t rowFloats = size_t(kJointsPerRow) * 3 * 4;
    jointTexels_.assign(size_t(rows) * rowFloats, 0.0f);
    for (size_t j = 0; j < joints.size(); ++j) {
        // Twelve floats per joint fill a row exactly, so joints can be written one after another
        // across row ends.
        float* out = jointTexels_.data() + j * 12;
        // glm indexes by column first, so this transposes into rows. The fourth row is dropped and
        // the shader puts back 0, 0, 0, 1, which holds only for affine matrices.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) out[row * 4 + column] = joints[j][column][row];
    }
    glActiveTexture(GL_TEXTURE0 + kJointTextureUnit);
    glBindTexture(GL_TEXTURE_2D, jointTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > jointRows_) {
        // Grown by doubling, so a crowd that grows costs few reallocations.
        int height = jointRows_ > 0 ? jointRows_ : 1;
        while (height < rows) height *= 2;
        // Reallocating discards the old contents, which is fine as the upload below rewrites every
        // row in use. From 2 rows, a need for 5 goes through 4 to 8.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kJointsPerRow * 3, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        jointRows_ = height;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kJointsPerRow * 3, rows, GL_RGBA, GL_FLOAT, jointTexels_.data());
    // The joint texture stays bound on its own unit for the skinned draw; later texture binds go
    // to unit 0 again.
    glActiveTexture(GL_TEXTURE0);
}

// Draws the collected groups, one instanced call per part, and returns the number of calls. It
// expects back-face culling to be on already, as Draw sets it.
int ModelBatch::DrawGroups(const ShaderProgram& program, const ModelLight& light, bool skinned) {
    if (groupCount_ == 0) return 0;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(light.viewProjection));
    glUniform3fv(program.Uniform("uToLight"), 1, glm::value_ptr(light.toLight));
    glUniform3fv(program.Uniform("uLightColour"), 1, glm::value_ptr(light.light.colour));
    glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(light.light.ambient));
    glUniform1i(program.Uniform("uTexture"), 0);
    if (skinned) glUniform1i(program.Uniform("uJoints"), kJointTextureUnit);
    int calls = 0;
    glActiveTexture(GL_TEXTURE0);
    for (size_t g = 0; g < groupCount_; ++g) {
        const Group& group = groups_[g];
        const GpuMesh& mesh = *group.mesh;
        const size_t count = skinned ? group.skinned.size() : group.statics.size();
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
        // Respecified whole each frame, as the primitives' instances are: fresh memory
        // rather than a wait for the last frame's draw.
        if (skinned)
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(SkinnedInstance)), group.skinned.data(),
                         GL_STREAM_DRAW);
        else
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(StaticInstance)), group.statics.data(),
                         GL_STREAM_DRAW);
        // Two mirrorings cancel out: a mirrored instance seen by a mirroring camera keeps
        // counter-clockwise fronts, and only one of the two alone flips them.
        glFrontFace(light.cameraMirrors != group.mirrored ? GL_CW : GL_CCW);
        for (const GpuPart& part : mesh.parts) {
            if (part.doubleSided) glDisable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, part.texture ? part.texture : white_);
            // The index offset is in bytes: a part starting at index 300 begins at byte 1200.
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(part.firstIndex) * sizeof(std::uint32_t)),
                                    GLsizei(count));
            if (part.doubleSided) glEnable(GL_CULL_FACE);
            ++calls;
        }
    }
    glFrontFace(GL_CCW);
    return calls;
}

int ModelBatch::Draw(const DrawList& list, const ModelLight& light) {
    if (list.modelMeshes.empty() && list.skinnedMeshes.empty()) return 0;
    // Meshes whose models are gone: only this cache still holds their data.
    for (auto* meshes : {&staticMeshes_, &skinnedMeshes_})
        for (auto it = meshes->begin(); it != meshes->end();) {
            if (it->second.data.use_count() == 1) {
                Release(it->second);
                it = meshes->erase(it);
            } else {
                ++it;
            }
        }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    int calls = 0;
    // Empties the pool without freeing it, and drops last frame's groups, whose mesh pointers may
    // refer to entries just erased above.
    groupCount_ = 0;
    Collect(list.modelMeshes, false, light.viewProjection);
    calls += DrawGroups(*staticProgram_, light, false);
    groupCount_ = 0;
    Collect(list.skinnedMeshes, true, light.viewProjection);
    // Skipped when no skinned instance was collected. Otherwise the whole joint list goes up,
    // since each instance's firstJoint indexes into all of it.
    if (groupCount_ > 0) {
        UploadJoints(list.joints);
        calls += DrawGroups(*skinnedProgram_, light, true);
    }
    // Unbinds the last mesh's vertex array so that later index buffer or attribute calls can't
    // change it.
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    return calls;
}

}  // namespace engine
