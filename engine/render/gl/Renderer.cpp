#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cstddef>

#include <glad/gles2.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/gl/CanvasBatch.h"
#include "engine/render/gl/ModelBatch.h"
#include "engine/render/gl/PrimitiveMesh.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/Window.h"

namespace engine {
namespace {

// Attribute slots shared by the mesh and shadow shaders; a mat4 takes four slots.
constexpr GLuint kPositionSlot = 0;
// The shadow shader has no input here. Upload fills the slot for the disc all the same, so one
// vertex layout serves both programs.
constexpr GLuint kNormalSlot = 1;
constexpr GLuint kWorldSlot = 2;  // 2..5
// The first slot after the matrix: 2 + 4 = 6. The shaders repeat these numbers by hand in their
// layout qualifiers, so change both together.
constexpr GLuint kColourSlot = 6;

// The normal leaves here without being normalised; the fragment shader does that after
// interpolation, which would change its length anyway.
const char* kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aWorld;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vColour;
void main() {
    // The inverse transpose keeps normals perpendicular under non-uniform scale.
    vNormal = transpose(inverse(mat3(aWorld))) * aNormal;
    vColour = aColour.rgb;
    gl_Position = uViewProjection * aWorld * vec4(aPosition, 1.0);
}
)";

// uToLight must arrive with unit length, which DrawMeshes sees to. A surface turned away from the
// light gets a negative dot product, clamped to 0, and keeps only the ambient part. The output is
// opaque whatever alpha the instance carries.
const char* kMeshFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vColour;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
    float lambert = max(dot(normalize(vNormal), uToLight), 0.0);
    fragColour = vec4(vColour * (uAmbient + uLightColour * lambert), 1.0);
}
)";

// The shadow disc spans -1..1 in x and z; its alpha falls off smoothly to the rim.
const char* kShadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aWorld;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aPosition.xz;
    vStrength = aColour.a;
    gl_Position = uViewProjection * aWorld * vec4(aPosition, 1.0);
}
)";

// Full strength out to radius 0.35, nothing from radius 1. Halfway, at 0.675, smoothstep gives
// 0.5, so a strength of 0.5 yields alpha 0.25. The corners of the square lie beyond radius 1 and
// vanish, which is what makes it look round.
const char* kShadowFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColour;
void main() {
    float edge = 1.0 - smoothstep(0.35, 1.0, length(vLocal));
    fragColour = vec4(0.0, 0.0, 0.0, vStrength * edge);
}
)";

// Blob shadows: how dark at their centre, how much wider than the mesh's footprint, how
// far above the ground a mesh may rise before its shadow has faded out, and how far above
// the ground the disc floats so it never fights the floor for depth.
constexpr float kShadowStrength = 0.5f;
// The edge of the footprint falls at 1 / 1.4 = 0.71 of the disc's radius, where the falloff still
// leaves about 0.4 of the strength, so a soft rim shows around a mesh resting on the ground.
constexpr float kShadowSpread = 1.4f;
constexpr float kShadowFadeHeight = 4.0f;
// The ground is taken to be the plane y = 0; ShadowFor measures heights from it too.
constexpr float kShadowLift = 0.01f;

// The disc under one mesh, or nothing when the mesh is too high for a shadow. Its size is
// the footprint of the mesh's bounding box (`localCentre`, `half`) turned into the world,
// seen from above.
bool ShadowFor(const glm::mat4& meshWorld, glm::vec3 localCentre, glm::vec3 half, glm::mat4& world, float& strength) {
    glm::mat3 m(meshWorld);
    glm::vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    glm::vec3 centre(meshWorld * glm::vec4(localCentre, 1.0f));
    float bottom = centre.y - extent.y;
    strength = kShadowStrength * std::clamp(1.0f - std::max(bottom, 0.0f) / kShadowFadeHeight, 0.0f, 1.0f);
    if (strength <= 0.0f || extent.x <= 0.0f || extent.z <= 0.0f) return false;
    world = glm::translate(glm::mat4(1.0f), {centre.x, kShadowLift, centre.z}) *
            glm::scale(glm::mat4(1.0f), {extent.x * kShadowSpread, 1.0f, extent.z * kShadowSpread});
    return true;
}

// Call with the mesh's vertex array bound, since that is where these settings are recorded. Each
// pointer call captures the buffer bound at that moment, so the bind has to come first.
void SetInstanceAttributes(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // 64 + 16 = 80 bytes, which must match the layout of Renderer::InstanceData: world first, then
    // colour, with nothing between or after.
    const GLsizei stride = sizeof(glm::mat4) + sizeof(glm::vec4);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kWorldSlot + column);
        // GL has no matrix attributes, so the matrix goes in as four vec4 columns at byte offsets
        // 0, 16, 32 and 48.
        glVertexAttribPointer(kWorldSlot + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(column * sizeof(glm::vec4)));
        // A divisor of 1 steps the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kWorldSlot + column, 1);
    }
    glEnableVertexAttribArray(kColourSlot);
    glVertexAttribPointer(kColourSlot, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(glm::mat4)));
    glVertexAttribDivisor(kColourSlot, 1);
}

}  // namespace

