#include "engine/render/gl/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

glm::ivec2 Letterbox::FrameFor(int surfaceWidth, int surfaceHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return {kCanvasWidth, kCanvasHeight};
    // Rounded to the nearest whole pixel, in integers so that a shape never lands a pixel
    // apart on two machines.
    const std::int64_t w = surfaceWidth, h = surfaceHeight;
    const std::int64_t height = (2 * kCanvasWidth * h + w) / (2 * w);
    return {kCanvasWidth, int(std::clamp<std::int64_t>(height, kCanvasHeight, kTallestCanvasHeight))};
}

Letterbox Letterbox::Fit(int surfaceWidth, int surfaceHeight, int logicalWidth, int logicalHeight) {
    Letterbox box;
    box.surfaceHeight = surfaceHeight;
    box.logicalWidth = logicalWidth;
    box.logicalHeight = logicalHeight;
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
        box.scale = 0.0f;
        return box;
    }
    box.scale = std::min(float(surfaceWidth) / float(logicalWidth),
                         float(surfaceHeight) / float(logicalHeight));
    // The side that fits exactly keeps the whole surface; rounding the other side can
    // otherwise leave a one-pixel bar on a window that already has the right shape.
    int width = std::min(surfaceWidth, int(std::lround(logicalWidth * box.scale)));
    int height = std::min(surfaceHeight, int(std::lround(logicalHeight * box.scale)));
    // Less than a logical pixel short: the frame has the surface's shape, rounded.
    if (float(surfaceWidth - width) < box.scale) width = surfaceWidth;
    if (float(surfaceHeight - height) < box.scale) height = surfaceHeight;
    box.viewport = {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
    return box;
}

glm::vec2 Letterbox::WindowToLogical(glm::vec2 windowPixel) const {
    if (viewport.width <= 0 || viewport.height <= 0) return {0.0f, 0.0f};
    float fromLeft = windowPixel.x - float(viewport.x);
    float fromBottom = float(surfaceHeight) - windowPixel.y - float(viewport.y);
    return {fromLeft * float(logicalWidth) / float(viewport.width),
            fromBottom * float(logicalHeight) / float(viewport.height)};
}

}  // namespace engine
