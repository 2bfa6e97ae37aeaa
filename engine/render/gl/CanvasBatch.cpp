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
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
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
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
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

void CanvasBatch::AddQuad(const glm::vec2 corners[4], const CanvasRect& uv, glm::vec4 colour,
                          unsigned texture, bool repeat) {
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().repeat != repeat)
        runs_.push_back({texture, repeat, int(vertices_.size()), 0});
    const glm::vec2 uvs[4] = {{uv.x, uv.y},
                              {uv.x + uv.width, uv.y},
                              {uv.x + uv.width, uv.y + uv.height},
                              {uv.x, uv.y + uv.height}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({corners[i], uvs[i], colour});
    runs_.back().count += 6;
}

int CanvasBatch::Draw(const std::vector<CanvasItem>& items, float pixelScale, TextureCache& textures,
                      TextCache* text) {
    vertices_.clear();
    runs_.clear();
    glm::vec2 corners[4];
    for (const CanvasItem& item : items) {
        if (const auto* quad = std::get_if<CanvasQuad>(&item)) {
            if (quad->colour.a <= 0.0f) continue;
            unsigned texture = quad->texture;
            if (!texture && !quad->sprite.empty()) texture = textures.Sprite(quad->sprite);
            if (!texture) texture = textures.White();  // also what a missing sprite shows
            Corners(quad->rect, quad->rotationDegrees, quad->pivot, corners);
            AddQuad(corners, quad->uv, quad->colour, texture, NeedsRepeat(quad->uv));
        } else if (const auto* label = std::get_if<CanvasLabel>(&item)) {
            if (!text || label->colour.a <= 0.0f || pixelScale <= 0.0f) continue;
            int pixelSize = std::max(1, int(std::lround(label->fontSize * pixelScale)));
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
            CanvasRect placed{Snap(x, pixelScale), Snap(y, pixelScale), size.x, size.y};
            Corners(placed, 0.0f, {0.0f, 0.0f}, corners);
            AddQuad(corners, {0.0f, 0.0f, 1.0f, 1.0f}, label->colour, t.texture, false);
        }
    }
    if (runs_.empty()) return 0;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // a quad mirrored by a negative size still shows
    glEnable(GL_BLEND);
    // Colour blends by alpha; the frame's own alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    program_->Use();
    glm::mat4 projection = glm::ortho(0.0f, float(kCanvasWidth), 0.0f, float(kCanvasHeight));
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

}  // namespace engine
