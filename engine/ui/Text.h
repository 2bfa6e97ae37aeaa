#pragma once
// Text: a label placed inside its RectTransform by its alignment; it is not clipped to it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

template <>
inline const EnumNames* EnumNamesOf<TextAlign>() {
    static const EnumNames names{
        {{int(TextAlign::Left), "Left"}, {int(TextAlign::Center), "Center"}, {int(TextAlign::Right), "Right"}}};
    return &names;
}
template <>
inline const EnumNames* EnumNamesOf<TextVerticalAlign>() {
    static const EnumNames names{{{int(TextVerticalAlign::Top), "Top"},
                                  {int(TextVerticalAlign::Middle), "Middle"},
                                  {int(TextVerticalAlign::Bottom), "Bottom"}}};
    return &names;
}

class Text : public Behaviour {
public:
    std::string text;  // UTF-8; '\n' starts a new line
    Color color;
    float fontSize = 36.0f;  // [Units: canvas units per em]
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("verticalAlignment", verticalAlignment);
    }
};

}  // namespace engine
