/*
 * Plays the feedback of one counter widget on tweens. The number pop and the gain label follow one
 * pattern: if their tween is still running it is killed and the saved rest values are put back,
 * otherwise the present values are saved as the rest, and then a new tween starts from there.
 * Values read in the middle of a tween would become a wrong rest and drift further with each call.
 */
#include "game/hud/CounterUIElement.h"

#include <string>

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/GameAudioManager.h"

namespace UI {

namespace {
constexpr float kPopScale = 1.3f;
constexpr float kPopUpSeconds = 0.07f;
constexpr float kPopDownSeconds = 0.13f;

// The label rises for 0.6 s while the fade holds for 0.25 s and then runs for 0.35 s, so both end
// together.
constexpr float kGainRise = 45.0f;  // [Units: canvas units]
constexpr float kGainRiseSeconds = 0.6f;
constexpr float kGainHoldSeconds = 0.25f;
constexpr float kGainFadeSeconds = 0.35f;

constexpr float kTickOvershoot = 1.35f;
constexpr float kTickInSeconds = 0.14f;
constexpr float kTickSettleSeconds = 0.1f;
}  // namespace

void CounterUIElement::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
    if (icon) icon->SetSprite(std::move(sprite));
}

void CounterUIElement::SetCounter(int cur, int total) {
    if (counter) counter->text = std::to_string(cur) + "/" + std::to_string(total);
}

void CounterUIElement::SetCounter(int cur) {
    if (counter) counter->text = std::to_string(cur);
}

void CounterUIElement::Pop() {
    engine::Transform& t = Body();
    // Restart from rest, never from where a running punch has got to.
    if (punch.IsActive()) {
        punch.Kill();
        t.SetLocalScale(bodyRest);
    } else {
        // Read only while no punch runs, so a scale set elsewhere between pops becomes the new
        // rest.
        bodyRest = t.localScale();
    }
    punch = engine::NewSequence()
                .Append(engine::TweenScale(t, bodyRest * kPopScale, kPopUpSeconds))
                .Append(engine::TweenScale(t, bodyRest, kPopDownSeconds));
}

void CounterUIElement::ShowGain(int amount) {
    if (!gain || amount <= 0) return;
    auto* rect = gain->GetComponent<engine::RectTransform>();
    if (!rect) return;
    if (gainRise.IsActive() || gainFade.IsActive()) {
        gainRise.Kill();
        gainFade.Kill();
        // A gain of 2 arriving while "+3" shows gives "+5", and the rise, hold and fade begin
        // again from the rest place.
        gainShown += amount;
    } else {
        gainShown = amount;
        gainRest = rect->anchoredPosition;
        gainAlpha = gain->color.a;
    }
    gain->text = "+" + std::to_string(gainShown);
    rect->anchoredPosition = gainRest;
    gain->color.a = gainAlpha;
    gain->gameObject().SetActive(true);

    engine::Ref<engine::RectTransform> r = rect;
    engine::Ref<engine::Text> label = gain;
    gainRise = engine::TweenVector([r] { return glm::vec3(r->anchoredPosition, 0.0f); },
                                   [r](const glm::vec3& p) { r->anchoredPosition = {p.x, p.y}; },
                                   glm::vec3(gainRest + glm::vec2(0, kGainRise), 0.0f), kGainRiseSeconds, rect);
    // Local copies let the closing callback restore the label without reading this widget's
    // fields, which a later gain may have changed.
    const glm::vec2 rest = gainRest;
    const float alpha = gainAlpha;
    gainFade = engine::NewSequence()
                   .AppendInterval(kGainHoldSeconds)
                   .Append(engine::TweenFloat([label] { return label->color.a; },
                                              [label](float a) { label->color.a = a; }, 0.0f, kGainFadeSeconds,
                                              label.Get()))
                   .AppendCallback([label, r, rest, alpha] {
                       // Back to rest, out of sight, for the next gain.
                       if (!label || !r) return;
                       label->gameObject().SetActive(false);
                       label->color.a = alpha;
                       r->anchoredPosition = rest;
                   });
    gainFade.SetLink(*gain);
}

void CounterUIElement::SetTicked(bool done, bool celebrate) {
    if (!tick) return;
    engine::Transform& t = tick->transform();
    // Taken once, before the first pop, because a later reading could catch the tick part way
    // through its growth.
    if (!tickRestKnown) {
        tickRest = t.localScale();
        tickRestKnown = true;
    }
    // An unchanged state returns before the kill below, so repeated updates with the same answer
    // let a running pop finish.
    if (done == tick->activeSelf()) return;
    tickPop.Kill();
    t.SetLocalScale(tickRest);
    tick->SetActive(done);
    if (!done || !celebrate) return;

    // Starts the tick almost invisible, so it grows from 0.01 to 1.35 times its rest scale and
    // then settles at 1.
    t.SetLocalScale(tickRest * 0.01f);
    engine::Ref<engine::GameObject> mark = tick;
    tickPop = engine::NewSequence()
                  .AppendCallback([mark] {
                      // A frame on: a site that finished its zone has been hidden or destroyed
                      // by now, and the zone's own sound says it instead.
                      if (!mark || !mark->activeInHierarchy()) return;
                      if (auto* audio = GameAudioManager::Instance()) audio->PlayTickSound();
                  })
                  .Append(engine::TweenScale(t, tickRest * kTickOvershoot, kTickInSeconds))
                  .Append(engine::TweenScale(t, tickRest, kTickSettleSeconds));
}

}  // namespace UI
