#pragma once
// Letterbox: which logical frame a surface shows, where it sits inside a surface of any
// shape, and how surface pixels map back to logical canvas pixels. Pure maths, no GL, so
// input code and tests can use it without a context.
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

// The tallest frame a surface gets, 9:22: beyond it a frame would have to widen the
// camera's view past what reads well, and the HUD's rows drift far from the play, so a
// taller surface shows this frame with bars above and below.
inline constexpr int kTallestCanvasHeight = kCanvasWidth * 22 / 9;

struct Letterbox {
    PixelRect viewport;     // the frame inside the surface, centred, bars on two sides
    float scale = 1.0f;     // surface pixels per logical pixel
    int surfaceHeight = 0;  // turns the OS's top-left origin into bottom-left
    int logicalWidth = kCanvasWidth;
    int logicalHeight = kCanvasHeight;

    // The logical frame for a surface: always kCanvasWidth wide; a portrait surface taller
    // than 9:16 gets its own shape in whole logical pixels (at most kTallestCanvasHeight),
    // anything else (wider, a window on its side, an empty surface) the 9:16 frame.
    static glm::ivec2 FrameFor(int surfaceWidth, int surfaceHeight);

    // Fits a logical frame into a surface of the given size, keeping its aspect. A side
    // that falls short of the surface by less than one logical pixel fills it: that gap is
    // rounding of a frame with the surface's shape, not a bar worth drawing.
    // A surface with a zero side gives an empty viewport and scale 0.
    static Letterbox Fit(int surfaceWidth, int surfaceHeight, int logicalWidth = kCanvasWidth,
                         int logicalHeight = kCanvasHeight);
    static Letterbox Fit(int surfaceWidth, int surfaceHeight, glm::ivec2 frame) {
        return Fit(surfaceWidth, surfaceHeight, frame.x, frame.y);
    }

    // Window pixel (origin top-left, as the OS reports pointers) to logical canvas pixel
    // (origin bottom-left). Points on the bars land outside 0..logical size; not clamped.
    glm::vec2 WindowToLogical(glm::vec2 windowPixel) const;
};

}  // namespace engine
