/*
 * Checks that a tick turns a LookAtCamera object towards the main camera, both for a free label
 * and for one under a rotated parent. Each test places the objects, ticks once per placement and
 * compares the label's world axes with the direction to the camera.
 */
#include "game/ui/LookAtCamera.h"

#include <gtest/gtest.h>

#include <vector>

#include "TutorialTestKit.h"
#include "engine/time/Engine.h"

namespace {

// Forward points at the camera, and the label stands upright: its right axis stays level.
void ExpectFacing(const engine::Transform& label, const glm::vec3& cameraPosition) {
    // Both vectors have unit length, so their dot product is 1 only when they point the same way.
    // The camera and label must stand apart, or there is no direction to normalize.
    const glm::vec3 toCamera = glm::normalize(cameraPosition - label.position());
    EXPECT_NEAR(glm::dot(label.forward(), toCamera), 1.0f, 1e-5f);
    EXPECT_NEAR(label.right().y, 0.0f, 1e-5f);
    EXPECT_GT(label.up().y, 0.0f);
}

}  // namespace

TEST(LookAtCamera, ALabelFacesTheMainCameraWhereverEitherStands) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& camera = tutorialtest::MakeMainCamera(scene);
    auto& label = tutorialtest::Dormant(scene, "PowerLabel");
    label.AddComponent<LookAtCamera>();
    label.SetActive(true);

    struct Case {
        const char* what;
        glm::vec3 camera, label;
    };
    const std::vector<Case> cases = {
        {"above and behind, as the game's camera looks down", {0, 10, -8}, {0, 0, 0}},
        {"off to one side", {6, 4, -3}, {-2, 1, 5}},
        {"the label turned away at first", {0, 2, 10}, {0, 0, 0}},
    };
    // Only positions are reset, so each case starts from the last one's rotation. The second
    // leaves forward along (8, 3, -8); the third needs (0, 2, 10), which is more than 90 degrees
    // away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.transform().SetPosition(c.camera);
        label.transform().SetPosition(c.label);
        eng.Tick();
        ExpectFacing(label.transform(), c.camera);
    }
}

// A label in the world may sit under a turned parent (a building): the facing is in world space.
TEST(LookAtCamera, AChildOfATurnedObjectStillFacesTheCamera) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& camera = tutorialtest::MakeMainCamera(scene);
    camera.transform().SetPosition({0, 10, -8});
    auto& building = scene.CreateObject("Building");
    building.transform().SetEulerAngles({0, 130, 0});
    // The label's offset lies on the turn axis, so it stands at (3, 2, 4) and must face along (-3,
    // 8, -12).
    building.transform().SetPosition({3, 0, 4});
    auto& label = tutorialtest::Dormant(scene, "Label", &building);
    label.transform().SetLocalPosition({0, 2, 0});
    label.AddComponent<LookAtCamera>();
    label.SetActive(true);

    eng.Tick();
    ExpectFacing(label.transform(), {0, 10, -8});
}
