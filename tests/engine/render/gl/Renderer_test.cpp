#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/Window.h"
#include "engine/render/gl/OffscreenGl.h"
#include "support/ImageDiff.h"
#include "support/VectorMatchers.h"

namespace engine {
namespace {

using testing::OffscreenGlTest;
using testing_support::ColourNear;
using testing_support::DifferingFraction;

glm::mat4 Place(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f), float yawDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), {0, 1, 0});
    return glm::scale(m, scale);
}

DrawCamera LookingAtTheOrigin() {
    DrawCamera camera;
    camera.view = glm::lookAt(glm::vec3(0, 7.5f, 10.5f), glm::vec3(0, 0.4f, 0), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(45.0f), float(kCanvasWidth) / kCanvasHeight, 0.1f, 100.0f);
    return camera;
}

// One of each primitive on a ground plane with shadows (one raised high enough that its
// shadow is faint), a translucent panel with a label, a turned quad, a tiled raw image and
// a label aligned to the bottom-left.
DrawList ReferenceScene(std::uint32_t checkerTexture) {
    DrawList list;
    list.camera = LookingAtTheOrigin();
    auto mesh = [&](Primitive p, glm::mat4 world, glm::vec3 colour, bool shadow = true) {
        list.meshes.push_back({p, world, glm::vec4(colour, 1.0f), shadow});
    };
    mesh(Primitive::Plane, Place({0, 0, 0}, glm::vec3(0.6f)), {0.45f, 0.7f, 0.35f}, false);
    mesh(Primitive::Box, Place({-1.6f, 0.5f, 0.8f}, glm::vec3(1.0f), 30.0f), {0.95f, 0.55f, 0.2f});
    mesh(Primitive::Cylinder, Place({0, 0.5f, 1.2f}, {0.8f, 0.5f, 0.8f}), {0.3f, 0.55f, 0.9f});
    mesh(Primitive::Sphere, Place({1.6f, 0.5f, 0.8f}), {0.9f, 0.3f, 0.35f});
    mesh(Primitive::Capsule, Place({-1.0f, 1.0f, -1.2f}), {0.85f, 0.8f, 0.3f});
    mesh(Primitive::Cone, Place({1.0f, 0.5f, -1.2f}), {0.6f, 0.4f, 0.85f});
    mesh(Primitive::Sphere, Place({0.1f, 1.6f, -2.3f}, glm::vec3(0.6f)), {0.95f, 0.95f, 0.95f});

    CanvasQuad panel;
    panel.rect = {60, 1600, 960, 220};
    panel.colour = {0, 0, 0, 0.45f};
    list.canvas.push_back(panel);
    CanvasLabel title;
    title.text = "Forgeland 123";
    title.rect = panel.rect;
    title.fontSize = 96;
    list.canvas.push_back(title);
    CanvasQuad turned;
    turned.rect = {100, 200, 200, 200};
    turned.rotationDegrees = 30;
    turned.colour = {1, 0.6f, 0.1f, 1};
    list.canvas.push_back(turned);
    CanvasQuad tiled;
    tiled.rect = {780, 200, 200, 200};
    tiled.texture = checkerTexture;
    tiled.uv = {0, 0, 2, 2};
    list.canvas.push_back(tiled);
    CanvasLabel corner;
    corner.text = "bottom left";
    corner.rect = {40, 40, 1000, 100};
    corner.fontSize = 48;
    corner.colour = {0.1f, 0.1f, 0.2f, 1};
    corner.align = TextAlign::Left;
    corner.verticalAlign = TextVerticalAlign::Bottom;
    list.canvas.push_back(corner);
    return list;
}

RgbaImage Checker(int size, int cell) {
    RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Set(x, y, ((x / cell + y / cell) % 2) ? glm::u8vec4(30, 30, 60, 255) : glm::u8vec4(240, 240, 250, 255));
    return image;
}

glm::u8vec4 Bytes(glm::vec4 colour) { return glm::u8vec4(glm::round(colour * 255.0f)); }

