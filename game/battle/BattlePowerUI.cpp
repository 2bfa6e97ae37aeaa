/*
 * Paints power text on a label; the colour saved in Awake lets Set undo an earlier green.
 */
#include "game/battle/BattlePowerUI.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Brawl {

namespace {
constexpr engine::Color kMaxPowerColor{0, 1, 0, 1};
}

void BattlePowerUI::Awake() {
    // Must run before the first Set, or originalCol could capture green instead.
    if (label) originalCol = label->color;
}

void BattlePowerUI::Set(const std::string& power, bool max) {
    if (!label) {
        engine::Log::Error("BattlePowerUI on " + gameObject().Path() + " has no label: power " + power +
                           " not shown; set its label in the scene");
        return;
    }
    label->text = power;
    label->color = max ? kMaxPowerColor : originalCol;
}

}  // namespace Brawl
