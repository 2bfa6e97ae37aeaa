// Controllers whose states play a model's clips onto the model's objects: the joints at
// chosen times, fades between skeletal poses, events on the clip's beat, and the errors a
// controller that does not fit its model gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/loop/Engine.h"
#include "engine/model/ModelTypes.h"
#include "support/GltfModels.h"
#include "support/RunGame.h"
#include "support/VectorMatchers.h"

namespace {

using namespace engine;
using testing_support::Near;
using testing_support::SameTurn;

constexpr float kEps = 1e-5f;

// The arm model sits under "Body"; its nodes are at Body/Rig/Shoulder[/Elbow]. Bend has an
// event half-way and one at its end; Wave -> Bend fades over 0.2 s.
constexpr const char* kArmController = R"({
  "model": "models/Arm.glb", "modelPath": "Body",
  "parameters": [ {"name": "Bend", "type": "trigger"}, {"name": "Hop", "type": "trigger"} ],
  "states": [
    {"name": "Wave", "loop": true},
    {"name": "Bend", "length": 1.0},
    {"name": "Hop", "loop": true, "curves": [
      {"path": "Body/Rig/Skin", "property": "scale", "keys": [{"time": 0, "value": 2}]}]}
  ],
  "transitions": [
    {"from": "any", "to": "Bend", "conditions": [{"parameter": "Bend"}], "duration": 0.2},
    {"from": "any", "to": "Hop", "conditions": [{"parameter": "Hop"}], "duration": 0}
  ],
  "events": [ {"state": "Bend", "at": 0.5, "operation": "Half"}, {"state": "Bend", "at": "end", "operation": "Done"} ]
})";

// Counts the events the animator calls on its object.
class EventCounter : public Behaviour {
public:
    int half = 0;
    int done = 0;
    void Half() { ++half; }
    void Done() { ++done; }
};

// Before any counter is added: adding one makes a code-only entry a registration cannot replace.
bool RegisterCounter() {
    auto& registry = TypeRegistry::Global();
    if (!registry.FindByName("AnimatorModelClipsTestCounter"))
        registry.Register<EventCounter>("AnimatorModelClipsTestCounter", "Test")
            .Operation("Half", &EventCounter::Half)
            .Operation("Done", &EventCounter::Done);
    return true;
}

glm::quat TurnZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

class AnimatorModelClipsTest : public ::testing::Test {
protected:
    AnimatorModelClipsTest() {
        RegisterAnimationTypes();
        RegisterModelTypes();
        std::filesystem::create_directories(dir.path() / "models");
        testing_support::Arm().Write(dir.path() / "models" / "Arm.glb");
        AssetDatabase::SetRoot(dir.path());
        AssetDatabase::Clear();
        std::string error;
        auto arm = AssetDatabase::Load<Template>("models/Arm.glb", error);
        EXPECT_TRUE(arm) << error;
        GameObject& body = arm->Instantiate(&hero.transform());
        body.SetName("Body");
        elbow = body.transform().FindPath("Rig/Shoulder/Elbow");
        shoulder = body.transform().FindPath("Rig/Shoulder");
        skin = body.transform().FindPath("Rig/Skin");
        animator.controller.asset = AnimatorController::FromText(kArmController, "arm", error);
        EXPECT_TRUE(animator.controller) << error;
    }
    ~AnimatorModelClipsTest() override {
        AssetDatabase::Clear();
        AssetDatabase::SetRoot("assets");
    }
    glm::quat Elbow() const { return elbow->localRotation(); }

    bool registered = RegisterCounter();
    testing_support::TempDir dir;
    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& hero = scene.CreateObject("Hero");
    Animator& animator = hero.AddComponent<Animator>();
    EventCounter& counter = hero.AddComponent<EventCounter>();
    Transform* elbow = nullptr;
    Transform* shoulder = nullptr;
    Transform* skin = nullptr;
};