TEST_F(OffscreenGlTest, ReferenceSceneMatchesTheCommittedPicture) {
    std::uint32_t checker = renderer->CreateTexture(Checker(16, 4));
    ASSERT_NE(checker, 0u);
    LogCapture log;
    renderer->Render(ReferenceScene(checker));
    RgbaImage frame = renderer->ReadPixels();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << log.Lines(LogLevel::Warning).front();

    const std::filesystem::path reference = std::filesystem::path(FORGELAND_TEST_DATA) / "render/reference_scene.png";
    // Regenerate after an intended change of look, then inspect the picture before committing.
    if (std::getenv("FORGELAND_UPDATE_REFERENCE")) {
        ASSERT_TRUE(WritePng(frame, reference));
        GTEST_SKIP() << "wrote " << reference;
    }
    std::string error;
    auto expected = LoadImageFile(reference, &error);
    ASSERT_TRUE(expected) << reference << ": " << error;
    ASSERT_EQ(expected->width, frame.width);
    ASSERT_EQ(expected->height, frame.height);
    // Small slack for another Mesa or FreeType version's rounding and anti-aliasing.
    double share = DifferingFraction(frame, *expected, 16);
    if (share > 0.002) {
        std::filesystem::path actual = std::filesystem::current_path() / "reference_scene.actual.png";
        WritePng(frame, actual);
        ADD_FAILURE() << share * 100 << "% of pixels differ from " << reference << "; this frame is in " << actual;
    }
}

TEST_F(OffscreenGlTest, TwoThousandMixedInstancesStayWithinTheDrawCallBudget) {
    DrawList list;
    list.camera = LookingAtTheOrigin();
    list.clearColour = {0, 0, 0, 1};
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 position{-4.0f + float(i % 50) * 0.16f, 0.1f + float(i % 3) * 0.3f, -3.0f + float(i / 50) * 0.15f};
        list.meshes.push_back({Primitive(i % kPrimitiveCount), Place(position, glm::vec3(0.12f)),
                               {0.2f + 0.1f * float(i % 7), 0.8f, 0.5f, 1.0f}, true});
    }
    for (int i = 0; i < 20; ++i) {
        CanvasQuad quad;
        quad.rect = {float(i) * 50.0f, 1700.0f, 40.0f, 40.0f};
        list.canvas.push_back(quad);
    }
    CanvasLabel label;
    label.text = "2000";
    label.rect = {0, 1800, 1080, 100};
    list.canvas.push_back(label);

    renderer->Render(list);
    EXPECT_LE(renderer->DrawCallsLastFrame(), 50);

    // The budget must not be met by drawing nothing: the instances cover much of the frame.
    RgbaImage frame = renderer->ReadPixels();
    const RgbaImage cleared(frame.width, frame.height, {0, 0, 0, 255});
    EXPECT_GT(DifferingFraction(frame, cleared, 8), 0.15);
}

TEST_F(OffscreenGlTest, MissingSpriteWarnsOnceAndDrawsItsColour) {
    DrawList list;
    CanvasQuad quad;
    quad.rect = {0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    quad.colour = {0.9f, 0.1f, 0.1f, 1.0f};
    quad.sprite = "no/such/sprite.png";
    list.canvas.push_back(quad);

    LogCapture log;
    renderer->Render(list);
    renderer->Render(list);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log.Count("no/such/sprite.png"), 1u);
    RgbaImage frame = renderer->ReadPixels();
    EXPECT_THAT(frame.At(270, 480), ColourNear(Bytes(quad.colour), 2));
}

