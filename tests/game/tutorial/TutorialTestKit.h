#pragma once
// Builders shared by the tutorial tests: a pointer widget wired as the pointer template
// wires it (bubble, arrow, counter label, canvas group), and a manager holding it. The
// scene builders they stand on are in game/GameTestKit.h.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTestKit.h"
#include "game/tutorial/ScreenPointer.h"
#include "game/tutorial/TutorialManager.h"

namespace tutorialtest {

struct Pointer {
    engine::GameObject* object = nullptr;
    ScreenPointer* pointer = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* bubble = nullptr;  // the first colour target
    engine::Image* tip = nullptr;     // the second
    engine::RectTransform* arrow = nullptr;
    engine::Text* label = nullptr;

    glm::vec2 ScreenPosition() const { return rect->GetScreenPosition(); }
};

// Canvas / Pointer (RectTransform, CanvasGroup, ScreenPointer) / Bubble, Arrow / Tip, Label.
// Its creation hooks run when `active`; otherwise when something first activates it.
inline Pointer MakePointer(engine::Scene& scene, engine::GameObject& canvas, glm::vec3 onscreenShift = {0, 120, 0},
                           bool active = true) {
    Pointer p;
    p.object = &gametest::Dormant(scene, "Pointer", &canvas);
    p.rect = &p.object->AddComponent<engine::RectTransform>();
    p.group = &p.object->AddComponent<engine::CanvasGroup>();
    p.pointer = &p.object->AddComponent<ScreenPointer>();

    auto& bubble = gametest::Child(scene, "Bubble", *p.object);
    bubble.AddComponent<engine::RectTransform>();
    p.bubble = &bubble.AddComponent<engine::Image>();
    auto& arrow = gametest::Child(scene, "Arrow", *p.object);
    p.arrow = &arrow.AddComponent<engine::RectTransform>();
    auto& tip = gametest::Child(scene, "Tip", arrow);
    tip.AddComponent<engine::RectTransform>();
    p.tip = &tip.AddComponent<engine::Image>();
    auto& label = gametest::Child(scene, "Label", *p.object);
    label.AddComponent<engine::RectTransform>();
    p.label = &label.AddComponent<engine::Text>();

    p.pointer->onscreenShift = onscreenShift;
    p.pointer->transpController = p.group;
    p.pointer->pointerRectTransform = p.arrow;
    p.pointer->colorTargets = {p.bubble, p.tip};
    p.pointer->counter = p.label;
    if (active) p.object->SetActive(true);
    return p;
}

inline TutorialManager& MakeManager(engine::Scene& scene, ScreenPointer& pointer) {
    auto& go = gametest::Dormant(scene, "Tutorial");
    auto& manager = go.AddComponent<TutorialManager>();
    manager.pointer = &pointer;
    go.SetActive(true);
    return manager;
}

}  // namespace tutorialtest
