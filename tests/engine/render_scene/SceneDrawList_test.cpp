#include "engine/render_scene/SceneDrawList.h"

#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/loop/Engine.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GltfModels.h"
#include "support/VectorMatchers.h"

using namespace engine;

namespace {

// The game's camera pose: above and behind, looking down at 48 degrees.
const glm::vec3 kCameraAt{0, 12, -14};

struct WorldUi {
    Engine eng;
    Scene& scene = eng.world().CreateScene("World");
    Camera& camera = MakeCamera();

    Camera& MakeCamera() {
        auto& o = scene.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(kCameraAt);
        o.transform().SetEulerAngles({48, 0, 0});
        return o.AddComponent<Camera>();
    }

    // A 200 x 100 world canvas at `at`, turned to face the camera, holding one label that
    // fills it. Its pivot is the middle, so the label's centre is the object's position.
    Text& Label(const std::string& text, glm::vec3 at, bool faceCamera = true) {
        auto& canvasObject = scene.CreateObject("Canvas " + text);
        canvasObject.transform().SetPosition(at);
        if (faceCamera) canvasObject.transform().LookAt(kCameraAt);
        canvasObject.AddComponent<RectTransform>().sizeDelta = {200, 100};
        canvasObject.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
        auto& labelObject = scene.CreateObject("Label");
        labelObject.transform().SetParent(&canvasObject.transform(), false);
        auto& rect = labelObject.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.sizeDelta = {0, 0};
        auto& label = labelObject.AddComponent<Text>();
        label.text = text;
        label.fontSize = 50;
        return label;
    }

    DrawList Build() {
        DrawList list;
        BuildDrawList(eng.world(), list);
        return list;
    }
};

// Where a point of a world canvas lands on the screen, through the draw list's own matrices.
glm::vec2 Project(const DrawList& list, const WorldCanvas& canvas, glm::vec2 canvasPoint) {
    glm::vec4 clip = list.camera.projection * list.camera.view * canvas.canvasToWorld * glm::vec4(canvasPoint, 0, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * float(kCanvasWidth), (ndc.y + 1) * 0.5f * float(kCanvasHeight)};
}

std::vector<std::string> LabelTexts(const DrawList& list) {
    std::vector<std::string> texts;
    for (const WorldCanvas& c : list.worldCanvases)
        for (const CanvasItem& item : list.ItemsOf(c))
            if (auto* label = std::get_if<CanvasLabel>(&item)) texts.push_back(label->text);
    return texts;
}

// Half a pixel either way, on the screen's plane (a screen point's z is its depth).
auto OnScreenAt(glm::vec3 screenPoint) { return testing_support::Near(glm::vec2(screenPoint), 0.5f); }

}  // namespace

// The label's centre projects onto its object; a canvas unit is worldScale world units; and
// facing the camera, the canvas's +x runs to the right of the screen and +y up (not mirrored).
TEST(SceneDrawList, AWorldLabelIsDrawnAtItsObjectTheRightWayRound) {
    WorldUi ui;
    Text& label = ui.Label("25", {2, 1, 3});
    const Transform& placed = label.transform().parent()->transform();
    DrawList list = ui.Build();

    ASSERT_EQ(list.worldCanvases.size(), 1u);
    EXPECT_TRUE(list.canvas.empty()) << "a world canvas must not land on the screen canvas";
    const WorldCanvas& canvas = list.worldCanvases[0];
    ASSERT_EQ(canvas.itemCount, 1u);
    const auto& drawn = std::get<CanvasLabel>(list.ItemsOf(canvas)[0]);
    EXPECT_EQ(drawn.text, "25");
    glm::vec2 centre{drawn.rect.x + drawn.rect.width / 2, drawn.rect.y + drawn.rect.height / 2};

    EXPECT_THAT(Project(list, canvas, centre), OnScreenAt(ui.camera.WorldToScreenPoint({2, 1, 3})));
    // 100 canvas units right of the centre is one world unit along the label's screen right.
    glm::vec3 rightEdge = placed.position() - placed.right() * 1.0f;
    EXPECT_THAT(Project(list, canvas, centre + glm::vec2(100, 0)), OnScreenAt(ui.camera.WorldToScreenPoint(rightEdge)));
    EXPECT_GT(Project(list, canvas, centre + glm::vec2(100, 0)).x, Project(list, canvas, centre).x);
    EXPECT_GT(Project(list, canvas, centre + glm::vec2(0, 50)).y, Project(list, canvas, centre).y);
    EXPECT_NEAR(canvas.viewDepth, ui.camera.WorldToScreenPoint({2, 1, 3}).z, 1e-3f);
}