TEST_F(OffscreenGlTest, ScreenshotsAndSpritesAreUpright) {
    const glm::u8vec4 sky = Bytes({0.2f, 0.2f, 0.2f, 1.0f});
    const glm::u8vec4 green{0, 255, 0, 255};
    DrawList strip;
    strip.clearColour = {0.2f, 0.2f, 0.2f, 1.0f};
    CanvasQuad top;
    top.rect = {0, 1800, float(kCanvasWidth), 120};  // the top of the canvas
    top.colour = {0, 1, 0, 1};
    strip.canvas.push_back(top);
    renderer->Render(strip);
    RgbaImage frame = renderer->ReadPixels();
    EXPECT_THAT(frame.At(270, 5), ColourNear(green, 2)) << "the top strip is not in the top rows";
    EXPECT_THAT(frame.At(270, 950), ColourNear(sky, 2));

    const std::filesystem::path dir = ::testing::TempDir();
    const std::filesystem::path shot = dir / "upright_screenshot.png";
    ASSERT_TRUE(renderer->SavePng(shot));
    auto saved = LoadImageFile(shot);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixels, frame.pixels) << "the PNG differs from the frame read back";

    // A sprite red above blue must show red at the top of its quad.
    RgbaImage sprite(8, 8, {0, 0, 255, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) sprite.Set(x, y, {255, 0, 0, 255});
    const std::filesystem::path spriteFile = dir / "red_over_blue.png";
    ASSERT_TRUE(WritePng(sprite, spriteFile));
    DrawList sprited;
    CanvasQuad full;
    full.rect = {0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    full.sprite = spriteFile.string();
    sprited.canvas.push_back(full);
    renderer->Render(sprited);
    frame = renderer->ReadPixels();
    EXPECT_THAT(frame.At(270, 20), ColourNear({255, 0, 0, 255}, 2));
    EXPECT_THAT(frame.At(270, 940), ColourNear({0, 0, 255, 255}, 2));
}

// A phone's 9:19.5 drawable with the frame following its shape: the frame fills it, its top
// and bottom rows where the window's are, and pointers map through the same frame.
TEST_F(OffscreenGlTest, ATallFrameFillsItsWindowWithNoBars) {
    WindowConfig config = testing::OffscreenConfig(540, 1170);
    config.frameFollowsShape = true;
    auto tall = Window::Create(config);
    ASSERT_NE(tall, nullptr);
    ASSERT_EQ(tall->FrameSize(), glm::ivec2(1080, 2340));
    RendererConfig rc;
    rc.assetsDir = FORGELAND_SOURCE_ASSETS;
    auto tallRenderer = Renderer::Create(*tall, rc);
    ASSERT_NE(tallRenderer, nullptr);

    DrawList list;
    list.frameSize = tall->FrameSize();
    list.clearColour = {0.2f, 0.2f, 0.2f, 1.0f};
    CanvasQuad top;
    top.rect = {0, 2340 - 60, 1080, 60};
    top.colour = {0, 1, 0, 1};
    list.canvas.push_back(top);
    CanvasQuad bottom;
    bottom.rect = {0, 0, 1080, 60};
    bottom.colour = {0, 0, 1, 1};
    list.canvas.push_back(bottom);
    tallRenderer->Render(list);
    RgbaImage frame = tallRenderer->ReadPixels();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 1170);
    for (int x : {0, 270, 539}) {
        EXPECT_THAT(frame.At(x, 0), ColourNear({0, 255, 0, 255}, 2)) << "no bar above, column " << x;
        EXPECT_THAT(frame.At(x, 1169), ColourNear({0, 0, 255, 255}, 2)) << "no bar below, column " << x;
    }
    EXPECT_THAT(frame.At(270, 585), ColourNear(Bytes(list.clearColour), 2));
    EXPECT_THAT(tall->WindowToLogical({0, 0}), testing_support::Near({0, 2340}, 0.01f));
    EXPECT_THAT(tall->WindowToLogical({540, 1170}), testing_support::Near({1080, 0}, 0.01f));
    EXPECT_THAT(tall->WindowToLogical({270, 600}), testing_support::Near({540, 1140}, 0.01f));
    tallRenderer.reset();
    tall.reset();

    // A list keeps the shape it was built for: on the 9:16 window it shows whole, between bars.
    renderer->Render(list);
    frame = renderer->ReadPixels();
    const int width = int(std::lround(1080 * 960.0 / 2340));
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, 960);
    EXPECT_THAT(frame.At(width / 2, 0), ColourNear({0, 255, 0, 255}, 2));
    EXPECT_THAT(frame.At(width / 2, 959), ColourNear({0, 0, 255, 255}, 2));
}

