/*
 * Drives animators frame by frame through a small engine and checks states, parameters and
 * clip-end events against exact frame counts. The fixture loads one controller onto an object that
 * carries both the animator and a counting listener, so an event fired by a clip lands in counters
 * the tests can read. A test sets parameters or calls Play, advances the engine, then reads the
 * state name and the counters. The numbers rest on 60 frames per second: the one-second Strike
 * clip ends 60 frames after it is entered. The last two tests build their own engine, one with no
 * controller at all and one with the intro's controller from the source assets.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace {

using namespace engine;

// Receives the test controller's events, as a forge or an intro script would.
class StrikeListener : public Behaviour {
public:
    int strikes = 0, idleLoops = 0;
    // Stays -1 until the first strike, so a frame difference taken from it can't pass by accident
    // when no event came.
    long lastStrikeFrame = -1;
    void OnStrikeEnd() {
        ++strikes;
        lastStrikeFrame = Time::frameCount();
    }
    void OnIdleLoop() { ++idleLoops; }
};
// Has the strike operation under another registered type.
class SecondListener : public Behaviour {
public:
    int strikes = 0;
    void OnStrikeEnd() { ++strikes; }
};

class AnimatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAnimationTypes();
        // Events find their receiver by operation name, so these strings have to match the names
        // written in the controller's clips. The registry is global, which is why registering once
        // for the whole suite is enough.
        TypeRegistry::Global().Register<StrikeListener>("TestStrikeListener", "Tests")
            .Operation("OnStrikeEnd", &StrikeListener::OnStrikeEnd)
            .Operation("OnIdleLoop", &StrikeListener::OnIdleLoop);
        TypeRegistry::Global().Register<SecondListener>("TestSecondListener", "Tests")
            .Operation("OnStrikeEnd", &SecondListener::OnStrikeEnd);
    }
    void SetUp() override {
        // The root has to be set before Load, whose path is relative to it.
        AssetDatabase::SetRoot(FORGELAND_TEST_DATA);
        AssetDatabase::Clear();
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs on an animator
        // without its controller.
        ASSERT_TRUE(animator.controller.Load("animation/strike.json", error)) << error;
    }
    void TearDown() override { AssetDatabase::Clear(); }

    // Declaration order matters: every reference below points into the world that eng owns, so eng
    // has to be built first and destroyed last. The components exist before SetUp loads the
    // controller, but no frame runs in between.
    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& forge = scene.CreateObject("Forge");
    Animator& animator = forge.AddComponent<Animator>();
    StrikeListener& listener = forge.AddComponent<StrikeListener>();
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaults) {
    eng.Tick();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Dead"));
    EXPECT_FALSE(animator.IsTriggerSet("Fire"));
}

// The tick that enters Strike leaves it at time 0. After 59 more frames the clip is at 59/60 s and
// nothing has fired; the 60th frame reaches the end, fires the event and returns to Idle, all in
// one tick.
TEST_F(AnimatorTest, ClipEndEventCallsTheOperationOncePerClipEnd) {
    SecondListener& second = forge.AddComponent<SecondListener>();
    eng.Tick();
    animator.SetTrigger("Fire");
    eng.Tick();  // enters Strike
    ASSERT_EQ(animator.CurrentStateName(), "Strike");
    eng.RunFrames(59);
    EXPECT_EQ(listener.strikes, 0);
    eng.Tick();  // one second of clip
    EXPECT_EQ(listener.strikes, 1);
    EXPECT_EQ(second.strikes, 1);  // every component that has the operation
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    // 120 frames in Idle show that Strike's event does not repeat. The single frame spent in Idle
    // before Strike adds no loop, so the idle count below comes from these two seconds alone.
    eng.RunFrames(120);
    EXPECT_EQ(listener.strikes, 1);

    // A looping clip fires at each of its ends: two more seconds of Idle, two more loops.
    EXPECT_EQ(listener.idleLoops, 2);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
    eng.Tick();
    animator.SetTrigger("Fire");
    EXPECT_TRUE(animator.IsTriggerSet("Fire"));
    eng.Tick();
    EXPECT_EQ(animator.CurrentStateName(), "Strike");
    EXPECT_FALSE(animator.IsTriggerSet("Fire"));  // consumed

    // In Strike, "any -> Strike" does not re-enter Strike: the trigger waits for Idle.
    eng.RunFrames(30);
    animator.SetTrigger("Fire");
    // 30 + 29 = 59 frames since Strike was entered, one short of its end, so the trigger must
    // still be waiting.
    eng.RunFrames(29);
    EXPECT_TRUE(animator.IsTriggerSet("Fire"));
    EXPECT_EQ(animator.CurrentStateName(), "Strike");
    // Frame 60 ends Strike and goes to Idle; frame 61 leaves Idle through the trigger and consumes
    // it. Each tick takes one of the two transitions, so one frame would not be enough.
    eng.RunFrames(2);  // Strike ends, Idle, then the waiting trigger
    EXPECT_EQ(animator.CurrentStateName(), "Strike");
    EXPECT_FALSE(animator.IsTriggerSet("Fire"));

    // No tick runs between the two calls, so only ResetTrigger can have cleared it.
    animator.SetTrigger("Fire");
    animator.ResetTrigger("Fire");
    EXPECT_FALSE(animator.IsTriggerSet("Fire"));
}

TEST_F(AnimatorTest, SpeedScalesTheClipsWallTime) {
    struct Case {
        float speed;
        int framesToEnd;  // of a 1 s clip at 60 fps
    };
    // The expected count is 60 / speed: 60 / 2 = 30 frames, 60 / 0.5 = 120 frames.
    for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
        animator.speed = c.speed;
        animator.Play("Strike");
        // Play enters the state at once, outside a tick, so the first frame after it already
        // advances the clip and the difference to the event's frame is the clip's full length in
        // frames.
        const long entered = Time::frameCount();
        // The listener lives through all three cases, so each one compares with the count it
        // started from.
        const int before = listener.strikes;
        // The 10 spare frames would reveal a late event or a second one.
        eng.RunFrames(c.framesToEnd + 10);
        EXPECT_EQ(listener.strikes, before + 1) << "speed " << c.speed;
        EXPECT_EQ(listener.lastStrikeFrame - entered, c.framesToEnd) << "speed " << c.speed;
    }
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvance) {
    animator.Play("Strike");
    eng.RunFrames(30);
    const float held = animator.NormalizedTime();
    EXPECT_NEAR(held, 0.5f, 1e-4f);
    animator.SetEnabled(false);
    eng.RunFrames(120);
    // Exact equality on purpose: while disabled no time at all may be added. The check above needs
    // a tolerance because 30 float steps were summed.
    EXPECT_EQ(animator.NormalizedTime(), held);
    EXPECT_EQ(listener.strikes, 0);
    animator.SetEnabled(true);
    // The clip resumes from the held half: 30 + 30 frames make up the full second, so the 120
    // disabled frames counted for nothing.
    eng.RunFrames(30);
    EXPECT_EQ(listener.strikes, 1);
}

TEST_F(AnimatorTest, ConditionsOnFloatBoolAndInt) {
    eng.Tick();
    animator.SetFloat("Speed", 1.0f);
    eng.Tick();
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    animator.SetFloat("Speed", 0.0f);
    eng.Tick();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    // The int picks the exit of Strike.
    animator.SetInteger("Combo", 3);
    animator.Play("Strike");
    // The exit is taken in the same frame as the clip's end, so 60 frames are enough to see the
    // next state.
    eng.RunFrames(60);
    EXPECT_EQ(animator.CurrentStateName(), "Finisher");

    // A held bool enters its state once and stays (no restart every frame).
    animator.SetBool("Dead", true);
    eng.Tick();
    EXPECT_EQ(animator.CurrentStateName(), "Death");
    eng.RunFrames(30);
    // 30 frames are 0.5 s, a quarter of a two-second clip. A restart on every frame would hold
    // this near 0.
    EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, ParameterIdsAndNamesAgree) {
    const int fire = Animator::StringToHash("Fire");
    // The second string is put together at run time, so the id has to come from the characters and
    // not from the literal's address. The check below shows that case counts.
    EXPECT_EQ(fire, Animator::StringToHash(std::string("Fi") + "re"));
    EXPECT_NE(fire, Animator::StringToHash("fire"));
    animator.SetFloat(Animator::StringToHash("Speed"), 0.75f);
    EXPECT_EQ(animator.GetFloat("Speed"), 0.75f);
}

TEST_F(AnimatorTest, UndeclaredParameterIsKeptAndWarnedOnce) {
    LogCapture log;
    animator.SetFloat("Sped", 1.0f);
    // Both writes are stored and the later one wins, while the warning comes only for the first.
    animator.SetFloat("Sped", 2.0f);
    EXPECT_EQ(animator.GetFloat("Sped"), 2.0f);
    EXPECT_EQ(log.Count("\"Sped\" is not a parameter of controller animation/strike.json"), 1u);

    // A write of the wrong type is dropped with a warning: the float keeps its default of 0.
    animator.SetBool("Speed", true);  // a float parameter
    EXPECT_TRUE(log.Contains("\"Speed\" is a float, not a bool"));
    EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    GameObject& bare = scene.CreateObject("Bare");
    Animator& a = bare.AddComponent<Animator>();
    // Same controller, but this object has no listener. Forge's listener does not count as a
    // receiver, because events go to the components of the animator's own object.
    a.controller = animator.controller;
    LogCapture log;
    a.Play("Strike");
    // 61 frames pass the clip's end at frame 60. With the second Play below the event goes
    // unreceived twice, and still only one warning is logged.
    eng.RunFrames(61);
    a.Play("Strike");
    eng.RunFrames(61);
    EXPECT_EQ(log.Count("no component has the operation \"OnStrikeEnd\""), 1u);
}

// With no controller there is no parameter list to check names against, so nothing is warned
// about. There are no transitions either, so the trigger is still set after five frames.
TEST(AnimatorWithoutController, StoresParametersSilently) {
    Engine eng;
    GameObject& o = eng.world().CreateScene("Test").CreateObject("Dude");
    Animator& a = o.AddComponent<Animator>();
    LogCapture log;
    a.SetFloat("Speed", 1.0f);
    a.SetTrigger("Fire");
    eng.RunFrames(5);
    EXPECT_EQ(a.GetFloat("Speed"), 1.0f);
    EXPECT_TRUE(a.IsTriggerSet("Fire"));
    EXPECT_EQ(a.CurrentStateName(), "");
    EXPECT_TRUE(log.Entries().empty());
}

// The intro's mock character: its one clip ends by calling AnimEnd on the object it plays on.
class IntroEndListener : public Behaviour {
public:
    int ends = 0;
    void AnimEnd() { ++ends; }
};

TEST(IntroMockController, ItsClipEndCallsAnimEndOnceOnItsObject) {
    TypeRegistry::Global().Register<IntroEndListener>("TestIntroEndListener", "Tests")
        .Operation("AnimEnd", &IntroEndListener::AnimEnd);
    // Uses the source assets instead of the test data, so the controller checked is the project's
    // own.
    AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    AssetDatabase::Clear();
    Engine eng;
    Scene& scene = eng.world().CreateScene("Intro");
    GameObject& mock = scene.CreateObject("MockDude");
    Animator& animator = mock.AddComponent<Animator>();
    auto& listener = mock.AddComponent<IntroEndListener>();
    std::string error;
    ASSERT_TRUE(animator.controller.Load("animators/IntroMock.json", error)) << error;
    // The parts its curves move, so that the clip runs as it does on the real character.
    for (const std::string& path : animator.controller->paths()) {
        Transform* at = &mock.transform();
        // Walks a path one name at a time. For "A/B", the first pass takes "A" and moves start to
        // 2; the second finds no slash, so min gives the path's size, the name is "B", and start
        // passes the end. An empty path skips the loop and means the object itself.
        for (size_t start = 0; start < path.size();) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            Transform* next = nullptr;
            for (size_t i = 0; i < at->childCount(); ++i)
                if (at->GetChild(i)->gameObject().name() == name) next = at->GetChild(i);
            // A child that already exists is reused, so paths with a common beginning share their
            // parents instead of getting duplicates that the curves would not move.
            if (!next) {
                next = &scene.CreateObject(name).transform();
                next->SetParent(at, false);
            }
            at = next;
            start = slash + 1;
        }
    }
    const auto& states = animator.controller->states();
    const int intro = animator.controller->FindState("Intro");
    // A negative index means the state was not found, so stop before indexing with it.
    ASSERT_GE(intro, 0);
    const float length = states[intro].length;
    EXPECT_NEAR(length, 3.0f, 0.5f) << "about three seconds";
    // It may stand still first, while the load screen still covers the scene.
    const int first = animator.controller->defaultState();
    const float hold = first == intro ? 0.0f : states[first].length;

    LogCapture log;
    // Stops 0.1 s before the expected end, then runs to 0.1 s after it. The margin on both sides
    // absorbs the rounding of seconds to whole frames.
    eng.RunSeconds(hold + length - 0.1);
    EXPECT_EQ(listener.ends, 0);
    eng.RunSeconds(0.2);
    EXPECT_EQ(listener.ends, 1);
    // Longer than the clip, which is at most 3.5 s by the check above, so a looping clip would
    // fire again in this time.
    eng.RunSeconds(5);
    EXPECT_EQ(listener.ends, 1) << "the clip does not loop";
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << ::testing::PrintToString(log.Lines(LogLevel::Warning));
    AssetDatabase::Clear();
}

}  // namespace
