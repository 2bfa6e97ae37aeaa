#pragma once
// BattlePowerUI: the one screen label that shows the player's army power. Every battlefield
// writes into it; green means the army is as strong as it gets (or has started to fall).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Brawl {

class BattlePowerUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;  // editor-set

    // `power` becomes the label's text; `max` turns it pure green, otherwise it gets back
    // the colour it had at creation. Without a label it logs an error and does nothing.
    void Set(const std::string& power, bool max);

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override { v("label", label); }

    const engine::Color& OriginalColor() const { return originalCol; }

private:
    engine::Color originalCol;  // the label's colour at creation
};

}  // namespace Brawl
