#pragma once
// RectTransform: a widget's layout on its canvas, next to the object's Transform.
//
// Units are canvas units (the canvas's logical pixels, see Canvas). The anchors pick a box
// inside the parent's rect (fractions 0..1 of it); the widget's size is that box's size plus
// sizeDelta, and its pivot sits at anchoredPosition from the point of the box at the pivot's
// fractions. Anchors that coincide give a fixed-size widget placed relative to one point;
// anchors (0,0)-(1,1) with sizeDelta 0 fill the parent.
//
// The parent rect is that of the nearest ancestor with a RectTransform, up to the canvas
// (whose own rect is the whole canvas). The Transform's local scale scales the widget and
// its children about its pivot; the Transform's position and rotation play no part: move a
// widget with anchoredPosition (or SetScreenPosition) and turn it with `rotation`.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;

// Where a widget ends up on its canvas, everything of its parents applied.
struct RectPlacement {
    glm::vec2 origin{0.0f};  // the pivot, in canvas units from the canvas's bottom-left
    glm::vec2 size{0.0f};    // the widget's own size, before scale
    glm::vec2 pivot{0.0f};   // 0..1 of the rect
    glm::vec2 scale{1.0f};   // product of the local scales down to here
    float rotation = 0.0f;   // degrees counter-clockwise, summed down to here

    // The rect before rotation (rotation turns it about origin), scale applied.
    Rect rect() const;
    // A point given in this widget's local units (relative to its pivot) on the canvas.
    glm::vec2 ToCanvas(glm::vec2 local) const;
    // The inverse of ToCanvas.
    glm::vec2 FromCanvas(glm::vec2 canvasPoint) const;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    float rotation = 0.0f;  // about the screen's z axis, counter-clockwise [Units: Degrees]

    void Fields(FieldVisitor& v) override {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
        v("rotation", rotation);
    }

    // This widget placed inside `parent` (the placement of its parent rect).
    RectPlacement PlaceIn(const RectPlacement& parent) const;
    // The placement of the rect this widget lays itself out in.
    RectPlacement GetParentPlacement() const;
    // This widget's own placement (a canvas's is the whole canvas).
    RectPlacement GetPlacement() const;

    // The widget's rect in canvas units from the canvas's bottom-left, before rotation.
    Rect GetWorldRect() const { return GetPlacement().rect(); }

    // The pivot in canvas units, and setting it there by changing anchoredPosition.
    glm::vec2 GetCanvasPosition() const { return GetPlacement().origin; }
    void SetCanvasPosition(glm::vec2 canvasPoint);
    // The same in screen pixels from the bottom-left (through the canvas's scale factor),
    // for widgets that follow world objects through Camera::WorldToScreenPoint.
    glm::vec2 GetScreenPosition() const;
    void SetScreenPosition(glm::vec2 screenPixels);

    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // The canvas this widget is on: the nearest enabled Canvas on its object or above, or null.
    Canvas* canvas() const;
};

}  // namespace engine
