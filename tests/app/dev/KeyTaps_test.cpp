// The game panel's buttons press the game's own keys: what the game reads in the frames
// after a tap must be what a quick press by a player gives, held keys included.
#include "app/dev/KeyTaps.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

namespace {

using engine::Key;

struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};

Seen Read(const engine::Input& in, Key key) { return {in.GetKey(key), in.GetKeyDown(key), in.GetKeyUp(key)}; }

TEST(KeyTaps, ATapIsHeldForOneFrameAndReleasedInTheNext) {
    for (Key key : {Key::E, Key::Space, Key::C}) {
        SCOPED_TRACE(int(key));
        engine::Engine eng;
        auto& input = eng.Service<engine::Input>();
        forgeland::dev::KeyTaps taps(eng);
        eng.Tick();
        EXPECT_EQ(Read(input, key), (Seen{false, false, false})) << "a key moved with no tap";
        taps.Tap(key);
        eng.Tick();
        EXPECT_EQ(Read(input, key), (Seen{true, true, false}));  // Space and C act here
        eng.Tick();
        EXPECT_EQ(Read(input, key), (Seen{false, false, true}));  // E acts here
        eng.Tick();
        EXPECT_EQ(Read(input, key), (Seen{false, false, false}));
    }
}

TEST(KeyTaps, TapsOfDifferentKeysInOneFrameAllLand) {
    engine::Engine eng;
    auto& input = eng.Service<engine::Input>();
    forgeland::dev::KeyTaps taps(eng);
    taps.Tap(Key::Space);
    taps.Tap(Key::E);
    eng.Tick();
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::E));
    eng.Tick();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::E));
}

}  // namespace
