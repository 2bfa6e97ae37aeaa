#pragma once
// CanvasBatch: draws canvases as textured quads (plain colour uses a white texture, text its
// rasterised texture); consecutive quads with the same texture and wrap mode go out in one
// draw call, so list order is kept and a screen of plain panels costs one call. World
// canvases are turned into world-space quads on the CPU and share one buffer and one
// program for the whole frame, so neighbouring canvases batch with each other too.
#include <memory>
#include <span>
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

    // Draws the screen canvas over whatever is in the current viewport, which shows the
    // logical frame (frameSize) at pixelScale screen pixels per logical pixel (text is
    // rasterised at that density). `text` may be null when no font could be loaded: labels
    // are then skipped. Returns the number of draw calls made.
    int Draw(const std::vector<CanvasItem>& items, glm::ivec2 frameSize, float pixelScale, TextureCache& textures,
             TextCache* text);

    // Draws the list's world canvases in its order (back to front), depth-tested against
    // what is already drawn and writing no depth themselves, so a wall hides a label and
    // labels blend over each other. Text is rasterised at about the density each canvas
    // shows at. Returns the number of draw calls made.
    int DrawWorld(const DrawList& list, float pixelScale, TextureCache& textures, TextCache* text);

private:
    CanvasBatch() = default;

    struct Vertex {
        glm::vec3 position;  // logical pixels (screen, z = 0) or world units
        glm::vec2 uv;
        glm::vec4 colour;
    };
    struct Run {
        unsigned texture = 0;
        bool repeat = false;
        int first = 0;  // vertex index
        int count = 0;
    };
    // `place` takes canvas units to the vertex space; `textDensity` is screen pixels per
    // canvas unit; `snapText` puts text on whole pixels (only meaningful on the screen).
    void AddItems(std::span<const CanvasItem> items, const glm::mat4& place, float textDensity, bool snapText,
                  TextureCache& textures, TextCache* text);
    void AddQuad(const glm::vec2 corners[4], const glm::mat4& place, const CanvasRect& uv, glm::vec4 colour,
                 unsigned texture, bool repeat);
    // Uploads the collected quads and draws them with the state the caller set.
    int Flush(const glm::mat4& projection);

    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned clampSampler_ = 0;
    unsigned repeatSampler_ = 0;
    std::vector<Vertex> vertices_;  // kept between frames for their storage
    std::vector<Run> runs_;
};

}  // namespace engine
