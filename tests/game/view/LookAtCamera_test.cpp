/*
 * Checks LookAtCamera in two ways. The first tests compare a label's world axes with the direction
 * to the camera after a tick. The last one projects points of a world canvas to the screen through
 * the frame's draw list, which also catches a canvas that faces the camera but reads mirrored or
 * upside down.
 */
#include "game/view/LookAtCamera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/render_scene/SceneDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTestKit.h"

namespace {

// Forward points at the camera, and the label stands upright: its right axis stays level.
void ExpectFacing(const engine::Transform& label, const glm::vec3& cameraPosition) {
    const glm::vec3 toCamera = glm::normalize(cameraPosition - label.position());
    EXPECT_NEAR(glm::dot(label.forward(), toCamera), 1.0f, 1e-5f);
    // A level right axis rules out roll but would also allow a label hanging upside down, so the
    // up axis is checked as well.
    EXPECT_NEAR(label.right().y, 0.0f, 1e-5f);
    EXPECT_GT(label.up().y, 0.0f);
}

}  // namespace

TEST(LookAtCamera, ALabelFacesTheMainCameraWhereverEitherStands) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& camera = gametest::MakeMainCamera(scene);
    auto& label = gametest::Dormant(scene, "PowerLabel");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.transform().SetPosition(c.camera);
        // The rotation is left as the previous case made it, so later cases also show that an old
        // facing is replaced.
        label.transform().SetPosition(c.label);
        eng.Tick();
        ExpectFacing(label.transform(), c.camera);
    }
}

// A label in the world may sit under a turned parent (a building): the facing is in world space.
TEST(LookAtCamera, AChildOfATurnedObjectStillFacesTheCamera) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& camera = gametest::MakeMainCamera(scene);
    camera.transform().SetPosition({0, 10, -8});
    auto& building = scene.CreateObject("Building");
    // A facing written as a local rotation would come out 130 degrees off here, since the parent's
    // turn would be added to it.
    building.transform().SetEulerAngles({0, 130, 0});
    building.transform().SetPosition({3, 0, 4});
    auto& label = gametest::Dormant(scene, "Label", &building);
    label.transform().SetLocalPosition({0, 2, 0});
    label.AddComponent<LookAtCamera>();
    label.SetActive(true);

    eng.Tick();
    ExpectFacing(label.transform(), {0, 10, -8});
}

// What the player sees: a world canvas turned by LookAtCamera shows its +x to the right of
// the screen and its +y upward, not mirrored, wherever the camera stands.
TEST(LookAtCamera, AWorldCanvasItTurnsReadsTheRightWayRound) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& camera = gametest::MakeMainCamera(scene);
    auto& board = gametest::Dormant(scene, "Board");
    // Canvas points run from (0, 0) to (300, 100), which makes (150, 50) the middle used below.
    board.AddComponent<engine::RectTransform>().sizeDelta = {300, 100};
    board.AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
    board.AddComponent<engine::Image>();
    board.AddComponent<LookAtCamera>();
    board.SetActive(true);

    // Two cameras stand on the -z side and one on the +z side, so a fixed orientation could not
    // pass for all of them.
    const glm::vec3 cameras[] = {{0, 12, -14}, {7, 3, -6}, {-5, 8, 9}};
    for (const glm::vec3& at : cameras) {
        SCOPED_TRACE(at.x);
        camera.transform().SetPosition(at);
        // Aiming at the board's origin keeps it in front of the camera, so the divide by w below
        // keeps its sign.
        camera.transform().LookAt({0, 0, 0});
        eng.Tick();
        engine::DrawList list;
        // Built after the tick, so the list holds the canvas as turned for this camera position.
        engine::BuildDrawList(eng.world(), list);
        ASSERT_EQ(list.worldCanvases.size(), 1u);
        const engine::WorldCanvas& canvas = list.worldCanvases[0];
        auto screen = [&](glm::vec2 p) {
            // Goes from canvas units to world, view and clip space; dividing by w then gives
            // screen coordinates where larger x is further right and larger y is higher.
            glm::vec4 clip = list.camera.projection * list.camera.view * canvas.canvasToWorld * glm::vec4(p, 0, 1);
            return glm::vec2(clip) / clip.w;
        };
        const glm::vec2 middle = screen({150, 50});
        EXPECT_GT(screen({300, 50}).x, middle.x + 0.01f) << "mirrored";
        // Compares the right edge with the middle at the same canvas height; the small tolerance
        // leaves room for perspective.
        EXPECT_NEAR(screen({300, 50}).y, middle.y, 0.02f) << "not level";
        EXPECT_GT(screen({150, 100}).y, middle.y + 0.005f) << "upside down";
    }
}
