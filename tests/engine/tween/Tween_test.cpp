/*
 * Checks single tweens from start to end: easing, clocks, handles, callbacks, loops and waiting. A
 * call such as TweenLocalMove starts the tween at once and returns a handle, chained setters
 * adjust it, and the engine's frames then drive the target. Since a frame is 1/60 s, durations
 * turn into exact frame counts, and many tests check the frame before the end as well as the end.
 * Handles may outlive their tween, or even their engine, and then simply report inactive.
 * Destroying a target or linked owner ends the tween without its completion callback.
 */
#include "engine/tween/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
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

// Member order matters: the references are taken from the engine above them, which is destroyed
// last.
class TweenTest : public ::testing::Test {
protected:
    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& obj = scene.CreateObject("Mover");
    Transform& t = obj.transform();
};

TEST_F(TweenTest, DefaultEaseIsQuadraticOutAndEndsExactlyOnTime) {
    int completions = 0;
    TweenLocalMove(t, {4, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    eng.RunFrames(30);  // half the duration
    // Quadratic out at half time gives 1 - 0.5 * 0.5 = 0.75, and 0.75 of 4 is 3.
    EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-4f);  // 0.75 of the way
    eng.RunFrames(29);
    // In frame 59 the eased value is about 3.999, so the test can tell a tween that ends one frame
    // early.
    EXPECT_LT(t.localPosition().x, 4.0f);
    EXPECT_EQ(completions, 0);
    eng.RunFrames(1);
    EXPECT_EQ(t.localPosition(), glm::vec3(4, 0, 0));
    EXPECT_EQ(completions, 1);
    eng.RunFrames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KilledHalfwayStaysWhereItStands) {
    bool completed = false;
    Tween tw = TweenLocalMove(t, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    eng.RunFrames(30);
    ASSERT_TRUE(tw.IsActive());
    const glm::vec3 halfway = t.localPosition();
    // Makes sure the tween has really moved, since an unchanged position would prove nothing if it
    // still stood at the start.
    ASSERT_GT(halfway.x, 1.0f);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(t.localPosition(), halfway);  // no jump to the end
    eng.RunFrames(120);
    EXPECT_EQ(t.localPosition(), halfway);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, GameTimeTweenFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        int frames;
        float expectedX;  // linear ease, 1 s from 0 to 1
    };
    // Game time is frames / 60 * scale: 60 frames at 0.5 give 0.5 s, and 6 frames at 10 give the
    // full 1 s.
    const Case cases[] = {{0.0f, 60, 0.0f}, {0.5f, 60, 0.5f}, {1.0f, 30, 0.5f}, {10.0f, 6, 1.0f}};
    for (const Case& c : cases) {
        t.SetLocalPosition({0, 0, 0});
        Time::SetTimeScale(c.timeScale);
        Tween tw = TweenLocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
        eng.RunFrames(c.frames);
        EXPECT_NEAR(t.localPosition().x, c.expectedX, 1e-4f) << "time scale " << c.timeScale;
        // Some cases leave the tween unfinished, and it would go on moving x during the next one.
        tw.Kill();
    }
}

TEST_F(TweenTest, RealTimeDelayedCallIgnoresTheTimeScale) {
    for (float scale : {0.0f, 10.0f}) {
        Time::SetTimeScale(scale);
        int calls = 0;
        // Uses unscaled time unless told otherwise, so both scales expect the call in frame 60. It
        // captures a variable of this loop pass, which is fine because the call is made before the
        // pass ends.
        DelayedCall(1.0f, [&] { ++calls; });
        eng.RunFrames(59);
        EXPECT_EQ(calls, 0) << "time scale " << scale;
        eng.RunFrames(1);
        EXPECT_EQ(calls, 1) << "time scale " << scale;
        eng.RunFrames(60);
        EXPECT_EQ(calls, 1) << "time scale " << scale;
    }
}

TEST_F(TweenTest, GameTimeDelayedCallAndRealTimeTweenSwapClocks) {
    Time::SetTimeScale(10);
    int calls = 0;
    DelayedCall(1.0f, [&] { ++calls; }, /*ignoreTimeScale=*/false);
    eng.RunFrames(6);  // 0.1 s of real time is 1 s of game time
    EXPECT_EQ(calls, 1);

    // With game time stopped, only a tween on the unscaled clock can finish its 30 frames.
    Time::SetTimeScale(0);
    TweenLocalMove(t, {2, 0, 0}, 0.5f).SetIgnoreTimeScale();
    eng.RunFrames(30);
    EXPECT_EQ(t.localPosition(), glm::vec3(2, 0, 0));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    bool completed = false;
    Tween tw = TweenMove(t, {5, 0, 0}, 0.5f).OnComplete([&] { completed = true; });
    eng.RunFrames(10);
    // Destruction comes in frame 10 of 30, so the tween still has values to write when its target
    // goes away.
    World::Current().Destroy(&obj);
    eng.RunFrames(60);  // the transform is freed at the end of the first of these frames
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, LinkedOwnerDestroyedCancelsTheCallback) {
    GameObject& owner = scene.CreateObject("Owner");
    bool called = false;
    // The link ties the call to an object it does not otherwise drive; without it the callback
    // would run in frame 30.
    Tween tw = DelayedCall(0.5f, [&] { called = true; }).SetLink(owner);
    World::Current().Destroy(&owner);
    eng.RunFrames(60);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, EulerRotationGoesTheShortestWay) {
    t.SetLocalEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is +20 degrees through 0.
    TweenLocalRotate(t, glm::vec3(0, 10, 0), 1.0f);
    // Every frame the heading stays within the 20 degrees around 0, never the 340 the long way.
    for (int i = 0; i < 60; ++i) {
        eng.Tick();
        const float yaw = t.localEulerAngles().y;
        EXPECT_TRUE(yaw >= 349.99f || yaw <= 10.01f) << "frame " << i << " yaw " << yaw;
    }
    EXPECT_NEAR(t.localEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, FullTurnsRotateByTheWholeAngle) {
    TweenLocalRotate(t, glm::vec3(0, 360, 0), 1.0f, RotateMode::FullTurns).SetEase(Ease::Linear);
    eng.RunFrames(30);
    // Half of 360 is 180. On the shortest way 0 to 360 would be no turn at all.
    EXPECT_NEAR(t.localEulerAngles().y, 180.0f, 1e-2f);
}

TEST_F(TweenTest, QuaternionRotationEndsOnTarget) {
    const glm::quat target = QuatFromEuler({0, 90, 0});
    TweenLocalRotate(t, target, 0.1f);
    eng.RunFrames(6);
    EXPECT_THAT(t.localRotation(), testing_support::SameTurn(target, 1e-5f));
}

TEST_F(TweenTest, LookAtTurnsAboutTheVerticalAxisOnly) {
    t.SetEulerAngles({0, 0, 0});
    // Only x and z count: the point lies along +x, so the heading is 90 and the height of 3 is
    // ignored.
    TweenLookAt(t, {5, 3, 0}, 0.1f);  // to the right and above
    eng.RunFrames(6);
    const glm::vec3 e = t.eulerAngles();
    EXPECT_THAT(e, testing_support::Near({0, 90, 0}, 1e-3f)) << "no pitch towards the raised point";

    // A point straight above has no horizontal direction: the heading stays.
    Tween tw = TweenLookAt(t, t.position() + glm::vec3(0, 4, 0), 0.1f);
    eng.RunFrames(6);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TweenTest, ScaleAndCustomFloat) {
    float value = 2;
    TweenScale(t, 3.0f, 0.2f);
    // The getter supplies the start value 2 and the setter receives each new value. Both capture a
    // local by reference, so the tween has to end before the test returns.
    TweenFloat([&] { return value; }, [&](float v) { value = v; }, 0.0f, 0.2f);
    eng.RunFrames(12);
    EXPECT_EQ(t.localScale(), glm::vec3(3));
    EXPECT_EQ(value, 0.0f);
}

// A fader with the alpha interface but nothing else.
struct Fader {
    float a = 1;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
};

TEST_F(TweenTest, FadeDrivesAnythingWithAnAlpha) {
    Fader f;
    // 0.33 s is 19.8 frames, so the end falls within frame 20 and the value must still land
    // exactly on 0.
    TweenFade(f, 0.0f, 0.33f);
    eng.RunFrames(10);
    EXPECT_GT(f.a, 0.0f);
    EXPECT_LT(f.a, 1.0f);
    eng.RunFrames(10);
    EXPECT_EQ(f.a, 0.0f);
}

TEST_F(TweenTest, StaleHandleNeverReachesANewerTween) {
    Tween old = TweenLocalMove(t, {1, 0, 0}, 0.1f);
    eng.RunFrames(6);
    ASSERT_FALSE(old.IsActive());
    eng.RunFrames(1);  // the ended record is compacted; its slot is free for the next tween
    Tween fresh = TweenLocalMove(t, {2, 0, 0}, 1.0f);
    // Kill or Pause reaching the newer tween would make its IsPlaying false, so one check covers
    // both calls.
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(old == fresh);
}

// Uses no fixture, because the test needs a stretch with no engine alive, and the fixture would
// hold one throughout.
TEST(TweenHandle, HandleFromAnEarlierEngineIsInert) {
    Tween old;
    {
        Engine first;
        auto& o = first.world().CreateScene("A").CreateObject("o");
        old = TweenLocalMove(o.transform(), {1, 0, 0}, 1.0f);
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive());  // no engine at all
    Engine second;
    auto& o = second.world().CreateScene("B").CreateObject("o");
    Tween fresh = TweenLocalMove(o.transform(), {1, 0, 0}, 1.0f);
    EXPECT_FALSE(old.IsActive());
    // Must do nothing: the handle belongs to the first engine's tween and may not end the one
    // running in the second.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

// Starts a tween from its Update in the first frame, like game code does.
class StartsTweenInUpdate : public Behaviour {
public:
    float duration = 0.35f;
    long startedFrame = -1, completedFrame = -1;
    void Update() override {
        // Update runs each frame, so the recorded frame number doubles as the mark that the tween
        // was already started; -1 means not yet.
        if (startedFrame >= 0) return;
        startedFrame = Time::frameCount();
        TweenLocalMove(transform(), {1, 0, 0}, duration).OnComplete([this] { completedFrame = Time::frameCount(); });
    }
};

TEST_F(TweenTest, TweenStartedDuringAFrameCountsFromThatFrame) {
    auto& c = obj.AddComponent<StartsTweenInUpdate>();
    eng.RunFrames(30);
    ASSERT_GE(c.startedFrame, 0);
    // 0.35 s at 60 fps is 21 frame lengths after the frame that started it.
    EXPECT_EQ(c.completedFrame - c.startedFrame, 21);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    // The label pulse: up to 1.1, then back to 1, each 0.15 s, started from the callback.
    Tween victim = TweenLocalMove(t, {9, 9, 9}, 5.0f);
    TweenScale(t, 1.1f, 0.15f).OnComplete([&] {
        victim.Kill();
        TweenScale(t, 1.0f, 0.15f);
    });
    // 0.15 s is 9 frames. The second scale tween starts inside the callback of the ninth and needs
    // just 9 more.
    eng.RunFrames(9);
    EXPECT_NEAR(t.localScale().x, 1.1f, 1e-6f);
    EXPECT_FALSE(victim.IsActive());
    eng.RunFrames(9);
    EXPECT_NEAR(t.localScale().x, 1.0f, 1e-6f);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyWhatDrivesThatObject) {
    GameObject& other = scene.CreateObject("Other");
    Tween mine = TweenLocalMove(t, {1, 0, 0}, 1.0f);
    // The pause comes first, so the scale step has not begun when the kill arrives and must be
    // found while still waiting in its sequence.
    Sequence mineInSequence = NewSequence().AppendInterval(0.1f).Append(TweenScale(t, 2.0f, 1.0f));
    Tween theirs = TweenLocalMove(other.transform(), {1, 0, 0}, 1.0f);
    // The result of 2 covers the plain move and the sequenced scale, whose whole sequence ends
    // with it.
    EXPECT_EQ(TweenService::Get().KillTweensOf(t), 2);
    EXPECT_FALSE(mine.IsActive());
    EXPECT_FALSE(mineInSequence.IsActive());
    EXPECT_TRUE(theirs.IsActive());
}

TEST_F(TweenTest, FailingCallbackIsLoggedAndOthersStillRun) {
    LogCapture log;
    bool second = false;
    // Both calls fall due in the same frame, the sixth, with the failing one started first, so its
    // exception could cut off the other.
    DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    DelayedCall(0.1f, [&] { second = true; });
    eng.RunFrames(6);
    EXPECT_TRUE(log.Contains("Exception in tween callback: boom"));
    EXPECT_TRUE(second);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween tw = TweenLocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    eng.RunFrames(15);
    tw.Pause();
    // A paused tween still counts as active; only IsPlaying tells the two states apart.
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    const float held = t.localPosition().x;
    eng.RunFrames(30);
    EXPECT_EQ(t.localPosition().x, held);
    tw.Play();
    // 15 frames before the pause and 15 after it are half of the linear second, hence 0.5.
    eng.RunFrames(15);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, RestartGoesBackToTheStartValue) {
    t.SetLocalPosition({1, 0, 0});
    Tween tw = TweenLocalMove(t, {3, 0, 0}, 1.0f).SetEase(Ease::Linear);
    eng.RunFrames(30);
    tw.Restart();
    // The start value is written inside Restart, before another frame runs.
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
    eng.RunFrames(30);
    // Half of the way from 1 to 3 is 2. Had the earlier 30 frames still counted, the tween would
    // have reached 3.
    EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-4f);
}

TEST_F(TweenTest, LoopsAndYoyo) {
    // Linear 0 -> 1 in 0.5 s, three plays, every other one backwards.
    int completions = 0;
    TweenLocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    eng.RunFrames(45);  // 1.5 loops: half-way back
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    eng.RunFrames(45);
    // The third play runs forward again, so the tween ends on 1 rather than back on 0, and
    // completion is reported once for all three plays.
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayWaitsBeforeReadingTheStartValue) {
    Tween tw = TweenLocalMove(t, {1, 0, 0}, 0.5f).SetDelay(0.5f);
    eng.RunFrames(15);
    t.SetLocalPosition({-1, 0, 0});  // moved while the tween waits: it starts from here
    eng.RunFrames(15);
    // 30 frames of delay and 30 of movement add up to 60, so the tween ends with this run.
    eng.RunFrames(30);
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndCallsBack) {
    int completions = 0;
    Tween tw = TweenLocalMove(t, {2, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    eng.RunFrames(10);
    // Takes effect within the call: position, callback and handle are checked with no frame in
    // between, 50 frames ahead of the normal end.
    tw.Complete();
    EXPECT_EQ(t.localPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
}

// Waits for a tween inside an asynchronous task and notes the frame it resumed in.
class WaitsForTween : public Behaviour {
public:
    long resumedFrame = -1;
    // The handle is taken by value, so the suspended task keeps its own copy and does not depend
    // on the caller's variable.
    AsyncTask Wait(Tween tw) {
        co_await tw.AsyncWaitForEnd();
        resumedFrame = Time::frameCount();
    }
    FrameTask WaitInFrames(Tween tw) {
        co_await tw.WaitForEnd();
        resumedFrame = Time::frameCount();
    }
};

TEST_F(TweenTest, TasksWaitForATweenToCompleteOrBeKilled) {
    auto& waiter = obj.AddComponent<WaitsForTween>();
    Tween tw = TweenScale(t, 2.0f, 0.1f);
    waiter.Wait(tw);
    eng.RunFrames(5);
    // Still -1, meaning not resumed: 0.1 s is 6 frames and only 5 have run.
    EXPECT_EQ(waiter.resumedFrame, -1);
    eng.Tick();
    EXPECT_EQ(waiter.resumedFrame, Time::frameCount());  // the frame it completed in

    waiter.resumedFrame = -1;
    // Ten seconds are 600 frames, far more than the test runs, so only the kill can release the
    // wait.
    Tween killed = TweenScale(t, 3.0f, 10.0f);
    waiter.StartCoroutine(waiter.WaitInFrames(killed));
    eng.RunFrames(3);
    killed.Kill();
    eng.RunFrames(2);
    EXPECT_NE(waiter.resumedFrame, -1);
}

}  // namespace