TEST_F(AnimatorModelClipsTest, AStatePlaysItsClipOntoTheModelsJoints) {
    const AnimatorController& c = *animator.controller.get();
    EXPECT_FLOAT_EQ(c.states()[0].length, 2.0f) << "Wave's length is its clip's";
    EXPECT_EQ(c.states()[0].tracks.size(), 1u);
    // Wave turns the elbow -45 -> 45 -> -45 degrees over 2 s, looping.
    const struct {
        double step;
        float degrees;
    } frames[] = {{0, -45}, {0.5, 0}, {0.5, 45}, {0.25, 22.5f}, {1.0, -22.5f}};
    for (auto f : frames) {
        animator.Advance(f.step);
        EXPECT_THAT(Elbow(), SameTurn(TurnZ(f.degrees), kEps)) << "at " << animator.NormalizedTime() * 2 << " s";
    }
    EXPECT_THAT(shoulder->localPosition(), Near(glm::vec3(0), kEps)) << "what the clip does not move stays at rest";
}

TEST_F(AnimatorModelClipsTest, ATransitionBlendsTheSkeletalPoseOverItsDuration) {
    animator.Advance(0.5);  // Wave: the elbow at 0
    animator.SetTrigger("Bend");
    animator.Advance(0);  // into Bend, fading from this pose over 0.2 s
    EXPECT_THAT(Elbow(), SameTurn(TurnZ(0), kEps)) << "no jump at the transition";
    animator.Advance(0.1);  // half the fade; Bend's own pose at 0.1 s is 9 degrees
    EXPECT_THAT(Elbow(), SameTurn(glm::slerp(TurnZ(0), TurnZ(9), 0.5f), kEps));
    animator.Advance(0.3);  // past the fade: Bend alone, 0.4 s in
    EXPECT_THAT(Elbow(), SameTurn(TurnZ(36), kEps));

    // Hop's curve scales the skin object and its clip moves the shoulder; leaving Hop
    // brings both back to the model's rest.
    animator.SetTrigger("Hop");
    animator.Advance(0);
    animator.Advance(0.6);
    EXPECT_THAT(shoulder->localPosition(), Near(glm::vec3(0, 0.5f, 0), kEps)) << "the step's second key";
    EXPECT_THAT(skin->localScale(), Near(glm::vec3(2), kEps));
    EXPECT_THAT(Elbow(), SameTurn(glm::quat(1, 0, 0, 0), kEps)) << "Hop does not key the elbow: its rest";
    animator.Play("Wave");
    animator.Advance(0);
    EXPECT_THAT(shoulder->localPosition(), Near(glm::vec3(0), kEps));
    EXPECT_THAT(skin->localScale(), Near(glm::vec3(1), kEps));
}

