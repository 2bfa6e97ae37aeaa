#pragma once
// WinBanner: the screen's banner for a won battle. Show pops the banner in (from small, a
// little past its size and back), holds it, fades it out and hides it again; a Show while
// it shows starts it over. It runs on real time, like the waits that follow a win, so it
// reads the same at any game speed; it changes nothing but its own widgets.
//
// One per scene: the last created is Instance() until it is destroyed. Put it on an active
// object and let `banner` be a hidden child, so it can hide and show that child.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace Brawl {

class WinBanner : public engine::Behaviour {
public:
    // [Units: seconds of real time] From Show until the banner is hidden again: the pop,
    // the settle, the hold and the fade.
    static constexpr float kPopSeconds = 0.22f;
    static constexpr float kSettleSeconds = 0.12f;
    static constexpr float kHoldSeconds = 1.4f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kShownSeconds = kPopSeconds + kSettleSeconds + kHoldSeconds + kFadeSeconds;

    // Editor-set.
    engine::Ref<engine::GameObject> banner;  // hidden until a win
    engine::Ref<engine::CanvasGroup> fade;   // on the banner or above what it shows; may be absent

    void Fields(engine::FieldVisitor& v) override {
        v("banner", banner);
        v("fade", fade);
    }

    // The banner, or null when none exists.
    static WinBanner* Instance() { return instance.Get(); }

    // Becomes the instance and hides the banner.
    void Awake() override;
    void Show();
    // The banner is on the screen.
    bool Showing() const { return banner && banner->activeSelf(); }

private:
    void Hide();

    static inline engine::Ref<WinBanner> instance;
    engine::Tween show;  // the running pop-hold-fade
};

}  // namespace Brawl
