#pragma once
// LayoutGroup: lines up the active children of a widget, one after another along x (a row)
// or down y (a column), each keeping its own size. It runs after all per-frame work, so
// widgets that appear or hide during a frame are in place when the frame is drawn.
//
// With `fit` set, the group also sizes a widget (its own, or the panel it fills) to what it
// holds, so a panel is never wider than its counters: that widget's length along the axis
// becomes the content's length, padding at both ends. Content longer than `maxLength`
// scales the fitted widget down uniformly to that length instead of letting it run on.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"  // a Ref field needs the object's definition
#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutGroup : public Behaviour {
public:
    enum class Axis { Horizontal, Vertical };

    Axis axis = Axis::Horizontal;
    float spacing = 10;                // between two children [Units: canvas units]
    glm::vec2 padding{20, 20};         // from the start edge: left for a row, top for a column
    // Sized to the content; its anchors must not stretch along the axis. Unset: no fitting.
    Ref<RectTransform> fit;
    // [Units: canvas units] [Limits: >= 0; 0 means no limit] Longest the fitted widget may
    // look; beyond it the group owns the fitted widget's local scale.
    float maxLength = 0;

    void Fields(FieldVisitor& v) override {
        v("axis", axis);
        v("spacing", spacing);
        v("padding", padding);
        v("fit", fit);
        v("maxLength", maxLength);
    }
    void LateUpdate() override { Arrange(); }
    // Places the children now (also called every LateUpdate), then fits `fit`.
    void Arrange();
    // [Units: canvas units, before any scale of this widget] The padding at both ends, the
    // active children (their sizes times their scales) and the spacing between them.
    float ContentLength() const;
};

template <>
inline const EnumNames* EnumNamesOf<LayoutGroup::Axis>() {
    static const EnumNames names{{{int(LayoutGroup::Axis::Horizontal), "Horizontal"},
                                  {int(LayoutGroup::Axis::Vertical), "Vertical"}}};
    return &names;
}

}  // namespace engine
