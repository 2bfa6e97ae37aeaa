#include "game/view/RotateAround.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "support/SceneKit.h"

namespace {

struct RotateAroundTest : ::testing::Test {
    RotateAroundTest() {
        auto& go = testing_support::Dormant(scene, "Island");
        go.transform().SetPosition({4, -4.5f, 0});
        rotator = &go.AddComponent<RotateAround>();
        rotator->rotationSpeed = 90;
        go.SetActive(true);
    }
    engine::Transform& T() { return rotator->transform(); }

    engine::Engine eng;  // 60 frames a second
    engine::Scene& scene = eng.world().CreateScene("T");
    RotateAround* rotator = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// A positive turn about y takes +z towards +x, so +x goes towards -z.
TEST_F(RotateAroundTest, NinetyDegreesASecondIsAQuarterCircleAroundTheFixedPointInASecond) {
    eng.RunSeconds(1);
    ExpectNear(T().position(), {0, -4.5f, -4});
    // Turned with the circle: its forward, +z at first, now points along +x.
    ExpectNear(T().forward(), {1, 0, 0});

    eng.RunSeconds(1);
    ExpectNear(T().position(), {-4, -4.5f, 0});
}

TEST_F(RotateAroundTest, StandsStillAtTimeScaleZero) {
    eng.RunSeconds(0.5);
    const glm::vec3 where = T().position();
    engine::Time::SetTimeScale(0);
    eng.RunSeconds(1);
    EXPECT_EQ(T().position(), where);
}
