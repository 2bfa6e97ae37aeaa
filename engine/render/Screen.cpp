#include "engine/render/Screen.h"

#include <algorithm>
#include <optional>

#include "engine/loop/Engine.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    std::optional<Rect> safeArea;  // none: the full frame
};

// Per engine, so one test's window size never leaks into the next. Code running with no
// engine (tools) shares one process-wide state.
ScreenState& State() {
    if (Engine* engine = Engine::CurrentOrNull()) return engine->Service<ScreenState>();
    static ScreenState fallback;
    return fallback;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetResolution(int width, int height) {
    auto& s = State();
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
}

Rect Screen::safeArea() {
    auto& s = State();
    if (s.safeArea) return *s.safeArea;
    return Rect{0.0f, 0.0f, float(s.width), float(s.height)};
}
void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }
void Screen::ResetSafeArea() { State().safeArea.reset(); }

}  // namespace engine
