/*
 * Places children in hierarchy order by rewriting their anchors, pivot and anchoredPosition, so
 * values set there by hand last only until the next Arrange.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Arrange() {
    float along = axis == Axis::Horizontal ? padding.x : padding.y;
    for (auto& child : gameObject().children()) {
        // Skipped children take up no room, so the ones after them close the gap.
        if (!child->activeSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        // Each child is pinned by its start edge to the group's start edge, centred across.
        if (axis == Axis::Horizontal) {
            rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
            rect->pivot = {0.0f, 0.5f};
            rect->anchoredPosition = {along, 0.0f};
            // With padding 20 and spacing 10, a first child 100 wide at scale 2 puts the next at
            // 230.
            along += rect->sizeDelta.x * child->transform().localScale().x + spacing;
        } else {
            rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
            rect->pivot = {0.5f, 1.0f};
            // Canvas y grows upwards, so moving down the column is negative.
            rect->anchoredPosition = {0.0f, -along};
            along += rect->sizeDelta.y * child->transform().localScale().y + spacing;
        }
    }
}

}  // namespace engine