TEST_F(AnimatorModelClipsTest, EventsFireOnTheClipsBeat) {
    animator.Play("Bend");
    int frames = 0;
    // 60 frames a second: the half-way event on the 30th, the end on the 60th.
    while (counter.done == 0 && frames < 100) {
        animator.Advance(1.0 / 60.0);
        ++frames;
        if (frames == 29) {
            EXPECT_EQ(counter.half, 0);
        }
        if (frames == 30) {
            EXPECT_EQ(counter.half, 1);
        }
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(counter.half, 1);
    EXPECT_THAT(Elbow(), SameTurn(TurnZ(90), kEps)) << "the clip's last pose holds";
}

// Arms that share one controller, in and out of step, each compared every frame, to the bit,
// with its pose worked out from scratch: the clip's keys searched afresh and slerped by glm,
// the curve's Euler angles converted whole, the loop wrapped by fmod. Sharing a sampled pose,
// converting only what changed, walking on from the last key and skipping unchanged writes
// must all give exactly that.
constexpr const char* kSharedController = R"({
  "model": "models/Arm.glb", "modelPath": "Body",
  "parameters": [ {"name": "Bend", "type": "trigger"} ],
  "states": [
    {"name": "Wave", "loop": true, "curves": [
      {"path": "Body/Rig/Shoulder", "property": "rotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.7, "value": [10, 0, 30]}, {"time": 2, "value": [10, 20, 0]}]}]},
    {"name": "Bend", "length": 1.0}
  ],
  "transitions": [ {"from": "any", "to": "Bend", "conditions": [{"parameter": "Bend"}], "duration": 0.2} ]
})";

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the animator of one arm should have done so far, kept the plain way.
struct ArmModel {
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    Transform* elbow = nullptr;
    Transform* shoulder = nullptr;
    int state = 0;  // 0 Wave, 1 Bend
    double time = 0;
    double fade = 0;
    bool fading = false;
    glm::quat elbowFrom{1, 0, 0, 0}, shoulderFrom{1, 0, 0, 0};
    glm::quat shoulderRest{1, 0, 0, 0};
};

TEST_F(AnimatorModelClipsTest, SharedAndSkippedPosesAreTheFreshlySampledOnesToTheBit) {
    std::string error;
    std::shared_ptr<AnimatorController> controller = AnimatorController::FromText(kSharedController, "shared", error);
    ASSERT_TRUE(controller) << error;
    animator.SetEnabled(false);
    auto arm = AssetDatabase::Load<Template>("models/Arm.glb", error);
    ASSERT_TRUE(arm) << error;
    // Unprepared copies of the clips' tracks: sampled the long way.
    auto fresh = [&](int state) {
        ClipChannel c = *controller->states()[size_t(state)].tracks.at(0).source;
        ClipChannel plain;
        plain.property = c.property;
        plain.interpolation = c.interpolation;
        plain.times = c.times;
        plain.values = c.values;
        return plain;
    };
    const ClipChannel waveElbow = fresh(0), bendElbow = fresh(1);
    const AnimationCurve& waveShoulder = controller->states()[0].curves.at(0);

    // Six arms: 0, 1 and 2 in step; 3, 4 and 5 each a phase of their own, more phases than a
    // state keeps poses for.
    std::vector<ArmModel> arms(6);
    for (size_t i = 0; i < arms.size(); ++i) {
        ArmModel& a = arms[i];
        a.hero = &scene.CreateObject("Arm" + std::to_string(i));
        GameObject& body = arm->Instantiate(&a.hero->transform());
        body.SetName("Body");
        a.elbow = body.transform().FindPath("Rig/Shoulder/Elbow");
        a.shoulder = body.transform().FindPath("Rig/Shoulder");
        a.shoulderRest = a.shoulder->localRotation();
        a.animator = &a.hero->AddComponent<Animator>();
        a.animator->controller.asset = controller;
        if (i >= 3) a.animator->speed = 0.5f + 0.2f * float(i - 3);
    }
    for (int frame = 0; frame < 420; ++frame) {
        // Arm 1 bends at 2.5 s (mid-loop of Wave, mid-fade afterwards, then Bend's end holds);
        // arm 2 is inactive from 1 s to 3 s; arm 4 bends at 3.9 s. At 5 s code turns arm 1's
        // elbow away: the held pose is put back.
        if (frame == 150) arms[1].animator->SetTrigger("Bend");
        if (frame == 234) arms[4].animator->SetTrigger("Bend");
        if (frame == 60) arms[2].hero->SetActive(false);
        if (frame == 180) arms[2].hero->SetActive(true);
        if (frame == 300) arms[1].elbow->SetLocalRotation(TurnZ(5));
        std::vector<std::pair<glm::quat, glm::quat>> before;
        for (const ArmModel& a : arms) before.emplace_back(a.elbow->localRotation(), a.shoulder->localRotation());
        eng.Tick();
        const double dt = static_cast<double>(Time::deltaTime());
        for (size_t i = 0; i < arms.size(); ++i) {
            ArmModel& a = arms[i];
            if (!a.hero->activeInHierarchy()) continue;
            const double clip = dt * static_cast<double>(a.animator->speed);
            a.time += clip;
            a.fade += clip;
            if ((frame == 150 && i == 1) || (frame == 234 && i == 4)) {
                a.state = 1;
                a.time = 0;
                a.fade = 0;
                a.fading = true;
                a.elbowFrom = before[i].first;
                a.shoulderFrom = before[i].second;
            }
            glm::quat elbowPose, shoulderPose;
            if (a.state == 0) {
                const float t = static_cast<float>(std::fmod(a.time, 2.0));
                elbowPose = waveElbow.SampleRotation(t);
                shoulderPose = QuatFromEuler(waveShoulder.Sample(t));
            } else {
                elbowPose = bendElbow.SampleRotation(static_cast<float>(std::min(a.time, 1.0)));
                shoulderPose = a.shoulderRest;  // Bend leaves it: back to its rest
            }
            const float w = a.fading ? static_cast<float>(std::min(1.0, a.fade / static_cast<double>(0.2f))) : 1.0f;
            if (w < 1) {
                elbowPose = glm::slerp(a.elbowFrom, elbowPose, w);
                shoulderPose = glm::slerp(a.shoulderFrom, shoulderPose, w);
            } else {
                a.fading = false;
            }
            const std::string where = "arm " + std::to_string(i) + ", frame " + std::to_string(frame);
            ASSERT_EQ(a.animator->CurrentStateName(), a.state == 0 ? "Wave" : "Bend") << where;
            ASSERT_TRUE(SameBits(a.elbow->localRotation(), glm::normalize(elbowPose))) << where;
            ASSERT_TRUE(SameBits(a.shoulder->localRotation(), glm::normalize(shoulderPose))) << where;
        }
    }
    EXPECT_GT(arms[0].time, 6.0) << "Wave looped over its end three times";
    EXPECT_THAT(arms[1].elbow->localRotation(), SameTurn(TurnZ(90), kEps)) << "Bend's end holds";
}

TEST(AnimatorModelClips, AControllerThatDoesNotFitItsModelSaysWhere) {
    RegisterModelTypes();
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "models");
    testing_support::Arm().Write(dir.path() / "models" / "Arm.glb");
    AssetDatabase::SetRoot(dir.path());
    AssetDatabase::Clear();
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"missing model", R"({"model": "models/Leg.glb", "states": [{"name": "Wave"}]})",
         "model: missing asset file: models/Leg.glb"},
        {"clip not in the model", R"({"model": "models/Arm.glb", "states": [{"name": "Run"}]})",
         "states[0].clip: the model models/Arm.glb has no clip \"Run\" (it has Bend, Hop, Wave)"},
        {"length that is not the clip's", R"({"model": "models/Arm.glb", "states": [{"name": "Bend", "length": 1.2}]})",
         "states[0].length: 1.2 s, but clip \"Bend\" of models/Arm.glb lasts 1 s"},
        {"a curve on what the clip moves",
         R"({"model": "models/Arm.glb", "states": [{"name": "Bend", "curves": [
            {"path": "Rig/Shoulder/Elbow", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
         "states[0].curves[0]: moves \"Rig/Shoulder/Elbow\" rotation, which the state's clip \"Bend\" moves already"},
        {"a model path without a model", R"({"modelPath": "Body", "states": [{"name": "A", "length": 1}]})",
         "modelPath: is the path to a model: give the \"model\" too"},
        {"a model path that is not one", R"({"model": "models/Arm.glb", "modelPath": "Body/", "states": [{"name": "Bend"}]})",
         "modelPath: must be a path of child names below the animator's object (\"Body\")"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromText(c.text, "c.json", error)) << c.name;
        EXPECT_EQ(error, "c.json: " + c.error) << c.name;
    }
    // "clip": "" plays no clip of the model: the state needs its own length again.
    std::string error;
    auto none = AnimatorController::FromText(
        R"({"model": "models/Arm.glb", "states": [{"name": "Still", "clip": "", "length": 0.5}]})", "c.json", error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->states()[0].tracks.empty());
    AssetDatabase::Clear();
    AssetDatabase::SetRoot("assets");
}

}  // namespace
