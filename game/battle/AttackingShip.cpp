#include "game/battle/AttackingShip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"

namespace Encounters {

namespace {

constexpr int kShotsPerBroadside = 2;
constexpr bool kGameTime = false;  // DelayedCall's ignoreTimeScale

float GroundSpeed(const engine::NavMeshAgent& agent) {
    return glm::length(glm::vec3(agent.velocity().x, 0.0f, agent.velocity().z));
}

// Where `fighter` will stand `seconds` of game time from now: straight on at its velocity,
// but no further than its path goes (it stops its stopping distance short of the end),
// nor past where it meets the foe it walks at, who closes in from the other side.
glm::vec3 Lead(const Brawl::Fighter& fighter, float seconds) {
    const glm::vec3 at = fighter.transform().position();
    const engine::NavMeshAgent* agent = fighter.agent.Get();
    if (!agent) return at;
    const float speed = GroundSpeed(*agent);
    if (!(speed > 0.0f)) return at;
    const glm::vec3 heading = glm::vec3(agent->velocity().x, 0.0f, agent->velocity().z) / speed;
    const float stop = agent->stoppingDistance();
    float travel = speed * seconds;
    const float remaining = agent->remainingDistance();
    if (std::isfinite(remaining)) travel = std::min(travel, std::max(0.0f, remaining - stop));
    if (const Brawl::Fighter* foe = fighter.CurrentTarget().Get(); foe && foe->IsAlive()) {
        const float foeSpeed = foe->agent ? GroundSpeed(*foe->agent) : 0.0f;
        const glm::vec3 foeAt = foe->transform().position();
        const float gap = glm::distance(glm::vec2(at.x, at.z), glm::vec2(foeAt.x, foeAt.z));
        travel = std::min(travel, std::max(0.0f, gap - stop) * speed / (speed + foeSpeed));
    }
    return at + heading * travel;
}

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
    // The balls are shown when the camera arrives and land one flight later (real time).
    Aim(kCameraSwingSeconds + kBallsFlightSeconds * engine::Time::timeScale());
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
    Aim(kBallsFlightSeconds * engine::Time::timeScale());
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

void AttackingShip::Aim(float seconds) {
    Brawl::Battlefield* field = Target();
    if (!pov || !field) return;
    // The ones Broadside kills: the first living enemies in list order (KillRandomEnemy).
    glm::vec3 sum(0.0f);
    int aimed = 0;
    for (const engine::Ref<Brawl::Fighter>& enemy : *field->GetEnemies(1)) {
        if (aimed == kShotsPerBroadside) break;
        if (!enemy || !enemy->IsAlive()) continue;
        sum += Lead(*enemy, seconds);
        ++aimed;
    }
    if (aimed == 0) return;
    const glm::vec3 target = sum / static_cast<float>(aimed);
    pov->SetPosition(glm::vec3(target.x, pov->position().y, target.z));
}

void AttackingShip::OnDestroy() {
    step.Kill();
    ReleaseCamera();
}

void AttackingShip::DumpState(nlohmann::ordered_json& out) const { out["running"] = Running(); }

}  // namespace Encounters
