#pragma once
// MeshData: a mesh loaded from a model file, as the renderer draws it: one interleaved
// vertex list, triangles in parts that each share one texture, and the local bounds its
// blob shadow covers. CPU data only and never changed once built, so draw lists may point
// at it; the renderer uploads each once. Triangles wind counter-clockwise seen from the
// front, as the built-in primitives do.
//
// Colours are the shade the picture shows, as MeshRenderer colours are: a model file's
// linear colours are converted when the mesh is built (see the model loader).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Joints one skin may have: the skinning shader reads a vertex's four joint indices from
// bytes, and every joint costs three texels of the frame's joint texture per instance.
inline constexpr int kMaxSkinJoints = 64;
// Joints one vertex may follow (glTF's JOINTS_0 / WEIGHTS_0).
inline constexpr int kMaxVertexWeights = 4;

struct MeshTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    bool repeatS = true;             // wrap, or clamp to the edge
    bool repeatT = true;
};

class MeshData : public std::enable_shared_from_this<MeshData> {
public:
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
        glm::u8vec4 colour{255};             // the material's colour times the vertex's
        glm::vec2 uv{0.0f};                  // for the part's texture; (0, 0) is the image's top-left
        glm::u8vec4 joints{0};               // into the skin's joints
        glm::vec4 weights{0.0f};             // sum to 1 on a skinned mesh, all 0 otherwise
    };
    struct Part {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        int texture = -1;  // into textures, or none
        bool doubleSided = false;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<Part> parts;
    std::vector<MeshTexture> textures;
    bool skinned = false;  // the vertices carry joints and weights
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

// A vertex's skinned position, as the skinning shader computes it: the weighted sum of its
// joints' matrices (each a joint's world placement times its inverse bind matrix) applied
// to the position. `jointMatrices` is the skin's list for one instance.
inline glm::vec3 SkinPosition(const glm::mat4* jointMatrices, const MeshData::Vertex& v) {
    glm::mat4 skin = v.weights.x * jointMatrices[v.joints.x] + v.weights.y * jointMatrices[v.joints.y] +
                     v.weights.z * jointMatrices[v.joints.z] + v.weights.w * jointMatrices[v.joints.w];
    return glm::vec3(skin * glm::vec4(v.position, 1.0f));
}

}  // namespace engine
