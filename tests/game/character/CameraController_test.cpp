/*
 * Checks a camera that measures its offset to the target once, then on a tick sets its x and z to
 * the target's plus that offset. Height and rotation remain its own. GetLookAtPosition applies the
 * same rule to a given point without moving the camera.
 */
#include "game/character/CameraController.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"

namespace {

// The camera starts at (1, 10, -8) looking at a target at the origin: offset (1, 10, -8).
struct CameraControllerTest : ::testing::Test {
    CameraControllerTest() {
        target = &scene.CreateObject("Player").transform();
        auto& go = scene.CreateObject("Main Camera");
        // Inactive until position and target are set, so the offset is measured from these values.
        go.SetActive(false);
        go.transform().SetPosition({1, 10, -8});
        go.transform().SetEulerAngles({45, 0, 0});
        cam = &go.AddComponent<CameraController>();
        cam->target = target;
        go.SetActive(true);
    }
    glm::vec3 CameraPosition() const { return cam->transform().position(); }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::Transform* target = nullptr;
    CameraController* cam = nullptr;
};

}  // namespace

TEST_F(CameraControllerTest, FollowsInXAndZKeepingItsHeightAndOrientation) {
    const glm::quat orientation = cam->transform().rotation();
    target->SetPosition({5, 3, 7});
    eng.Tick();
    // x is 5 + 1 and z is 7 - 8; the target's height of 3 has no effect.
    EXPECT_EQ(CameraPosition(), glm::vec3(6, 10, -1));
    EXPECT_EQ(cam->transform().rotation(), orientation);
    // The follow step frames a point the way GetLookAtPosition says it would.
    EXPECT_EQ(cam->GetLookAtPosition(target->position()), CameraPosition());
}

TEST_F(CameraControllerTest, GetLookAtPositionMovesNothingAndUsesTheCurrentHeight) {
    cam->transform().SetPosition({1, 12, -8});
    // x is -4 + 1 and z is 2 - 8; the point's height of 100 is ignored in favour of the camera's
    // 12.
    EXPECT_EQ(cam->GetLookAtPosition({-4, 100, 2}), glm::vec3(-3, 12, -6));
    EXPECT_EQ(CameraPosition(), glm::vec3(1, 12, -8));
}

TEST_F(CameraControllerTest, StaysWhileUpdateInFixedIsSetAndWhileDisabled) {
    cam->ChangeUpdateMode(true);
    target->SetPosition({5, 0, 5});
    eng.RunFrames(3);
    EXPECT_EQ(CameraPosition(), glm::vec3(1, 10, -8));

    cam->ChangeUpdateMode(false);
    cam->SetEnabled(false);
    eng.RunFrames(3);
    EXPECT_EQ(CameraPosition(), glm::vec3(1, 10, -8));
    cam->SetEnabled(true);
    eng.Tick();
    // One tick makes up the whole distance missed while it was held, without easing.
    EXPECT_EQ(CameraPosition(), glm::vec3(6, 10, -3));
}

// The offset is the one measured against the first target at creation.
TEST_F(CameraControllerTest, ASwappedTargetIsFollowedWithTheFirstOffset) {
    auto& other = scene.CreateObject("Mock");
    other.transform().SetPosition({20, 0, 20});
    cam->target = &other.transform();
    eng.Tick();
    // 20 + 1 and 20 - 8. An offset measured anew against this target would have left the camera
    // where it was.
    EXPECT_EQ(CameraPosition(), glm::vec3(21, 10, 12));
}
