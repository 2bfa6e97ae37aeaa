// The world shape of each collider kind under scale, rotation and parent scale, checked by
// whether a small body at a given point touches it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/loop/Engine.h"

namespace {

using namespace engine;

struct ScaledCase {
    const char* name;
    std::function<void(GameObject& trigger)> build;  // adds the collider, sets placement
    glm::vec3 probe;                                   // where a body of radius 0.05 sits
    bool touches;
};

void Box(GameObject& o, glm::vec3 size, glm::vec3 center = {0, 0, 0}) {
    auto& b = o.AddComponent<BoxCollider>();
    b.isTrigger = true;
    b.size = size;
    b.center = center;
}
void Sphere(GameObject& o, float radius) {
    auto& s = o.AddComponent<SphereCollider>();
    s.isTrigger = true;
    s.radius = radius;
}
void Capsule(GameObject& o, float radius, float height, CapsuleCollider::Direction dir) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.isTrigger = true;
    c.radius = radius;
    c.height = height;
    c.direction = dir;
}

const ScaledCase kCases[] = {
    // Box of size 1 stretched 4x along x: half extent 2 there, 0.5 elsewhere.
    {"stretched box, inside along x", [](GameObject& o) { o.transform().SetLocalScale({4, 1, 1}); Box(o, {1, 1, 1}); }, {1.9f, 0, 0}, true},
    {"stretched box, past its end", [](GameObject& o) { o.transform().SetLocalScale({4, 1, 1}); Box(o, {1, 1, 1}); }, {2.1f, 0, 0}, false},
    {"stretched box, not stretched in z", [](GameObject& o) { o.transform().SetLocalScale({4, 1, 1}); Box(o, {1, 1, 1}); }, {0, 0, 0.6f}, false},
    // Turned 90 degrees about y, the long side lies along z.
    {"turned box, long side now along z", [](GameObject& o) { o.transform().SetLocalScale({4, 1, 1}); o.transform().SetEulerAngles({0, 90, 0}); Box(o, {1, 1, 1}); }, {0, 0, 1.9f}, true},
    {"turned box, no longer long in x", [](GameObject& o) { o.transform().SetLocalScale({4, 1, 1}); o.transform().SetEulerAngles({0, 90, 0}); Box(o, {1, 1, 1}); }, {1.0f, 0, 0}, false},
    // The centre offset is scaled too: centre (1,0,0) under scale 3 sits at x = 3.
    {"scaled centre offset", [](GameObject& o) { o.transform().SetLocalScale({3, 3, 3}); Box(o, {0.2f, 0.2f, 0.2f}, {1, 0, 0}); }, {3.2f, 0, 0}, true},
    {"scaled centre offset, unscaled spot", [](GameObject& o) { o.transform().SetLocalScale({3, 3, 3}); Box(o, {0.2f, 0.2f, 0.2f}, {1, 0, 0}); }, {1.0f, 0, 0}, false},
    // Sphere radius follows the largest scale component, in every direction.
    {"sphere grows with the largest scale", [](GameObject& o) { o.transform().SetLocalScale({1, 3, 1}); Sphere(o, 0.5f); }, {1.4f, 0, 0}, true},
    {"sphere beyond the grown radius", [](GameObject& o) { o.transform().SetLocalScale({1, 3, 1}); Sphere(o, 0.5f); }, {1.6f, 0, 0}, false},
    {"sphere under negative scale", [](GameObject& o) { o.transform().SetLocalScale({-2, -2, -2}); Sphere(o, 0.5f); }, {0, 0.9f, 0}, true},
    // Capsule along y: height 2 scaled 2 gives tips at y = +-2.
    {"capsule height scales with its axis", [](GameObject& o) { o.transform().SetLocalScale({1, 2, 1}); Capsule(o, 0.5f, 2, CapsuleCollider::Direction::Y); }, {0, 1.9f, 0}, true},
    {"capsule beyond its scaled tip", [](GameObject& o) { o.transform().SetLocalScale({1, 2, 1}); Capsule(o, 0.5f, 2, CapsuleCollider::Direction::Y); }, {0, 2.1f, 0}, false},
    {"capsule radius ignores its own axis scale", [](GameObject& o) { o.transform().SetLocalScale({1, 2, 1}); Capsule(o, 0.5f, 2, CapsuleCollider::Direction::Y); }, {0.6f, 0, 0}, false},
    // Along x with z scaled 3: radius 1.5 outgrows the height, leaving a sphere.
    {"capsule radius follows the wider side", [](GameObject& o) { o.transform().SetLocalScale({1, 1, 3}); Capsule(o, 0.5f, 2, CapsuleCollider::Direction::X); }, {0, 1.4f, 0}, true},
    // Along z, turned 90 degrees about y: the capsule lies along x.
    {"turned capsule lies along x", [](GameObject& o) { o.transform().SetEulerAngles({0, 90, 0}); Capsule(o, 0.25f, 2, CapsuleCollider::Direction::Z); }, {0.9f, 0, 0}, true},
    {"turned capsule is thin along z", [](GameObject& o) { o.transform().SetEulerAngles({0, 90, 0}); Capsule(o, 0.25f, 2, CapsuleCollider::Direction::Z); }, {0, 0, 0.4f}, false},
};

