#include "game/hud/SafeAreaFitter.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

void SafeAreaFitter::Awake() {
    root = GetComponent<engine::RectTransform>();
    safeArea = engine::Screen::safeArea();
    if (!root) return;
    // The screen's size is at least 1 x 1, so the fractions are always defined.
    // Braces: with parentheses, clang reads this line as a function declaration.
    const glm::vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    root->SetAnchors(safeArea.min() / screen, safeArea.max() / screen);
}
