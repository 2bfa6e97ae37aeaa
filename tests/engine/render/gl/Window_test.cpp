/*
 * Feeds made-up SDL events, and a virtual game controller, to a real Window and checks the
 * translated events that PollEvents gives back. The push helpers put events on SDL's process-wide
 * queue; PollEvents then turns them into the engine's own types, keys and canvas positions.
 * Because that queue is shared, the tests poll once before pushing, so that events from opening
 * the window don't get counted. The other tests cover creation itself: the driver chosen without a
 * display, and the refusal of a bad size.
 */
#include "engine/render/gl/Window.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/gl/OffscreenGl.h"
#include "support/VectorMatchers.h"
#include "support/VirtualPad.h"

namespace engine {
namespace {

using testing::OffscreenGlTest;
using testing_support::Near;

// The event starts zeroed, so the modifier field stays at KMOD_NONE and a Return sent through here
// is never Alt+Enter. SDL copies the event into its queue, so a local variable is enough.
void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

// SDL_Event is a union in which motion and button events have different layouts, so the
// coordinates must go into the member that matches the type. `which` names the source device: 0
// passes for an ordinary mouse, SDL_TOUCH_MOUSEID for a mouse event that SDL made from a touch.
void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    SDL_PushEvent(&e);
}

// Finger positions are fractions of the window from 0 to 1, with y down, not points as for the
// mouse.
void PushFinger(Uint32 type, float x, float y, SDL_FingerID finger) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x, e.tfinger.y = y, e.tfinger.fingerId = finger;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// The window is 540 x 960 points, so point (270, 480) is the canvas centre.
TEST_F(OffscreenGlTest, OsEventsArriveTranslatedAndInOrder) {
    std::vector<WindowEvent> events;
    window->PollEvents(events);  // whatever opening the window queued
    // Keeps the start-up events out of the count below, whether or not PollEvents empties the
    // vector it is given.
    events.clear();

    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);  // auto-repeat: not a new press
    PushKey(SDL_KEYDOWN, SDLK_q);              // not a key the game reads, still a key
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    PushMouse(SDL_MOUSEMOTION, 10, 10);        // hovering: not a drag
    PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    PushMouse(SDL_MOUSEMOTION, 270, 240);
    PushMouse(SDL_MOUSEMOTION, 135, 240, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
    PushMouse(SDL_MOUSEBUTTONUP, 270, 240);
    PushFinger(SDL_FINGERDOWN, 0.25f, 0.75f, 7);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollEvents(events);

    // One row for each event that should come through. The 14 pushed above leave 11: the key
    // repeat, the hovering motion and the touch's mouse copy are dropped.
    struct Expected {
        WindowEventType type;
        WindowKey key;
        glm::vec2 position;
        std::int64_t pointer;
    };
    // Positions are in a 1080 x 1920 canvas with y up, twice the window's points. Mouse point
    // (270, 240) becomes x = 270 * 2 = 540 and y = (960 - 240) * 2 = 1440. The finger at (0.25,
    // 0.75) becomes x = 0.25 * 1080 = 270 and y = (1 - 0.75) * 1920 = 480.
    const Expected expected[] = {
        {WindowEventType::KeyDown, WindowKey::Back, {}, kMousePointer},
        {WindowEventType::KeyDown, WindowKey::Other, {}, kMousePointer},
        {WindowEventType::KeyUp, WindowKey::Back, {}, kMousePointer},
        {WindowEventType::PointerDown, {}, {540, 960}, kMousePointer},
        {WindowEventType::PointerMove, {}, {540, 1440}, kMousePointer},
        {WindowEventType::PointerUp, {}, {540, 1440}, kMousePointer},
        {WindowEventType::PointerDown, {}, {270, 480}, 7},
        {WindowEventType::FocusLost, {}, {}, kMousePointer},
        {WindowEventType::Minimised, {}, {}, kMousePointer},
        {WindowEventType::Restored, {}, {}, kMousePointer},
        {WindowEventType::Quit, {}, {}, kMousePointer},
    };
    // Fatal on a mismatch, because the loop indexes `expected` by the position in `events`.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].pointer, expected[i].pointer);
        // The key is compared for key events only; pointer and position are compared for every
        // row, so events without a pointer must still report kMousePointer and (0, 0).
        if (events[i].type == WindowEventType::KeyDown || events[i].type == WindowEventType::KeyUp) {
            EXPECT_EQ(events[i].key, expected[i].key);
        }
        EXPECT_THAT(events[i].position, Near(expected[i].position, 0.5f));
    }
}

