#include "game/view/RotateAround.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

namespace {

struct RotateAroundTest : ::testing::Test {
    RotateAroundTest() {
        auto& go = gametest::Dormant(scene, "Island");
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

}  // namespace

// A positive turn about y takes +z towards +x, so +x goes towards -z.
TEST_F(RotateAroundTest, NinetyDegreesASecondIsAQuarterCircleAroundTheFixedPointInASecond) {
    eng.RunSeconds(1);
    EXPECT_THAT(T().position(), testing_support::Near({0, -4.5f, -4}, 1e-4f));
    // Turned with the circle: its forward, +z at first, now points along +x.
    EXPECT_THAT(T().forward(), testing_support::Near({1, 0, 0}, 1e-4f));

    eng.RunSeconds(1);
    EXPECT_THAT(T().position(), testing_support::Near({-4, -4.5f, 0}, 1e-4f));
}

TEST_F(RotateAroundTest, StandsStillAtTimeScaleZero) {
    eng.RunSeconds(0.5);
    const glm::vec3 where = T().position();
    engine::Time::SetTimeScale(0);
    eng.RunSeconds(1);
    EXPECT_EQ(T().position(), where);
}
