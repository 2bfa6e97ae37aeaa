#include "engine/ui/Canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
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

RectPlacement Canvas::RootPlacement() const {
    if (!isWorldSpace()) return RootPlacementFor(referenceResolution);
    RectPlacement root;
    // A world canvas has no parent rect, so its anchors mean nothing: sizeDelta is its size.
    auto* rt = GetComponent<RectTransform>();
    root.size = rt ? rt->sizeDelta : referenceResolution;
    return root;  // like the screen's: origin at the bottom-left; the object's scale is in CanvasToWorld
}

glm::mat4 Canvas::CanvasToWorld() const {
    auto* rt = GetComponent<RectTransform>();
    glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    glm::vec2 pivotPoint = pivot * size();
    // Half a turn about y: canvas +x becomes the object's -x and the readable side its +z,
    // which keeps +x on the right for a viewer standing where the forward axis points.
    glm::mat4 facing = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), {0, 1, 0});
    return transform().localToWorldMatrix() * facing * glm::scale(glm::mat4(1.0f), glm::vec3(worldScale)) *
           glm::translate(glm::mat4(1.0f), glm::vec3(-pivotPoint, 0.0f));
}

}  // namespace engine
