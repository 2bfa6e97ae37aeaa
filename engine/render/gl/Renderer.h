#pragma once
// Renderer: draws a DrawList into a Window's target with OpenGL ES 3.0.
//
// The 3D part is drawn instanced: one draw call per primitive kind in use (two when some
// instances are mirrored), one per part of each model mesh in use (ModelBatch: skinned ones
// too), plus one for all blob shadows, however many instances there are.
// The world canvases follow, depth-tested against the meshes, back to front; then the screen
// canvas in list order. Both cost one draw call per run of quads sharing a texture.
// Lighting is one directional light, lambert plus ambient. Destroy the Renderer before its Window: it owns GL objects that
// live in the window's context.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/gl/Letterbox.h"
#include "engine/render/gl/RgbaImage.h"

namespace engine {

class CanvasBatch;
class ModelBatch;
struct PrimitiveMesh;
class ShaderProgram;
class TextCache;
class TextureCache;
class Window;

struct RendererConfig {
    std::filesystem::path assetsDir;  // relative sprite paths are found under it
    std::filesystem::path fontFile = "fonts/DejaVuSans.ttf";  // relative to assetsDir
};

class Renderer {
public:
    // Returns null after logging when the shaders do not build. A missing font is logged
    // as an error and leaves a working renderer that skips labels.
    static std::unique_ptr<Renderer> Create(Window& window, const RendererConfig& config);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(const DrawList& list);

    // Draw calls issued by the last Render, 3D and canvas together.
    int DrawCallsLastFrame() const { return drawCalls_; }

    // The last frame's logical area (bars excluded), upright. Call after Render and
    // before Window::Swap: after a swap the window's back buffer is undefined.
    // Empty before the first Render.
    RgbaImage ReadPixels() const;

    // ReadPixels written as a PNG. Logs an error and returns false when there is no
    // frame yet or the file cannot be written; an existing file is then left as it was.
    bool SavePng(const std::filesystem::path& path) const;

    // A texture for CanvasQuad::texture, owned by the renderer until DestroyTexture.
    std::uint32_t CreateTexture(const RgbaImage& image);
    void DestroyTexture(std::uint32_t texture);

private:
    explicit Renderer(Window& window);
    bool Init(const RendererConfig& config);
    void DrawMeshes(const DrawList& list);
    void DrawShadows(const DrawList& list, const glm::mat4& viewProjection);

    struct InstanceData {
        glm::mat4 world;
        glm::vec4 colour;
    };
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        unsigned instanceBuffer = 0;
        int indexCount = 0;
    };
    GpuMesh Upload(const PrimitiveMesh& mesh);
    void DrawInstanced(const GpuMesh& mesh, const std::vector<InstanceData>& instances);

    Window& window_;
    std::unique_ptr<ShaderProgram> meshProgram_;
    std::unique_ptr<ShaderProgram> shadowProgram_;
    std::array<GpuMesh, kPrimitiveCount> meshes_;
    GpuMesh shadowDisc_;
    // By primitive, then by whether the instance's world matrix mirrors it; reused each frame.
    std::array<std::array<std::vector<InstanceData>, 2>, kPrimitiveCount> groups_;
    std::vector<InstanceData> shadows_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<CanvasBatch> canvas_;
    std::unique_ptr<ModelBatch> models_;
    std::set<std::uint32_t> ownTextures_;
    int drawCalls_ = 0;
    bool rendered_ = false;
    PixelRect lastViewport_;  // where the last Render put the frame, for ReadPixels
};

}  // namespace engine
