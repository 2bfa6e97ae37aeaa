#pragma once
// Letterbox: where the logical 9:16 frame sits inside a window of any shape, and how
// window pixels map back to logical canvas pixels. Pure maths, no GL, so input code and
// tests can use it without a context.
#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

// A rectangle of whole pixels with GL's convention: origin at the bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Letterbox {
    PixelRect viewport;     // the frame inside the surface, centred, bars on two sides
    float scale = 1.0f;     // surface pixels per logical pixel
    int surfaceHeight = 0;  // turns the OS's top-left origin into bottom-left
    int logicalWidth = kCanvasWidth;
    int logicalHeight = kCanvasHeight;

    // Fits a logical frame into a surface of the given size, keeping its aspect.
    // A surface with a zero side gives an empty viewport and scale 0.
    static Letterbox Fit(int surfaceWidth, int surfaceHeight, int logicalWidth = kCanvasWidth,
                         int logicalHeight = kCanvasHeight);

    // Window pixel (origin top-left, as the OS reports pointers) to logical canvas pixel
    // (origin bottom-left). Points on the bars land outside 0..logical size; not clamped.
    glm::vec2 WindowToLogical(glm::vec2 windowPixel) const;
};

}  // namespace engine
