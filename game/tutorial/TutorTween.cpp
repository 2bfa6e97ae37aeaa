/*
 * Each frame the place is worked out afresh from startPos and the clock, so no error builds up
 * from frame to frame.
 */
#include "game/tutorial/TutorTween.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "game/view/WidgetLocalPosition.h"

void TutorTween::Start() { startPos = UI::GetWidgetLocalPosition(gameObject()); }

void TutorTween::Update() {
    const float t = engine::Time::timeSinceLevelLoad();
    // With the defaults, when 3.5 * t is pi/2 the offset is 180 across and 0 up: the far end of
    // the eight.
    const glm::vec3 offset(xScale * std::sin(0.5f * speed * t), -yScale * std::sin(speed * t), 0.0f);
    UI::SetWidgetLocalPosition(gameObject(), startPos + offset);
}
