/*
 * Runs the loop for set times and frame counts, then reads the shared Time values and a counting
 * behaviour to check fixed steps, repeatability and the frame cap.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

using namespace engine;

namespace {
class FixedCounter : public Behaviour {
public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};
}  // namespace

TEST(Engine, FixedStepsFollowGameTime) {
    Engine eng;
    auto& c = eng.world().CreateScene("T").CreateObject("F").AddComponent<FixedCounter>();
    eng.RunSeconds(1.0);
    EXPECT_EQ(c.fixed, 50);
    // At scale 2 the next second counts as two of game time: 100 more steps join the first 50.
    Time::SetTimeScale(2);
    eng.RunSeconds(1.0);
    EXPECT_EQ(c.fixed, 150);
    EXPECT_NEAR(Time::time(), 3.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
}

TEST(Engine, HeadlessFramesAreIdenticalEveryRun) {
    auto run = [] {
        Engine eng;
        eng.RunFrames(120);
        return std::make_pair(Time::time(), Time::frameCount());
    };
    EXPECT_EQ(run(), run());
}

TEST(Engine, FrameLengthIsCappedOnARealClock) {
    EngineConfig cfg;
    cfg.simulatedClock = false;
    Engine eng(cfg);
    eng.Tick();
    EXPECT_LE(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
}
