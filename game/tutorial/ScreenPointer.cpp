#include "game/tutorial/ScreenPointer.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"

void ScreenPointer::Awake() {
    mainCamera = engine::Camera::main();
    rect = GetComponent<engine::RectTransform>();
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    screenCentre = {w * 0.5f, h * 0.5f, 0.0f};
    screenBounds = {w * 0.5f * kEdgeBoxFraction, h * 0.5f * kEdgeBoxFraction, 0.0f};
}

void ScreenPointer::LateUpdate() {
    if (!target && target.Raw()) {
        // The target was destroyed under the pointer (a finished site, an unloaded level):
        // an arrow left where it stood would lead nowhere, so it goes as if told "no target".
        target = nullptr;
        engine::Log::Info("[tutorial] the pointer's target is gone: pointer hidden");
        gameObject().SetActive(false);
        return;
    }
    if (!target || !mainCamera) return;
    const glm::vec3 s = mainCamera->WorldToScreenPoint(target->position());
    // The current size, unlike the edge box: see the hazard in the header.
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    const bool visible = s.z > 0 && s.x > 0 && s.x < w && s.y > 0 && s.y < h;

    SetArrowPointerVisible(true);

    const glm::vec3& c = screenCentre;
    const glm::vec3& b = screenBounds;
    glm::vec3 d = s - c;
    // The camera mirrors a point behind it through the centre; mirroring back puts the
    // pointer on the side where the target really is.
    if (d.z < 0) d = -d;
    const float angle = std::atan2(d.y, d.x);
    // Straight up or down tan is huge, never infinite, and the clamp below takes over;
    // the clamp divides by m only when |m| is large, so never by zero.
    const float m = std::tan(angle);
    glm::vec2 e = d.x > 0 ? glm::vec2(b.x, b.x * m) : glm::vec2(-b.x, -b.x * m);
    if (e.y > b.y) e = {b.y / m, b.y};
    else if (e.y < -b.y) e = {-b.y / m, -b.y};
    PlaceAt({e.x + c.x, e.y + c.y, 0.0f});

    if (pointerRectTransform) pointerRectTransform->rotation = glm::degrees(angle) - 90.0f;
    if (!colorTargets.empty() && colorTargets.front()) colorTargets.front()->gameObject().SetActive(!visible);

    if (visible) PlaceAt(s + onscreenShift);
}

void ScreenPointer::PlaceAt(const glm::vec3& screenPoint) {
    if (rect) rect->SetScreenPosition({screenPoint.x, screenPoint.y});
}

void ScreenPointer::SetCounter(int count) {
    if (counter) counter->text = std::to_string(count);
}

void ScreenPointer::SetColor(const engine::Color& bg) {
    background = bg;
    for (auto& image : colorTargets)
        if (image) image->color = bg;
}

void ScreenPointer::SetColor(const engine::Color& fg, const engine::Color& bg) {
    foreground = fg;
    if (counter) counter->color = fg;
    SetColor(bg);
}

void ScreenPointer::SetArrowPointerVisible(bool value) {
    if (pointerRectTransform) pointerRectTransform->gameObject().SetActive(value);
    SetColors(value);
}

void ScreenPointer::SetColors(bool normal) {
    if (normal == flipCache) return;
    flipCache = normal;
    const engine::Color& label = normal ? foreground : background;
    const engine::Color& images = normal ? background : foreground;
    if (counter) counter->color = label;
    for (auto& image : colorTargets)
        if (image) image->color = images;
}

void ScreenPointer::Remove() {
    SetEnabled(false);
    target = nullptr;
    if (transpController) transpController->SetAlpha(0.0f);
}