// Culling the wrong side shows a sphere's inside: its far half, whose normals face away
// from a light behind the camera, so the centre goes from lit to ambient only.
TEST_F(OffscreenGlTest, MirroringCamerasAndInstancesStillShowTheOutside) {
    // Both cameras stand at z = -5 looking along +z. The first is an ordinary look-at; the
    // second mirrors z in its view so +x stays on the right of the screen, as the scene's
    // cameras do.
    const glm::mat4 lookAt = glm::lookAt(glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 mirroring =
        glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::translate(glm::mat4(1.0f), {0, 0, 5});
    struct Case {
        const char* name;
        glm::mat4 view;
        glm::vec3 instanceScale;
    };
    const Case cases[] = {
        {"plain camera", lookAt, {1, 1, 1}},
        {"mirroring camera", mirroring, {1, 1, 1}},
        {"mirrored instance", lookAt, {-1, 1, 1}},
        {"both mirrored", mirroring, {-1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.clearColour = {0, 0, 0, 1};
        list.camera.view = c.view;
        list.camera.projection = glm::perspective(glm::radians(30.0f), float(kCanvasWidth) / kCanvasHeight, 0.1f, 50.0f);
        list.light.direction = {0, 0, 1};  // travelling from the camera into the scene
        list.light.colour = glm::vec3(0.6f);
        list.light.ambient = glm::vec3(0.2f);
        list.meshes.push_back({Primitive::Sphere, glm::scale(glm::mat4(1.0f), c.instanceScale), glm::vec4(1.0f), false});
        renderer->Render(list);
        glm::u8vec4 centre = renderer->ReadPixels().At(270, 480);
        EXPECT_GT(int(centre.r), 190) << "the sphere's centre is not lit: its inside is showing";
    }
}

// Where the ink of a label lands, in logical pixels: left and right edges from the left,
// bottom and top edges from the bottom.
struct Ink {
    float left, right, bottom, top;
};

std::optional<Ink> InkOf(const RgbaImage& frame) {
    int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y).r < 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return std::nullopt;
    const float k = float(kCanvasWidth) / float(frame.width);
    return Ink{minX * k, (maxX + 1) * k, kCanvasHeight - (maxY + 1) * k, kCanvasHeight - minY * k};
}

// The label's rect is the whole canvas, so each alignment pushes the ink against the sides
// it names (glyph bearings and line spacing leave a few pixels).
TEST_F(OffscreenGlTest, LabelsSitWhereTheirAlignmentPutsThem) {
    struct Case {
        const char* name;
        TextAlign align;
        TextVerticalAlign vertical;
    };
    const Case cases[] = {
        {"left top", TextAlign::Left, TextVerticalAlign::Top},
        {"centre middle", TextAlign::Center, TextVerticalAlign::Middle},
        {"right bottom", TextAlign::Right, TextVerticalAlign::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.clearColour = {1, 1, 1, 1};
        CanvasLabel label;
        label.text = "HHHH";
        label.rect = {0, 0, float(kCanvasWidth), float(kCanvasHeight)};
        label.fontSize = 100;
        label.colour = {0, 0, 0, 1};
        label.align = c.align;
        label.verticalAlign = c.vertical;
        list.canvas.push_back(label);
        renderer->Render(list);
        auto ink = InkOf(renderer->ReadPixels());
        ASSERT_TRUE(ink) << "no text drawn";
        EXPECT_GT(ink->right - ink->left, 200.0f) << "four capitals at 100 px are wider than this";
        switch (c.align) {
            case TextAlign::Left: EXPECT_LT(ink->left, 40.0f); break;
            case TextAlign::Right: EXPECT_GT(ink->right, 1040.0f); break;
            case TextAlign::Center: EXPECT_NEAR((ink->left + ink->right) / 2, 540.0f, 15.0f); break;
        }
        switch (c.vertical) {
            case TextVerticalAlign::Top: EXPECT_GT(ink->top, 1870.0f); break;
            case TextVerticalAlign::Bottom: EXPECT_LT(ink->bottom, 50.0f); break;
            case TextVerticalAlign::Middle: EXPECT_NEAR((ink->bottom + ink->top) / 2, 960.0f, 30.0f); break;
        }
    }
}

// A camera on the z axis looking at the origin, +x on the right of the screen.
DrawCamera FacingTheOrigin() {
    DrawCamera camera;
    camera.view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(45.0f), float(kCanvasWidth) / kCanvasHeight, 0.1f, 100.0f);
    return camera;
}

// A world canvas of `size` canvas units centred on `centre`, facing the camera above, at 0.01
// world units per canvas unit, holding `items`.
void AddWorldCanvas(DrawList& list, glm::vec3 centre, glm::vec2 size, std::vector<CanvasItem> items) {
    WorldCanvas canvas;
    canvas.canvasToWorld = glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), glm::vec3(0.01f)) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(-size / 2.0f, 0.0f));
    canvas.size = size;
    canvas.viewDepth = 10.0f - centre.z;
    canvas.firstItem = list.worldItems.size();
    canvas.itemCount = items.size();
    for (auto& item : items) list.worldItems.push_back(std::move(item));
    list.worldCanvases.push_back(canvas);
}

