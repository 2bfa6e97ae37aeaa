// Model meshes through the real GLES renderer: the skinning shader puts vertices where the
// CPU formula says, copies batch into one call per part, static meshes light and shadow as
// primitives do, and static copies out of view cost nothing.
#include "engine/render/gl/ModelBatch.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/gl/OffscreenGl.h"
#include "support/ImageDiff.h"

namespace engine {
namespace {

using testing::OffscreenGlTest;

// The frame is 540 x 960 pixels; the camera sees x in [-2.7, 2.7] and y in [-4.8, 4.8]
// straight along -z, so one world unit is 100 pixels and the origin is the frame's middle.
DrawCamera FlatCamera() {
    DrawCamera camera;
    camera.view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    camera.projection = glm::ortho(-2.7f, 2.7f, -4.8f, 4.8f, 0.1f, 100.0f);
    return camera;
}
glm::ivec2 Pixel(glm::vec3 world) {  // from the image's top-left, as ReadPixels gives it
    return {int(std::floor(world.x * 100.0f + 270.0f)), int(std::floor(480.0f - world.y * 100.0f))};
}

// Lit straight on with no ambient, so a face towards the camera shows its colour exactly.
DrawList FlatList() {
    DrawList list;
    list.camera = FlatCamera();
    list.clearColour = {0, 0, 0, 1};
    list.light.direction = {0, 0, -1};
    list.light.colour = {1, 1, 1};
    list.light.ambient = {0, 0, 0};
    return list;
}

// A quad facing +z whose corners follow different joints: the bottom two joint 0, the top
// left joint 1, the top right three quarters joint 2 and a quarter joint 1.
std::shared_ptr<MeshData> SkinnedQuad(glm::u8vec4 colour) {
    auto mesh = std::make_shared<MeshData>();
    mesh->skinned = true;
    auto corner = [&](glm::vec3 p, glm::u8vec4 joints, glm::vec4 weights) {
        MeshData::Vertex v;
        v.position = p;
        v.normal = {0, 0, 1};
        v.colour = colour;
        v.joints = joints;
        v.weights = weights;
        mesh->vertices.push_back(v);
    };
    corner({-0.5f, -0.5f, 0}, {0, 0, 0, 0}, {1, 0, 0, 0});
    corner({0.5f, -0.5f, 0}, {0, 0, 0, 0}, {1, 0, 0, 0});
    corner({0.5f, 0.5f, 0}, {2, 1, 0, 0}, {0.75f, 0.25f, 0, 0});
    corner({-0.5f, 0.5f, 0}, {1, 0, 0, 0}, {1, 0, 0, 0});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->parts = {MeshData::Part{0, 6, -1, false}};
    mesh->boundsMin = {-0.5f, -0.5f, 0};
    mesh->boundsMax = {0.5f, 0.5f, 0};
    return mesh;
}

TEST_F(OffscreenGlTest, SkinnedVerticesLandWhereTheCpuFormulaPutsThem) {
    auto mesh = SkinnedQuad({255, 128, 0, 255});
    DrawList list = FlatList();
    // Instance one's three joints start deep into the texture's second row (joint 400), so
    // the shader's row arithmetic is exercised; instance two starts at 0.
    list.joints.resize(400, glm::mat4(0.0f));
    const glm::mat4 first[3] = {glm::translate(glm::mat4(1), {-1.2f, 1.5f, 0}),
                                glm::translate(glm::mat4(1), {-1.6f, 2.5f, 0}),
                                glm::rotate(glm::translate(glm::mat4(1), {-0.4f, 2.2f, 0}), 0.4f, {0, 0, 1})};
    const glm::mat4 second[3] = {glm::scale(glm::translate(glm::mat4(1), {1.0f, -2.0f, 0}), glm::vec3(1.5f)),
                                 glm::translate(glm::mat4(1), {1.3f, -0.8f, 0}),
                                 glm::translate(glm::mat4(1), {2.0f, -1.2f, 0})};
    for (int i = 0; i < 3; ++i) list.joints[size_t(i)] = second[i];
    for (int i = 0; i < 3; ++i) list.joints.push_back(first[i]);
    list.skinnedMeshes.push_back({mesh.get(), glm::mat4(1), glm::vec4(1), false, 400});
    list.skinnedMeshes.push_back({mesh.get(), glm::mat4(1), glm::vec4(1), false, 0});
    renderer->Render(list);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 1);  // both copies in one instanced call
    RgbaImage frame = renderer->ReadPixels();