TEST(SceneDrawList, OnlyWorldCanvasesInViewAreDrawn) {
    struct Case {
        const char* what;
        glm::vec3 at;
        bool drawn;
    };
    const Case cases[] = {
        {"in front of the camera", {0, 0, 2}, true},
        {"behind the camera", {0, 14, -20}, false},
        {"far off to the side", {80, 0, 2}, false},
        {"beyond the far plane", {0, -800, 900}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldUi ui;
        ui.Label("label", c.at);
        EXPECT_EQ(ui.Build().worldCanvases.size(), c.drawn ? 1u : 0u);
    }
}

// A long strip on the ground whose middle is behind the camera still shows the part in
// front of it.
TEST(SceneDrawList, ACanvasReachingPastTheCameraIsStillDrawn) {
    WorldUi ui;
    Text& label = ui.Label("strip", {0, 0, -40}, false);
    auto& canvasObject = label.transform().parent()->gameObject();
    canvasObject.GetComponent<RectTransform>()->sizeDelta = {200, 8000};  // z from -80 to 0 once laid flat
    canvasObject.transform().SetEulerAngles({-90, 0, 0});
    DrawList list = ui.Build();
    ASSERT_EQ(list.worldCanvases.size(), 1u);
    EXPECT_LT(list.worldCanvases[0].viewDepth, 0.0f) << "the strip's middle should be behind the camera";
}

TEST(SceneDrawList, HiddenWorldCanvasesAreLeftOut) {
    WorldUi ui;
    Text& off = ui.Label("disabled canvas", {0, 0, 2});
    off.transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false);
    Text& inactive = ui.Label("inactive canvas", {0, 0, 3});
    inactive.transform().parent()->gameObject().SetActive(false);
    Text& empty = ui.Label("nothing to draw", {0, 0, 4});
    empty.gameObject().SetActive(false);
    EXPECT_TRUE(ui.Build().worldCanvases.empty());
}

TEST(SceneDrawList, WorldCanvasesAreListedBackToFront) {
    WorldUi ui;
    ui.Label("middle", {0, 0, 4});
    ui.Label("near", {1, 2, -4});
    ui.Label("far", {-1, 0, 12});
    DrawList list = ui.Build();
    EXPECT_EQ(LabelTexts(list), (std::vector<std::string>{"far", "middle", "near"}));
    ASSERT_EQ(list.worldCanvases.size(), 3u);
    EXPECT_GT(list.worldCanvases[0].viewDepth, list.worldCanvases[1].viewDepth);
    EXPECT_GT(list.worldCanvases[1].viewDepth, list.worldCanvases[2].viewDepth);
}

// Canvases at one depth keep their scene order among the others, whatever order the
// depths come in.
TEST(SceneDrawList, WorldCanvasesAtOneDepthKeepTheirSceneOrder) {
    WorldUi ui;
    ui.Label("near", {1, 2, -4});
    ui.Label("twin 1", {0, 0, 4});
    ui.Label("far", {-1, 0, 12});
    ui.Label("twin 2", {0, 0, 4});
    ui.Label("twin 3", {0, 0, 4});
    DrawList list = ui.Build();
    EXPECT_EQ(LabelTexts(list), (std::vector<std::string>{"far", "twin 1", "twin 2", "twin 3", "near"}));
}