Renderer::Renderer(Window& window) : window_(window) {}

std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererConfig& config) {
    window.MakeCurrent();
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Renderer> renderer(new Renderer(window));
    // A half-built renderer is destroyed on this return. Its destructor copes because meshes not
    // yet uploaded hold zero names, which GL ignores when deleting.
    if (!renderer->Init(config)) return nullptr;
    return renderer;
}

bool Renderer::Init(const RendererConfig& config) {
    meshProgram_ = ShaderProgram::Create("Mesh", kMeshVertexShader, kMeshFragmentShader);
    shadowProgram_ = ShaderProgram::Create("Shadow", kShadowVertexShader, kShadowFragmentShader);
    canvas_ = CanvasBatch::Create();
    models_ = ModelBatch::Create();
    if (!meshProgram_ || !shadowProgram_ || !canvas_ || !models_) return false;

    for (int p = 0; p < kPrimitiveCount; ++p) meshes_[p] = Upload(PrimitiveMesh::Make(Primitive(p)));
    PrimitiveMesh disc;
    glm::vec3 up{0, 1, 0};
    disc.vertices = {{{-1, 0, 1}, up}, {{1, 0, 1}, up}, {{1, 0, -1}, up}, {{-1, 0, -1}, up}};
    disc.indices = {0, 1, 2, 0, 2, 3};
    shadowDisc_ = Upload(disc);

    textures_ = std::make_unique<TextureCache>(config.assetsDir);
    std::filesystem::path font = config.fontFile.is_relative() ? config.assetsDir / config.fontFile : config.fontFile;
    text_ = TextCache::Create(font);  // null: logged already; labels will be skipped
    return true;
}

Renderer::~Renderer() {
    window_.MakeCurrent();
    models_.reset();
    canvas_.reset();
    text_.reset();
    textures_.reset();
    auto release = [](GpuMesh& mesh) {
        glDeleteVertexArrays(1, &mesh.vao);
        GLuint buffers[3] = {mesh.vertexBuffer, mesh.indexBuffer, mesh.instanceBuffer};
        glDeleteBuffers(3, buffers);  // zero names are skipped
    };
    for (GpuMesh& mesh : meshes_) release(mesh);
    release(shadowDisc_);
    for (std::uint32_t texture : ownTextures_) glDeleteTextures(1, &texture);
}

Renderer::GpuMesh Renderer::Upload(const PrimitiveMesh& mesh) {
    GpuMesh gpu;
    gpu.indexCount = int(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPositionSlot);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormalSlot);
    glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &gpu.indexBuffer);
    // The index buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound and left in place until it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.instanceBuffer);
    // Comes after the vertex pointers because it binds another array buffer. The instance buffer
    // has no storage yet; DrawInstanced allocates it on each draw.
    SetInstanceAttributes(gpu.instanceBuffer);
    // Unbound so that a later index buffer bind cannot alter this mesh.
    glBindVertexArray(0);
    return gpu;
}

void Renderer::DrawInstanced(const GpuMesh& mesh, const std::vector<InstanceData>& instances) {
    // An unused primitive or mirroring group ends here and costs no draw call.
    if (instances.empty()) return;
    glBindVertexArray(mesh.vao);
    // The vertex array does not restore this binding, and glBufferData writes to whatever buffer
    // is bound.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
    // Respecifying the whole store each frame lets the driver hand out fresh memory
    // instead of waiting for the previous frame's draw to finish reading it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
    // The indices are 16-bit, so a mesh can address at most 65536 vertices. The null pointer is an
    // offset of 0 into the vertex array's index buffer.
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
    ++drawCalls_;
}

