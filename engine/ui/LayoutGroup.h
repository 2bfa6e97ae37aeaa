#pragma once
// LayoutGroup: lines up the active children of a widget, one after another along x (a row)
// or down y (a column), each keeping its own size. It runs after all per-frame work, so
// widgets that appear or hide during a frame are in place when the frame is drawn.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class LayoutGroup : public Behaviour {
public:
    enum class Axis { Horizontal, Vertical };

    Axis axis = Axis::Horizontal;
    float spacing = 10;                // between two children [Units: canvas units]
    glm::vec2 padding{20, 20};         // from the start edge: left for a row, top for a column

    void Fields(FieldVisitor& v) override {
        v("axis", axis);
        v("spacing", spacing);
        v("padding", padding);
    }
    void LateUpdate() override { Arrange(); }
    // Places the children now (also called every LateUpdate).
    void Arrange();
};

template <>
inline const EnumNames* EnumNamesOf<LayoutGroup::Axis>() {
    static const EnumNames names{{{int(LayoutGroup::Axis::Horizontal), "Horizontal"},
                                  {int(LayoutGroup::Axis::Vertical), "Vertical"}}};
    return &names;
}

}  // namespace engine
