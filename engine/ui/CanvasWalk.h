#pragma once
// CanvasWalk: the one definition of which widgets a canvas shows and where, shared by
// drawing and by pointer hit tests. Visits objects in drawing order (depth-first, parent
// before children) with the placement of their rect and their effective canvas-group
// alpha. Inactive objects and disabled canvases are skipped with everything under them.
// An object without a RectTransform takes its parent's rect; a nested canvas starts a
// whole-canvas rect of its own.
#include <functional>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

struct WidgetVisit {
    const GameObject& object;
    const RectPlacement& placement;
    float alpha;  // product of the enabled canvas groups on the object and above it
};

// Return false from `visit` to skip the object's children.
using WidgetVisitor = std::function<bool(const WidgetVisit&)>;

void WalkCanvas(const Canvas& canvas, const WidgetVisitor& visit);
// Every top-level canvas of the given mode in the current world's loaded scenes, in scene
// and hierarchy order. A canvas nested in another belongs to it, whatever its own mode.
void ForEachCanvas(Canvas::RenderMode mode, const std::function<void(const Canvas&)>& visit);

}  // namespace engine
