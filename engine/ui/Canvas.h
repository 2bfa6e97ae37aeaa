#pragma once
// Canvas: the root of a screen-space overlay. Its widgets are laid out in canvas units.
// The reference resolution is fitted into the Screen frame: scaleFactor is the frame's
// pixels per canvas unit, and on a 9:16 frame the canvas is exactly 1080 x 1920 units. On a
// frame of another shape the canvas grows along the roomier axis rather than stretching
// its widgets.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Behaviour {
public:
    glm::vec2 referenceResolution{float(kCanvasWidth), float(kCanvasHeight)};  // [Limits: > 0]

    void Fields(FieldVisitor& v) override { v("referenceResolution", referenceResolution); }

    // Screen pixels per canvas unit.
    float scaleFactor() const { return ScaleFactorFor(referenceResolution); }
    // The canvas's size in canvas units.
    glm::vec2 size() const;
    // The whole canvas as the parent rect of its top widgets.
    RectPlacement RootPlacement() const { return RootPlacementFor(referenceResolution); }

    glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const { return screenPixels / scaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

    // The same maths for a reference resolution, used for widgets outside any canvas.
    static float ScaleFactorFor(glm::vec2 referenceResolution);
    static RectPlacement RootPlacementFor(glm::vec2 referenceResolution);
};

}  // namespace engine
