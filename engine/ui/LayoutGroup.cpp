/*
 * Arrange walks the children in hierarchy order with a running offset, overwriting their anchors,
 * pivot and anchored position. It then measures the same children with ContentLength to size and,
 * if needed, shrink the fitted widget.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Shared by placing and measuring so both count the same children: active ones with a
// RectTransform.
template <class Visit>
void ForEachLaidOut(const GameObject& group, Visit visit) {
    for (auto& child : group.children()) {
        if (!child->activeSelf()) continue;
        if (auto* rect = child->GetComponent<RectTransform>()) visit(*rect);
    }
}
}  // namespace

void LayoutGroup::Arrange() {
    float along = axis == Axis::Horizontal ? padding.x : padding.y;
    ForEachLaidOut(gameObject(), [&](RectTransform& rect) {
        const glm::vec3 scale = rect.transform().localScale();
        // Each child is pinned by its start edge to the group's start edge, centred across.
        if (axis == Axis::Horizontal) {
            rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
            // With the pivot on the start edge, a scaled child grows away from it and takes up
            // exactly size times scale.
            rect.pivot = {0.0f, 0.5f};
            rect.anchoredPosition = {along, 0.0f};
            // With padding 20 and spacing 10, a child 100 wide at scale 0.5 puts the next one at
            // 80.
            along += rect.sizeDelta.x * scale.x + spacing;
        } else {
            rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
            rect.pivot = {0.5f, 1.0f};
            rect.anchoredPosition = {0.0f, -along};
            along += rect.sizeDelta.y * scale.y + spacing;
        }
    });
    if (!fit) return;
    const float length = ContentLength();
    if (axis == Axis::Horizontal) fit->sizeDelta.x = length;
    else fit->sizeDelta.y = length;
    if (maxLength > 0) {
        // Length 600 with a limit of 400 gives 2/3. Content that fits gives 1, which undoes an
        // earlier shrink.
        const float s = length > maxLength ? maxLength / length : 1.0f;
        // Set only when it differs: setting it marks the whole panel's placement stale.
        const glm::vec3 scale{s, s, 1.0f};
        if (fit->transform().localScale() != scale) fit->transform().SetLocalScale(scale);
    }
}

float LayoutGroup::ContentLength() const {
    const float pad = axis == Axis::Horizontal ? padding.x : padding.y;
    float length = 2 * pad;
    int count = 0;
    ForEachLaidOut(gameObject(), [&](const RectTransform& rect) {
        const glm::vec3 scale = rect.transform().localScale();
        length += axis == Axis::Horizontal ? rect.sizeDelta.x * scale.x : rect.sizeDelta.y * scale.y;
        ++count;
    });
    // No gap follows the last child; an empty group measures just its two paddings.
    if (count > 1) length += spacing * float(count - 1);
    return length;
}

}  // namespace engine
