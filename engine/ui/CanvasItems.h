#pragma once
// What the canvases draw, as draw-list items in drawing order (back to front): canvases in
// scene and hierarchy order, each walked depth-first, parent before children, components
// in their order. Skipped: inactive objects, disabled widgets and canvases, and anything
// whose effective canvas-group alpha is 0. Colours carry the canvas-group alpha.
// Rects are in canvas units (the draw list's logical canvas pixels).
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Canvas;

// Appends the items of one canvas, screen or world, to `out`, one of the list's item
// vectors (its spares are reused). A canvas nested in another is drawn as part of it.
void CollectCanvasItems(const Canvas& canvas, DrawList& list, std::vector<CanvasItem>& out);
// Appends the items of every top-level screen canvas of the current world's loaded scenes
// to the list's screen canvas.
void CollectAllCanvasItems(DrawList& list);

}  // namespace engine
