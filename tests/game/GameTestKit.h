#pragma once
// Builders shared by the game's test programs: engine configs whose frames land waits on
// whole frames, a scene's dormant objects, children, main camera and canvas, and a stick
// the test holds. It lives beside the test folders rather than in tests/support, whose
// helpers link no part of the engine; everything that includes it links the app.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/character/CharacterMoveController.h"

namespace gametest {

// The simulated clock makes one frame exactly 1/fps seconds. [Limits: 1 <= fps <= 1000]
inline engine::EngineConfig FramesPerSecond(int fps) {
    engine::EngineConfig config;
    config.fps = fps;
    return config;
}

// 100 frames a second: a wait of a tenth of a second is ten frames.
inline engine::EngineConfig TenMillisecondFrames() { return FramesPerSecond(100); }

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

// A character's input that walks while `walking` is true (the stick held to the right, +x)
// and stands otherwise; the test flips its own flag between frames. `walking` is read every
// frame: it must outlive the character's controller.
class HeldStick final : public CharacterMoveController::IInputResolver {
public:
    explicit HeldStick(const bool& walking) : walking_(walking) {}
    glm::vec3 GetInput() override { return walking_ ? glm::vec3(1, 0, 0) : glm::vec3(0); }

private:
    const bool& walking_;
};

}  // namespace gametest
