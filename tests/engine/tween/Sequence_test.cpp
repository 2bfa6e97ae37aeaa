/*
 * Checks that a tween sequence plays its steps one after another on the engine's clock. Tests
 * append tweens, pauses and callbacks, run a number of frames at 60 per second, and compare
 * positions, log entries and the state of the handle. A step takes its start value when its turn
 * comes, and time left over from one step counts toward the next. Killing the sequence or
 * destroying a step's target ends the whole chain without running later callbacks.
 */
#include "engine/tween/Sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/Tweens.h"
#include "support/VectorMatchers.h"

namespace {

using namespace engine;
using testing_support::Near;

// Leftover time flows between steps, so a step may start a hair before a frame boundary.
constexpr float kStepSlack = 1e-5f;

// The engine is declared first because the scene, object and transform references are taken from
// it in turn.
class SequenceTest : public ::testing::Test {
protected:
    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& obj = scene.CreateObject("Walker");
    Transform& t = obj.transform();
    std::vector<std::string> log;
};

TEST_F(SequenceTest, RunsStepsInOrderAndCompletesOnce) {
    // move 0.1 s, callback, pause 0.2 s, move 0.1 s: 0.4 s in all.
    Sequence s = NewSequence();
    s.Append(TweenLocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { log.push_back("first move"); }));
    // Records x at the moment of the call: 1 shows that the move had already written its end value
    // when the callback ran.
    s.AppendCallback([&] { log.push_back("callback x=" + std::to_string(int(t.localPosition().x))); });
    s.AppendInterval(0.2f);
    s.Append(TweenLocalMove(t, {1, 0, 2}, 0.1f));
    s.OnComplete([&] { log.push_back("done"); });

    // 0.1 s is 6 frames, and the callback takes no time, so it runs in the frame that ends the
    // move.
    eng.RunFrames(6);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"first move", "callback x=1"}));
    eng.RunFrames(12);  // the pause: nothing moves
    EXPECT_THAT(t.localPosition(), Near({1, 0, 0}, kStepSlack));
    // Frame 23 of 24, one short of the end.
    eng.RunFrames(5);
    EXPECT_FALSE(log.back() == "done");
    eng.RunFrames(1);  // frame 24: 0.4 s
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 2));
    EXPECT_EQ(log.back(), "done");
    eng.RunFrames(60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "done"), 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EachStepReadsItsStartWhenItsTurnComes) {
    // Turn, walk, turn, as a forced walk does: the walk starts from where the turn left it,
    // and the last turn faces from where the walk ended.
    t.SetPosition({0, 0, 0});
    Sequence s = NewSequence();
    s.Append(TweenLookAt(t, {0, 0, 5}, 0.1f));
    s.Append(TweenMove(t, {0, 0, 5}, 0.5f));
    // Seen from (0, 0, 5) the point lies along +x, a heading of 90 degrees. Had the start been
    // read when appended, at the origin, the heading would be 45.
    s.Append(TweenLookAt(t, {5, 0, 5}, 0.1f));
    eng.RunFrames(6);
    EXPECT_THAT(t.position(), Near({0, 0, 0}, kStepSlack));
    eng.RunFrames(30);
    EXPECT_THAT(t.position(), Near({0, 0, 5}, kStepSlack));
    eng.RunFrames(6);
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillStopsEveryStepAndTheCallback) {
    bool done = false, callbackStep = false;
    // The handle is kept apart from the sequence so the test can see that killing the sequence
    // ends the step inside it too.
    Tween move = TweenLocalMove(t, {4, 0, 0}, 1.0f);
    Sequence s = NewSequence().Append(move).AppendCallback([&] { callbackStep = true; });
    s.OnComplete([&] { done = true; });
    eng.RunFrames(30);
    const glm::vec3 held = t.localPosition();
    s.Kill();
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(move.IsActive());
    eng.RunFrames(90);
    EXPECT_EQ(t.localPosition(), held);
    EXPECT_FALSE(callbackStep);
    EXPECT_FALSE(done);
}

TEST_F(SequenceTest, DestroyedStepTargetEndsTheSequenceQuietly) {
    GameObject& other = scene.CreateObject("Other");
    bool callbackStep = false, done = false;
    Sequence s = NewSequence();
    s.Append(TweenMove(other.transform(), {3, 0, 0}, 0.5f));
    s.AppendCallback([&] { callbackStep = true; });
    s.OnComplete([&] { done = true; });
    eng.RunFrames(10);
    // The target goes in frame 10 of the 30 its move needs, so the callback step is never reached
    // and the sequence does not count as completed.
    World::Current().Destroy(&other);
    eng.RunFrames(60);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(callbackStep);
    EXPECT_FALSE(done);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 0u);
}

TEST_F(SequenceTest, LeftoverTimeFlowsIntoTheNextStep) {
    // 0.25 s steps do not fall on frame boundaries; the sequence still lasts 0.75 s.
    int completedFrame = -1;
    Sequence s = NewSequence().AppendInterval(0.25f).AppendInterval(0.25f).AppendInterval(0.25f);
    s.OnComplete([&] { completedFrame = int(Time::frameCount()); });
    const long start = Time::frameCount();
    eng.RunFrames(60);
    // 0.75 s at 60 frames per second is 45 frames. The run goes on to 60, so a late finish would
    // show as a larger number.
    EXPECT_EQ(completedFrame - start, 45);
}

TEST_F(SequenceTest, AppendingAStartedTweenIsRefused) {
    Tween running = TweenLocalMove(t, {1, 0, 0}, 1.0f);
    eng.RunFrames(1);
    LogCapture capture;
    Sequence s = NewSequence().Append(running);
    EXPECT_TRUE(capture.Contains("append a tween before it starts"));
    // With the frame before the append this makes 60, the tween's full second, so the refusal cost
    // it no time.
    eng.RunFrames(59);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));  // it kept running on its own
    EXPECT_FALSE(s.IsActive());                         // the empty sequence completed at once
}

TEST_F(SequenceTest, RealTimeSequenceIgnoresTheTimeScale) {
    Time::SetTimeScale(0);
    bool done = false;
    // Asks the service directly in order to choose the clock; at time scale 0 a sequence on game
    // time would stand still.
    Sequence s = TweenService::Get().StartSequence(/*ignoreTimeScale=*/true);
    s.AppendInterval(0.5f).AppendCallback([&] { done = true; });
    // 0.5 s is 30 unscaled frames, and the callback runs in the last of them.
    eng.RunFrames(30);
    EXPECT_TRUE(done);
}

}  // namespace
