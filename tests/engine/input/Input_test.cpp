// The Input service as game code sees it: replayed keys and stick land on the right
// frames, named axes follow WASD and the arrows, and click, pause and quit events act.
#include "engine/input/Input.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/ReplayFile.h"
#include "engine/input/ReplaySource.h"
#include "engine/input/ScriptedSource.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace {

using engine::Input;
using engine::Key;

// What an Update saw in one frame.
struct Seen {
    long frame;
    bool held, down, up;
    glm::vec2 stick;
    float horizontal, vertical;
};

// Appends one sample per Update to a vector owned by the fixture. The pointer starts null and
// Update uses it unchecked, so it must be set before the first tick.
struct Sampler : engine::Behaviour {
    std::vector<Seen>* seen = nullptr;
    void Update() override {
        auto& in = Input::Current();
        seen->push_back({engine::Time::frameCount(), in.GetKey(Key::E), in.GetKeyDown(Key::E), in.GetKeyUp(Key::E),
                         in.stick().vector, in.GetAxis("Horizontal"), in.GetAxis("Vertical")});
    }
};

std::unique_ptr<engine::ReplaySource> Replay(const std::string& text) {
    std::string error;
    auto events = engine::ParseReplay(text, error);
    EXPECT_TRUE(events) << error;
    // A parse error fails the test without ending it, so the caller still gets a source, one with
    // no events.
    return std::make_unique<engine::ReplaySource>(events ? *events : std::vector<engine::InputEvent>{});
}

class InputTest : public ::testing::Test {
protected:
    // Declared before eng so that it outlives it: the sampler in the engine's scene keeps a
    // pointer to this vector.
    std::vector<Seen> seen;
    engine::Engine eng;  // 60 frames per second: frame k ends at k/60 s
    // Needs eng already built; members are initialised in the order they are declared.
    engine::Scene& scene = eng.world().CreateScene("Test");

    void SetUp() override { scene.CreateObject("sampler").AddComponent<Sampler>().seen = &seen; }
    // Looks a sample up by its frame number, not its index. The reference points into seen, so use
    // it before ticking again: an append may move the elements.
    const Seen& At(long frame) {
        for (auto& s : seen)
            if (s.frame == frame) return s;
        ADD_FAILURE() << "frame " << frame << " not sampled";
        // ADD_FAILURE records the failure and carries on, so something must be returned; static
        // storage keeps the reference valid after the call.
        static Seen none{};
        return none;
    }
};

TEST_F(InputTest, ReplayedKeyIsDownHeldAndUpOnTheRightFrames) {
    Input::Current().SetSource(Replay(R"({"events": [
        {"t": 0.5, "key": "E", "down": true},
        {"t": 1.0, "key": "E", "down": false}]})"));
    eng.RunFrames(70);
    struct Row { long frame; bool held, down, up; };
    // Frame k ends at k/60 s, so 0.5 s is frame 30 and 1.0 s is frame 60. The rows on either side
    // pin the edges: down and up last a single frame, and held is already false on the frame that
    // reports up.
    const Row rows[] = {
        {29, false, false, false},
        {30, true, true, false},   // t = 0.5
        {31, true, false, false},
        {59, true, false, false},
        {60, false, false, true},  // t = 1.0
        {61, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        const Seen& s = At(r.frame);
        EXPECT_EQ(s.held, r.held);
        EXPECT_EQ(s.down, r.down);
        EXPECT_EQ(s.up, r.up);
    }
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameReadAsBothInThatFrame) {
    Input::Current().SetSource(Replay(R"({"events": [
        {"t": 0.5, "key": "E", "down": true},
        {"t": 0.505, "key": "E", "down": false}]})"));
    eng.RunFrames(32);
    // 0.505 s falls inside frame 31 (0.5 < t <= 0.5167).
    EXPECT_TRUE(At(30).down);
    EXPECT_FALSE(At(30).up);
    EXPECT_TRUE(At(31).up);
    EXPECT_FALSE(At(31).held);
    // The replay's two events fell in neighbouring frames; here both changes come before one tick,
    // so they share a frame. Down and up are then both reported, while held shows the final state.
    engine::ScriptedSource& bot = Input::Current().UseSource<engine::ScriptedSource>();
    bot.SetKey(Key::E, true);
    bot.SetKey(Key::E, false);
    eng.Tick();
    const Seen& s = seen.back();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
}