TEST_F(OffscreenGlTest, GameKeysMapFromTheirOsKeys) {
    const std::pair<SDL_Keycode, WindowKey> keys[] = {
        {SDLK_SPACE, WindowKey::Space}, {SDLK_c, WindowKey::C},       {SDLK_e, WindowKey::E},
        {SDLK_ESCAPE, WindowKey::Back}, {SDLK_AC_BACK, WindowKey::Back}, {SDLK_w, WindowKey::W},
        {SDLK_a, WindowKey::A},         {SDLK_s, WindowKey::S},       {SDLK_d, WindowKey::D},
        {SDLK_UP, WindowKey::Up},       {SDLK_DOWN, WindowKey::Down}, {SDLK_LEFT, WindowKey::Left},
        {SDLK_RIGHT, WindowKey::Right}, {SDLK_RETURN, WindowKey::Enter}, {SDLK_KP_ENTER, WindowKey::Enter},
    };
    std::vector<WindowEvent> events;
    window->PollEvents(events);
    events.clear();
    // Pushed in table order with no releases, so event i must belong to row i. Escape and the
    // Android back key share Back, and both Enter keys share Enter.
    for (auto [code, key] : keys) PushKey(SDL_KEYDOWN, code);
    window->PollEvents(events);
    ASSERT_EQ(events.size(), std::size(keys));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].key, keys[i].second) << "key " << i;
}

// The headless screenshot path: nothing set in the environment and no display.
TEST(Window, OffscreenChoosesItsOwnDriverWhenThereIsNoDisplay) {
    // The environment belongs to the whole process, so these stay unset for tests that run later
    // in it.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    auto window = Window::Create(testing::OffscreenConfig());
    ASSERT_NE(window, nullptr) << "no offscreen OpenGL ES 3.0 context (see the logged error)";
    ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
    RenderTarget target = window->Target();
    // Name 0 is OpenGL's default framebuffer, so a non-zero name means that drawing goes to a
    // framebuffer object.
    EXPECT_NE(target.framebuffer, 0u);
    EXPECT_EQ(target.width, 540);
    EXPECT_EQ(target.height, 960);
}

TEST(Window, RejectsANonPositiveSizeWithAnError) {
    // Must exist before Create runs, to catch the message logged there.
    LogCapture log;
    WindowConfig config = testing::OffscreenConfig();
    config.frameHeight = 0;
    EXPECT_EQ(Window::Create(config), nullptr);
    EXPECT_TRUE(log.Contains("sizes must be positive"));
}