void Renderer::Render(const DrawList& list) {
    window_.MakeCurrent();
    drawCalls_ = 0;
    RenderTarget target = window_.Target();
    // The shape the list was built for, whatever the window has become since.
    const Letterbox letterbox = Letterbox::Fit(target.width, target.height, list.frameSize);
    const PixelRect& frame = letterbox.viewport;
    lastViewport_ = frame;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target.width, target.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the bars
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(frame.x, frame.y, frame.width, frame.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(frame.x, frame.y, frame.width, frame.height);
    glClearColor(list.clearColour.r, list.clearColour.g, list.clearColour.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawMeshes(list);
    drawCalls_ += canvas_->DrawWorld(list, letterbox.scale, *textures_, text_.get());
    drawCalls_ += canvas_->Draw(list.canvas, list.frameSize, letterbox.scale, *textures_, text_.get());
    glDisable(GL_SCISSOR_TEST);
    if (text_) text_->EndFrame();
    rendered_ = true;
}

void Renderer::DrawMeshes(const DrawList& list) {
    for (auto& byMirroring : groups_)
        for (auto& group : byMirroring) group.clear();
    for (const MeshInstance& mesh : list.meshes) {
        bool mirrored = glm::determinant(glm::mat3(mesh.world)) < 0.0f;
        groups_[size_t(mesh.primitive)][mirrored].push_back({mesh.world, mesh.colour});
    }

    const DrawCamera& camera = list.camera;
    glm::mat4 viewProjection = camera.projection * camera.view;
    // Meshes wind counter-clockwise seen from outside, and culling keeps that side. A
    // camera that mirrors the world (one that keeps +x on the right of the screen while
    // looking along +z does) turns the outside clockwise on screen, and so does an
    // instance with a mirroring scale; the two cancel out.
    bool cameraMirrors =
        glm::determinant(glm::mat3(camera.view)) * camera.projection[0][0] * camera.projection[1][1] < 0.0f;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    meshProgram_->Use();
    glUniformMatrix4fv(meshProgram_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glm::vec3 toLight = -list.light.direction;
    toLight = glm::length(toLight) > 0.0f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    glUniform3fv(meshProgram_->Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(meshProgram_->Uniform("uLightColour"), 1, glm::value_ptr(list.light.colour));
    glUniform3fv(meshProgram_->Uniform("uAmbient"), 1, glm::value_ptr(list.light.ambient));
    for (int p = 0; p < kPrimitiveCount; ++p)
        for (bool mirrored : {false, true}) {
            glFrontFace(cameraMirrors != mirrored ? GL_CW : GL_CCW);
            DrawInstanced(meshes_[p], groups_[p][mirrored]);
        }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    drawCalls_ += models_->Draw(list, ModelLight{viewProjection, toLight, list.light, cameraMirrors});

    DrawShadows(list, viewProjection);
    glBindVertexArray(0);
}

void Renderer::DrawShadows(const DrawList& list, const glm::mat4& viewProjection) {
    shadows_.clear();
    auto add = [&](const glm::mat4& meshWorld, glm::vec3 localCentre, glm::vec3 half) {
        InstanceData disc;
        float strength = 0.0f;
        if (ShadowFor(meshWorld, localCentre, half, disc.world, strength)) {
            disc.colour = {0.0f, 0.0f, 0.0f, strength};
            shadows_.push_back(disc);
        }
    };
    for (const MeshInstance& mesh : list.meshes)
        if (mesh.castsBlobShadow) add(mesh.world, glm::vec3(0.0f), PrimitiveMesh::HalfExtents(mesh.primitive));
    // A skinned mesh's footprint is its bind pose's, placed by its renderer's object.
    for (const auto* models : {&list.modelMeshes, &list.skinnedMeshes})
        for (const ModelMeshInstance& mesh : *models)
            if (mesh.castsBlobShadow && mesh.mesh)
                add(mesh.world, (mesh.mesh->boundsMin + mesh.mesh->boundsMax) * 0.5f,
                    (mesh.mesh->boundsMax - mesh.mesh->boundsMin) * 0.5f);
    if (shadows_.empty()) return;
    // After the opaque meshes, so a mesh standing in its shadow hides the part beneath it;
    // no depth writes, so overlapping discs blend instead of cutting each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    shadowProgram_->Use();
    glUniformMatrix4fv(shadowProgram_->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    DrawInstanced(shadowDisc_, shadows_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

RgbaImage Renderer::ReadPixels() const {
    if (!rendered_) return {};
    window_.MakeCurrent();
    RenderTarget target = window_.Target();
    const PixelRect& frame = lastViewport_;
    RgbaImage image(frame.width, frame.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(frame.x, frame.y, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.FlipRows();  // GL's first row is the bottom one
    return image;
}

bool Renderer::SavePng(const std::filesystem::path& path) const {
    RgbaImage image = ReadPixels();
    // WritePng refuses empty images too; checking here lets the log say why there is no picture.
    if (image.Empty()) {
        Log::Error("Renderer: no frame to save as " + path.string() + " (nothing rendered yet)");
        return false;
    }
    return WritePng(image, path);
}

std::uint32_t Renderer::CreateTexture(const RgbaImage& image) {
    if (image.Empty()) {
        Log::Error("Renderer: cannot make a texture from an empty image");
        return 0;
    }
    window_.MakeCurrent();
    std::uint32_t texture = UploadTexture(image);
    ownTextures_.insert(texture);
    return texture;
}

void Renderer::DestroyTexture(std::uint32_t texture) {
    // Only textures made by CreateTexture are in the set, so 0, an unknown name or a second call
    // does nothing, and a name owned elsewhere cannot be deleted through here.
    if (ownTextures_.erase(texture) == 0) return;
    window_.MakeCurrent();
    glDeleteTextures(1, &texture);
}

}  // namespace engine
