#pragma once
// AttackingShip: a short scripted broadside at a battlefield's enemy army. The ship rolls
// away, fires at the peak of the roll, rolls back; the camera swings over to watch the
// cannonballs land, two enemies die, and the camera swings back and is handed back.
//
//   seconds  0     roll +12 about z (0.77)         [game time]
//            0.77  fire: particles shown; roll to +26 (0.14)
//            0.91  roll back to the start (0.44)
//            1.35  ShowDestruction: anim plays again; pov aimed; camera taken and swung
//                  to pov (1.2)
//            2.55  pov aimed again; balls shown; two timers start   [real time from here]
//            3.25  two enemies killed (KillRandomEnemy twice)
//            4.55  camera swings back (1.2)        [game time]
//            5.75  camera handed back: its follow step on again, also when the battle had
//                  switched it off before the ship came
//
// Each step starts when the one before it ends, so a time scale stretches the game-time
// steps and leaves the two real-time timers alone. Nothing is reset afterwards: the
// particles and the balls stay shown. A missing hull or a main camera without its
// CameraController turns that motion into a pause of the same length, so the broadside
// still lands on cue.
//
// Aiming: the balls fall onto pov, and the enemies walk while the scene plays, so pov is
// moved (in x and z) to where the two enemies the broadside kills will stand when the balls
// land: each led along its walk by its velocity, no further than its path goes. Aimed once
// for the camera's swing and once more, nearer the moment, for the balls. With no living
// enemy pov stays where scene data put it.
//
// Scene data starts it (StartScenario has no caller in code). A call while a run is under
// way is ignored: a second roll would take a tilted ship as its rest pose, and a second
// camera swing the swung camera as its way home.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "game/battle/Battlefield.h"
#include "game/character/CameraController.h"

namespace Encounters {

class AttackingShip : public engine::Behaviour {
public:
    // [Units: seconds of game time] the roll and the camera swings.
    static constexpr float kRollOutSeconds = 0.77f;
    static constexpr float kRollPeakSeconds = 0.14f;
    static constexpr float kRollBackSeconds = 0.44f;
    static constexpr float kCameraSwingSeconds = 1.2f;
    // [Units: seconds of real time] from the balls shown.
    static constexpr float kBallsFlightSeconds = 0.7f;
    static constexpr float kWatchSeconds = 2.0f;
    // [Units: degrees about local z] each leg of the roll, added to where the last one ended.
    static constexpr float kRollOutDegrees = 12.0f;
    static constexpr float kRollPeakDegrees = 14.0f;

    // Editor-set.
    engine::Ref<engine::Transform> shipTransform;  // the part that rolls
    engine::Ref<engine::TweenAnimation> anim;      // the ship's own motion; held during the roll
    engine::Ref<engine::GameObject> particlesRoot; // hidden until the ship fires
    // Whose enemies die. Absent: the nearest Battlefield on this object or above it, so a
    // ship placed inside an arena needs no reference into the arena's file.
    engine::Ref<Brawl::Battlefield> battlefield;
    engine::Ref<engine::GameObject> balls;         // hidden until the camera has arrived
    engine::Ref<engine::Transform> pov;            // where the balls land; the camera frames it

    void Fields(engine::FieldVisitor& v) override {
        v("shipTransform", shipTransform);
        v("anim", anim);
        v("particlesRoot", particlesRoot);
        v("battlefield", battlefield);
        v("balls", balls);
        v("pov", pov);
    }

    // Plays the scene once from its first step; ignored while a run is under way.
    void StartScenario();
    // From StartScenario until the camera is handed back. A run cut short (its camera or
    // hull destroyed) is not running any more, so a new one may start.
    bool Running() const { return step.IsActive(); }

    // Destroyed mid-run: the camera is handed back where it stands, so it is never left
    // without its follow step.
    void OnDestroy() override;
    void DumpState(nlohmann::ordered_json& out) const override;

private:
    // The second half, once the ship has rolled back.
    void ShowDestruction();
    void LandBalls();
    void Broadside();
    void SwingBack();
    void ReleaseCamera();
    Brawl::Battlefield* Target() const;
    // Moves pov onto where the broadside's targets will stand `seconds` of game time from now.
    void Aim(float seconds);

    engine::Tween step;                     // the step the run waits on; stale: not running
    glm::vec3 startEuler{0};                // shipTransform's local angles at the start
    engine::Ref<CameraController> cam;      // taken at ShowDestruction
    bool holdingCamera = false;             // from ShowDestruction until the camera is handed back
    glm::vec3 cameraHome{0};                // the camera's world position before the swing
};

}  // namespace Encounters
