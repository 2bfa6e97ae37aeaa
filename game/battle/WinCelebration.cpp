/*
 * Stages a win with two independent effects built from tweens that run on after the call returns.
 * The confetti gives each piece its own flight and removal, computed from its index alone. The
 * camera move switches the follow off, frames the winners, then glides back and switches it on;
 * the follow's enabled flag tells the later steps whether someone else has reclaimed the camera.
 */
#include "game/battle/WinCelebration.h"

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/character/CameraController.h"

namespace Brawl {

namespace {

const engine::Color kPalette[] = {
    {0.96f, 0.80f, 0.26f, 1}, {0.91f, 0.30f, 0.24f, 1}, {0.20f, 0.60f, 0.86f, 1},
    {0.18f, 0.80f, 0.44f, 1}, {0.61f, 0.35f, 0.71f, 1}, {1.00f, 1.00f, 1.00f, 1},
};
// Spreads the pieces evenly round the burst without any randomness.
constexpr float kGoldenAngle = 2.39996323f;

}  // namespace

void BurstConfetti(engine::GameObject& parent, const glm::vec3& ground) {
    const glm::vec3 origin = ground + glm::vec3(0, kConfettiBurstHeight, 0);
    engine::Scene* scene = parent.scene();
    if (!scene) return;
    for (int i = 0; i < kConfettiPieces; ++i) {
        engine::GameObject& piece = scene->CreateObject("Confetti");
        engine::Transform& t = piece.transform();
        t.SetParent(&parent.transform(), false);
        t.SetPosition(origin);
        t.SetLocalScale({0.3f, 0.05f, 0.2f});
        auto& mesh = piece.AddComponent<engine::MeshRenderer>();
        mesh.primitive = engine::Primitive::Box;
        mesh.color = kPalette[i % int(std::size(kPalette))];
        mesh.castShadow = false;

        const float angle = float(i) * kGoldenAngle;
        const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
        // The remainders vary reach from 1 to 3.4 and rise from 1.4 to 2.8. Piece 9 has remainders
        // 2 and 4: it lands 1.8 m out and peaks 2.8 m above the burst, 0.81 m out.
        const float reach = 1.0f + 0.4f * float(i % 7);   // [Units: metres] where it lands
        const float rise = 1.4f + 0.35f * float(i % 5);   // above the burst
        const glm::vec3 top = origin + out * (0.45f * reach) + glm::vec3(0, rise, 0);
        const glm::vec3 land = ground + out * reach + glm::vec3(0, 0.05f, 0);

        engine::Ref<engine::GameObject> self(&piece);
        engine::Sequence flight = engine::NewSequence();
        flight.Append(engine::TweenMove(t, top, kConfettiRise));
        flight.Append(engine::TweenMove(t, land, kConfettiFall));
        flight.Append(engine::TweenScale(t, 0.0f, kConfettiShrink));
        flight.OnComplete([self] {
            // The piece may already have gone with its parent.
            if (self) engine::Destroy(self.Get());
        });
        const float turn = (i % 2 == 0) ? 1.0f : -1.0f;
        // A separate tween, so the spin runs alongside the flight's three steps; both last 2
        // seconds (0.45 + 1.3 + 0.25).
        engine::TweenLocalRotate(t, {720.0f * turn, 360.0f + 180.0f * float(i % 3), 540.0f * turn}, kConfettiSeconds,
                                 engine::RotateMode::FullTurns);
    }
}

void HoldCameraOnTheWin(const glm::vec3& focus) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    auto* follow = camera->GetComponent<CameraController>();
    if (!follow || !follow->enabled() || !follow->target) return;
    // Off before the tween starts, or the follow and the tween would both move the camera.
    follow->SetEnabled(false);
    engine::TweenMove(camera->transform(), follow->GetLookAtPosition(focus), kCameraToWin);
    engine::Ref<CameraController> f(follow);
    // Counted from the start of the turn: 1.3 s less the 0.4 s turn leaves 0.9 s at rest.
    engine::DelayedCall(
        kCameraHold,
        [f] {
            if (!f || f->enabled()) return;  // gone, or taken back by a region meanwhile
            engine::Transform& cam = f->transform();
            const glm::vec3 from = cam.position();
            engine::TweenFloat(
                [] { return 0.0f; },
                [f, from](float t) {
                    if (!f || f->enabled() || !f->target) return;
                    // The end point is read anew at each step, so a walking character is still
                    // framed at t = 1 and the follow resumes without a jump.
                    f->transform().SetPosition(glm::mix(from, f->GetLookAtPosition(f->target->position()), t));
                },
                1.0f, kCameraReturn, f.Get())
                .OnComplete([f] {
                    if (f) f->SetEnabled(true);
                });
        },
        /*ignoreTimeScale=*/false)
        .SetLink(*follow);
}

}  // namespace Brawl
