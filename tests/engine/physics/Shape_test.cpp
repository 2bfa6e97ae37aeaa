// Overlap tests between world shapes, where the hard cases live: edge-to-edge boxes that
// only a cross-product axis separates, segments passing a box corner, parallel capsules.
#include "engine/physics/Shape.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Shape;

glm::mat3 TurnY(float degrees) { return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))); }
glm::mat3 Turn(float degrees, glm::vec3 axis) {
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlaps;
};

const glm::vec3 kHalf{0.5f, 0.5f, 0.5f};

const OverlapCase kCases[] = {
    {"boxes apart along x", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Box({1.1f, 0, 0}, glm::mat3(1), kHalf), false},
    {"boxes face to face", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Box({0.9f, 0, 0}, glm::mat3(1), kHalf), true},
    // A box turned 45 degrees reaches 0.707 along x: the gap closes at 1.207.
    {"turned box corner short of a face", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Box({1.25f, 0, 0}, TurnY(45), kHalf), false},
    {"turned box corner into a face", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Box({1.15f, 0, 0}, TurnY(45), kHalf), true},
    // Two boxes turned about different axes, edge against edge: face axes all overlap, and
    // only an edge cross product shows the gap.
    {"edge to edge, apart", Shape::Box({0, 0, 0}, Turn(45, {0, 0, 1}), kHalf), Shape::Box({0, 1.45f, 0}, Turn(45, {1, 0, 0}), kHalf), false},
    {"edge to edge, crossing", Shape::Box({0, 0, 0}, Turn(45, {0, 0, 1}), kHalf), Shape::Box({0, 1.35f, 0}, Turn(45, {1, 0, 0}), kHalf), true},
    {"sphere near a box corner, outside", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Sphere({0.9f, 0.9f, 0.9f}, 0.6f), false},
    {"sphere near a box corner, touching", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Sphere({0.8f, 0.8f, 0.8f}, 0.6f), true},
    {"sphere inside a box", Shape::Box({0, 0, 0}, glm::mat3(1), {5, 5, 5}), Shape::Sphere({1, 1, 1}, 0.1f), true},
    // A capsule crossing diagonally past a box edge (the line x + y = 1.5 runs 0.354 from
    // the corner): its ends are far away, its middle is what comes close.
    {"capsule passing an edge, apart", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Capsule({-1, 2.5f, 0}, {2.5f, -1, 0}, 0.3f), false},
    {"capsule passing an edge, touching", Shape::Box({0, 0, 0}, glm::mat3(1), kHalf), Shape::Capsule({-1, 2.5f, 0}, {2.5f, -1, 0}, 0.4f), true},
    {"capsule through a box", Shape::Box({0, 0, 0}, TurnY(30), kHalf), Shape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.01f), true},
    {"capsule beside a turned box", Shape::Box({0, 0, 0}, TurnY(45), kHalf), Shape::Capsule({-5, 0, 0.8f}, {5, 0, 0.8f}, 0.05f), false},
    {"parallel capsules apart", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Shape::Capsule({1.1f, 1, 0}, {1.1f, 3, 0}, 0.5f), false},
    {"parallel capsules touching", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Shape::Capsule({0.9f, 1, 0}, {0.9f, 3, 0}, 0.5f), true},
    {"capsules end to end", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Shape::Capsule({0, 3.1f, 0}, {0, 5, 0}, 0.5f), false},
    {"crossed capsules", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.2f), Shape::Capsule({0, -2, 0.3f}, {0, 2, 0.3f}, 0.2f), true},
    {"spheres apart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.1f, 0, 0}, 1), false},
    {"spheres overlapping", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({1.9f, 0, 0}, 1), true},
};

class ShapeOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlapTest, AgreesBothWaysRound) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps);
    // Whatever overlaps must also have overlapping bounds, or the broad phase would drop it.
    if (c.overlaps) { EXPECT_TRUE(c.a.Bounds().Overlaps(c.b.Bounds())); }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShapeOverlapTest, ::testing::ValuesIn(kCases), [](const auto& tp) {
    std::string n = tp.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(ShapeBoundsTest, TurnedBoxBoundsCoverItsCorners) {
    Shape box = Shape::Box({1, 2, 3}, TurnY(45), {1, 0.5f, 1});
    engine::Aabb b = box.Bounds();
    EXPECT_NEAR(b.max.x - 1, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y - 2, 0.5f, 1e-5f);
    EXPECT_NEAR(b.min.z - 3, -std::sqrt(2.0f), 1e-5f);
}

}  // namespace
