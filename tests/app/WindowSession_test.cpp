// The desktop window around the game: a controller steering through SDL's virtual
// joystick, the pause screen and what continues it, the remembered window state.
#include "app/WindowSession.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/input/Recorder.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/BridgeNames.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "game/platform_bridge/QuitDialog.h"
#include "support/VirtualPad.h"

namespace {

using engine::Input;
using engine::Key;
using engine::WindowEvent;
using engine::WindowEventType;
using forgeland::WindowSession;

WindowEvent Event(WindowEventType type) {
    WindowEvent e;
    e.type = type;
    return e;
}

WindowEvent Pointer(WindowEventType type, glm::vec2 at) {
    WindowEvent e = Event(type);
    e.position = at;
    return e;
}

WindowEvent KeyEvent(WindowEventType type, engine::WindowKey key) {
    WindowEvent e = Event(type);
    e.key = key;
    return e;
}

class WindowSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The hidden test window never has focus; SDL would hold back the pad's input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine::WindowConfig config;
        config.offscreen = true;
        config.width = config.frameWidth = 540;
        config.height = config.frameHeight = 960;
        config.gamepads = true;
        window = engine::Window::Create(config);
        ASSERT_NE(window, nullptr) << "no offscreen OpenGL ES 3.0 context (see the logged error)";
        session = std::make_unique<WindowSession>(eng, *window, &live, nullptr);
    }

    // One frame as the run loop does it: the window's events, then a step unless paused.
    void Frame() {
        std::vector<WindowEvent> events;
        window->PollEvents(events);
        for (auto& e : events) session->Handle(e);
        if (!session->Paused()) eng.Tick();
    }
    void Send(const WindowEvent& e) {
        session->Handle(e);
        if (!session->Paused()) eng.Tick();
    }
    // The game's renderer on the test window, with the shipped sprites and font.
    std::unique_ptr<engine::Renderer> GameRenderer() {
        engine::RendererConfig config;
        config.assetsDir = FORGELAND_SOURCE_ASSETS;
        return engine::Renderer::Create(*window, config);
    }

    engine::Engine eng;
    engine::LiveSource& live = Input::Current().UseSource<engine::LiveSource>();
    const engine::StickState& stick = Input::Current().stick();
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<WindowSession> session;
};

TEST_F(WindowSessionTest, AControllerSteersGoesBackAndIsRecordedLikeAnyStick) {
    engine::Recorder recorder(Input::Current());
    auto& in = Input::Current();
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    EXPECT_EQ(live.PadCount(), 1u);

    pad.Stick(0.1f, 0.15f);  // resting off centre: inside the dead zone
    Frame();
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));
    pad.Stick(1, 0);
    Frame();
    EXPECT_NEAR(stick.vector.x, 1.0f, 1e-3f);
    EXPECT_NEAR(stick.vector.y, 0.0f, 1e-3f);
    pad.Stick(0, 0);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Frame();
    EXPECT_EQ(stick.vector, glm::vec2(0, 1));
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    Frame();
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));

    // Back and B are both the back key: two presses are two back presses.
    int backPresses = 0;
    for (auto button : {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B}) {
        pad.Button(button, true);
        Frame();
        backPresses += in.GetKeyDown(Key::Escape);
        pad.Button(button, false);
        Frame();
        EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    }
    EXPECT_EQ(backPresses, 2);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // no game meaning
    Frame();
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));

    // Pulled out while pushed: the character must not walk on by itself.
    pad.Stick(0, -1);
    Frame();
    EXPECT_NEAR(stick.vector.y, -1.0f, 1e-3f);
    pad.Unplug();
    Frame();
    EXPECT_EQ(live.PadCount(), 0u);
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));

    // The recorder kept the pad's input as plain stick and key events.
    std::vector<glm::vec2> sticks;
    int escapeDowns = 0;
    for (auto& e : recorder.events()) {
        if (e.kind == engine::InputEventKind::Stick) sticks.push_back(e.stick);
        if (e.kind == engine::InputEventKind::Key && e.key == Key::Escape && e.down) ++escapeDowns;
    }
    ASSERT_EQ(sticks.size(), 5u);
    EXPECT_NEAR(sticks[0].x, 1.0f, 1e-3f);
    EXPECT_EQ(sticks[1], glm::vec2(0, 1));
    EXPECT_EQ(sticks[2], glm::vec2(0, 0));
    EXPECT_NEAR(sticks[3].y, -1.0f, 1e-3f);
    EXPECT_EQ(sticks[4], glm::vec2(0, 0));
    EXPECT_EQ(escapeDowns, 2);
}

