#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

using namespace engine;
using testing_support::Near;

namespace {

constexpr float kPixelTolerance = 0.05f;

// The half extents of the view at distance 1 for the default camera on the default frame.
const float kTanHalfV = std::tan(glm::radians(30.0f));
const float kTanHalfH = kTanHalfV * 1080.0f / 1920.0f;

struct ProjectionCase {
    const char* name;
    glm::vec3 world;
    glm::vec3 screen;
};

}  // namespace

// Default camera at the origin looking along +z on the 1080 x 1920 frame.
TEST(Camera, WorldToScreenPointMapsKnownPoints) {
    const ProjectionCase cases[] = {
        {"straight ahead is the centre", {0, 0, 10}, {540, 960, 10}},
        {"top edge", {0, 10 * kTanHalfV, 10}, {540, 1920, 10}},
        {"bottom edge", {0, -10 * kTanHalfV, 10}, {540, 0, 10}},
        {"+x shows on the right", {10 * kTanHalfH, 0, 10}, {1080, 960, 10}},
        {"halfway to the left edge", {-5 * kTanHalfH, 0, 10}, {270, 960, 10}},
        {"depth ignores the sideways offset", {3, 4, 7}, {540 + 540 * 3 / (7 * kTanHalfH), 960 + 960 * 4 / (7 * kTanHalfV), 7}},
    };
    Engine eng;
    auto& cam = eng.world().CreateScene("T").CreateObject("Cam").AddComponent<Camera>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(cam.WorldToScreenPoint(c.world), Near(c.screen, kPixelTolerance));
    }
}

TEST(Camera, PointBehindTheCameraHasNegativeDepthAndIsMirrored) {
    Engine eng;
    auto& cam = eng.world().CreateScene("T").CreateObject("Cam").AddComponent<Camera>();
    // Behind and to the right: the screen point lies left of the centre.
    glm::vec3 s = cam.WorldToScreenPoint({2, 0, -10});
    EXPECT_NEAR(s.z, -10.0f, 1e-4f);
    EXPECT_LT(s.x, 540.0f);
    EXPECT_THAT(glm::vec2(s), Near({540 - 540 * 2 / (10 * kTanHalfH), 960}, kPixelTolerance));
}

TEST(Camera, FollowsItsTransformAndIgnoresItsScale) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& rig = scene.CreateObject("Rig");
    rig.transform().SetPosition({5, 2, 0});
    rig.transform().SetLocalScale({3, 3, 3});
    auto& camObject = scene.CreateObject("Cam");
    camObject.transform().SetParent(&rig.transform(), false);
    // Heading 90: the camera looks along +x, so +z is on its left.
    camObject.transform().SetLocalEulerAngles({0, 90, 0});
    auto& cam = camObject.AddComponent<Camera>();

    EXPECT_THAT(cam.WorldToScreenPoint({15, 2, 0}), Near({540, 960, 10}, kPixelTolerance));
    EXPECT_LT(cam.WorldToScreenPoint({15, 2, 3}).x, 540.0f);
    EXPECT_GT(cam.WorldToScreenPoint({15, 2, -3}).x, 540.0f);
}

TEST(Camera, UsesTheCurrentScreenShape) {
    Engine eng;
    Screen::SetResolution(1000, 2000);
    auto& cam = eng.world().CreateScene("T").CreateObject("Cam").AddComponent<Camera>();
    EXPECT_THAT(cam.WorldToScreenPoint({0, 0, 4}), Near({500, 1000, 4}, kPixelTolerance));
    float tanHalfH = kTanHalfV * 0.5f;
    EXPECT_THAT(cam.WorldToScreenPoint({4 * tanHalfH, 4 * kTanHalfV, 4}), Near({1000, 2000, 4}, kPixelTolerance));
}

TEST(Camera, ScreenToWorldPointAndRayInvertTheProjection) {
    Engine eng;
    auto& camObject = eng.world().CreateScene("T").CreateObject("Cam");
    camObject.transform().SetPosition({1, 8, -6});
    camObject.transform().SetEulerAngles({45, 30, 0});
    auto& cam = camObject.AddComponent<Camera>();

    for (glm::vec3 world : {glm::vec3(1, 0, 2), glm::vec3(-4, 1, 7), glm::vec3(6, -2, 3)}) {
        glm::vec3 screen = cam.WorldToScreenPoint(world);
        ASSERT_GT(screen.z, 0.0f);
        EXPECT_THAT(cam.ScreenToWorldPoint(screen), Near(world, 1e-3f));

        Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
        EXPECT_THAT(ray.origin, Near(camObject.transform().position(), 1e-5f));
        EXPECT_THAT(ray.direction, Near(glm::normalize(world - ray.origin), 1e-4f));
    }
    Ray centre = cam.ScreenPointToRay({540, 960});
    EXPECT_THAT(centre.direction, Near(camObject.transform().forward(), 1e-4f));
}

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    EXPECT_EQ(Camera::main(), nullptr);

    auto& plain = scene.CreateObject("Plain").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &plain) << "an untagged camera serves when no camera is tagged";

    auto& tagged = scene.CreateObject("Main").AddComponent<Camera>();
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged) << "the tag wins over hierarchy order";

    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    plain.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, MainNeverReturnsADestroyedCamera) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& first = scene.CreateObject("First").AddComponent<Camera>();
    auto& second = scene.CreateObject("Second").AddComponent<Camera>();
    Destroy(&first.gameObject());
    eng.Tick();
    EXPECT_EQ(Camera::main(), &second);
}