// 50 frames per second: every frame runs exactly one physics step.
EngineConfig OneStepPerFrame() {
    EngineConfig config;
    config.fps = 50;
    return config;
}

class ScaledColliderTest : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledColliderTest, BodyTouchesExactlyWhereTheShapeReaches) {
    const ScaledCase& c = GetParam();
    Engine eng{OneStepPerFrame()};
    auto& scene = eng.world().CreateScene("Test");
    // Under a parent scaled 1: the world placement must come out the same as at the root.
    auto& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 10});
    auto& trigger = scene.CreateObject("trigger");
    trigger.transform().SetParent(&parent.transform(), false);
    c.build(trigger);
    auto& body = scene.CreateObject("body");
    body.AddComponent<Rigidbody>();
    body.AddComponent<SphereCollider>().radius = 0.05f;
    body.transform().SetPosition(glm::vec3(10, 0, 10) + c.probe);
    eng.Tick();
    EXPECT_EQ(PhysicsWorld::Current().contacts().size(), c.touches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaledColliderTest, ::testing::ValuesIn(kCases),
                         [](const auto& tp) {
                             std::string n = tp.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(ColliderTest, ParentScaleReachesChildColliders) {
    Engine eng{OneStepPerFrame()};
    auto& scene = eng.world().CreateScene("Test");
    auto& parent = scene.CreateObject("parent");
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = scene.CreateObject("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});  // world x = 2
    Sphere(child, 0.5f);                             // world radius 1
    auto& body = scene.CreateObject("body");
    body.AddComponent<Rigidbody>();
    body.AddComponent<SphereCollider>().radius = 0.05f;

    body.transform().SetPosition({2.9f, 0, 0});
    eng.Tick();
    EXPECT_EQ(PhysicsWorld::Current().contacts().size(), 1u);
    body.transform().SetPosition({0.9f, 0, 0});
    eng.Tick();
    EXPECT_EQ(PhysicsWorld::Current().contacts().size(), 0u);
}

}  // namespace

namespace {

// Scene files are checked in a bare World with no engine running: colliders in them must
// load without reaching for a physics world.
TEST(ColliderTest, SceneWithoutAnEngineLoadsAndStaysOutOfPhysics) {
    ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    engine::World world;
    auto& scene = world.CreateScene("Checked");
    auto& box = scene.CreateObject("zone").AddComponent<engine::BoxCollider>();
    EXPECT_TRUE(box.isActiveAndEnabled());
    box.SetEnabled(false);
    EXPECT_FALSE(box.isActiveAndEnabled());
}

}  // namespace
