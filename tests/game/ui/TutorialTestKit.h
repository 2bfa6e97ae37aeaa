#pragma once
// Builders shared by the tutorial and view-helper tests: a main camera at the origin
// looking along +z, a screen canvas, and a pointer widget wired as the pointer template
// wires it (bubble, arrow, counter label, canvas group).
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenPointer.h"
#include "game/ui/TutorialManager.h"

namespace tutorialtest {

// An object that stays inactive until the caller activates it, so its components get
// their creation hooks only after their fields are set.
inline engine::GameObject& Dormant(engine::Scene& scene, const std::string& name,
                                   engine::GameObject* parent = nullptr) {
    auto& go = scene.CreateObject(name);
    go.SetActive(false);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    return go;
}

inline engine::GameObject& Child(engine::Scene& scene, const std::string& name, engine::GameObject& parent) {
    auto& go = scene.CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    return go;
}

// At the origin, looking along +z with +y up.
inline engine::Camera& MakeMainCamera(engine::Scene& scene) {
    auto& go = scene.CreateObject("Main Camera");
    go.SetTag("MainCamera");
    return go.AddComponent<engine::Camera>();
}

inline engine::GameObject& MakeCanvas(engine::Scene& scene) {
    auto& go = scene.CreateObject("Canvas");
    go.AddComponent<engine::Canvas>();
    return go;
}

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
    p.object = &Dormant(scene, "Pointer", &canvas);
    p.rect = &p.object->AddComponent<engine::RectTransform>();
    p.group = &p.object->AddComponent<engine::CanvasGroup>();
    p.pointer = &p.object->AddComponent<ScreenPointer>();

    auto& bubble = Child(scene, "Bubble", *p.object);
    bubble.AddComponent<engine::RectTransform>();
    p.bubble = &bubble.AddComponent<engine::Image>();
    auto& arrow = Child(scene, "Arrow", *p.object);
    p.arrow = &arrow.AddComponent<engine::RectTransform>();
    auto& tip = Child(scene, "Tip", arrow);
    tip.AddComponent<engine::RectTransform>();
    p.tip = &tip.AddComponent<engine::Image>();
    auto& label = Child(scene, "Label", *p.object);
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
    auto& go = Dormant(scene, "Tutorial");
    auto& manager = go.AddComponent<TutorialManager>();
    manager.pointer = &pointer;
    go.SetActive(true);
    return manager;
}

}  // namespace tutorialtest
