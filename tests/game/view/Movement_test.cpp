#include "game/view/Movement.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "support/SceneKit.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// The velocity is in world units: a scaled, turned parent must not change it.
TEST(Movement, MovesAtItsWorldVelocityOnGameTime) {
    engine::Engine eng;  // 60 frames a second
    auto& scene = eng.world().CreateScene("T");
    auto& parent = scene.CreateObject("Clouds");
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& cloud = testing_support::Dormant(scene, "Cloud", &parent);
    cloud.transform().SetLocalPosition({1, 0, 0});
    auto& movement = cloud.AddComponent<Movement>();
    movement.movementVector = {1, 0, -2};
    cloud.SetActive(true);
    const glm::vec3 start = cloud.transform().position();

    eng.RunSeconds(1.5);
    ExpectNear(cloud.transform().position(), start + glm::vec3(1.5f, 0, -3));

    engine::Time::SetTimeScale(0);
    const glm::vec3 frozen = cloud.transform().position();
    eng.RunSeconds(1);
    EXPECT_EQ(cloud.transform().position(), frozen);

    engine::Time::SetTimeScale(2);
    eng.RunSeconds(0.5);
    ExpectNear(cloud.transform().position(), frozen + glm::vec3(1, 0, -2));
}
