#pragma once
// Rect: an axis-aligned rectangle, x and y its bottom-left corner. Used in pixels (the
// screen's safe area), in canvas units (widget layout) and in texture coordinates (uv).
#include <glm/glm.hpp>

#include "engine/core/Fields.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side only, so rects that share an edge do not both hold it.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    bool operator==(const Rect&) const = default;

    void Fields(FieldVisitor& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
};

}  // namespace engine