TEST_F(OffscreenGlTest, F11AndAltEnterAskForFullscreenAndAreNoGameKeys) {
    std::vector<WindowEvent> events;
    window->PollEvents(events);
    events.clear();
    // PushKey has no modifier parameter, and Alt+Enter can be told from Enter only by `mod`.
    auto push = [](Uint32 type, SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    push(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
    push(SDL_KEYUP, SDLK_F11, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    push(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    push(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);  // Enter alone is just the key
    window->PollEvents(events);
    // Five pushes give three events: each shortcut's press asks once for the toggle, and its
    // release yields nothing, not even a KeyUp.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, WindowEventType::ToggleFullscreen);
    EXPECT_EQ(events[1].type, WindowEventType::ToggleFullscreen);
    EXPECT_EQ(events[2].type, WindowEventType::KeyDown);
    EXPECT_EQ(events[2].key, WindowKey::Enter);
}

// Returns what has arrived since the last poll, in a fresh vector, so each step below sees only
// its own events.
std::vector<WindowEvent> Drain(Window& window) {
    std::vector<WindowEvent> events;
    window.PollEvents(events);
    return events;
}

TEST(Window, GameControllersArePickedUpAndDroppedWhilePlaying) {
    // Set before Create, which needs the driver choice; the final 1 replaces any value already
    // there.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The hidden test window never has focus; SDL would hold back the pad's input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowConfig config = testing::OffscreenConfig();
    config.gamepads = true;
    auto window = Window::Create(config);
    ASSERT_NE(window, nullptr);
    Drain(*window);
    // The counts and single-event checks below hold only if the virtual pad is the only one.
    ASSERT_EQ(window->PadCount(), 0u) << "a controller is plugged into this machine";

    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    auto added = Drain(*window);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].type, WindowEventType::PadAdded);
    EXPECT_EQ(added[0].pointer, pad.id());
    EXPECT_EQ(window->PadCount(), 1u);

    // SDL's y points down; ours up. Full scale either way reads 1, never more.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The 16-bit range is lopsided: -32768 / 32767 is about 1.00003, which EXPECT_FLOAT_EQ would
    // reject, so the flipped value has to come out as 1 exactly or within rounding.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000);  // the right stick steers nothing
    auto moved = Drain(*window);
    ASSERT_FALSE(moved.empty());
    for (auto& e : moved) EXPECT_EQ(e.type, WindowEventType::PadStick);
    // The number of stick events is left open, as the axes are set one by one; the last must carry
    // both x and y.
    EXPECT_EQ(moved.back().pointer, pad.id());
    EXPECT_FLOAT_EQ(moved.back().stick.x, 1.0f);
    EXPECT_FLOAT_EQ(moved.back().stick.y, 1.0f);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 16384);
    moved = Drain(*window);
    ASSERT_FALSE(moved.empty());
    // The tolerance covers either divisor: 16384 / 32768 is 0.5, 16384 / 32767 about 0.50002.
    EXPECT_THAT(moved.back().stick, Near({-0.5f, -0.5f}, 1e-3f));

    const std::pair<SDL_GameControllerButton, PadButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},          {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},                {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    // Press and release are drained separately, so that each must produce exactly one event of its
    // own.
    for (auto [sdlButton, button] : buttons) {
        SCOPED_TRACE(int(sdlButton));
        pad.Button(sdlButton, true);
        auto down = Drain(*window);
        pad.Button(sdlButton, false);
        auto up = Drain(*window);
        ASSERT_EQ(down.size(), 1u);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(down[0].type, WindowEventType::PadButtonDown);
        EXPECT_EQ(up[0].type, WindowEventType::PadButtonUp);
        EXPECT_EQ(down[0].button, button);
        EXPECT_EQ(up[0].button, button);
    }

    // Read while the pad is plugged in, for the comparison after Unplug.
    const SDL_JoystickID id = pad.id();
    pad.Unplug();
    auto removed = Drain(*window);
    ASSERT_FALSE(removed.empty());
    // SDL first recentres what the pad held; the removal comes last.
    for (size_t i = 0; i + 1 < removed.size(); ++i) EXPECT_EQ(removed[i].type, WindowEventType::PadStick) << i;
    EXPECT_EQ(removed.back().type, WindowEventType::PadRemoved);
    EXPECT_EQ(removed.back().pointer, id);
    EXPECT_EQ(window->PadCount(), 0u);

    VirtualPad again;  // plugged in again, without a restart
    ASSERT_TRUE(again.ok());
    auto readded = Drain(*window);
    ASSERT_EQ(readded.size(), 1u);
    EXPECT_EQ(readded[0].type, WindowEventType::PadAdded);
    // One, not two: the unplugged pad is no longer counted, although its `pad` object is still in
    // scope.
    EXPECT_EQ(window->PadCount(), 1u);
}

}  // namespace
}  // namespace engine
