#pragma once
// Window: an SDL window with an OpenGL ES 3.0 context, and the OS event pump.
//
// On screen it is a resizable portrait window whose drawable shows the logical 1080 x 1920
// frame letterboxed; with frameFollowsShape a portrait drawable taller than 9:16 shows a
// frame of its own shape instead, filling it (Letterbox::FrameFor). Offscreen (for screenshots without a display) the window stays hidden
// and frames go to a framebuffer object of frameWidth x frameHeight, which is read back
// after rendering; with no display the SDL offscreen driver on Mesa's software renderer
// provides the context. In the browser it is the page's canvas, at the size the page
// gives it.
//
// Game controllers (when asked for) are opened as they are plugged in and closed as they
// are pulled out, so a pad works without a restart.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/gl/Letterbox.h"
#include "engine/render/gl/WindowEvent.h"
#include "engine/render/gl/WindowFit.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowConfig {
    std::string title = "Forgeland";
    int width = 540;  // window size in screen points [Limits: > 0]
    int height = 960;
    bool vsync = true;
    bool offscreen = false;  // hidden window, frames drawn into a framebuffer object
    int frameWidth = kCanvasWidth;  // offscreen framebuffer size [Limits: > 0]
    int frameHeight = kCanvasHeight;
    bool fullscreen = false;  // desktop fullscreen at start (on screen only)
    bool gamepads = false;    // open game controllers and report them
    // The frame takes a tall portrait drawable's shape rather than 9:16. Off for runs that
    // must give the same pictures every time.
    bool frameFollowsShape = false;
};

// Where a frame is drawn: a framebuffer, its size and the letterboxed frame inside it.
struct RenderTarget {
    unsigned framebuffer = 0;  // 0 is the window's own
    int width = 0;
    int height = 0;
    Letterbox letterbox;
};

class Window {
public:
    // Opens the window and its context and loads GL. Returns null after logging an error
    // when any step fails (no video driver, no GLES 3.0, framebuffer incomplete).
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends the events that arrived since the last call, in arrival order.
    void PollEvents(std::vector<WindowEvent>& out);
    // As PollEvents, but first waits up to timeoutMs for something to happen.
    void WaitEvents(std::vector<WindowEvent>& out, int timeoutMs);

    // Desktop fullscreen (the display's own mode, no mode switch) or back to the window.
    // Returns false after logging when the system refuses; offscreen it does nothing.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    // The size the window has when neither fullscreen nor maximised: what to remember.
    glm::ivec2 WindowedSize() const { return windowedSize_; }
    size_t PadCount() const { return pads_.size(); }

    // Shows the frame just rendered; offscreen it finishes it. Read pixels before this.
    // Never more than two frames are in flight: each swap waits until the GPU is done with
    // the frame before, so a driver that queues frames faster than it draws them (the
    // threaded software rasteriser does) cannot pile them up in memory. In the browser
    // the page's animation frames pace the swaps instead (WebGL has no blocking wait).
    void Swap();
    // Waits until every command given so far has been carried out.
    void Finish();

    // Makes this window's context current; the renderer does so before it draws.
    void MakeCurrent();

    // Its letterbox fits FrameSize().
    RenderTarget Target() const;
    glm::ivec2 Size() const;  // in screen points, the units pointers arrive in
    bool IsOffscreen() const { return config_.offscreen; }
    // The logical frame the window shows now, from its drawable's shape. [Units: logical pixels]
    glm::ivec2 FrameSize() const;

    // Window point (origin top-left) to logical canvas pixel (origin bottom-left) of
    // FrameSize().
    glm::vec2 WindowToLogical(glm::vec2 windowPoint) const;

private:
    explicit Window(const WindowConfig& config);
    bool Open();
    void Translate(const SDL_Event& event, std::vector<WindowEvent>& out);
    void OpenPad(int deviceIndex, std::vector<WindowEvent>& out);
    // Fits the window again once the window manager has said how large its frame is.
    void FitToFrame();
    void ClosePads();
    glm::ivec2 DrawableSize() const;  // what frames are drawn into [Units: pixels]

    struct Pad {
        void* controller = nullptr;  // SDL_GameController
        glm::vec2 stick{0.0f};
    };

    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoStarted_ = false;
    bool padsStarted_ = false;
    bool fullscreen_ = false;
    glm::ivec2 windowedSize_{0};
    std::map<std::int32_t, Pad> pads_;  // by SDL's joystick instance id
    unsigned framebuffer_ = 0;  // offscreen only: the framebuffer and its two attachments
    unsigned colourBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    bool mouseDown_ = false;
    void* lastFrameFence_ = nullptr;  // GLsync of the frame before the one being drawn
    // The frame is only known some events after the window is shown (if ever): until then,
    // what to fit it to, for about the first second of polls.
    struct PendingFit {
        int wantedWidth = 0;
        int wantedHeight = 0;
        ScreenRect usable;
        int pollsLeft = 60;
    };
    std::optional<PendingFit> pendingFit_;
};

}  // namespace engine
