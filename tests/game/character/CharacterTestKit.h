/*
 * Sets up what a test needs to walk a character about. A test makes the camera and the joystick,
 * passes the joystick to MakeCharacter and then steers with Push, which feeds the shared current
 * input rather than one particular joystick. The objects belong to the scene.
 */
#pragma once
// Builders shared by the character tests: a walking character with its joystick, animator,
// body and bag, and a main camera.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/bag/CharacterBag.h"
#include "game/character/CharacterMoveController.h"
#include "game/character/PlayerDude.h"

namespace chartest {

// Heading is the camera's turn about the vertical axis in degrees, and it decides what a push
// means: at 0 forward walks along +z, at 90 along +x.
inline engine::Camera& MakeMainCamera(engine::Scene& scene, float heading, glm::vec3 position = {0, 10, -8}) {
    auto& go = scene.CreateObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles({45, heading, 0});
    return go.AddComponent<engine::Camera>();
}

inline engine::Joystick& MakeJoystick(engine::Scene& scene) {
    return scene.CreateObject("Joystick").AddComponent<engine::Joystick>();
}

// The stick as the player pushes it.
inline void Push(float h, float v) { engine::Input::Current().Apply(engine::InputEvent::Stick(h, v)); }

// Plain pointers that own nothing: copies refer to the same character, and they are valid only
// while its objects live. All are null until MakeCharacter fills them, so SpeedParameter must not
// be called before.
struct Character {
    engine::GameObject* object = nullptr;
    CharacterMoveController* mover = nullptr;
    engine::Animator* animator = nullptr;
    PlayerDude* dude = nullptr;
    Bag::CharacterBag* bag = nullptr;

    float SpeedParameter() const { return animator->GetFloat("Speed"); }
};

// Character (body, capsule, animator, mover, PlayerDude) / Spine1 / Bag. Its creation hooks
// run at the end, with every field set.
inline Character MakeCharacter(engine::Scene& scene, engine::Joystick& joystick, const std::string& name = "Player",
                               int bagCapacity = 10) {
    Character c;
    c.object = &scene.CreateObject(name);
    c.object->SetActive(false);
    auto& rb = c.object->AddComponent<engine::Rigidbody>();
    auto& capsule = c.object->AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    // Raised by 1 so that the body stands above the object's origin instead of being centred on
    // it.
    capsule.center = {0, 1, 0};
    c.animator = &c.object->AddComponent<engine::Animator>();
    c.mover = &c.object->AddComponent<CharacterMoveController>();
    c.mover->joystick = &joystick;
    c.mover->animator = c.animator;
    c.mover->rb = &rb;

    auto& spine = scene.CreateObject("Spine1");
    spine.transform().SetParent(&c.object->transform(), false);
    auto& bagObject = scene.CreateObject("Bag");
    // Parented while the character is still inactive, so the bag's creation hooks wait as well and
    // find maxCapacity already set.
    bagObject.transform().SetParent(&c.object->transform(), false);
    c.bag = &bagObject.AddComponent<Bag::CharacterBag>();
    c.bag->maxCapacity = bagCapacity;

    c.dude = &c.object->AddComponent<PlayerDude>();
    c.dude->characterMoveController = c.mover;
    c.dude->bag = c.bag;
    c.object->SetActive(true);
    return c;
}

}  // namespace chartest
