// Clips sampled onto the transforms below an animator: keyed values at sampled times, rest
// values restored when a state stops keying them, cross-fades, and paths that find nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

namespace {

using namespace engine;

// Idle swings the arm; Run lifts the leg and scales it (linear, so values are easy to
// predict). Idle -> Run fades over 0.2 s, Run -> Idle over 0.1 s.
constexpr const char* kRig = R"({
  "parameters": [ {"name": "Speed", "type": "float"} ],
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true, "curves": [
      {"path": "Body/Arm", "property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}
    ]},
    {"name": "Run", "length": 0.5, "loop": true, "curves": [
      {"path": "Body/Leg", "property": "position", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]},
      {"path": "Body/Leg", "property": "scale", "keys": [ {"time": 0, "value": 2} ]}
    ]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "greater": 0.5}], "duration": 0.2},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "less": 0.5}], "duration": 0.1}
  ]
})";

// The arm's curve holds still, turns about one axis at a time and flips a zero's sign: each
// a way for the animator's kept conversions to answer with an old rotation.
constexpr const char* kTurns = R"({
  "states": [
    {"name": "Turns", "length": 6.0, "loop": false, "curves": [
      {"path": "Body/Arm", "property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 0]}, {"time": 2, "value": [40, 0, 0]},
        {"time": 3, "value": [40, -0.0, 0]}, {"time": 4, "value": [40, 75, 0]},
        {"time": 5, "value": [40, 75, -120]}, {"time": 6, "value": [-0.0, 75, -120]}]}
    ]}
  ]
})";

using testing_support::Near;
using testing_support::SameTurn;

constexpr float kEps = 1e-4f;

class AnimatorClipsTest : public ::testing::Test {
protected:
    AnimatorClipsTest() {
        RegisterAnimationTypes();
        body.transform().SetParent(&rig.transform(), false);
        leg.transform().SetParent(&body.transform(), false);
        arm.transform().SetParent(&body.transform(), false);
        // Authored values: the rest pose to come back to.
        leg.transform().SetLocalPosition(kLegRest);
        arm.transform().SetLocalRotation(kArmRest);
        std::string error;
        animator.controller.asset = AnimatorController::FromText(kRig, "rig", error);
        EXPECT_TRUE(animator.controller) << error;
    }
    glm::vec3 Leg() const { return leg.transform().localPosition(); }
    glm::quat Arm() const { return arm.transform().localRotation(); }
    static glm::quat Roll(float degrees) { return QuatFromEuler({0, 0, degrees}); }

    const glm::vec3 kLegRest{0.2f, -0.5f, 0};
    const glm::quat kArmRest = QuatFromEuler({0, 30, 0});

    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& rig = scene.CreateObject("Rig");
    GameObject& body = scene.CreateObject("Body");
    GameObject& leg = scene.CreateObject("Leg");
    GameObject& arm = scene.CreateObject("Arm");
    Animator& animator = rig.AddComponent<Animator>();
};

TEST_F(AnimatorClipsTest, AClipSetsWhatItKeysAtTheSampledTimeAndLeavingItRestoresTheRest) {
    animator.Advance(0.25);
    EXPECT_THAT(Arm(), SameTurn(Roll(22.5f), kEps)) << "Idle keys the arm: a quarter of the way to 90";
    EXPECT_THAT(Leg(), Near(kLegRest, kEps)) << "Idle does not key the leg";

    animator.SetFloat("Speed", 1);
    animator.Advance(0);  // enters Run
    animator.Advance(0.3);  // 0.1 s past the fade
    EXPECT_THAT(Leg(), Near({0, 0.6f, 0}, kEps)) << "Run keys the leg";
    EXPECT_THAT(leg.transform().localScale(), Near(glm::vec3(2), kEps)) << "a one-key curve holds its value; a number scales evenly";
    animator.Advance(0.35);  // 0.65 s into a 0.5 s loop
    EXPECT_THAT(Leg(), Near({0, 0.3f, 0}, kEps)) << "the loop starts over";
    EXPECT_THAT(Arm(), SameTurn(kArmRest, kEps)) << "the arm is back at rest once the fade is over";

    animator.SetFloat("Speed", 0);
    animator.Advance(0);  // back to Idle
    animator.Advance(0.1);  // the whole fade
    EXPECT_THAT(Leg(), Near(kLegRest, kEps)) << "leaving Run restores the leg's authored position";
    EXPECT_THAT(leg.transform().localScale(), Near(glm::vec3(1), kEps)) << "and its scale";
    EXPECT_THAT(Arm(), SameTurn(Roll(9), kEps)) << "Idle from its start";

    // Once restored, the animator leaves what no state keys to whoever moves it.
    animator.Advance(0.1);
    leg.transform().SetLocalPosition({5, 5, 5});
    animator.Advance(0.1);
    EXPECT_THAT(Leg(), Near({5, 5, 5}, kEps)) << "an unkeyed property is not held";
}

