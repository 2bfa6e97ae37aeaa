// Controllers whose states play a model's clips onto the model's objects: the joints at
// chosen times, fades between skeletal poses, events on the clip's beat, and the errors a
// controller that does not fit its model gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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