TEST_F(WindowSessionTest, FocusLossPausesUntilAPressWhichIsNotPassedOn) {
    struct Case {
        const char* name;
        WindowEventType pauseBy;
        WindowEvent press;
    };
    WindowEvent padA = Event(WindowEventType::PadButtonDown);
    padA.button = engine::PadButton::B;
    const Case cases[] = {
        {"Esc", WindowEventType::FocusLost, KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Back)},
        {"a key the game ignores", WindowEventType::Minimised, KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Other)},
        {"a click on a stick", WindowEventType::FocusLost, Pointer(WindowEventType::PointerDown, {300, 300})},
        {"the pad's B", WindowEventType::FocusLost, padA},
    };
    auto& in = Input::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long frames = eng.time().frameCount;
        Send(Event(c.pauseBy));
        EXPECT_TRUE(session->Paused());
        EXPECT_TRUE(eng.applicationPaused());
        Send(Event(WindowEventType::FocusGained));  // coming back alone does not continue
        Send(Event(WindowEventType::Restored));
        EXPECT_TRUE(session->Paused());
        EXPECT_EQ(eng.time().frameCount, frames) << "the game stepped while paused";

        Send(c.press);
        EXPECT_FALSE(session->Paused());
        EXPECT_FALSE(eng.applicationPaused());
        EXPECT_FALSE(in.GetKeyDown(Key::Escape)) << "the press that continued went on to the game";
        EXPECT_FALSE(stick.touching);
        // The rest of a continuing click stays out too.
        Send(Pointer(WindowEventType::PointerMove, {300, 500}));
        Send(Pointer(WindowEventType::PointerUp, {300, 500}));
        EXPECT_FALSE(in.pointer().released);
        EXPECT_EQ(stick.vector, glm::vec2(0, 0));
        Send(KeyEvent(WindowEventType::KeyUp, engine::WindowKey::Back));
    }

    // Afterwards input flows again.
    Send(KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Back));
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
}