// The battlefield pops its power label by its transform's scale; the canvas object's own
// scale grows the whole plane.
TEST(SceneDrawList, ScaledWidgetsAndCanvasesAreDrawnScaled) {
    WorldUi ui;
    Text& label = ui.Label("30", {0, 0, 2});
    auto projectedHeight = [&] {
        DrawList list = ui.Build();
        const WorldCanvas& canvas = list.worldCanvases.at(0);
        const auto& drawn = std::get<CanvasLabel>(list.ItemsOf(canvas)[0]);
        // Text is drawn at fontSize in canvas units; measure one em on the screen.
        glm::vec2 bottom{drawn.rect.x + drawn.rect.width / 2, drawn.rect.y + drawn.rect.height / 2};
        return Project(list, canvas, bottom + glm::vec2(0, drawn.fontSize)).y - Project(list, canvas, bottom).y;
    };
    const float plain = projectedHeight();
    label.transform().SetLocalScale(glm::vec3(1.1f));
    EXPECT_NEAR(projectedHeight() / plain, 1.1f, 0.01f);
    label.transform().SetLocalScale(glm::vec3(1.0f));
    label.transform().parent()->SetLocalScale(glm::vec3(2.0f));
    EXPECT_NEAR(projectedHeight() / plain, 2.0f, 0.02f);
}

// A frame like the one before builds its items into the strings it already has: no text or
// sprite path is allocated again (a steady frame allocates nothing). A changed frame still
// gets exactly its own items, with nothing left over from the last one.
TEST(SceneDrawList, ASteadyFrameReusesTheStringsOfTheLastOne) {
    WorldUi ui;
    Text& far = ui.Label("a label long enough to live on the heap", {0, 0, 10});
    ui.Label("and another one, also too long to be short", {2, 0, 3});
    DrawList list;
    BuildDrawList(ui.eng.world(), list);
    auto textStorage = [&] {
        std::vector<const char*> storage;
        for (const CanvasItem& item : list.worldItems) storage.push_back(std::get<CanvasLabel>(item).text.data());
        return storage;
    };
    const std::vector<std::string> texts = LabelTexts(list);
    ASSERT_EQ(texts.size(), 2u);
    const std::vector<const char*> before = textStorage();

    BuildDrawList(ui.eng.world(), list);
    EXPECT_EQ(LabelTexts(list), texts);
    EXPECT_EQ(textStorage(), before) << "each label's text went into the storage it had";

    // A changed frame: one label gone, one shorter; a fresh list builds the same.
    far.gameObject().SetActive(false);
    BuildDrawList(ui.eng.world(), list);
    EXPECT_EQ(LabelTexts(list), LabelTexts(ui.Build()));
    ASSERT_EQ(list.worldItems.size(), 1u);
    const auto& label = std::get<CanvasLabel>(list.worldItems[0]);
    EXPECT_EQ(label.text, "and another one, also too long to be short");
    EXPECT_EQ(label.fontSize, 50.0f) << "a reused item starts from its defaults";

    DrawList fresh = ui.Build();
    ASSERT_EQ(fresh.worldItems.size(), 1u);
    const auto& expected = std::get<CanvasLabel>(fresh.worldItems[0]);
    EXPECT_EQ(label.rect.x, expected.rect.x);
    EXPECT_EQ(label.rect.width, expected.rect.width);
    EXPECT_EQ(label.colour, expected.colour);
}

