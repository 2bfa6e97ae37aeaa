#pragma once
// CounterUIElement: one counter widget, a resource icon with a number.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace UI {

class CounterUIElement : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> counter;

    void Fields(engine::FieldVisitor& v) override {
        v("icon", icon);
        v("counter", counter);
    }

    // Null leaves the icon without a sprite.
    void SetIcon(std::shared_ptr<engine::Sprite> sprite);
    // "cur/total", as 3/10.
    void SetCounter(int cur, int total);
    void SetCounter(int cur);
};

}  // namespace UI
