#pragma once
// PrimitiveMesh: the built-in meshes, generated in code (sizes are listed with Primitive in
// DrawList.h). CPU data only; the renderer uploads each once. Triangles wind
// counter-clockwise seen from outside, so back-face culling keeps the outside.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;  // unit length
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle

    static PrimitiveMesh Make(Primitive primitive);

    // Half the size of the mesh's local bounding box: what its blob shadow covers.
    static glm::vec3 HalfExtents(Primitive primitive);
};

}  // namespace engine
