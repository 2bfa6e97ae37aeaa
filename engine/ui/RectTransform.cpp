#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

glm::vec2 Rotate(glm::vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    float r = glm::radians(degrees);
    float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A zero scale collapses the widget; map everything to its pivot rather than dividing by 0.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

struct AnchorBox {
    glm::vec2 lo, hi;  // in the parent's local units, relative to the parent's pivot
};

AnchorBox AnchorBoxIn(const RectTransform& rt, const RectPlacement& parent) {
    glm::vec2 parentMin = -parent.pivot * parent.size;
    return {parentMin + rt.anchorMin * parent.size, parentMin + rt.anchorMax * parent.size};
}

// The point of the anchor box that anchoredPosition is measured from.
glm::vec2 ReferencePoint(const RectTransform& rt, const AnchorBox& box) {
    return box.lo + (box.hi - box.lo) * rt.pivot;
}

// The Canvas an object's layout starts from: the nearest one on the object or above,
// enabled or not, so that switching a canvas off never moves its widgets.
const Canvas* LayoutCanvas(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

RectPlacement DefaultRoot() {
    return Canvas::RootPlacementFor({float(kCanvasWidth), float(kCanvasHeight)});
}

float LayoutScaleFactor(const GameObject& object) {
    if (const Canvas* c = LayoutCanvas(object)) return c->scaleFactor();
    return Canvas::ScaleFactorFor({float(kCanvasWidth), float(kCanvasHeight)});
}

}  // namespace

Rect RectPlacement::rect() const {
    glm::vec2 scaled = size * scale;
    glm::vec2 min = origin - pivot * scaled;
    return Rect{min.x, min.y, scaled.x, scaled.y};
}

glm::vec2 RectPlacement::ToCanvas(glm::vec2 local) const { return origin + Rotate(local * scale, rotation); }

glm::vec2 RectPlacement::FromCanvas(glm::vec2 canvasPoint) const {
    glm::vec2 unrotated = Rotate(canvasPoint - origin, -rotation);
    return {SafeDivide(unrotated.x, scale.x), SafeDivide(unrotated.y, scale.y)};
}

RectPlacement RectTransform::PlaceIn(const RectPlacement& parent) const {
    AnchorBox box = AnchorBoxIn(*this, parent);
    glm::vec3 localScale = transform().localScale();
    RectPlacement out;
    out.size = (box.hi - box.lo) + sizeDelta;
    out.pivot = pivot;
    out.origin = parent.ToCanvas(ReferencePoint(*this, box) + anchoredPosition);
    out.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
    out.rotation = parent.rotation + rotation;
    return out;
}

RectPlacement RectTransform::GetParentPlacement() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>()) return c->RootPlacement();
        if (auto* rt = o->GetComponent<RectTransform>()) return rt->GetPlacement();
    }
    return DefaultRoot();
}

RectPlacement RectTransform::GetPlacement() const {
    // A canvas's own rect is the whole canvas, whatever its RectTransform says.
    if (auto* c = GetComponent<Canvas>()) return c->RootPlacement();
    return PlaceIn(GetParentPlacement());
}

void RectTransform::SetCanvasPosition(glm::vec2 canvasPoint) {
    if (GetComponent<Canvas>()) return;  // the canvas does not move
    RectPlacement parent = GetParentPlacement();
    anchoredPosition = parent.FromCanvas(canvasPoint) - ReferencePoint(*this, AnchorBoxIn(*this, parent));
}

glm::vec2 RectTransform::GetScreenPosition() const {
    return GetCanvasPosition() * LayoutScaleFactor(gameObject());
}

void RectTransform::SetScreenPosition(glm::vec2 screenPixels) {
    SetCanvasPosition(screenPixels / LayoutScaleFactor(gameObject()));
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (auto& component : o->components())
            if (auto* c = component->As<Canvas>())
                if (c->enabled()) return c;
    return nullptr;
}

}  // namespace engine
