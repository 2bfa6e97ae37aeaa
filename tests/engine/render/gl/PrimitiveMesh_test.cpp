#include "engine/render/gl/PrimitiveMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/VectorMatchers.h"

namespace engine {
namespace {

const Primitive kAll[] = {Primitive::Box,  Primitive::Cylinder, Primitive::Sphere,
                          Primitive::Capsule, Primitive::Plane, Primitive::Cone};

const char* Name(Primitive p) {
    const char* names[] = {"Box", "Cylinder", "Sphere", "Capsule", "Plane", "Cone"};
    return names[int(p)];
}

// Back-face culling drops any triangle wound the wrong way, so a mesh with one would show
// holes; its vertex normals must also face the way the triangle faces or lighting inverts.
TEST(PrimitiveMesh, EveryTriangleFacesOutwardWithUnitNormals) {
    for (Primitive p : kAll) {
        SCOPED_TRACE(Name(p));
        PrimitiveMesh mesh = PrimitiveMesh::Make(p);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        int wrong = 0, degenerate = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            ASSERT_LT(mesh.indices[t + 2], mesh.vertices.size());
            ASSERT_LT(mesh.indices[t + 1], mesh.vertices.size());
            ASSERT_LT(mesh.indices[t], mesh.vertices.size());
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) {
                ++degenerate;
                continue;
            }
            for (const MeshVertex* v : {&a, &b, &c})
                if (glm::dot(face, v->normal) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(degenerate, 0);
    }
}

// Scene data scales primitives assuming the documented sizes; the blob shadow uses them too.
TEST(PrimitiveMesh, BoundsMatchTheDocumentedSizes) {
    for (Primitive p : kAll) {
        SCOPED_TRACE(Name(p));
        PrimitiveMesh mesh = PrimitiveMesh::Make(p);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        glm::vec3 half = PrimitiveMesh::HalfExtents(p);
        EXPECT_THAT(hi, testing_support::Near(half, 1e-4f)) << "the highest corner";
        EXPECT_THAT(lo, testing_support::Near(-half, 1e-4f)) << "the lowest corner";
    }
}

}  // namespace
}  // namespace engine