// While the stand-in's quit dialog is up, what answers it becomes the click a recording
// keeps, and no press of it, nor any other, reaches the game.
TEST_F(WindowSessionTest, TheQuitDialogTakesEveryPressAndTheRightOnesAnswerIt) {
    using game::bridge::QuitDialog;
    namespace names = game::bridge;
    auto bridge = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher());
    bridge->SetExitWaitsForAnswer(true);
    QuitDialog dialog(Input::Current(), {[&] { return bridge->ExitAsking(); }, [&](bool q) { bridge->AnswerExit(q); }, {}});
    session->SetQuitDialog(&dialog);
    engine::Recorder recorder(Input::Current());
    auto pad = [](engine::PadButton button) {
        WindowEvent e = Event(WindowEventType::PadButtonDown);
        e.button = button;
        return e;
    };
    auto tap = [](glm::vec2 down, glm::vec2 up) {
        return std::vector<WindowEvent>{Pointer(WindowEventType::PointerDown, down),
                                        Pointer(WindowEventType::PointerMove, up),
                                        Pointer(WindowEventType::PointerUp, up)};
    };
    const glm::vec2 stay{340, 895}, quit{740, 895}, panel{540, 1150}, ground{540, 300};
    struct Case {
        const char* name;
        std::vector<WindowEvent> events;
        const char* answer;  // the click, or null: the dialog stays up
    };
    const Case cases[] = {
        {"Esc", {KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Back)}, QuitDialog::kCancelButton},
        {"Enter", {KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Enter)}, QuitDialog::kConfirmButton},
        {"the pad's A", {pad(engine::PadButton::A)}, QuitDialog::kConfirmButton},
        {"the pad's B", {pad(engine::PadButton::B)}, QuitDialog::kCancelButton},
        {"the pad's Back", {pad(engine::PadButton::Back)}, QuitDialog::kCancelButton},
        {"a tap on Stay", tap(stay, stay), QuitDialog::kCancelButton},
        {"a tap on Quit", tap(quit, quit), QuitDialog::kConfirmButton},
        {"pressed on Stay, let go on Quit", tap(stay, quit), nullptr},
        {"a press on the panel", tap(panel, panel), nullptr},
        {"a drag on the stick's ground", tap(ground, ground + glm::vec2(150, 0)), nullptr},
        {"a game key", {KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Space)}, nullptr},
    };
    auto& in = Input::Current();
    bool confirmed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge->CallStatic(names::kExitManagerClass, names::method::kExitApp, {bridge->Activity(), nullptr});
        ASSERT_TRUE(dialog.IsOpen());
        const size_t recorded = recorder.events().size();
        bool reachedGame = false;
        for (const WindowEvent& e : c.events) {
            Send(e);
            reachedGame |= in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::Space) || stick.touching ||
                           in.pointer().pressed || in.pointer().released;
        }
        EXPECT_FALSE(reachedGame);
        std::vector<std::string> clicks;
        for (size_t i = recorded; i < recorder.events().size(); ++i)
            if (recorder.events()[i].kind == engine::InputEventKind::Click) clicks.push_back(recorder.events()[i].name);
        EXPECT_EQ(clicks, c.answer ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
        EXPECT_EQ(dialog.IsOpen(), c.answer == nullptr);
        confirmed |= c.answer && std::string_view(c.answer) == QuitDialog::kConfirmButton;
        EXPECT_EQ(dialog.QuitConfirmed(), confirmed);
        bridge->AnswerExit(false);
        for (auto key : {engine::WindowKey::Back, engine::WindowKey::Enter, engine::WindowKey::Space})
            Send(KeyEvent(WindowEventType::KeyUp, key));
    }
    // Closed, it takes nothing.
    Send(KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Back));
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
}

TEST_F(WindowSessionTest, ADragInProgressEndsWhenFocusGoes) {
    Send(Pointer(WindowEventType::PointerDown, {500, 400}));
    Send(Pointer(WindowEventType::PointerMove, {650, 400}));
    ASSERT_EQ(stick.vector, glm::vec2(1, 0));
    Send(Event(WindowEventType::FocusLost));
    Send(KeyEvent(WindowEventType::KeyDown, engine::WindowKey::Space));
    ASSERT_FALSE(session->Paused());
    EXPECT_FALSE(stick.touching);
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));
}