TEST_F(AnimatorClipsTest, ATransitionFadesFromThePoseAsItStands) {
    animator.Advance(0.5);  // the arm at 45
    animator.SetFloat("Speed", 1);
    animator.Advance(0);  // into Run: the fade starts from this pose
    EXPECT_THAT(Arm(), SameTurn(Roll(45), kEps)) << "no jump at the transition";
    EXPECT_THAT(Leg(), Near(kLegRest, kEps)) << "no jump at the transition";

    animator.Advance(0.1);  // half the fade
    EXPECT_THAT(Leg(), Near(glm::mix(kLegRest, glm::vec3(0, 0.2f, 0), 0.5f), kEps)) << "half-way to Run's leg at 0.1 s";
    EXPECT_THAT(Arm(), SameTurn(glm::slerp(Roll(45), kArmRest, 0.5f), kEps)) << "half-way back to the arm's rest";

    // A transition in mid-fade starts from the blended pose, not from either end.
    const glm::vec3 legBlend = Leg();
    const glm::quat armBlend = Arm();
    animator.SetFloat("Speed", 0);
    animator.Advance(0);
    EXPECT_THAT(Leg(), Near(legBlend, kEps)) << "no jump from a blended pose";
    EXPECT_THAT(Arm(), SameTurn(armBlend, kEps)) << "no jump from a blended pose";
    animator.Advance(0.05);
    EXPECT_THAT(Leg(), Near(glm::mix(legBlend, kLegRest, 0.5f), kEps)) << "half-way home";
    EXPECT_THAT(Arm(), SameTurn(glm::slerp(armBlend, Roll(4.5f), 0.5f), kEps)) << "half-way into Idle";

    animator.Play("Idle");
    animator.Advance(0);
    EXPECT_THAT(Leg(), Near(kLegRest, kEps)) << "Play cuts without a fade";
    EXPECT_THAT(Arm(), SameTurn(Roll(0), kEps)) << "Play cuts without a fade";
}

TEST_F(AnimatorClipsTest, AMissingObjectWarnsOnceAndIsPickedUpAtALaterStateEntry) {
    LogCapture log;
    leg.SetName("Shin");
    animator.Advance(0.1);
    animator.SetFloat("Speed", 1);
    for (int i = 0; i < 20; ++i) animator.Advance(0.05);
    EXPECT_EQ(log.Count("no object \"Body/Leg\" below it"), 1u);
    EXPECT_THAT(Leg(), Near(kLegRest, kEps)) << "the namesake under another name is left alone";

    // A path is exact: a "Leg" deeper down is not "Body/Leg".
    GameObject& deeper = scene.CreateObject("Leg");
    deeper.transform().SetParent(&arm.transform(), false);
    animator.SetFloat("Speed", 0);
    animator.Advance(0);
    animator.SetFloat("Speed", 1);
    animator.Advance(0);
    animator.Advance(0.45);
    EXPECT_THAT(deeper.transform().localPosition(), Near(glm::vec3(0), kEps)) << "only the object at the path moves";

    leg.SetName("Leg");
    animator.SetFloat("Speed", 0);
    animator.Advance(0);
    animator.SetFloat("Speed", 1);
    animator.Advance(0);  // a new entry into Run looks again
    animator.Advance(0.45);
    EXPECT_THAT(Leg(), Near({0, 0.9f, 0}, kEps)) << "found at the next entry";
    EXPECT_EQ(log.Count("no object \"Body/Leg\" below it"), 1u);
}

TEST_F(AnimatorClipsTest, RotationsAreTheCurvesConvertedAfreshBitForBitAndASwappedControllerStartsClean) {
    std::string error;
    auto turns = AnimatorController::FromText(kTurns, "turns", error);
    ASSERT_TRUE(turns) << error;
    auto rigController = animator.controller.asset;
    animator.controller.asset = turns;
    const AnimationCurve& curve = turns->states()[0].curves[0];
    double time = 0;
    for (int frame = 0; frame <= 52; ++frame) {  // eighths of a second: every key, hold and span, then past the end
        const double step = frame == 0 ? 0 : 0.125;
        time += step;
        animator.Advance(step);
        const glm::quat want = glm::normalize(QuatFromEuler(curve.Sample(static_cast<float>(std::min(time, 6.0)))));
        const glm::quat got = Arm();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "at " << time << " s";
    }

    animator.controller.asset = rigController;
    animator.Advance(0.25);
    EXPECT_THAT(Arm(), SameTurn(Roll(22.5f), kEps)) << "the swapped-in Idle, not the last turn";
}

TEST_F(AnimatorClipsTest, TheFrameLoopDrivesThePoseAndADisabledAnimatorHoldsIt) {
    animator.SetFloat("Speed", 1);
    eng.RunSeconds(0.5);
    const glm::vec3 held = Leg();
    EXPECT_GT(held.y, 0.05f) << "Run lifts the leg frame by frame";
    animator.SetEnabled(false);
    eng.RunSeconds(0.2);
    EXPECT_EQ(Leg(), held);
}

}  // namespace
