/*
 * Checks that Movement shifts its object by movementVector times the seconds of game time,
 * measured in world space, by running the engine at time scales 1, 0 and 2 in turn.
 */
#include "game/view/Movement.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

// The velocity is in world units: a scaled, turned parent must not change it.
TEST(Movement, MovesAtItsWorldVelocityOnGameTime) {
    engine::Engine eng;  // 60 frames a second
    auto& scene = eng.world().CreateScene("T");
    auto& parent = scene.CreateObject("Clouds");
    parent.transform().SetLocalScale({2, 2, 2});
    // Taken as a local velocity, (1, 0, -2) would be turned and doubled by this parent into (-4,
    // 0, -2).
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& cloud = gametest::Dormant(scene, "Cloud", &parent);
    cloud.transform().SetLocalPosition({1, 0, 0});
    auto& movement = cloud.AddComponent<Movement>();
    movement.movementVector = {1, 0, -2};
    cloud.SetActive(true);
    const glm::vec3 start = cloud.transform().position();

    eng.RunSeconds(1.5);
    EXPECT_THAT(cloud.transform().position(), testing_support::Near(start + glm::vec3(1.5f, 0, -3), 1e-4f));

    engine::Time::SetTimeScale(0);
    const glm::vec3 frozen = cloud.transform().position();
    eng.RunSeconds(1);
    EXPECT_EQ(cloud.transform().position(), frozen);

    engine::Time::SetTimeScale(2);
    // Half a second at scale 2 is one second of game time, so the shift is the vector itself.
    eng.RunSeconds(0.5);
    EXPECT_THAT(cloud.transform().position(), testing_support::Near(frozen + glm::vec3(1, 0, -2), 1e-4f));
}
