#pragma once
// CounterUIElement: one counter widget, a resource icon with a number.
//
// It also gives the feedback a count change deserves, all of it view only (tweens on game
// time; nothing here touches a count or waits on anything):
// - Pop(): a short scale punch of `body`. A pop that comes while one is running starts
//   again from the rest scale, so a fast stream of items never makes the counter grow.
// - ShowGain(n): "+n" rises from `gain` and fades; gains that come while it shows add up.
// - SetTicked(done, celebrate): shows `tick` while a requirement is met; celebrated (the
//   delivery that met it), the tick pops in with a soft chime if it is still in view a frame
//   later (a site whose last requirement finishes the building is gone by then, and the
//   building's own sound plays instead).
// Each part is optional: without it that feedback does nothing.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace UI {

class CounterUIElement : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> counter;
    // What pops; the counter's own transform when unset. A child keeps a row of counters
    // still while one of them pops (a row lays its counters out by their scale).
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::Text> gain;           // "+n", hidden at rest
    engine::Ref<engine::GameObject> tick;     // the met-requirement mark, hidden at rest

    void Fields(engine::FieldVisitor& v) override {
        v("icon", icon);
        v("counter", counter);
        v("body", body);
        v("gain", gain);
        v("tick", tick);
    }

    // Null leaves the icon without a sprite.
    void SetIcon(std::shared_ptr<engine::Sprite> sprite);
    // "cur/total", as 3/10.
    void SetCounter(int cur, int total);
    void SetCounter(int cur);

    void Pop();
    // [Limits: amount > 0; anything else is ignored]
    void ShowGain(int amount);
    void SetTicked(bool done, bool celebrate = false);

private:
    engine::Transform& Body() { return body ? *body : transform(); }

    engine::Tween punch;
    glm::vec3 bodyRest{1};     // the body's scale when the running punch began

    engine::Tween gainRise;
    engine::Tween gainFade;
    int gainShown = 0;         // the amount "+n" shows while it is up
    glm::vec2 gainRest{0};     // the label's place and alpha when it last came up
    float gainAlpha = 1;

    engine::Tween tickPop;
    bool tickRestKnown = false;
    glm::vec3 tickRest{1};
};

}  // namespace UI