// A phone-shaped window (9:19.5): the game gets a frame of that shape before its scene
// loads, the stick's area is the lower half of that frame, and the quit dialog and the
// pause panel sit in its middle, where a tap finds the dialog's buttons.
TEST(WindowSessionFrame, ATallWindowGivesTheGameAFrameOfItsShape) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    engine::Engine eng;
    auto& live = Input::Current().UseSource<engine::LiveSource>();
    const engine::StickState& stick = Input::Current().stick();
    engine::WindowConfig config;
    config.offscreen = true;
    config.width = config.frameWidth = 540;
    config.height = config.frameHeight = 1170;
    config.frameFollowsShape = true;
    auto window = engine::Window::Create(config);
    ASSERT_NE(window, nullptr) << "no offscreen OpenGL ES 3.0 context (see the logged error)";
    WindowSession session(eng, *window, &live, nullptr);
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 2340);
    EXPECT_EQ(live.settings().screenSize, glm::vec2(1080, 2340));

    // y 1100 is above the middle of a 9:16 frame and below this one's: the stick's ground.
    for (auto [y, onStick] : {std::pair{1100.0f, true}, std::pair{1250.0f, false}}) {
        SCOPED_TRACE(y);
        session.Handle(Pointer(WindowEventType::PointerDown, {540, y}));
        eng.Tick();
        EXPECT_EQ(stick.touching, onStick);
        session.Handle(Pointer(WindowEventType::PointerUp, {540, y}));
        eng.Tick();
    }

    using game::bridge::QuitDialog;
    namespace names = game::bridge;
    auto bridge = std::make_shared<game::bridge::DesktopBridgeBackend>(eng.dispatcher());
    bridge->SetExitWaitsForAnswer(true);
    QuitDialog dialog(Input::Current(), {[&] { return bridge->ExitAsking(); }, [&](bool q) { bridge->AnswerExit(q); }, {}});
    bridge->CallStatic(names::kExitManagerClass, names::method::kExitApp, {bridge->Activity(), nullptr});
    ASSERT_TRUE(dialog.IsOpen());
    const float up = (2340 - 1920) / 2.0f;  // the 9:16 layout's place in the taller frame
    EXPECT_STREQ(dialog.ButtonAt({340, 895 + up}), QuitDialog::kCancelButton);
    EXPECT_STREQ(dialog.ButtonAt({740, 895 + up}), QuitDialog::kConfirmButton);
    EXPECT_EQ(dialog.ButtonAt({340, 895}), nullptr);

    engine::RendererConfig rc;
    rc.assetsDir = FORGELAND_SOURCE_ASSETS;
    auto renderer = engine::Renderer::Create(*window, rc);
    ASSERT_NE(renderer, nullptr);
    // Frame pixels from the top-left at half the logical scale.
    auto at = [](const engine::RgbaImage& img, float lx, float ly) {
        return img.At(int(lx / 2), int((2340 - ly) / 2));
    };
    auto isPanel = [](glm::vec4 c) { return c.r < 70 && c.b < 90 && c.b > c.r; };
    auto colour = [](glm::u8vec4 c) { return glm::vec4(c); };
    // A point of each panel, in the 9:16 layout, clear of its text and buttons.
    for (auto [paused, probe] : {std::pair{false, glm::vec2(130, 900)}, std::pair{true, glm::vec2(540, 735)}}) {
        SCOPED_TRACE(paused ? "the pause panel" : "the quit dialog");
        engine::DrawList list;
        list.frameSize = window->FrameSize();
        list.clearColour = {1, 1, 1, 1};
        if (paused) forgeland::AppendPausePanel(list);
        else dialog.Append(list);
        renderer->Render(list);
        const auto img = renderer->ReadPixels();
        ASSERT_EQ(img.height, 1170);
        EXPECT_TRUE(isPanel(colour(at(img, probe.x, probe.y + up)))) << "no panel in the middle of the frame";
        EXPECT_FALSE(isPanel(colour(at(img, probe.x, probe.y)))) << "the panel is where 9:16 has it";
        // Dimmed from the top row to the bottom one.
        for (float y : {2335.0f, 5.0f}) EXPECT_LT(at(img, 50, y).r, 140) << "not dimmed at y " << y;
    }
    bridge->AnswerExit(false);
}

