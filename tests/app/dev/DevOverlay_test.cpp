// The overlay on a real (hidden) window: F1 opens and closes it, and while it is open a
// press on its panel stays with it, a press beside it and the game's keys still reach the
// game. Events go through SDL's queue as the OS's would.
#include "app/dev/DevTools.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/WindowSession.h"
#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/render/DrawList.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/loop/Engine.h"

namespace {

using engine::Input;
using engine::Key;

class DevOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        engine::WindowConfig config;
        config.offscreen = true;
        config.width = config.frameWidth = 540;
        config.height = config.frameHeight = 960;
        window = engine::Window::Create(config);
        ASSERT_NE(window, nullptr) << "no offscreen OpenGL ES 3.0 context (see the logged error)";
        engine::RendererConfig rc;
        rc.assetsDir = FORGELAND_SOURCE_ASSETS;
        renderer = engine::Renderer::Create(*window, rc);
        ASSERT_NE(renderer, nullptr);
        session = std::make_unique<forgeland::WindowSession>(eng, *window, &live, nullptr);
        dev = forgeland::dev::CreateDevTools({eng, *window, *renderer, nullptr, FORGELAND_SOURCE_ASSETS}, false);
        ASSERT_NE(dev, nullptr);
        session->SetOverlay(dev.get());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        session.reset();
        dev.reset();
        renderer.reset();
    }

    // One frame as the run loop does it: events, a step, the picture with the overlay.
    void Frame() {
        std::vector<engine::WindowEvent> events;
        window->PollEvents(events);
        for (auto& e : events) session->Handle(e);
        eng.Tick();
        renderer->Render(list);
        dev->Render(list);
    }
    void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    void Tap(SDL_Keycode key) {
        PushKey(key, true);
        PushKey(key, false);
        Frame();
    }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Moves there (a frame, so the overlay knows what is under the pointer), presses and
    // says whether the game saw the press; then lets go.
    bool PressReachesGame(int x, int y) {
        PushMouse(SDL_MOUSEMOTION, x, y);
        Frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        Frame();
        const bool reached = Input::Current().stick().touching || Input::Current().pointer().held;
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        Frame();
        EXPECT_FALSE(Input::Current().stick().touching) << "the release did not follow its press";
        return reached;
    }

    engine::Engine eng;
    engine::LiveSource& live = Input::Current().UseSource<engine::LiveSource>();
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<forgeland::WindowSession> session;
    std::unique_ptr<forgeland::dev::DevTools> dev;
    engine::DrawList list;
};

TEST_F(DevOverlayTest, F1TogglesItAndAPressOnItsPanelStaysWithIt) {
    // The panel sits at the top-left; the foot of the window is the game's.
    const int onPanelX = 60, onPanelY = 80, besideX = 270, besideY = 930;
    EXPECT_FALSE(dev->IsOpen());
    EXPECT_TRUE(PressReachesGame(onPanelX, onPanelY)) << "closed, the overlay took a press";

    Tap(SDLK_F1);
    ASSERT_TRUE(dev->IsOpen());
    EXPECT_FALSE(PressReachesGame(onPanelX, onPanelY)) << "a press on the panel reached the game";
    EXPECT_TRUE(PressReachesGame(besideX, besideY)) << "a press beside the panel did not reach the game";
    // No text field has the keyboard: the game's keys go on to the game.
    PushKey(SDLK_e, true);
    Frame();
    EXPECT_TRUE(Input::Current().GetKey(Key::E));
    PushKey(SDLK_e, false);
    Frame();
    EXPECT_FALSE(Input::Current().GetKey(Key::E));

    Tap(SDLK_F1);
    EXPECT_FALSE(dev->IsOpen());
    EXPECT_TRUE(PressReachesGame(onPanelX, onPanelY)) << "closed again, the overlay still took a press";
}

TEST_F(DevOverlayTest, APressThatStartedOnThePanelEndsThereAfterTheOverlayCloses) {
    Tap(SDLK_F1);
    PushMouse(SDL_MOUSEMOTION, 60, 80);
    Frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, 60, 80);
    Frame();
    Tap(SDLK_F1);  // closed while the button is still down
    ASSERT_FALSE(dev->IsOpen());
    PushMouse(SDL_MOUSEMOTION, 270, 930);
    PushMouse(SDL_MOUSEBUTTONUP, 270, 930);
    Frame();
    EXPECT_FALSE(Input::Current().pointer().released) << "the game saw the end of a press it never had";
    EXPECT_FALSE(Input::Current().stick().touching);
}

}  // namespace
