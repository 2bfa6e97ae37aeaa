#include "game/hud/CounterUIElement.h"

#include <string>

namespace UI {

void CounterUIElement::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
    if (icon) icon->SetSprite(std::move(sprite));
}

void CounterUIElement::SetCounter(int cur, int total) {
    if (counter) counter->text = std::to_string(cur) + "/" + std::to_string(total);
}

void CounterUIElement::SetCounter(int cur) {
    if (counter) counter->text = std::to_string(cur);
}

}  // namespace UI
