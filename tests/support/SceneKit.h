#pragma once
// Builders for a test scene: dormant objects (fields set before their creation hooks run),
// children, a main camera at the origin looking along +z, a screen canvas.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace testing_support {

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

}  // namespace testing_support