    for (const glm::mat4* joints : {first, second}) {
        glm::vec3 corners[4];
        glm::vec3 centre(0.0f);
        for (int c = 0; c < 4; ++c) {
            corners[c] = SkinPosition(joints, mesh->vertices[size_t(c)]);
            centre += corners[c] * 0.25f;
        }
        // Just inside each corner is the quad; just outside is the clear colour.
        for (const glm::vec3& corner : corners) {
            const glm::vec3 inward = glm::normalize(centre - corner);
            const glm::ivec2 in = Pixel(corner + inward * 0.04f), out = Pixel(corner - inward * 0.04f);
            EXPECT_EQ(frame.At(in.x, in.y), glm::u8vec4(255, 128, 0, 255)) << "inside " << in.x << "," << in.y;
            EXPECT_EQ(frame.At(out.x, out.y), glm::u8vec4(0, 0, 0, 255)) << "outside " << out.x << "," << out.y;
        }
    }
}

TEST_F(OffscreenGlTest, StaticModelMeshesShadeTintAndShadowLikePrimitives) {
    auto mesh = std::make_shared<MeshData>();
    for (glm::vec3 p : {glm::vec3(-0.5f, -0.5f, 0), glm::vec3(0.5f, -0.5f, 0), glm::vec3(0.5f, 0.5f, 0),
                        glm::vec3(-0.5f, 0.5f, 0)}) {
        MeshData::Vertex v;
        v.position = p;
        v.normal = {0, 0, 1};
        v.colour = {200, 100, 50, 255};
        mesh->vertices.push_back(v);
    }
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->parts = {MeshData::Part{0, 6, -1, false}};
    mesh->boundsMin = {-0.5f, -0.5f, 0};
    mesh->boundsMax = {0.5f, 0.5f, 0};

    DrawList list = FlatList();
    // 100 copies in a row, a mirrored one, and one tinted half grey.
    for (int i = 0; i < 100; ++i)
        list.modelMeshes.push_back({mesh.get(), glm::translate(glm::mat4(1), {-2.0f + 0.01f * float(i), 3.5f, 0}),
                                    glm::vec4(1), false, 0});
    list.modelMeshes.push_back(
        {mesh.get(), glm::scale(glm::translate(glm::mat4(1), {1.5f, 3.5f, 0}), {-1, 1, 1}), glm::vec4(1), false, 0});
    list.modelMeshes.push_back({mesh.get(), glm::translate(glm::mat4(1), {0, 0, 0}), glm::vec4(0.5f, 0.5f, 0.5f, 1), false, 0});
    renderer->Render(list);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 2);  // plain and mirrored
    RgbaImage frame = renderer->ReadPixels();
    const glm::ivec2 row = Pixel({-1.5f, 3.5f, 0}), mirrored = Pixel({1.5f, 3.5f, 0}), tinted = Pixel({0, 0, 0});
    EXPECT_EQ(frame.At(row.x, row.y), glm::u8vec4(200, 100, 50, 255));
    EXPECT_EQ(frame.At(mirrored.x, mirrored.y), glm::u8vec4(200, 100, 50, 255));  // culled the right way round
    EXPECT_EQ(frame.At(tinted.x, tinted.y), glm::u8vec4(100, 50, 25, 255));

    // Lying above the ground, seen from above, a mesh with a shadow darkens the floor around it.
    DrawList ground = FlatList();
    ground.camera.view = glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, 1));
    ground.clearColour = {1, 1, 1, 1};
    ground.light.ambient = {1, 1, 1};
    ground.meshes.push_back({Primitive::Plane, glm::mat4(1), glm::vec4(1), false});
    const glm::mat4 lying = glm::rotate(glm::translate(glm::mat4(1), {0, 0.5f, 0}), glm::radians(-90.0f), {1, 0, 0});
    ground.modelMeshes.push_back({mesh.get(), lying, glm::vec4(1), true, 0});
    renderer->Render(ground);
    RgbaImage shadowed = renderer->ReadPixels();
    ground.modelMeshes[0].castsBlobShadow = false;
    renderer->Render(ground);
    RgbaImage plain = renderer->ReadPixels();
    // All that differs is the shadow, which spreads past the quad.
    EXPECT_GT(testing_support::DifferingFraction(shadowed, plain, 8), 0.002);
}

// A static copy wholly outside the view is left out, and a mesh with no copy in view
// costs no call; one reaching in from beyond the edge is drawn.
TEST_F(OffscreenGlTest, StaticCopiesOutsideTheViewCostNoDrawCall) {
    auto quad = [](glm::u8vec4 colour) {
        auto mesh = SkinnedQuad(colour);
        mesh->skinned = false;
        for (MeshData::Vertex& v : mesh->vertices) v.weights = glm::vec4(0.0f);
        return mesh;
    };
    auto near = quad({255, 0, 0, 255}), far = quad({0, 255, 0, 255});
    struct Case {
        const char* where;
        glm::vec3 farAt;
        int calls;
    };
    for (const Case& c : {Case{"beyond the right edge", {4, 0, 0}, 1}, Case{"behind the camera", {0, 0, 20}, 1},
                          Case{"reaching in at the right edge", {3, 0, 0}, 2}}) {
        SCOPED_TRACE(c.where);
        DrawList list = FlatList();
        list.modelMeshes.push_back({near.get(), glm::mat4(1), glm::vec4(1), false, 0});
        list.modelMeshes.push_back({far.get(), glm::translate(glm::mat4(1), c.farAt), glm::vec4(1), false, 0});
        renderer->Render(list);
        EXPECT_EQ(renderer->DrawCallsLastFrame(), c.calls);
        RgbaImage frame = renderer->ReadPixels();
        const glm::ivec2 middle = Pixel({0, 0, 0}), edge = Pixel({2.65f, 0, 0});
        EXPECT_EQ(frame.At(middle.x, middle.y), glm::u8vec4(255, 0, 0, 255));
        EXPECT_EQ(frame.At(edge.x, edge.y) == glm::u8vec4(0, 255, 0, 255), c.calls == 2);
    }
}

TEST_F(OffscreenGlTest, AModelMeshNotOwnedBySharedPointerIsRefusedOnceNotCrashed) {
    MeshData onStack = *SkinnedQuad({255, 255, 255, 255});
    DrawList list = FlatList();
    list.joints.assign(3, glm::mat4(1));
    list.skinnedMeshes.push_back({&onStack, glm::mat4(1), glm::vec4(1), false, 0});
    LogCapture log;
    renderer->Render(list);
    renderer->Render(list);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 0);
}

}  // namespace
}  // namespace engine