// The pixel of the 540 x 960 frame (row 0 at the top) where a world point shows.
glm::ivec2 PixelOf(const DrawList& list, glm::vec3 world) {
    glm::vec4 clip = list.camera.projection * list.camera.view * glm::vec4(world, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x + 1) * 0.5f * 540), int((1 - ndc.y) * 0.5f * 960)};
}

CanvasQuad Filling(glm::vec2 size, glm::vec4 colour) {
    CanvasQuad quad;
    quad.rect = {0, 0, size.x, size.y};
    quad.colour = colour;
    return quad;
}

TEST_F(OffscreenGlTest, AWallInFrontOfAWorldCanvasHidesIt) {
    DrawList list;
    list.clearColour = {0, 0, 0, 1};
    list.camera = FacingTheOrigin();
    // The wall covers x < 0 at z = 0; one canvas stands behind it, one in front of it.
    list.meshes.push_back({Primitive::Box, Place({-1.5f, 0, 0}, {3, 4, 0.2f}), {0.2f, 0.2f, 0.9f, 1}, false});
    AddWorldCanvas(list, {0, 0, -2}, {400, 200}, {Filling({400, 200}, {1, 0, 0, 1})});
    AddWorldCanvas(list, {-1.5f, 1.0f, 2}, {100, 100}, {Filling({100, 100}, {0, 1, 0, 1})});

    renderer->Render(list);
    RgbaImage frame = renderer->ReadPixels();
    auto at = [&](glm::vec3 world) {
        glm::ivec2 p = PixelOf(list, world);
        return frame.At(p.x, p.y);
    };
    EXPECT_THAT(at({1, 0, -2}), ColourNear({255, 0, 0, 255}, 2)) << "the canvas beside the wall is not drawn";
    glm::u8vec4 hidden = at({-1, 0, -2});
    EXPECT_LT(int(hidden.r), 60) << "the wall does not hide the canvas behind it";
    EXPECT_GT(int(hidden.b), 100) << "the wall is not drawn there";
    EXPECT_THAT(at({-1.5f, 1.0f, 2}), ColourNear({0, 255, 0, 255}, 2)) << "the canvas in front of the wall is hidden";
    // One call for the wall, one for both plain canvases together.
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 2);
}

// Seen from the side its text faces, an "L" keeps its stem on the left, and it is as tall on
// the screen as its font size in world units makes it.
TEST_F(OffscreenGlTest, WorldLabelsReadTheRightWayRoundAtTheirWorldSize) {
    DrawList list;
    list.clearColour = {1, 1, 1, 1};
    list.camera = FacingTheOrigin();
    CanvasLabel label;
    label.text = "L";
    label.rect = {0, 0, 400, 200};
    label.fontSize = 180;  // 1.8 world units per em
    label.colour = {0, 0, 0, 1};
    AddWorldCanvas(list, {0, 0, 0}, {400, 200}, {label});
    renderer->Render(list);
    RgbaImage frame = renderer->ReadPixels();

    int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y).r < 128) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    ASSERT_GE(maxX, 0) << "no text drawn";
    // The upper half of an L is its stem alone.
    long sumX = 0, count = 0;
    for (int y = minY; y < (minY + maxY) / 2; ++y)
        for (int x = minX; x <= maxX; ++x)
            if (frame.At(x, y).r < 128) sumX += x, ++count;
    ASSERT_GT(count, 0);
    EXPECT_LT(double(sumX) / double(count), (minX + maxX) / 2.0) << "the label is mirrored";
    // A capital is about 0.73 em tall: 1.31 world units, 10 units from a 45-degree camera.
    const float expected = 1.8f * 0.73f / (2.0f * 10.0f * std::tan(glm::radians(22.5f))) * 960.0f;
    EXPECT_NEAR(float(maxY - minY + 1), expected, expected * 0.15f);
}

TEST_F(OffscreenGlTest, SavingWithoutAFrameOrToAMissingFolderFailsWithAnError) {
    LogCapture log;
    const std::filesystem::path dir = ::testing::TempDir();
    EXPECT_FALSE(renderer->SavePng(dir / "before_any_frame.png"));
    EXPECT_TRUE(log.Contains("nothing rendered yet"));
    EXPECT_FALSE(std::filesystem::exists(dir / "before_any_frame.png"));

    renderer->Render(DrawList{});
    const std::filesystem::path nowhere = dir / "no_such_folder" / "shot.png";
    EXPECT_FALSE(renderer->SavePng(nowhere));
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(log.Contains(nowhere.string()));
}

}  // namespace
}  // namespace engine
