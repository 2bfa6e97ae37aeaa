#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/render/Screen.h"

namespace engine {

float Canvas::ScaleFactorFor(glm::vec2 referenceResolution) {
    // Fit the reference into the frame: the tighter axis decides, the other axis gets room.
    float sx = float(Screen::width()) / std::max(referenceResolution.x, 1.0f);
    float sy = float(Screen::height()) / std::max(referenceResolution.y, 1.0f);
    return std::min(sx, sy);
}

RectPlacement Canvas::RootPlacementFor(glm::vec2 referenceResolution) {
    RectPlacement root;
    root.size = glm::vec2(float(Screen::width()), float(Screen::height())) / ScaleFactorFor(referenceResolution);
    return root;  // origin and pivot at the bottom-left corner, unscaled, unrotated
}

glm::vec2 Canvas::size() const { return RootPlacement().size; }

}  // namespace engine