TEST_F(InputTest, ReplayedStickHoldsFromItsTimeOn) {
    Input::Current().SetSource(Replay(R"({"events": [
        {"t": 0.25, "stick": [0.5, -1]},
        {"t": 1, "stick": [0, 0]}]})"));
    eng.RunFrames(61);
    // 0.25 s is frame 15 and 1 s is frame 60. No event lies between them, so frame 59 shows that
    // the last stick value stays in force.
    EXPECT_EQ(At(14).stick, glm::vec2(0, 0));
    EXPECT_EQ(At(15).stick, glm::vec2(0.5f, -1));
    EXPECT_EQ(At(59).stick, glm::vec2(0.5f, -1));
    EXPECT_EQ(At(60).stick, glm::vec2(0, 0));
}

TEST_F(InputTest, NamedAxesFollowLettersAndArrowsAndCancelOut) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    // Opposite keys give 0, and two keys for the same direction count once: W with UpArrow reads
    // 1, not 2.
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::D}, 1, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::W, Key::A}, -1, 1},
        {{Key::DownArrow}, 0, -1},
        {{Key::A, Key::D}, 0, 0},
        {{Key::W, Key::UpArrow}, 0, 1},
    };
    auto& bot = Input::Current().UseSource<engine::ScriptedSource>();
    for (const Case& c : cases) {
        for (Key k : c.held) bot.SetKey(k, true);
        eng.Tick();
        EXPECT_EQ(seen.back().horizontal, c.horizontal);
        EXPECT_EQ(seen.back().vertical, c.vertical);
        for (Key k : c.held) bot.SetKey(k, false);
        // Applies the releases in a frame of their own, so the next case starts with no key held.
        eng.Tick();
    }
}

TEST_F(InputTest, UnknownAxisIsAnErrorAndReadsZero) {
    // Must exist before the GetAxis call, or the error line would not be captured.
    engine::LogCapture log;
    EXPECT_EQ(Input::Current().GetAxis("Jump"), 0);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

// Hears the application going to the background and back.
struct PauseListener : engine::Behaviour {
    std::vector<bool>* heard = nullptr;
    void OnApplicationPause(bool paused) override { heard->push_back(paused); }
};

TEST_F(InputTest, ClickPauseAndQuitEventsActOnTheirFrames) {
    std::vector<bool> paused;
    scene.CreateObject("listener").AddComponent<PauseListener>().heard = &paused;
    std::vector<std::string> clicks;
    Input::Current().OnClick.Subscribe([&](const std::string& name) { clicks.push_back(name); });
    Input::Current().SetSource(Replay(R"({"events": [
        {"t": 0.1, "click": "PlayButton"},
        {"t": 0.2, "pause": true},
        {"t": 0.3, "pause": false},
        {"t": 0.5, "quit": true}]})"));

    // Runs to 0.15 s: past the click at 0.1 s, short of the pause at 0.2 s.
    eng.RunSeconds(0.15);
    EXPECT_THAT(clicks, ::testing::ElementsAre("PlayButton"));
    EXPECT_TRUE(paused.empty());
    eng.RunSeconds(0.1);
    EXPECT_THAT(paused, ::testing::ElementsAre(true));
    EXPECT_TRUE(eng.applicationPaused());
    // Now at 0.35 s. The replay keeps advancing while the application is paused, otherwise the
    // resume event at 0.3 s would never arrive.
    eng.RunSeconds(0.1);
    EXPECT_THAT(paused, ::testing::ElementsAre(true, false));
    EXPECT_FALSE(eng.quitRequested());

    eng.RunSeconds(10);  // stops at the quit
    EXPECT_TRUE(eng.quitRequested());
    // Ten more seconds were asked for, so a clock within one frame of 0.5 s shows that the run
    // ended early.
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 0.5, 1.0 / 60);
}

}  // namespace
