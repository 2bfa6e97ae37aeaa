// The glTF loader: what each feature gives, and every error it reports, each on a small
// file made here.
#include "engine/model/Model.h"

#include <cstring>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "support/GltfBuilder.h"
#include "support/GltfModels.h"
#include "support/RunGame.h"

namespace engine {
namespace {

using testing_support::GltfBuilder;
using json = nlohmann::json;

// Turns the builder's document into bytes in memory and loads them, as a GLB or as plain glTF
// text. A failed load gives a null model and puts the reasons in errors. The label passed as the
// file name depends on the form, and ModelErrors checks it in each error.
std::shared_ptr<Model> Load(const GltfBuilder& b, LoadErrors& errors, bool binary = true) {
    if (binary) {
        auto bytes = b.Glb();
        return Model::FromBytes(bytes, true, "test.glb", "", errors);
    }
    std::string text = b.Gltf();
    // The span only looks into text, so the string has to live until FromBytes has returned.
    return Model::FromBytes(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), false,
                            "test.gltf", "", errors);
}

std::string Lines(const LoadErrors& errors) { return JoinErrors(errors); }

TEST(Model, AStaticMeshTakesItsMaterialColourInTheShadeScenesUse) {
    // Linear 0.2 / 0.4 / 0.8 is sRGB 124 / 170 / 231: what "#7caae7" on a MeshRenderer shows.
    for (bool binary : {true, false}) {
        LoadErrors errors;
        auto model = Load(testing_support::ColouredTriangle(), errors, binary);
        ASSERT_TRUE(model) << Lines(errors);
        ASSERT_EQ(model->meshes().size(), 1u);
        const MeshData& mesh = *model->meshes()[0];
        EXPECT_FALSE(mesh.skinned);
        ASSERT_EQ(mesh.vertices.size(), 3u);  // no normals given: flat ones, one vertex per corner
        // The sRGB curve applies to the colour channels: 0.2 becomes 1.055 * 0.2^(1/2.4) - 0.055 =
        // 0.4845, and 0.4845 * 255 rounds to 124. The fourth byte is alpha, where 1 is simply 255.
        EXPECT_EQ(mesh.vertices[0].colour, glm::u8vec4(124, 170, 231, 255));
        EXPECT_EQ(mesh.vertices[1].normal, glm::vec3(0, 0, 1));  // counter-clockwise seen from +z
        EXPECT_EQ(mesh.boundsMin, glm::vec3(0, 0, 0));
        EXPECT_EQ(mesh.boundsMax, glm::vec3(1, 1, 0));
        ASSERT_EQ(model->roots().size(), 1u);
        EXPECT_EQ(model->NodePath(model->roots()[0]), "Tri");
    }
}

TEST(Model, PartsThatDrawAlikeMergeAndVertexColoursMultiplyTheMaterial) {
    // A white material multiplies by 1, so the vertex colours tested below come through exactly as
    // they were written.
    GltfBuilder b = testing_support::ColouredTriangle({1, 1, 1, 1});
    const int position = b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int colour = b.Accessor(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}, "VEC4",
                                  5121, true);
    const int twoSided = b.Add("materials", {{"doubleSided", true}});
    auto& primitives = b.doc["meshes"][0]["primitives"];
    primitives.push_back({{"attributes", {{"POSITION", position}, {"COLOR_0", colour}}}, {"material", 0}});
    // This primitive has the same positions but another material. Being two-sided changes how it
    // is drawn, so it cannot join the part of the other two.
    primitives.push_back({{"attributes", {{"POSITION", position}}}, {"material", twoSided}});
    LoadErrors errors;
    auto model = Load(b, errors);
    ASSERT_TRUE(model) << Lines(errors);
    const MeshData& mesh = *model->meshes()[0];
    ASSERT_EQ(mesh.parts.size(), 2u);  // one-sided (two primitives) and two-sided
    // Three indices from the builder's own triangle and three from the coloured one, which both
    // use material 0.
    EXPECT_EQ(mesh.parts[0].indexCount, 6u);
    EXPECT_FALSE(mesh.parts[0].doubleSided);
    EXPECT_TRUE(mesh.parts[1].doubleSided);
    // The merged vertices follow the order of the primitives: 0 to 2 belong to the first triangle,
    // so 3 and 4 are the red and green corners of the second.
    EXPECT_EQ(mesh.vertices[3].colour, glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(mesh.vertices[4].colour, glm::u8vec4(0, 255, 0, 255));
}

TEST(Model, ATexturedMaterialKeepsItsImageAndCoordinates) {
    GltfBuilder b = testing_support::ColouredTriangle({1, 1, 1, 1});
    // A 1 x 1 PNG, opaque red.
    const std::vector<std::uint8_t> png = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const int view = b.View(png.data(), png.size());
    b.Add("images", {{"bufferView", view}, {"mimeType", "image/png"}});
    // Only wrapS is given, with the value that stops repeating. wrapT is left out and falls back
    // to glTF's default, which is to repeat, so the two flags below must differ.
    b.Add("samplers", {{"wrapS", 33071}});
    b.Add("textures", {{"source", 0}, {"sampler", 0}});
    // The material reaches the image through a chain of indices: texture 0 names source 0 and
    // sampler 0, and the image names the buffer view that holds the PNG bytes.
    b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    b.doc["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = b.Floats({0, 0, 1, 0, 0, 1}, "VEC2");
    LoadErrors errors;
    auto model = Load(b, errors);
    ASSERT_TRUE(model) << Lines(errors);
    const MeshData& mesh = *model->meshes()[0];
    ASSERT_EQ(mesh.textures.size(), 1u);
    EXPECT_EQ(mesh.textures[0].width, 1);
    // Pixels are kept as four bytes each, so a single opaque red pixel is exactly these four.
    EXPECT_EQ(mesh.textures[0].rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(mesh.textures[0].repeatS);
    EXPECT_TRUE(mesh.textures[0].repeatT);
    EXPECT_EQ(mesh.parts[0].texture, 0);
    // The coordinates stay as the file has them. Had v been flipped, this corner would read (1,
    // 1).
    EXPECT_EQ(mesh.vertices[1].uv, glm::vec2(1, 0));
}

TEST(Model, NodesSkinsAndClipsOfASkinnedArm) {
    LoadErrors errors;
    auto model = Load(testing_support::Arm(), errors);
    ASSERT_TRUE(model) << Lines(errors);
    ASSERT_EQ(model->roots().size(), 1u);
    // Roots, children and joints are all indices into nodes(), not pointers, so each step down the
    // tree goes through that array.
    const ModelNode& rig = model->nodes()[size_t(model->roots()[0])];
    EXPECT_EQ(rig.name, "Rig");
    ASSERT_EQ(rig.children.size(), 2u);
    const int shoulder = rig.children[0];
    const int elbow = model->nodes()[size_t(shoulder)].children[0];
    EXPECT_EQ(model->NodePath(elbow), "Rig/Shoulder/Elbow");
    EXPECT_EQ(model->nodes()[size_t(elbow)].translation, glm::vec3(0, 1, 0));

    const ModelNode& skinNode = model->nodes()[size_t(rig.children[1])];
    ASSERT_EQ(skinNode.skin, 0);
    const ModelSkin& skin = model->skins()[0];
    // The skin lists node indices, while a vertex lists positions in this list: joint 1 of a
    // vertex means the elbow, whatever the elbow's node index is.
    EXPECT_EQ(skin.joints, (std::vector<int>{shoulder, elbow}));
    // glm matrices are indexed by column, so [1][3] is the translation column of the second joint.
    // The elbow stands at y = 1 in the bind pose, and its inverse takes that 1 away again.
    EXPECT_EQ(skin.inverseBind[1][3], glm::vec4(0, -1, 0, 1));
    const MeshData& mesh = *model->meshes()[size_t(skinNode.mesh)];
    EXPECT_TRUE(mesh.skinned);
    // This vertex lies on the bend and follows both joints equally, so its weights still add up to
    // 1.
    EXPECT_EQ(mesh.vertices[4].weights, glm::vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(mesh.vertices[8].joints, glm::u8vec4(0, 1, 0, 0));

    ASSERT_EQ(model->clips().size(), 3u);
    const ModelClip* bend = model->FindClip("Bend");
    ASSERT_TRUE(bend);
    EXPECT_FLOAT_EQ(bend->length, 1.0f);
    ASSERT_EQ(bend->channels.size(), 1u);
    // The channel names its target by node index, the same number found above by walking down from
    // the root.
    EXPECT_EQ(bend->channels[0].node, elbow);
    EXPECT_EQ(bend->channels[0].property, ClipProperty::Rotation);
    EXPECT_EQ(model->FindClip("Hop")->channels[0].interpolation, ClipInterpolation::Step);
    // An unknown clip name gives null, so a caller has to test the result before using it.
    EXPECT_FALSE(model->FindClip("Run"));
}

TEST(Model, EachChannelPathMovesItsProperty) {
    const struct {
        const char* path;
        ClipProperty property;
        std::vector<float> values;
        const char* type;
    } cases[] = {{"translation", ClipProperty::Translation, {0, 0, 0, 1, 2, 3}, "VEC3"},
                 {"rotation", ClipProperty::Rotation, {0, 0, 0, 1, 0, 1, 0, 0}, "VEC4"},
                 {"scale", ClipProperty::Scale, {1, 1, 1, 2, 2, 2}, "VEC3"}};
    for (const auto& c : cases) {
        GltfBuilder b = testing_support::ColouredTriangle();
        // Two keys, at 0 and 0.5 s. Each case's values therefore hold two keys as well: six floats
        // for a VEC3 and eight for a VEC4.
        const int input = b.Floats({0, 0.5f}, "SCALAR");
        const int output = b.Floats(c.values, c.type);
        b.Add("animations", {{"name", "Go"},
                             {"samplers", {{{"input", input}, {"output", output}}}},  // LINEAR by default
                             {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", c.path}}}}}}});
        LoadErrors errors;
        auto model = Load(b, errors);
        ASSERT_TRUE(model) << Lines(errors);
        const ClipChannel& channel = model->FindClip("Go")->channels[0];
        EXPECT_EQ(channel.property, c.property) << c.path;
        EXPECT_EQ(channel.interpolation, ClipInterpolation::Linear) << c.path;
        // A clip is as long as its last key time, here 0.5 s.
        EXPECT_FLOAT_EQ(model->FindClip("Go")->length, 0.5f) << c.path;
        // Every key is stored as four floats, whatever it moves. A rotation keeps the file's x, y,
        // z, w order, and the three-part properties are filled up with 0 in w.
        EXPECT_EQ(channel.values[1], c.property == ClipProperty::Rotation ? glm::vec4(0, 1, 0, 0)
                                                                          : glm::vec4(c.values[3], c.values[4], c.values[5], 0))
            << c.path;
    }
}

TEST(Model, ANodeMatrixIsReadAsItsPlacement) {
    GltfBuilder b = testing_support::ColouredTriangle();
    // Turned 90 degrees about y, scaled 2, moved to (1, 2, 3); column-major as glTF writes it.
    b.doc["nodes"][0]["matrix"] = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1};
    LoadErrors errors;
    auto model = Load(b, errors);
    ASSERT_TRUE(model) << Lines(errors);
    const ModelNode& node = model->nodes()[0];
    EXPECT_NEAR(glm::distance(node.translation, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // Each of the first three matrix columns has length 2, which is the scale. Dividing it out
    // leaves the pure turn, and the last column is the translation.
    EXPECT_NEAR(glm::distance(node.scale, glm::vec3(2)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same turn, so the dot product may come out as 1 or -1
    // and only its size is compared.
    EXPECT_NEAR(std::abs(glm::dot(node.rotation, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)))), 1.0f, 1e-5f);
}

TEST(Model, AGltfFindsItsBufferBesideItAndNothingOutsideItsFolder) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "models");
    GltfBuilder b = testing_support::ColouredTriangle();
    {
        // The inner block ends the life of this stream, which writes out and closes the file
        // before Check reads it.
        std::ofstream bin(dir.path() / "models" / "tri.bin", std::ios::binary);
        bin.write(reinterpret_cast<const char*>(b.bin.data()), std::streamsize(b.bin.size()));
        // The file outside the folder really exists and holds the right bytes, so the error
        // further down can only come from where it lies, not from a missing or short buffer.
        std::ofstream(dir.path() / "secret.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.bin.data()), std::streamsize(b.bin.size()));
    }
    testing_support::WriteText(dir.path() / "models" / "Tri.gltf", b.Gltf("tri.bin"));
    // Check returns the list of errors, so an empty list means that the file loads.
    EXPECT_TRUE(Model::Check(dir.path() / "models" / "Tri.gltf").empty());

    testing_support::WriteText(dir.path() / "models" / "Escape.gltf", b.Gltf("../secret.bin"));
    LoadErrors errors = Model::Check(dir.path() / "models" / "Escape.gltf");
    ASSERT_FALSE(errors.empty());
    // Only the buffer's name is looked for, as the user needs to see which reference was refused.
    EXPECT_NE(Lines(errors).find("../secret.bin"), std::string::npos) << Lines(errors);
}

// Every error the loader reports: what breaks the file, where the error points and what it says.
struct BrokenCase {
    const char* name;
    // Gets a fresh, valid arm and spoils one thing in it before the document is turned into bytes,
    // so the cases cannot affect each other.
    std::function<void(GltfBuilder&)> breakIt;
    // Compared as a whole. It is empty for errors that have no single place in the file.
    const char* field;    // the error's place in the file
    const char* message;  // part of what it says
    // GLB unless a case says otherwise. A buffer in a separate file is tried in the text form.
    bool binary = true;
};

class ModelErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ModelErrors, NameThePlaceAndWhatIsWrong) {
    GltfBuilder b = testing_support::Arm();
    GetParam().breakIt(b);
    LoadErrors errors;
    auto model = Load(b, errors, GetParam().binary);
    EXPECT_FALSE(model);
    ASSERT_FALSE(errors.empty());
    // Just the first error is checked, so a case also says which problem has to be reported first.
    // Others may follow it.
    const LoadError& e = errors[0];
    EXPECT_EQ(e.file, GetParam().binary ? "test.glb" : "test.gltf");
    EXPECT_EQ(e.field, GetParam().field) << e.Text();
    EXPECT_NE(e.message.find(GetParam().message), std::string::npos) << e.Text();
}

// The arm's accessors: 0 positions, 1 normals, 2 joints, 3 weights, 4 indices, 5 inverse
// bind matrices, then each clip's times and values.
INSTANTIATE_TEST_SUITE_P(
    Loader, ModelErrors,
    ::testing::Values(
        BrokenCase{"MissingBuffer",
                   [](GltfBuilder& b) {
                       // The length is read before the bytes are cleared, so the file still claims
                       // data that it does not carry. Swapping the two lines would declare an
                       // empty buffer instead.
                       b.doc["buffers"] = {{{"byteLength", b.bin.size()}}};
                       b.bin.clear();
                   },
                   "", "GLB with empty BIN chunk"},
        BrokenCase{"MissingBufferFile",
                   [](GltfBuilder& b) { b.doc["buffers"] = {{{"byteLength", b.bin.size()}, {"uri", "gone.bin"}}}; }, "",
                   "gone.bin", false},
        BrokenCase{"AccessorPastItsView", [](GltfBuilder& b) { b.doc["accessors"][0]["count"] = 1000; }, "accessors[0]",
                   "reaches past the end of buffer view 0"},
        BrokenCase{"AccessorOfTheWrongType", [](GltfBuilder& b) { b.doc["accessors"][0]["type"] = "VEC2"; },
                   "accessors[0]", "is VEC2 where meshes[0].primitives[0].attributes.POSITION needs VEC3"},
        BrokenCase{"AccessorThatIsNot", [](GltfBuilder& b) { b.doc["meshes"][0]["primitives"][0]["indices"] = 99; },
                   "", "indices accessor out of bounds"},
        BrokenCase{"IndexPastTheVertices",
                   [](GltfBuilder& b) {
                       // The arm has 12 vertices, so 11 is the highest index allowed. The first
                       // two indices are good, which makes the message name element 2 and its
                       // value 40.
                       b.doc["meshes"][0]["primitives"][0]["indices"] =
                           b.Accessor(std::vector<std::uint16_t>{0, 1, 40}, "SCALAR", 5123);
                   },
                   "meshes[0].primitives[0].indices", "index 40 (element 2) is past the 12 vertices"},
        BrokenCase{"TooManyJoints",
                   [](GltfBuilder& b) {
                       // The arm's own 2 joints and these 70 make 72, past the limit of 64. Each
                       // one is a real node, so every index in the list is valid.
                       for (int i = 0; i < 70; ++i) {
                           b.doc["skins"][0]["joints"].push_back(b.Node({{"name", "J" + std::to_string(i)}}));
                       }
                   },
                   "skins[0].joints", "has 72 joints; at most 64 are supported"},
        BrokenCase{"MoreThanFourWeights",
                   [](GltfBuilder& b) {
                       auto& a = b.doc["meshes"][0]["primitives"][0]["attributes"];
                       // A second set would give each vertex eight joints. Reusing the first set's
                       // accessors keeps the data itself well formed, so that the extra set is the
                       // only thing wrong.
                       a["JOINTS_1"] = a["JOINTS_0"];
                       a["WEIGHTS_1"] = a["WEIGHTS_0"];
                   },
                   "meshes[0].primitives[0].attributes.JOINTS_1", "at most 4 are supported"},
        BrokenCase{"AVertexWithoutWeight",
                   [](GltfBuilder& b) {
                       // 48 floats are 12 vertices with 4 weights each, so the accessor has the
                       // right size. With a sum of 0 there is nothing to scale up to 1, and no
                       // joint would place the vertex.
                       b.doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] =
                           b.Floats(std::vector<float>(48, 0.0f), "VEC4");
                   },
                   "meshes[0].primitives[0].attributes.WEIGHTS_0", "vertex 0 has no joint weight"},
        BrokenCase{"AJointPastTheSkin",
                   [](GltfBuilder& b) { b.doc["skins"][0]["joints"] = json::array({b.doc["skins"][0]["joints"][0]}); }, "nodes[2].skin",
                   "follows joint 1 but skin 0 has 1 joints"},
        BrokenCase{"CubicSplineKeys",
                   [](GltfBuilder& b) { b.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
                   "animations[0].samplers[0].interpolation", "\"CUBICSPLINE\" interpolation is not supported"},
        BrokenCase{"KeysGoingBack",
                   [](GltfBuilder& b) {
                       // Key 2, at 0.2 s, comes before key 1, at 0.7 s. The search for the keys
                       // around a given time relies on times in rising order.
                       b.doc["animations"][1]["samplers"][0]["input"] = b.Floats({0.0f, 0.7f, 0.2f}, "SCALAR");
                   },
                   "animations[1].samplers[0].input", "never go back (key 2)"},
        BrokenCase{"ARequiredExtension",
                   [](GltfBuilder& b) {
                       // glTF wants a required extension listed among the used ones too, so both
                       // lists are filled and only the lack of support is left to report.
                       b.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
                       b.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
                   },
                   "extensionsRequired", "requires the extension KHR_draco_mesh_compression, which is not supported"},
        BrokenCase{"MorphTargets",
                   [](GltfBuilder& b) { b.doc["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", 0}}}; },
                   "meshes[0].primitives[0].targets", "morph targets are not supported"},
        BrokenCase{"SparseAccessor",
                   [](GltfBuilder& b) {
                       // The sparse block has its count, indices and values, so it is the feature
                       // that is refused and not a missing member.
                       b.doc["accessors"][0]["sparse"] = {{"count", 1},
                                                          {"indices", {{"bufferView", 4}, {"componentType", 5123}}},
                                                          {"values", {{"bufferView", 0}}}};
                   },
                   "accessors[0]", "sparse accessors are not supported"},
        BrokenCase{"Lines", [](GltfBuilder& b) { b.doc["meshes"][0]["primitives"][0]["mode"] = 1; },
                   "meshes[0].primitives[0].mode", "only triangles are supported"},
        BrokenCase{"TwinSiblings", [](GltfBuilder& b) { b.doc["nodes"][2]["name"] = "Shoulder"; }, "nodes[3].children",
                   "two nodes named \"Shoulder\" side by side"},
        BrokenCase{"TwoClipsOfOneName", [](GltfBuilder& b) { b.doc["animations"][1]["name"] = "Bend"; },
                   "animations[1].name", "a second clip named \"Bend\""},
        BrokenCase{"AZeroRotationKey",
                   [](GltfBuilder& b) {
                       // Eight zeros make two keys of four. A quaternion of length 0 cannot be
                       // normalised, so it stands for no turn at all, and key 0 is the first one
                       // met.
                       b.doc["animations"][0]["samplers"][0]["output"] = b.Floats(std::vector<float>(8, 0.0f), "VEC4");
                   },
                   "animations[0].samplers[0].output", "key 0 is not a rotation"},
        BrokenCase{"NoAssetVersion", [](GltfBuilder& b) { b.doc.erase("asset"); }, "", "not a readable glTF file"}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

TEST(Model, ATruncatedGlbIsAnErrorNotACrash) {
    auto bytes = testing_support::Arm().Glb();
    // The cuts fall at different stages: no bytes, inside the 12-byte GLB header, inside the JSON
    // that starts at byte 20, halfway, and one byte short. The header states the full length, so
    // even the last cut can be noticed.
    for (size_t keep : {size_t(0), size_t(11), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        LoadErrors errors;
        EXPECT_FALSE(Model::FromBytes(std::span(bytes.data(), keep), true, "cut.glb", "", errors)) << keep;
        ASSERT_FALSE(errors.empty()) << keep;
        EXPECT_EQ(errors[0].file, "cut.glb");
    }
}

TEST(Model, JsonNestedPastTheLimitIsRefusedBeforeItIsParsed) {
    // 100,000 levels ran the stack out inside the glTF library.
    for (bool binary : {false, true}) {
        GltfBuilder b = testing_support::ColouredTriangle();
        std::string deep = std::string(100000, '[') + std::string(100000, ']');
        // A short mark stands in for the deep value, which is put into the finished text
        // afterwards. The JSON library therefore never has to build or write 100,000 levels
        // itself.
        b.doc["extras"] = "@";
        std::string text = b.Gltf();
        // The mark is searched for with its quotes, three characters in all, so that the arrays
        // replace the whole string and the text stays valid JSON.
        text.replace(text.find("\"@\""), 3, deep);
        std::vector<unsigned char> bytes(text.begin(), text.end());
        if (binary) {
            GltfBuilder wrapped;
            bytes = wrapped.Glb();  // a header to put the text in
            // 12 bytes of file header and 8 of chunk header are kept, with their marks and
            // version. The small JSON behind them is cut off.
            bytes.resize(20);
            while (text.size() % 4) text += ' ';
            // A GLB chunk has to end on a multiple of four, so the text is filled up with spaces
            // first and its length is taken only after that.
            const uint32_t length = uint32_t(text.size()), total = 20 + length;
            // Both lengths in the kept header still describe the small file. The total goes in at
            // byte 8 and the JSON chunk's length at byte 12, or the file would be refused for its
            // sizes and not for its depth.
            std::memcpy(bytes.data() + 8, &total, 4);
            std::memcpy(bytes.data() + 12, &length, 4);
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
        LoadErrors errors;
        EXPECT_FALSE(Model::FromBytes(bytes, binary, "deep", "", errors));
        // Exactly one error shows that the loader stopped at the depth check: a parser run after
        // it could have added its own.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text(), "deep: its JSON nests deeper than 256 levels");
    }
}

TEST(Model, LoadsOnceThroughTheAssetDatabase) {
    testing_support::TempDir dir;
    testing_support::Arm().Write(dir.path() / "Arm.glb");
    AssetDatabase::SetRoot(dir.path());
    // Another test may have cached a model under this same short name, and the first load here has
    // to read the new folder.
    AssetDatabase::Clear();
    std::string error;
    auto first = AssetDatabase::Load<Model>("Arm.glb", error);
    ASSERT_TRUE(first) << error;
    // Equal shared pointers mean the second load gave back the same object instead of reading the
    // file again.
    EXPECT_EQ(AssetDatabase::Load<Model>("Arm.glb", error), first);
    EXPECT_FALSE(AssetDatabase::Load<Model>("Gone.glb", error));
    EXPECT_EQ(error, "missing asset file: Gone.glb");
    // Leaves no model from the temporary folder in the cache for the tests that follow.
    AssetDatabase::Clear();
}

}  // namespace
}  // namespace engine
