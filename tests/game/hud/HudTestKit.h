#pragma once
// A counter template as the counter widget file makes it: Counter (CounterUIElement) with
// an Icon image and a Label text.
#include <memory>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/CounterUIElement.h"

namespace hudtest {

inline std::shared_ptr<engine::Template> CounterTemplate() {
    auto root = std::make_unique<engine::GameObject>("Counter");
    auto icon = std::make_unique<engine::GameObject>("Icon");
    auto label = std::make_unique<engine::GameObject>("Label");
    auto& image = icon->AddComponent<engine::Image>();
    auto& text = label->AddComponent<engine::Text>();
    auto& element = root->AddComponent<UI::CounterUIElement>();
    element.icon = &image;
    element.counter = &text;
    root->AdoptDetached(std::move(icon));
    root->AdoptDetached(std::move(label));
    return std::make_shared<engine::Template>(std::move(root));
}

}  // namespace hudtest
