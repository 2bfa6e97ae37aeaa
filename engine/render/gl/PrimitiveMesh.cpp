#include "engine/render/gl/PrimitiveMesh.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Enough facets that silhouettes read as round on a phone, few enough that two thousand
// instances stay cheap on a software rasteriser.
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 12;     // pole to pole on a sphere

using Index = std::uint16_t;

struct Builder {
    PrimitiveMesh mesh;

    Index Add(glm::vec3 position, glm::vec3 normal) {
        mesh.vertices.push_back({position, glm::normalize(normal)});
        return Index(mesh.vertices.size() - 1);
    }
    void Triangle(Index a, Index b, Index c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // a b c d counter-clockwise seen from the front.
    void Quad(Index a, Index b, Index c, Index d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat disc at height y facing up or down.
    void Disc(float y, float radius, bool up) {
        glm::vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
        Index centre = Add({0.0f, y, 0.0f}, normal);
        Index first = Index(mesh.vertices.size());
        for (int i = 0; i <= kSegments; ++i) {
            float a = glm::two_pi<float>() * float(i) / kSegments;
            Add({radius * std::cos(a), y, radius * std::sin(a)}, normal);
        }
        for (int i = 0; i < kSegments; ++i) {
            Index p = Index(first + i), q = Index(first + i + 1);
            // Angle grows from +x towards +z, which is clockwise seen from above.
            if (up) Triangle(centre, q, p);
            else Triangle(centre, p, q);
        }
    }

    // Quads that meet a pole are triangles with one edge of zero length: drop the empty half.
    void DropDegenerate() {
        std::vector<Index> kept;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
            glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
            glm::vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
            if (glm::length(glm::cross(b - a, c - a)) > 1e-7f)
                kept.insert(kept.end(), mesh.indices.begin() + long(t), mesh.indices.begin() + long(t) + 3);
        }
        mesh.indices = std::move(kept);
    }

    // Rows of vertices around y; row r+1 lies below row r. Joins each row to the next.
    void Stitch(Index first, int rows) {
        const int perRow = kSegments + 1;
        for (int r = 0; r + 1 < rows; ++r)
            for (int i = 0; i < kSegments; ++i) {
                Index a = Index(first + r * perRow + i), b = Index(a + 1);
                Index c = Index(a + perRow), d = Index(c + 1);
                Quad(a, b, d, c);
            }
    }
};

glm::vec3 Around(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

PrimitiveMesh Box() {
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n = axes[axis] * sign;
            glm::vec3 u = axes[(axis + 1) % 3] * sign;
            glm::vec3 v = glm::cross(n, u);  // u, v, n right-handed: the face winds outward
            glm::vec3 c = n * 0.5f;
            Index i0 = b.Add(c - u * 0.5f - v * 0.5f, n);
            Index i1 = b.Add(c + u * 0.5f - v * 0.5f, n);
            Index i2 = b.Add(c + u * 0.5f + v * 0.5f, n);
            Index i3 = b.Add(c - u * 0.5f + v * 0.5f, n);
            b.Quad(i0, i1, i2, i3);
        }
    return b.mesh;
}

PrimitiveMesh Plane() {
    Builder b;
    glm::vec3 up{0, 1, 0};
    Index a = b.Add({-5, 0, 5}, up), c = b.Add({5, 0, 5}, up);
    Index d = b.Add({5, 0, -5}, up), e = b.Add({-5, 0, -5}, up);
    b.Quad(a, c, d, e);
    return b.mesh;
}

// A sphere of radius 0.5 whose upper half is raised and lower half lowered by `stretch`.
// Stretched, the equator row is doubled: the band between the copies is a capsule's side.
PrimitiveMesh StretchedSphere(float stretch) {
    Builder b;
    int rows = 0;
    auto row = [&](float polar, float shift) {
        for (int i = 0; i <= kSegments; ++i) {
            float a = glm::two_pi<float>() * float(i) / kSegments;
            glm::vec3 n = Around(a) * std::sin(polar) + glm::vec3(0, std::cos(polar), 0);
            b.Add(n * 0.5f + glm::vec3(0, shift, 0), n);
        }
        ++rows;
    };
    for (int r = 0; r <= kRings; ++r) {
        float polar = glm::pi<float>() * float(r) / kRings;
        if (r <= kRings / 2) row(polar, stretch);
        if (r >= kRings / 2 && (r > kRings / 2 || stretch > 0.0f)) row(polar, -stretch);
    }
    b.Stitch(0, rows);
    b.DropDegenerate();  // the pole rows collapse to a point
    return b.mesh;
}

PrimitiveMesh Cylinder() {
    Builder b;
    Index first = Index(b.mesh.vertices.size());
    for (float y : {1.0f, -1.0f})
        for (int i = 0; i <= kSegments; ++i) {
            float a = glm::two_pi<float>() * float(i) / kSegments;
            b.Add(Around(a) * 0.5f + glm::vec3(0, y, 0), Around(a));
        }
    b.Stitch(first, 2);
    b.Disc(1.0f, 0.5f, true);
    b.Disc(-1.0f, 0.5f, false);
    return b.mesh;
}

PrimitiveMesh Cone() {
    Builder b;
    const float radius = 0.5f, height = 1.0f;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = glm::two_pi<float>() * float(i) / kSegments;
        float a1 = glm::two_pi<float>() * float(i + 1) / kSegments;
        auto slopeNormal = [&](float a) { return Around(a) * height + glm::vec3(0, radius, 0); };
        // One apex vertex per facet, with the facet's middle normal, keeps shading smooth.
        Index apex = b.Add({0, 0.5f, 0}, slopeNormal((a0 + a1) * 0.5f));
        Index p = b.Add(Around(a0) * radius + glm::vec3(0, -0.5f, 0), slopeNormal(a0));
        Index q = b.Add(Around(a1) * radius + glm::vec3(0, -0.5f, 0), slopeNormal(a1));
        b.Triangle(apex, q, p);
    }
    b.Disc(-0.5f, radius, false);
    return b.mesh;
}

}  // namespace

PrimitiveMesh PrimitiveMesh::Make(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box: return Box();
        case Primitive::Cylinder: return Cylinder();
        case Primitive::Sphere: return StretchedSphere(0.0f);
        case Primitive::Capsule: return StretchedSphere(0.5f);
        case Primitive::Plane: return Plane();
        case Primitive::Cone: return Cone();
    }
    return Box();
}

glm::vec3 PrimitiveMesh::HalfExtents(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box: return {0.5f, 0.5f, 0.5f};
        case Primitive::Cylinder: return {0.5f, 1.0f, 0.5f};
        case Primitive::Sphere: return {0.5f, 0.5f, 0.5f};
        case Primitive::Capsule: return {0.5f, 1.0f, 0.5f};
        case Primitive::Plane: return {5.0f, 0.0f, 5.0f};
        case Primitive::Cone: return {0.5f, 0.5f, 0.5f};
    }
    return {0.5f, 0.5f, 0.5f};
}

}  // namespace engine
