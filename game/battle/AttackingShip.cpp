#include "game/battle/AttackingShip.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"

namespace Encounters {

namespace {

constexpr int kShotsPerBroadside = 2;
constexpr bool kGameTime = false;  // DelayedCall's ignoreTimeScale

}  // namespace

void AttackingShip::StartScenario() {
    if (Running()) return;
    if (anim) anim->Pause();

    engine::Sequence roll = engine::NewSequence();
    if (shipTransform) {
        engine::Transform& ship = *shipTransform;
        startEuler = ship.localEulerAngles();
        // Each leg's end is fixed now from the remembered start: +12, then +14 more.
        const glm::vec3 out = startEuler + glm::vec3(0, 0, kRollOutDegrees);
        const glm::vec3 peak = out + glm::vec3(0, 0, kRollPeakDegrees);
        roll.Append(engine::TweenLocalRotate(ship, out, kRollOutSeconds));
        roll.AppendCallback([this] {
            if (particlesRoot) particlesRoot->SetActive(true);
        });
        roll.Append(engine::TweenLocalRotate(ship, peak, kRollPeakSeconds));
        roll.Append(engine::TweenLocalRotate(ship, startEuler, kRollBackSeconds));
    } else {
        // No hull to roll: the scene keeps its timing, so the broadside still lands on cue.
        roll.AppendInterval(kRollOutSeconds);
        roll.AppendCallback([this] {
            if (particlesRoot) particlesRoot->SetActive(true);
        });
        roll.AppendInterval(kRollPeakSeconds + kRollBackSeconds);
    }
    roll.OnComplete([this] { ShowDestruction(); });
    step = roll.SetLink(*this);
}

void AttackingShip::ShowDestruction() {
    if (anim) anim->Play();
    cam = nullptr;
    if (engine::Camera* main = engine::Camera::main()) cam = main->GetComponent<CameraController>();
    if (cam) {
        CameraController& follow = *cam;
        holdingCamera = true;
        follow.SetEnabled(false);
        cameraHome = follow.transform().position();
        const glm::vec3 to = pov ? follow.GetLookAtPosition(pov->position()) : cameraHome;
        step = engine::TweenMove(follow.transform(), to, kCameraSwingSeconds)
                   .SetLink(*this)
                   .OnComplete([this] { LandBalls(); });
    } else {
        step = engine::DelayedCall(kCameraSwingSeconds, [this] { LandBalls(); }, kGameTime).SetLink(*this);
    }
}

void AttackingShip::LandBalls() {
    if (balls) balls->SetActive(true);
    // Real time: a sped-up game must not cut the watching short.
    engine::DelayedCall(kBallsFlightSeconds, [this] { Broadside(); }).SetLink(*this);
    step = engine::DelayedCall(kWatchSeconds, [this] { SwingBack(); }).SetLink(*this);
}

void AttackingShip::Broadside() {
    // Looked up per shot: the first may win the battle, and whatever that sets off may
    // take the arena with it.
    for (int i = 0; i < kShotsPerBroadside; ++i)
        if (Brawl::Battlefield* field = Target()) field->KillRandomEnemy();
}

void AttackingShip::SwingBack() {
    if (cam) {
        step = engine::TweenMove(cam->transform(), cameraHome, kCameraSwingSeconds)
                   .SetLink(*this)
                   .OnComplete([this] { ReleaseCamera(); });
    } else {
        step = engine::DelayedCall(kCameraSwingSeconds, [this] { ReleaseCamera(); }, kGameTime).SetLink(*this);
    }
}

void AttackingShip::ReleaseCamera() {
    step = {};
    if (!holdingCamera) return;
    holdingCamera = false;
    // On, even when the battle had switched it off before we came: the battle gave the
    // camera up to us, and nobody else would hand it back to the character before the next
    // region. Never switched off here, so a region that took it meanwhile keeps it.
    if (cam) cam->SetEnabled(true);
}

Brawl::Battlefield* AttackingShip::Target() const {
    if (battlefield) return battlefield.Get();
    // One that was set but is gone means no target, not "look for another".
    if (battlefield.Raw()) return nullptr;
    return gameObject().GetComponentInParent<Brawl::Battlefield>(true);
}

void AttackingShip::OnDestroy() {
    step.Kill();
    ReleaseCamera();
}

void AttackingShip::DumpState(nlohmann::ordered_json& out) const { out["running"] = Running(); }

}  // namespace Encounters
