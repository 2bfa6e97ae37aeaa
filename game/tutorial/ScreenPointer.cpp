#include "game/tutorial/ScreenPointer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

void ScreenPointer::Awake() {
    mainCamera = engine::Camera::main();
    rect = GetComponent<engine::RectTransform>();
    TakeScreenSize();
}

void ScreenPointer::TakeScreenSize() {
    boxScreen = {engine::Screen::width(), engine::Screen::height()};
    const float w = float(boxScreen.x);
    const float h = float(boxScreen.y);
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
    if (boxScreen != glm::ivec2(engine::Screen::width(), engine::Screen::height())) TakeScreenSize();
    const glm::vec3 s = mainCamera->WorldToScreenPoint(target->position());
    const float w = float(boxScreen.x);
    const float h = float(boxScreen.y);
    const bool visible = s.z > 0 && s.x > 0 && s.x < w && s.y > 0 && s.y < h;
    if (StillPlacedFor(s, w, h, visible)) return;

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

    if (visible) {
        PlaceAt(s + onscreenShift);
    } else if (!keepOutOf.empty()) {
        // Placed and turned: its extent is known now.
        const float reach = ClearReach(e);
        if (reach < 1.0f) PlaceAt({c.x + e.x * reach, c.y + e.y * reach, 0.0f});
    }
    placedValid = rect && (visible || keepOutOf.empty());
    if (placedValid)
        placed = {target.Raw(), s, w, h, rect->anchoredPosition, pointerRectTransform ? pointerRectTransform->rotation : 0.0f};
}

// The same target at the same screen point (bit for bit), the screen the same size, and
// every widget the placing sets still as it set them: placing again would change nothing.
// An edge pointer that keeps clear of the HUD is placed every frame: the HUD's widgets move.
bool ScreenPointer::StillPlacedFor(const glm::vec3& s, float w, float h, bool visible) const {
    if (!placedValid || placed.target != target.Raw() || std::memcmp(&placed.screenPoint, &s, sizeof s) != 0 ||
        placed.width != w || placed.height != h || !(visible || keepOutOf.empty()))
        return false;
    if (!rect || rect->anchoredPosition != placed.anchoredPosition || !flipCache) return false;
    if (pointerRectTransform && (!pointerRectTransform->gameObject().activeSelf() ||
                                 pointerRectTransform->rotation != placed.arrowRotation))
        return false;
    if (!colorTargets.empty() && colorTargets.front() && colorTargets.front()->gameObject().activeSelf() == visible)
        return false;
    return true;
}

namespace {

struct Box {
    glm::vec2 min, max;
};

float ScaleFactor(const engine::RectTransform& rect) {
    const engine::Canvas* canvas = rect.canvas();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// The widget and its shown descendants, turned as they are, in screen pixels.
void Extend(const engine::GameObject& object, float scale, Box& box) {
    if (!object.activeSelf()) return;
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::RectPlacement placed = rect->GetPlacement();
        const glm::vec2 lo = -placed.pivot * placed.size;
        const glm::vec2 hi = (glm::vec2(1.0f) - placed.pivot) * placed.size;
        for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
            const glm::vec2 p = placed.ToCanvas(corner) * scale;
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    for (auto& child : object.children()) Extend(*child, scale, box);
}

// The open range of u in which [lo + u d, hi + u d] overlaps (a, b) on one axis; empty
// (first >= second) when it never does.
std::pair<float, float> OverlapRange(float lo, float hi, float d, float a, float b) {
    constexpr float kAll = 1e30f;
    if (d == 0.0f) return lo < b && hi > a ? std::pair{-kAll, kAll} : std::pair{0.0f, 0.0f};
    float from = (a - hi) / d, to = (b - lo) / d;
    if (d < 0) std::swap(from, to);
    return {from, to};
}

}  // namespace

float ScreenPointer::ClearReach(const glm::vec2& edge) const {
    if (!rect) return 1.0f;
    const float scale = ScaleFactor(*rect);
    Box self{glm::vec2(1e30f), glm::vec2(-1e30f)};
    Extend(gameObject(), scale, self);
    if (self.min.x > self.max.x) return 1.0f;

    // The pointer at reach t stands (t - 1) x edge from where it is now; find each widget's
    // range of u = t - 1 in which they overlap, then walk in from u = 0 past every range.
    std::vector<std::pair<float, float>> blocked;
    for (const auto& widget : keepOutOf) {
        if (!widget || !widget->gameObject().activeInHierarchy()) continue;
        const float s = ScaleFactor(*widget);
        const engine::Rect r = widget->GetWorldRect();
        const float m = keepOutMargin * s;
        const auto [x0, x1] = OverlapRange(self.min.x, self.max.x, edge.x, r.x * s - m, r.xMax() * s + m);
        const auto [y0, y1] = OverlapRange(self.min.y, self.max.y, edge.y, r.y * s - m, r.yMax() * s + m);
        const float from = std::max(x0, y0), to = std::min(x1, y1);
        if (from < to) blocked.emplace_back(from, to);
    }
    float u = 0.0f;
    for (bool moved = true; moved && u > -1.0f;) {
        moved = false;
        for (const auto& [from, to] : blocked)
            if (u > from && u < to) {
                u = from;
                moved = true;
            }
    }
    return std::max(0.0f, 1.0f + u);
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
