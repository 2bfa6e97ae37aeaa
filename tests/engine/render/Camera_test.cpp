/*
 * Checks how a camera turns world points into pixels plus depth and back, and which camera
 * Camera::main() picks. Each test builds its own Engine, adds cameras to objects in a scene of its
 * world, and compares the results with values worked out from the view's half extents. The frame
 * size comes from the static Screen rather than from the camera, so a test that needs another
 * frame sets it once the engine exists.
 */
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
// Horizontal is vertical times width over height: 0.577 * 0.5625 = 0.325, so at distance 10 the
// view reaches about 3.25 to each side.
const float kTanHalfH = kTanHalfV * 1080.0f / 1920.0f;

struct ProjectionCase {
    const char* name;
    glm::vec3 world;
    // Pixels from the bottom-left corner with y upwards; z is the distance along the viewing
    // direction, in world units.
    glm::vec3 screen;
};

}  // namespace

// Default camera at the origin looking along +z on the 1080 x 1920 frame.
TEST(Camera, WorldToScreenPointMapsKnownPoints) {
    // The last case lands at about x = 1253, beyond the 1080 wide frame, so points outside the
    // view are not clamped. Its depth is 7, the z offset alone, not the straight-line distance of
    // about 8.6.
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
    // Dividing by the negative depth flips the offset: 540 + 540 * 2 / (-10 * 0.325) is about 207,
    // where a point at z = +10 would give about 873.
    EXPECT_THAT(glm::vec2(s), Near({540 - 540 * 2 / (10 * kTanHalfH), 960}, kPixelTolerance));
}

TEST(Camera, FollowsItsTransformAndIgnoresItsScale) {
    Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& rig = scene.CreateObject("Rig");
    rig.transform().SetPosition({5, 2, 0});
    // If this scale reached the view, the point 10 units ahead would come out at depth 3.33
    // instead of 10.
    rig.transform().SetLocalScale({3, 3, 3});
    auto& camObject = scene.CreateObject("Cam");
    // Passing false keeps the local position, still zero, so the camera sits on the rig at (5, 2,
    // 0).
    camObject.transform().SetParent(&rig.transform(), false);
    // Heading 90: the camera looks along +x, so +z is on its left.
    camObject.transform().SetLocalEulerAngles({0, 90, 0});
    auto& cam = camObject.AddComponent<Camera>();

    EXPECT_THAT(cam.WorldToScreenPoint({15, 2, 0}), Near({540, 960, 10}, kPixelTolerance));
    EXPECT_LT(cam.WorldToScreenPoint({15, 2, 3}).x, 540.0f);
    EXPECT_GT(cam.WorldToScreenPoint({15, 2, -3}).x, 540.0f);
}

// On a frame taller than 9:16 the view keeps 9:16's width: a point lands as many pixels
// from the centre as it does on the 9:16 frame (both 1080 wide), and more shows above and
// below. A wider frame keeps the vertical angle instead.
TEST(Camera, ATallerFrameKeepsTheWidthOfTheViewAndAWiderOneItsHeight) {
    struct Case {
        const char* name;
        int width, height;
        glm::vec3 world;
        glm::vec3 screen;
    };
    // Both frames are 1080 wide, so the half height grows with the pixel height: 0.577 * 2340 /
    // 1920 is about 0.704.
    const float tallV = kTanHalfV * 2340.0f / 1920.0f;  // the 1080 x 2340 frame's half height at distance 1
    const Case cases[] = {
        {"9:19.5: a point as far from the centre as on 9:16", 1080, 2340, {3, 4, 7},
         {540 + 540 * 3 / (7 * kTanHalfH), 1170 + 960 * 4 / (7 * kTanHalfV), 7}},
        {"9:19.5: 9:16's right edge is its right edge", 1080, 2340, {10 * kTanHalfH, 0, 10}, {1080, 1170, 10}},
        {"9:19.5: its top edge lies beyond 9:16's", 1080, 2340, {0, 10 * tallV, 10}, {540, 2340, 10}},
        {"1:2, not 1080 wide: the same width of view", 1000, 2000, {4 * kTanHalfH, 0, 4}, {1000, 1000, 4}},
        {"3:4, wider: the top edge stays", 1500, 2000, {0, 4 * kTanHalfV, 4}, {750, 2000, 4}},
        {"3:4, wider: and the sides widen", 1500, 2000, {4 * kTanHalfV * 0.75f, 0, 4}, {1500, 1000, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        // The new engine starts on the 1080 x 1920 frame, so the size has to be set again in each
        // pass.
        Screen::SetResolution(c.width, c.height);
        auto& cam = eng.world().CreateScene("T").CreateObject("Cam").AddComponent<Camera>();
        EXPECT_THAT(cam.WorldToScreenPoint(c.world), Near(c.screen, kPixelTolerance));
        // ...and back.
        EXPECT_THAT(cam.ScreenToWorldPoint(c.screen), Near(c.world, 1e-3f));
    }
    Engine eng;
    auto& cam = eng.world().CreateScene("T").CreateObject("Cam").AddComponent<Camera>();
    EXPECT_EQ(cam.verticalFieldOfView(), cam.fieldOfView) << "the 9:16 frame uses the angle as set";
}

TEST(Camera, ScreenToWorldPointAndRayInvertTheProjection) {
    Engine eng;
    auto& camObject = eng.world().CreateScene("T").CreateObject("Cam");
    camObject.transform().SetPosition({1, 8, -6});
    camObject.transform().SetEulerAngles({45, 30, 0});
    auto& cam = camObject.AddComponent<Camera>();

    for (glm::vec3 world : {glm::vec3(1, 0, 2), glm::vec3(-4, 1, 7), glm::vec3(6, -2, 3)}) {
        glm::vec3 screen = cam.WorldToScreenPoint(world);
        // The ray check below holds only in front of the camera: for a point behind it, the ray
        // through its pixel leads away from the point.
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

    // No tick comes between a change and the next query, so main() has to reflect SetEnabled and
    // SetActive at once.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    tagged.SetEnabled(true);
    // The component is enabled again first, so the inactive object alone rules this camera out.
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
    // Neither camera is tagged and First was made first, so getting Second shows that the
    // destroyed one has dropped out after a single tick.
    Destroy(&first.gameObject());
    eng.Tick();
    EXPECT_EQ(Camera::main(), &second);
}
