#include "engine/render/gl/CanvasBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glad/gles2.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {
namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = texture(uTexture, vUv) * vColour;
}
)";

unsigned MakeSampler(GLint wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

// Clamping keeps a sprite's opposite edge from bleeding into its border; only a uv rect
// that leaves the image asks for tiling.
bool NeedsRepeat(const CanvasRect& uv) {
    return uv.x < 0.0f || uv.y < 0.0f || uv.x + uv.width > 1.0f || uv.y + uv.height > 1.0f;
}

// The corners of rect counter-clockwise from its bottom-left, turned about the pivot.
void Corners(const CanvasRect& rect, float degrees, glm::vec2 pivot, glm::vec2 out[4]) {
    glm::vec2 origin{rect.x, rect.y};
    glm::vec2 size{rect.width, rect.height};
    glm::vec2 centre = origin + pivot * size;
    float radians = glm::radians(degrees);
    float c = std::cos(radians), s = std::sin(radians);
    const glm::vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 d = origin + unit[i] * size - centre;
        out[i] = centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    }
}

// Text snaps to whole screen pixels so glyphs are not smeared across two.
float Snap(float logical, float pixelScale) { return std::round(logical * pixelScale) / pixelScale; }

// World text changes its size on screen as the camera moves; rasterising it at quarter-octave
// steps keeps the text cache from filling with a texture for every pixel size passed through,
// and the cap keeps a label right in front of the camera from asking for a huge texture.
int WorldTextPixels(float pixels) {
    constexpr float kMin = 6.0f, kMax = 192.0f;
    float clamped = std::clamp(pixels, kMin, kMax);
    return int(std::lround(std::exp2(std::round(std::log2(clamped) * 4.0f) / 4.0f)));
}

}  // namespace

std::unique_ptr<CanvasBatch> CanvasBatch::Create() {
    auto program = ShaderProgram::Create("Canvas", kVertexShader, kFragmentShader);
    if (!program) return nullptr;
    std::unique_ptr<CanvasBatch> batch(new CanvasBatch());
    batch->program_ = std::move(program);
    glGenVertexArrays(1, &batch->vao_);
    glGenBuffers(1, &batch->vertexBuffer_);
    glBindVertexArray(batch->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, batch->vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);
    batch->clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
    batch->repeatSampler_ = MakeSampler(GL_REPEAT);
    return batch;
}

CanvasBatch::~CanvasBatch() {
    glDeleteSamplers(1, &clampSampler_);
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vao_);
}

void CanvasBatch::AddQuad(const glm::vec2 corners[4], const glm::mat4& place, const CanvasRect& uv,
                          glm::vec4 colour, unsigned texture, bool repeat) {
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().repeat != repeat)
        runs_.push_back({texture, repeat, int(vertices_.size()), 0});
    const glm::vec2 uvs[4] = {{uv.x, uv.y},
                              {uv.x + uv.width, uv.y},
                              {uv.x + uv.width, uv.y + uv.height},
                              {uv.x, uv.y + uv.height}};
    glm::vec3 placed[4];
    for (int i = 0; i < 4; ++i) placed[i] = glm::vec3(place * glm::vec4(corners[i], 0.0f, 1.0f));
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({placed[i], uvs[i], colour});
    runs_.back().count += 6;
}

void CanvasBatch::AddItems(std::span<const CanvasItem> items, const glm::mat4& place, float textDensity,
                           bool snapText, TextureCache& textures, TextCache* text) {
    glm::vec2 corners[4];
    for (const CanvasItem& item : items) {
        if (const auto* quad = std::get_if<CanvasQuad>(&item)) {
            if (quad->colour.a <= 0.0f) continue;
            unsigned texture = quad->texture;
            if (!texture && !quad->sprite.empty()) texture = textures.Sprite(quad->sprite);
            if (!texture) texture = textures.White();  // also what a missing sprite shows
            Corners(quad->rect, quad->rotationDegrees, quad->pivot, corners);
            AddQuad(corners, place, quad->uv, quad->colour, texture, NeedsRepeat(quad->uv));
        } else if (const auto* label = std::get_if<CanvasLabel>(&item)) {
            if (!text || label->colour.a <= 0.0f || textDensity <= 0.0f) continue;
            int pixelSize = snapText ? std::max(1, int(std::lround(label->fontSize * textDensity)))
                                     : WorldTextPixels(label->fontSize * textDensity);
            TextTexture t = text->Get(label->text, pixelSize, label->align);
            if (!t.texture) continue;
            // The texture holds pixelSize-em glyphs; shown at fontSize it spans this much.
            float toLogical = label->fontSize / float(pixelSize);
            glm::vec2 size{float(t.width) * toLogical, float(t.height) * toLogical};
            const CanvasRect& r = label->rect;
            float x = label->align == TextAlign::Left    ? r.x
                      : label->align == TextAlign::Right ? r.x + r.width - size.x
                                                         : r.x + (r.width - size.x) * 0.5f;
            float y = label->verticalAlign == TextVerticalAlign::Bottom ? r.y
                      : label->verticalAlign == TextVerticalAlign::Top  ? r.y + r.height - size.y
                                                                        : r.y + (r.height - size.y) * 0.5f;
            if (snapText) x = Snap(x, textDensity), y = Snap(y, textDensity);
            Corners({x, y, size.x, size.y}, 0.0f, {0.0f, 0.0f}, corners);
            AddQuad(corners, place, {0.0f, 0.0f, 1.0f, 1.0f}, label->colour, t.texture, false);
        }
    }
}

int CanvasBatch::Flush(const glm::mat4& projection) {
    if (runs_.empty()) return 0;
    // Colour blends by alpha; the frame's own alpha stays opaque for screenshots.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDisable(GL_CULL_FACE);  // a quad mirrored by a negative size, or a canvas seen from behind, still shows
    program_->Use();
    glUniformMatrix4fv(program_->Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(program_->Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glBindSampler(0, run.repeat ? repeatSampler_ : clampSampler_);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return int(runs_.size());
}

int CanvasBatch::Draw(const std::vector<CanvasItem>& items, glm::ivec2 frameSize, float pixelScale,
                      TextureCache& textures, TextCache* text) {
    vertices_.clear();
    runs_.clear();
    AddItems(items, glm::mat4(1.0f), pixelScale, true, textures, text);
    glDisable(GL_DEPTH_TEST);
    return Flush(glm::ortho(0.0f, float(frameSize.x), 0.0f, float(frameSize.y)));
}

int CanvasBatch::DrawWorld(const DrawList& list, float pixelScale, TextureCache& textures, TextCache* text) {
    vertices_.clear();
    runs_.clear();
    // Screen pixels per world unit at depth 1, from the vertical field of view.
    const float pixelsAtUnitDepth = list.camera.projection[1][1] * float(list.frameSize.y) * pixelScale * 0.5f;
    for (const WorldCanvas& canvas : list.worldCanvases) {
        float unit = glm::length(glm::vec3(canvas.canvasToWorld[1]));  // world units per canvas unit, upward
        // A canvas reaching behind the camera has no one density; its near side is close.
        float depth = std::max(canvas.viewDepth, 0.5f);
        AddItems(list.ItemsOf(canvas), canvas.canvasToWorld, unit * pixelsAtUnitDepth / depth, false, textures,
                 text);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    int calls = Flush(list.camera.projection * list.camera.view);
    glDepthMask(GL_TRUE);
    return calls;
}

}  // namespace engine
