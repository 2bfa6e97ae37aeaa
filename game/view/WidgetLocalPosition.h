#pragma once
// The "local position" of something that may be a widget. A widget's Transform position
// plays no part in its layout (engine/ui/RectTransform.h), so for a widget the position
// that moves it is its anchoredPosition; z comes from the Transform and is kept. Anything
// else uses its Transform's local position.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace UI {

inline glm::vec3 GetWidgetLocalPosition(const engine::GameObject& object) {
    const glm::vec3 local = object.transform().localPosition();
    if (auto* rect = object.GetComponent<engine::RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, local.z};
    return local;
}

inline void SetWidgetLocalPosition(engine::GameObject& object, const glm::vec3& position) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {position.x, position.y};
        glm::vec3 local = object.transform().localPosition();
        local.z = position.z;
        object.transform().SetLocalPosition(local);
        return;
    }
    object.transform().SetLocalPosition(position);
}

}  // namespace UI
