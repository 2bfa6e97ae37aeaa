/*
 * Plays the win banner as one tween sequence whose last callback hides it again. Hide also
 * restores full scale and alpha, so nothing of an interrupted run lingers.
 */
#include "game/battle/WinBanner.h"

#include "engine/tween/Tweens.h"

namespace Brawl {

namespace {
constexpr float kStartScale = 0.35f;
constexpr float kOvershoot = 1.12f;
}  // namespace

void WinBanner::Awake() {
    instance = this;
    Hide();
}

void WinBanner::Show() {
    if (!banner) return;
    // Otherwise the earlier run's closing callback would hide the restarted banner partway
    // through.
    show.Kill();
    engine::Transform& shown = banner->transform();
    shown.SetLocalScale(glm::vec3(kStartScale));
    if (fade) fade->SetAlpha(1.0f);
    banner->SetActive(true);
    engine::Sequence s = engine::NewSequence();
    s.Append(engine::TweenScale(shown, kOvershoot, kPopSeconds));
    s.Append(engine::TweenScale(shown, 1.0f, kSettleSeconds));
    s.AppendInterval(kHoldSeconds);
    // Without a fade group the same time still passes, which keeps the total at kShownSeconds.
    if (fade) s.Append(engine::TweenFade(*fade, 0.0f, kFadeSeconds));
    else s.AppendInterval(kFadeSeconds);
    s.AppendCallback([self = engine::Ref<WinBanner>(this)] {
        if (self) self->Hide();
    });
    s.SetIgnoreTimeScale().SetLink(*this);
    show = s;
}

void WinBanner::Hide() {
    if (!banner) return;
    banner->SetActive(false);
    banner->transform().SetLocalScale(glm::vec3(1.0f));
    if (fade) fade->SetAlpha(1.0f);
}

}  // namespace Brawl