// A reused quad or label has every field at its default, whatever the one before held.
TEST(DrawList, ReusedItemsStartFromTheirDefaults) {
    DrawList list;
    CanvasQuad& quad = list.NewQuad(list.canvas);
    quad.rect = {1, 2, 3, 4};
    quad.rotationDegrees = 30;
    quad.pivot = {0, 1};
    quad.colour = {0.5f, 0.5f, 0.5f, 0.5f};
    quad.sprite = "Resources/Icons/some_long_sprite_name.png";
    quad.texture = 7;
    quad.uv = {0, 0, 2, 2};
    CanvasLabel& label = list.NewLabel(list.canvas);
    label.text = "a label of some length, on the heap";
    label.fontSize = 99;
    label.align = TextAlign::Right;
    label.verticalAlign = TextVerticalAlign::Top;
    list.Clear();
    EXPECT_TRUE(list.canvas.empty());

    const CanvasQuad& again = list.NewQuad(list.canvas);
    const CanvasQuad defaults;
    EXPECT_EQ(again.rect.width, defaults.rect.width);
    EXPECT_EQ(again.rotationDegrees, defaults.rotationDegrees);
    EXPECT_EQ(again.pivot, defaults.pivot);
    EXPECT_EQ(again.colour, defaults.colour);
    EXPECT_TRUE(again.sprite.empty());
    EXPECT_GE(again.sprite.capacity(), std::string("Resources/Icons/some_long_sprite_name.png").size());
    EXPECT_EQ(again.texture, defaults.texture);
    EXPECT_EQ(again.uv.width, defaults.uv.width);
    const CanvasLabel& labelAgain = list.NewLabel(list.canvas);
    const CanvasLabel labelDefaults;
    EXPECT_TRUE(labelAgain.text.empty());
    EXPECT_EQ(labelAgain.fontSize, labelDefaults.fontSize);
    EXPECT_EQ(labelAgain.align, labelDefaults.align);
    EXPECT_EQ(labelAgain.verticalAlign, labelDefaults.verticalAlign);
    EXPECT_EQ(list.canvas.size(), 2u);
}

// Model renderers join the draw list as primitives do: only when enabled on an active
// object; a skinned one brings its joint matrices.
TEST(SceneDrawList, ModelRenderersOnActiveObjectsAreDrawnSkinnedOnesWithTheirJoints) {
    WorldUi ui;
    LoadErrors errors;
    auto triBytes = testing_support::ColouredTriangle().Glb();
    auto armBytes = testing_support::Arm().Glb();
    std::shared_ptr<Model> tri = Model::FromBytes(triBytes, true, "tri", "", errors);
    std::shared_ptr<Model> arm = Model::FromBytes(armBytes, true, "arm", "", errors);
    ASSERT_TRUE(tri && arm) << JoinErrors(errors);

    auto staticMesh = [&](const char* name, bool active, bool enabled) {
        auto& o = ui.scene.CreateObject(name);
        o.transform().SetPosition({1, 2, 3});
        auto& r = o.AddComponent<ModelRenderer>();
        r.model.asset = tri;
        r.SetEnabled(enabled);
        o.SetActive(active);
    };
    staticMesh("Shown", true, true);
    staticMesh("Inactive", false, true);
    staticMesh("Disabled", true, false);
    auto& bone = ui.scene.CreateObject("Bone");
    bone.transform().SetPosition({0, 3, 0});
    auto& skinObject = ui.scene.CreateObject("Skin");
    auto& skinned = skinObject.AddComponent<SkinnedMeshRenderer>();
    skinned.model.asset = arm;
    skinned.mesh = 0;
    skinned.bones = {&bone.transform(), &bone.transform()};

    DrawList list = ui.Build();
    ASSERT_EQ(list.modelMeshes.size(), 1u);
    EXPECT_EQ(list.modelMeshes[0].mesh, tri->meshes()[0].get());
    EXPECT_EQ(glm::vec3(list.modelMeshes[0].world[3]), glm::vec3(1, 2, 3));
    ASSERT_EQ(list.skinnedMeshes.size(), 1u);
    ASSERT_EQ(list.joints.size(), 2u);
    // The elbow's inverse bind takes y = 1 to the joint; the bone stands at y = 3.
    EXPECT_EQ(glm::vec3(list.joints[1] * glm::vec4(0, 1, 0, 1)), glm::vec3(0, 3, 0));
}
