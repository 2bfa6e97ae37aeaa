// Record a live session, play the file back: the game sees the same input on the same
// frames.
#include "engine/input/Recorder.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/input/ReplayFile.h"
#include "engine/input/ReplaySource.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace {

using engine::Input;
using engine::Key;

// One frame of input as game code reads it, flattened for comparison.
std::string Snapshot(const std::vector<std::string>& clicks, bool paused) {
    auto& in = Input::Current();
    // The frame number leads the line, so the same input arriving one frame late still compares as
    // different.
    std::string s = std::to_string(engine::Time::frameCount()) + ":";
    // Three characters for each key: a press reads "HD.", holding on "H..", the release "..U", and
    // a tap inside one frame ".DU".
    for (size_t k = 0; k < engine::kKeyCount; ++k) {
        Key key = static_cast<Key>(k);
        s += in.GetKey(key) ? 'H' : '.';
        s += in.GetKeyDown(key) ? 'D' : '.';
        s += in.GetKeyUp(key) ? 'U' : '.';
    }
    char stick[64];
    // Six decimals, so stick differences too small to print do not count as a mismatch.
    std::snprintf(stick, sizeof stick, " %.6f,%.6f", in.stick().vector.x, in.stick().vector.y);
    s += stick;
    s += paused ? " paused" : "";
    for (auto& c : clicks) s += " click:" + c;
    return s;
}

// Clicks a button by name in one frame's Update, as the ui does when a tap hits it.
struct TapsButton : engine::Behaviour {
    long frame = 0;
    void Update() override {
        // Compares for equality, so the click happens in one frame and is not repeated.
        if (engine::Time::frameCount() == frame) Input::Current().Click("MuteButton");
    }
};

// What one run leaves behind: a Snapshot line per frame, and the recorder's text of the same run.
struct Session {
    std::vector<std::string> frames;
    std::string replayText;
};

// Plays `frames` frames; `drive` feeds the live source before each one when given.
Session PlaySession(std::unique_ptr<engine::InputSource> source, int frames,
            const std::function<void(engine::LiveSource&, int)>& drive) {
    // Each session builds its own engine, as the snapshots of both runs must carry the same frame
    // numbers.
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("Test");
    auto& input = Input::Current();
    // Taken before the move below, which hands over ownership but leaves the object where it is.
    // Null for a replay source.
    engine::LiveSource* live = dynamic_cast<engine::LiveSource*>(source.get());
    // Added to the live session only. In the replay the click of frame 36 has to come from the
    // file; a second tapper would add another.
    if (live) scene.CreateObject("ui").AddComponent<TapsButton>().frame = 36;
    input.SetSource(std::move(source));
    // Created before the first tick so that input from frame 1 on is recorded.
    engine::Recorder recorder(input);
    std::vector<std::string> clicks;
    input.OnClick.Subscribe([&](const std::string& name) { clicks.push_back(name); });
    Session out;
    for (int f = 1; f <= frames; ++f) {
        if (live && drive) drive(*live, f);
        // Emptied before each tick, so a snapshot lists the clicks of its own frame alone.
        clicks.clear();
        eng.Tick();
        out.frames.push_back(Snapshot(clicks, eng.applicationPaused()));
    }
    out.replayText = recorder.Text();
    return out;
}

TEST(RecorderTest, RecordedLiveSessionReplaysFrameForFrame) {
    auto drive = [](engine::LiveSource& live, int frame) {
        switch (frame) {
            case 3: live.OnKey(Key::W, true); break;
            case 10: live.OnKey(Key::D, true); break;
            case 12: live.OnKey(Key::W, false); break;
            // With the default 150-pixel drag, (30, 80) from the base gives a stick of (0.2,
            // 0.533); the next frame's (70, -100) gives (0.467, -0.667).
            case 20: live.OnPointerDown(400, 300); live.OnPointerMove(430, 380); break;
            case 21: live.OnPointerMove(470, 200); break;
            // D is still held from frame 10, so lifting the finger returns the stick to (1, 0),
            // not to zero.
            case 25: live.OnPointerUp(470, 200); break;
            // Down and up before the same tick: the file must keep both events and their order for
            // the replay to show the tap.
            case 30: live.OnKey(Key::Space, true); live.OnKey(Key::Space, false); break;
            case 33: live.OnKey(Key::Escape, true); break;
            case 34: live.OnKey(Key::Escape, false); live.OnKey(Key::D, false); break;
            case 40: live.OnPause(true); break;
            case 44: live.OnPause(false); break;
            default: break;
        }
    };
    Session recorded = PlaySession(std::make_unique<engine::LiveSource>(), 60, drive);

    std::string error;
    auto events = engine::ParseReplay(recorded.replayText, error);
    // Fatal, because the next line dereferences events.
    ASSERT_TRUE(events) << error << "\n" << recorded.replayText;
    Session replayed = PlaySession(std::make_unique<engine::ReplaySource>(*events), 60, nullptr);

    // Fatal as well: the loop indexes both lists by the length of the recorded one.
    ASSERT_EQ(replayed.frames.size(), recorded.frames.size());
    for (size_t i = 0; i < recorded.frames.size(); ++i) EXPECT_EQ(replayed.frames[i], recorded.frames[i]);
    // Replaying records the same file again.
    EXPECT_EQ(replayed.replayText, recorded.replayText);
    // The session did something in each kind the file holds.
    for (const char* kind : {"\"stick\"", "\"key\"", "\"click\"", "\"pause\""})
        EXPECT_NE(recorded.replayText.find(kind), std::string::npos) << kind;
}

TEST(RecorderTest, WritesOneReadableEventPerLine) {
    std::vector<engine::InputEvent> events = {engine::InputEvent::Stick(0.7f, -1, 1.5),
                                              engine::InputEvent::KeyChange(Key::E, true, 2),
                                              engine::InputEvent::Quit(9)};
    // Whole numbers keep a decimal (2 becomes 2.0), the float 0.7f is written as 0.7 without
    // rounding noise, and the last event has no trailing comma.
    EXPECT_EQ(engine::WriteReplay(events),
              "{\"events\": [\n"
              "  {\"t\":1.5,\"stick\":[0.7,-1.0]},\n"
              "  {\"t\":2.0,\"key\":\"E\",\"down\":true},\n"
              "  {\"t\":9.0,\"quit\":true}\n"
              "]}\n");
}

}  // namespace