TEST(WindowState, RememberedValuesAreReadBackAndDamagedOnesIgnored) {
    using forgeland::LoadWindowState;
    struct Case {
        const char* name;
        nlohmann::json stored;  // set into the store as ints or strings
        forgeland::WindowState expected;
        bool warns;
    };
    const Case cases[] = {
        {"nothing stored", nlohmann::json::object(), {540, 960, false}, false},
        {"a size and fullscreen", {{"windowWidth", 720}, {"windowHeight", 1280}, {"fullscreen", 1}}, {720, 1280, true}, false},
        {"only the mode", {{"fullscreen", 0}}, {540, 960, false}, false},
        {"a size too small", {{"windowWidth", 5}, {"windowHeight", 1280}}, {540, 960, false}, true},
        {"a height missing", {{"windowWidth", 720}}, {540, 960, false}, true},
        {"a size as text", {{"windowWidth", "720"}, {"windowHeight", 1280}}, {540, 960, false}, true},
        {"a mode that is no flag", {{"fullscreen", 7}}, {540, 960, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PrefStore prefs;  // in memory
        for (auto& [key, value] : c.stored.items()) {
            if (value.is_string()) prefs.SetString(key, value.get<std::string>());
            else prefs.SetInt(key, value.get<int>());
        }
        engine::LogCapture log;
        auto state = LoadWindowState(prefs);
        EXPECT_EQ(state.width, c.expected.width);
        EXPECT_EQ(state.height, c.expected.height);
        EXPECT_EQ(state.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(log.Contains("remembered"), c.warns);
    }
    engine::PrefStore prefs;
    forgeland::StoreWindowState(prefs, {800, 1000, true});
    auto back = LoadWindowState(prefs);
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 1000);
    EXPECT_TRUE(back.fullscreen);
}

// The panel drawn over a picture: the screen dims, the panel is the game's dark tint, and
// the title is written on it.
TEST_F(WindowSessionTest, PausePanelDimsThePictureAndShowsItsText) {
    auto renderer = GameRenderer();
    ASSERT_NE(renderer, nullptr);
    engine::DrawList list;
    list.clearColour = {1, 1, 1, 1};
    renderer->Render(list);
    auto plain = renderer->ReadPixels();
    forgeland::AppendPausePanel(list);
    renderer->Render(list);
    auto paused = renderer->ReadPixels();
    ASSERT_EQ(paused.width, 540);

    // Frame pixels from the top-left at half the logical scale.
    auto at = [](const engine::RgbaImage& img, float lx, float ly) {
        return img.At(int(lx / 2), int((1920 - ly) / 2));
    };
    EXPECT_EQ(at(plain, 50, 100), glm::u8vec4(255, 255, 255, 255));
    glm::u8vec4 corner = at(paused, 50, 100);
    EXPECT_LT(corner.r, 140) << "the picture around the panel is not dimmed";
    glm::u8vec4 panel = at(paused, 220, 820);
    EXPECT_LT(panel.r, 70);
    EXPECT_LT(panel.b, 90);
    EXPECT_GT(panel.b, panel.r) << "not the panel's blue-grey";
    // The title: some bright pixels in its band, none outside the panel.
    int bright = 0;
    for (int x = 110 / 2; x < 970 / 2; ++x)
        for (int y = (1920 - 1160) / 2; y < (1920 - 1030) / 2; ++y)
            if (paused.At(x, y).r > 200) ++bright;
    EXPECT_GT(bright, 200) << "no title drawn";
}

// While saving fails a red strip at the foot of the screen says so, and nothing else of
// the picture changes.
TEST_F(WindowSessionTest, TheNotSavingNoticeIsARedStripAtTheFootOfTheScreen) {
    auto renderer = GameRenderer();
    ASSERT_NE(renderer, nullptr);
    engine::DrawList list;
    list.clearColour = {1, 1, 1, 1};
    forgeland::AppendNotSavingNotice(list);
    renderer->Render(list);
    auto img = renderer->ReadPixels();
    auto at = [&](float lx, float ly) { return img.At(int(lx / 2), int((1920 - ly) / 2)); };
    glm::u8vec4 strip = at(170, 80);
    EXPECT_GT(strip.r, 150);
    EXPECT_LT(strip.g, 100) << "not the strip's red";
    EXPECT_EQ(at(540, 960), glm::u8vec4(255, 255, 255, 255)) << "the notice covers the picture";
    int bright = 0;  // its text: white pixels inside the red
    for (int x = 160 / 2; x < 920 / 2; ++x)
        for (int y = (1920 - 160) / 2; y < (1920 - 70) / 2; ++y)
            if (img.At(x, y).g > 200) ++bright;
    EXPECT_GT(bright, 100) << "no text drawn";
}

}  // namespace
