#pragma once
// CanvasBatch: draws the 2D canvas over the 3D picture. Every item becomes a textured quad
// (plain colour uses a white texture, text its rasterised texture); consecutive quads with
// the same texture and wrap mode go out in one draw call, so list order is kept and a
// screen of plain panels costs one call.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

class ShaderProgram;
class TextCache;
class TextureCache;

class CanvasBatch {
public:
    // Returns null after logging when the canvas shaders do not build. Needs a current context.
    static std::unique_ptr<CanvasBatch> Create();
    ~CanvasBatch();
    CanvasBatch(const CanvasBatch&) = delete;
    CanvasBatch& operator=(const CanvasBatch&) = delete;

    // Draws the items into the current viewport, which shows the logical canvas at
    // pixelScale screen pixels per logical pixel (text is rasterised at that density).
    // `text` may be null when no font could be loaded: labels are then skipped.
    // Returns the number of draw calls made.
    int Draw(const std::vector<CanvasItem>& items, float pixelScale, TextureCache& textures,
             TextCache* text);

private:
    CanvasBatch() = default;

    struct Vertex {
        glm::vec2 position;  // logical pixels
        glm::vec2 uv;
        glm::vec4 colour;
    };
    struct Run {
        unsigned texture = 0;
        bool repeat = false;
        int first = 0;  // vertex index
        int count = 0;
    };
    void AddQuad(const glm::vec2 corners[4], const CanvasRect& uv, glm::vec4 colour,
                 unsigned texture, bool repeat);

    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned clampSampler_ = 0;
    unsigned repeatSampler_ = 0;
    std::vector<Vertex> vertices_;  // kept between frames for their storage
    std::vector<Run> runs_;
};

}  // namespace engine
