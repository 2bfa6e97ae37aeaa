#pragma once
// The small models the engine's model tests share, built with GltfBuilder:
//   ColouredTriangle  one static triangle in a coloured material
//   Arm               a skinned two-joint arm (Shoulder at the origin, Elbow 1 up) of a
//                     thin box, its lower half on the shoulder, its upper half on the
//                     elbow, and clips "Bend" (the elbow turns 0 -> 90 degrees about z over
//                     1 s, linear), "Hop" (the shoulder steps up 0.5 at 0.5 s) and
//                     "Wave" (the elbow turns about z, -45 -> 45 -> -45 degrees over 2 s)
#include <cmath>
#include <vector>

#include "support/GltfBuilder.h"

namespace testing_support {

// A quaternion as glTF writes it, [x, y, z, w], for a turn of `degrees` about z.
inline std::vector<float> TurnZ(float degrees) {
    const float h = degrees * 3.14159265358979f / 360.0f;
    return {0.0f, 0.0f, std::sin(h), std::cos(h)};
}

inline GltfBuilder ColouredTriangle(std::vector<float> linearColour = {0.2f, 0.4f, 0.8f, 1.0f}) {
    GltfBuilder b;
    const int position = b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int material = b.Add("materials", {{"pbrMetallicRoughness", {{"baseColorFactor", linearColour}}}});
    const int mesh = b.Add("meshes", {{"primitives", {{{"attributes", {{"POSITION", position}}}, {"material", material}}}}});
    b.Node({{"name", "Tri"}, {"mesh", mesh}}, true);
    return b;
}

inline GltfBuilder Arm() {
    GltfBuilder b;
    // A 0.2-wide box from y = 0 to y = 2 as two stacked rings of four corners, plus the
    // ring at y = 1 shared half and half.
    std::vector<float> positions;
    std::vector<std::uint8_t> joints;
    std::vector<float> weights;
    const float ys[3] = {0.0f, 1.0f, 2.0f};
    for (int ring = 0; ring < 3; ++ring)
        for (int corner = 0; corner < 4; ++corner) {
            const float x = (corner == 0 || corner == 3) ? -0.1f : 0.1f;
            const float z = corner < 2 ? 0.1f : -0.1f;
            positions.insert(positions.end(), {x, ys[ring], z});
            joints.insert(joints.end(), {0, 1, 0, 0});
            const float upper = ring == 0 ? 0.0f : ring == 1 ? 0.5f : 1.0f;
            weights.insert(weights.end(), {1.0f - upper, upper, 0.0f, 0.0f});
        }
    std::vector<std::uint16_t> indices;
    for (int ring = 0; ring < 2; ++ring)
        for (int side = 0; side < 4; ++side) {
            const std::uint16_t a = std::uint16_t(ring * 4 + side), c = std::uint16_t(ring * 4 + (side + 1) % 4);
            const std::uint16_t d = std::uint16_t(a + 4), e = std::uint16_t(c + 4);
            indices.insert(indices.end(), {a, c, e, a, e, d});
        }
    std::vector<float> normals;
    for (std::size_t i = 0; i < positions.size(); i += 3) {
        const float x = positions[i], z = positions[i + 2];
        const float l = std::sqrt(x * x + z * z);
        normals.insert(normals.end(), {x / l, 0.0f, z / l});
    }
    const int pos = b.Floats(positions, "VEC3");
    const int nor = b.Floats(normals, "VEC3");
    const int jnt = b.Accessor(joints, "VEC4", 5121);
    const int wgt = b.Floats(weights, "VEC4");
    const int idx = b.Accessor(indices, "SCALAR", 5123);
    const int material = b.Add("materials", {{"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.5, 0.2, 1.0}}}}});
    const int mesh = b.Add(
        "meshes", {{"name", "ArmMesh"},
                   {"primitives", {{{"attributes", {{"POSITION", pos}, {"NORMAL", nor}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}}},
                                    {"indices", idx},
                                    {"material", material}}}}});
    // Inverse bind matrices: the shoulder binds at the origin, the elbow at y = 1.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const int ibms = b.Floats(ibm, "MAT4");
    // Nodes: Rig (root) > Shoulder > Elbow, and Rig > Skin (the mesh).
    const int elbow = b.Node({{"name", "Elbow"}, {"translation", {0, 1, 0}}});
    const int shoulder = b.Node({{"name", "Shoulder"}, {"children", {elbow}}});
    b.doc["skins"] = {{{"joints", {shoulder, elbow}}, {"inverseBindMatrices", ibms}}};
    const int skinNode = b.Node({{"name", "Skin"}, {"mesh", mesh}, {"skin", 0}});
    b.Node({{"name", "Rig"}, {"children", {shoulder, skinNode}}}, true);

    auto clip = [&](const char* name, const std::vector<float>& times, const std::vector<float>& values, int node,
                    const char* path, const char* interpolation, const char* type) {
        const int input = b.Floats(times, "SCALAR");
        const int output = b.Floats(values, type);
        b.Add("animations", {{"name", name},
                             {"samplers", {{{"input", input}, {"output", output}, {"interpolation", interpolation}}}},
                             {"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", path}}}}}}});
    };
    std::vector<float> bend = TurnZ(0);
    for (float v : TurnZ(90)) bend.push_back(v);
    clip("Bend", {0.0f, 1.0f}, bend, elbow, "rotation", "LINEAR", "VEC4");
    clip("Hop", {0.0f, 0.5f, 1.0f}, {0, 0, 0, 0, 0.5f, 0, 0, 0, 0}, shoulder, "translation", "STEP", "VEC3");
    std::vector<float> wave = TurnZ(-45);
    for (float d : {45.0f, -45.0f})
        for (float v : TurnZ(d)) wave.push_back(v);
    clip("Wave", {0.0f, 1.0f, 2.0f}, wave, elbow, "rotation", "LINEAR", "VEC4");
    return b;
}

}  // namespace testing_support
