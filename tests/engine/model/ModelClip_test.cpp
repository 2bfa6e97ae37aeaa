// Clip channels sampled at chosen times: linear turns along the shorter arc, steps that
// hold until the next key, and the ends held outside the keys.
#include "engine/model/ModelClip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/model/Model.h"
#include "support/GltfModels.h"
#include "support/VectorMatchers.h"

namespace engine {
namespace {

using testing_support::Near;
using testing_support::SameTurn;

glm::quat TurnZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

class ModelClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadErrors errors;
        auto bytes = testing_support::Arm().Glb();
        model = Model::FromBytes(bytes, true, "arm", "", errors);
        ASSERT_TRUE(model) << JoinErrors(errors);
    }
    const ClipChannel& Channel(const char* clip) { return model->FindClip(clip)->channels[0]; }
    std::shared_ptr<Model> model;
};

TEST_F(ModelClipTest, ALinearTurnIsSampledAlongItsArc) {
    const ClipChannel& bend = Channel("Bend");  // 0 -> 90 degrees about z over 1 s
    const struct {
        float time, degrees;
    } cases[] = {{-1.0f, 0}, {0, 0}, {0.25f, 22.5f}, {0.5f, 45}, {0.9f, 81}, {1, 90}, {3, 90}};
    for (auto c : cases) EXPECT_THAT(bend.SampleRotation(c.time), SameTurn(TurnZ(c.degrees), 1e-6)) << c.time;

    const ClipChannel& wave = Channel("Wave");  // -45 -> 45 -> -45 over 2 s
    for (auto c : {std::pair{0.5f, 0.0f}, {1.0f, 45.0f}, {1.75f, -22.5f}})
        EXPECT_THAT(wave.SampleRotation(c.first), SameTurn(TurnZ(c.second), 1e-6)) << c.first;
}

TEST_F(ModelClipTest, KeysThatPointApartTurnTheShortWay) {
    // 170 and -170 degrees are 20 apart, but their quaternions point away from each other
    // (a negative dot): a plain blend would send the joint the long way round through 0.
    ClipChannel channel;
    channel.property = ClipProperty::Rotation;
    channel.times = {0, 1};
    const glm::quat a = TurnZ(170), b = TurnZ(-170);
    channel.values = {{a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}};
    EXPECT_THAT(channel.SampleRotation(0.5f), SameTurn(TurnZ(180), 1e-6));
}

TEST_F(ModelClipTest, AStepHoldsEachKeyUntilTheNext) {
    const ClipChannel& hop = Channel("Hop");  // y 0, then 0.5 from 0.5 s, then 0 from 1 s
    EXPECT_THAT(hop.SampleVec3(0.49f), Near(glm::vec3(0), 1e-6f));
    EXPECT_THAT(hop.SampleVec3(0.5f), Near(glm::vec3(0, 0.5f, 0), 1e-6f));
    EXPECT_THAT(hop.SampleVec3(0.99f), Near(glm::vec3(0, 0.5f, 0), 1e-6f));
    EXPECT_THAT(hop.SampleVec3(1.0f), Near(glm::vec3(0), 1e-6f));
}

TEST_F(ModelClipTest, APreparedChannelSampledOnFromItsLastKeyGivesThePlainSampleToTheBit) {
    // Keys that slerp works out by its arc, keys so close it blends them linearly, keys
    // pointing apart, and steps; times played forward, repeated, jumping back and outside.
    auto quatKey = [](const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); };
    const glm::quat nearly = glm::normalize(glm::quat(1, 0, 0, 1e-5f));
    const struct {
        const char* name;
        ClipProperty property;
        ClipInterpolation interpolation;
        std::vector<float> times;
        std::vector<glm::vec4> values;
    } cases[] = {
        {"arc", ClipProperty::Rotation, ClipInterpolation::Linear, {0, 0.4f, 1, 1, 2},
         {quatKey(TurnZ(-45)), quatKey(TurnZ(30)), quatKey(TurnZ(45)), quatKey(TurnZ(60)), quatKey(TurnZ(-45))}},
        {"nearly the same keys", ClipProperty::Rotation, ClipInterpolation::Linear, {0, 1},
         {quatKey(glm::quat(1, 0, 0, 0)), quatKey(nearly)}},
        {"keys two degrees apart", ClipProperty::Rotation, ClipInterpolation::Linear, {0, 1},
         {quatKey(TurnZ(0)), quatKey(TurnZ(2))}},
        {"keys pointing apart", ClipProperty::Rotation, ClipInterpolation::Linear, {0, 1},
         {quatKey(TurnZ(170)), quatKey(-TurnZ(-170))}},
        {"steps", ClipProperty::Rotation, ClipInterpolation::Step, {0, 0.5f, 1}, {quatKey(TurnZ(10)), quatKey(TurnZ(20)), quatKey(TurnZ(30))}},
        {"positions", ClipProperty::Translation, ClipInterpolation::Linear, {0, 0.3f, 1}, {{0, 0, 0, 0}, {1, 2, 3, 0}, {-1, 0.5f, 2, 0}}},
    };
    const float times[] = {-1, 0, 0.01f, 0.3f, 0.3f, 0.41f, 0.99f, 1, 1.5f, 0.2f, 0.7f, 1.99f, 2, 5, 0.05f};
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& c : cases) {
        ClipChannel plain;
        plain.property = c.property;
        plain.interpolation = c.interpolation;
        plain.times = c.times;
        plain.values = c.values;
        ClipChannel prepared = plain;
        prepared.Prepare();
        size_t cursor = 0;
        for (float t : times) {
            if (c.property == ClipProperty::Rotation)
                EXPECT_TRUE(same(prepared.SampleRotation(t, cursor), plain.SampleRotation(t))) << c.name << " at " << t;
            else
                EXPECT_TRUE(same(prepared.SampleVec3(t, cursor), plain.SampleVec3(t))) << c.name << " at " << t;
        }
    }
}

}  // namespace
}  // namespace engine
