/*
 * Builds counters from a template and scales the whole panel for emphasis, with every pop measured
 * from the scale saved in Awake.
 */
#include "game/hud/ResCounterUI.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace UI {

namespace {
constexpr float kExtendScale = 1.2f;
constexpr float kExtendSeconds = 0.15f;
}  // namespace

void ResCounterUI::Awake() { orScale = transform().localScale(); }

CounterUIElement* ResCounterUI::CreateCounter() {
    if (!counterPrefab) {
        engine::Log::Error("ResCounterUI on " + gameObject().Path() + ": no counter template (counterPrefab)");
        return nullptr;
    }
    engine::GameObject& copy = counterPrefab->Instantiate(root ? root.Get() : &transform());
    copy.transform().SetAsLastSibling();
    auto* element = copy.GetComponent<CounterUIElement>();
    if (!element)
        engine::Log::Error("ResCounterUI on " + gameObject().Path() + ": the counter template " +
                           counterPrefab.Path() + " has no CounterUIElement at its root");
    return element;
}

void ResCounterUI::PlayExtendAnim(bool extend) {
    if (scaleTween.IsActive()) scaleTween.Kill();
    // The target comes from the saved scale, not the present one, so extending twice still ends at
    // 1.2 times, and a pop stopped half way continues smoothly from where it stands.
    scaleTween = engine::TweenScale(transform(), extend ? orScale * kExtendScale : orScale, kExtendSeconds);
}

}  // namespace UI
