#include "engine/render/gl/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <SDL.h>
#include <glad/gles2.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/log/Log.h"
#include "engine/render/gl/WindowFit.h"

namespace engine {
namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

std::optional<WindowKey> KeyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return WindowKey::Space;
        case SDLK_c: return WindowKey::C;
        case SDLK_e: return WindowKey::E;
        case SDLK_ESCAPE: return WindowKey::Back;
        case SDLK_AC_BACK: return WindowKey::Back;  // a phone's back button
        case SDLK_w: return WindowKey::W;
        case SDLK_a: return WindowKey::A;
        case SDLK_s: return WindowKey::S;
        case SDLK_d: return WindowKey::D;
        case SDLK_UP: return WindowKey::Up;
        case SDLK_DOWN: return WindowKey::Down;
        case SDLK_LEFT: return WindowKey::Left;
        case SDLK_RIGHT: return WindowKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return WindowKey::Enter;  // with Alt it toggles fullscreen instead
        case SDLK_UNKNOWN: return std::nullopt;
        default: return WindowKey::Other;
    }
}

PadButton PadButtonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Other;
    }
}

// SDL's axes run from -32768 to 32767 with y pointing down; ours are [-1, 1] with y up.
float AxisValue(Sint16 raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

// Smaller than this the portrait picture is too small to play or read.
constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;

}  // namespace

Window::Window(const WindowConfig& config) : config_(config) {}

// Sizes are checked before SDL is touched. If Open fails halfway, the unique_ptr destroys the
// window and its destructor undoes the steps that succeeded.
std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    if (config.width <= 0 || config.height <= 0 || config.frameWidth <= 0 ||
        config.frameHeight <= 0) {
        Log::Error("Window: sizes must be positive (window " + std::to_string(config.width) +
                   "x" + std::to_string(config.height) + ", frame " +
                   std::to_string(config.frameWidth) + "x" + std::to_string(config.frameHeight) +
                   ")");
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(config));
    if (!window->Open()) return nullptr;
    return window;
}

bool Window::Open() {
    if (config_.offscreen && !HasDisplay()) {
        // No display: SDL's offscreen driver gets a GLES context from Mesa through EGL,
        // and the software rasteriser makes the pictures the same on every machine.
        // An explicit choice in the environment wins (overwrite = 0).
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    if (config_.gamepads) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) padsStarted_ = true;
        else Log::Warning(std::string("Window: no game controllers: ") + SDL_GetError());
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= config_.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    int wantedWidth = std::max(config_.width, config_.offscreen ? 1 : kMinWidth);
    int wantedHeight = std::max(config_.height, config_.offscreen ? 1 : kMinHeight);
#ifdef __EMSCRIPTEN__
    // In the browser the window is the page's canvas, which the page lays out (the screen
    // less its safe area): the window takes the canvas's size, and there is no screen to
    // fit it to. A remembered or asked-for size would stretch the picture.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        wantedWidth = int(cssWidth);
        wantedHeight = int(cssHeight);
    }
    const bool inPage = true;
#else
    const bool inPage = false;
#endif
    // A size asked for, or remembered from a bigger screen, must not open a window that reaches
    // past this screen's usable area. (The offscreen driver's display is a made-up 1024 x 768:
    // nothing to fit.)
    SDL_Rect bounds;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool fitting = !config_.offscreen && !inPage && driver && std::strcmp(driver, "offscreen") != 0 &&
                         SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    const ScreenRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
    // The frame is not known before the window is shown: FitToFrame counts it once it is.
    WindowFit fit{{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wantedWidth, wantedHeight}, false};
    if (fitting) fit = WindowFit::Place(wantedWidth, wantedHeight, usable, {}, kMinWidth, kMinHeight);
    if (config_.fullscreen && !config_.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config_.title.c_str(), fit.client.x, fit.client.y, fit.client.width,
                               fit.client.height, flags);
    if (!window_) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        return false;
    }
    fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (fit.shrunk)
        Log::Warning("Window: " + std::to_string(wantedWidth) + "x" + std::to_string(wantedHeight) +
                     " does not fit the screen's usable " + std::to_string(usable.width) + "x" +
                     std::to_string(usable.height) + "; opening " + std::to_string(fit.client.width) + "x" +
                     std::to_string(fit.client.height));
    windowedSize_ = {fit.client.width, fit.client.height};
    if (fitting && !fullscreen_) {
        pendingFit_ = PendingFit{wantedWidth, wantedHeight, usable};
        FitToFrame();
    }
    if (!config_.offscreen && !inPage) SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("Window: cannot create an OpenGL ES 3.0 context: ") +
                   SDL_GetError());
        return false;
    }
    int version = gladLoadGLES2(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress));
    if (GLAD_VERSION_MAJOR(version) < 3) {
        Log::Error("Window: OpenGL ES 3.0 functions could not be loaded (got version " +
                   std::to_string(GLAD_VERSION_MAJOR(version)) + "." +
                   std::to_string(GLAD_VERSION_MINOR(version)) + ")");
        return false;
    }
    // Adaptive vsync first (a late frame shows at once instead of waiting a whole refresh),
    // then the plain kind.
    if (!config_.offscreen) {
        bool synced = config_.vsync && SDL_GL_SetSwapInterval(-1) == 0;
        if (!synced && SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0) != 0 && config_.vsync)
            Log::Warning(std::string("Window: no vsync: ") + SDL_GetError());
    }

    if (config_.offscreen) {
        glGenRenderbuffers(1, &colourBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, config_.frameWidth, config_.frameHeight);
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, config_.frameWidth,
                              config_.frameHeight);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Window: the offscreen framebuffer of " + std::to_string(config_.frameWidth) +
                       "x" + std::to_string(config_.frameHeight) + " is incomplete (status " +
                       std::to_string(status) + ")");
            return false;
        }
    }
    Log::Info(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              (config_.offscreen ? ", offscreen" : ""));
    if (!config_.offscreen)
        Log::Info("Window: " + std::to_string(windowedSize_.x) + "x" + std::to_string(windowedSize_.y) +
                  (fullscreen_ ? ", fullscreen" : ", windowed"));
    return true;
}

Window::~Window() {
    ClosePads();
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        if (lastFrameFence_) glDeleteSync(static_cast<GLsync>(lastFrameFence_));
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colourBuffer_) glDeleteRenderbuffers(1, &colourBuffer_);
        if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::Swap() {
    if (config_.offscreen) {
        // One frame at a time: nothing is shown, so nothing is gained by running ahead.
        glFinish();
        return;
    }
    SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    // The browser paces frames itself (one per animation frame, composited when drawn),
    // and WebGL refuses a blocking wait on a fence: nothing to hold back here.
#else
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the fence must reach the GPU, or waiting on it could wait forever
    if (lastFrameFence_) {
        GLsync last = static_cast<GLsync>(lastFrameFence_);
        // Bounded, so a lost context cannot hang the game; a second is many frames late.
        glClientWaitSync(last, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(last);
    }
    lastFrameFence_ = fence;
#endif
}

void Window::Finish() { glFinish(); }

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    if (config_.offscreen) return {config_.frameWidth, config_.frameHeight};
    // On high-density screens the drawable has more pixels than the window has points.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::FrameSize() const {
    if (!config_.frameFollowsShape) return {kCanvasWidth, kCanvasHeight};
    // From the pixels, not the points: the frame's whole pixels must fill what is drawn,
    // and a pixel ratio that rounds the drawable down changes its shape a little.
    const glm::ivec2 drawable = DrawableSize();
    return Letterbox::FrameFor(drawable.x, drawable.y);
}

RenderTarget Window::Target() const {
    RenderTarget target;
    if (config_.offscreen) target.framebuffer = framebuffer_;
    const glm::ivec2 drawable = DrawableSize();
    target.width = drawable.x;
    target.height = drawable.y;
    target.letterbox = Letterbox::Fit(target.width, target.height, FrameSize());
    return target;
}

glm::vec2 Window::WindowToLogical(glm::vec2 windowPoint) const {
    const glm::ivec2 points = Size();
    const RenderTarget target = Target();
    if (points.x <= 0 || points.y <= 0) return {0.0f, 0.0f};
    // Points to the drawable's pixels, where the frame was fitted.
    const glm::vec2 pixel = windowPoint * glm::vec2(float(target.width), float(target.height)) / glm::vec2(points);
    return target.letterbox.WindowToLogical(pixel);
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, out);
    if (pendingFit_) FitToFrame();
}

void Window::FitToFrame() {
    WindowBorders frame;
    const bool known = SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
                       (frame.top || frame.left || frame.bottom || frame.right);
    if (!known) {
        // No word yet: the frame may come with the next events, or never (no window manager).
        if (--pendingFit_->pollsLeft <= 0) pendingFit_.reset();
        return;
    }
    const PendingFit pending = *pendingFit_;
    pendingFit_.reset();
    if (fullscreen_) return;
    const WindowFit fit =
        WindowFit::Place(pending.wantedWidth, pending.wantedHeight, pending.usable, frame, kMinWidth, kMinHeight);
    if (glm::ivec2(fit.client.width, fit.client.height) != Size()) {
        SDL_SetWindowSize(window_, fit.client.width, fit.client.height);
        windowedSize_ = {fit.client.width, fit.client.height};
        Log::Info("Window: " + std::to_string(fit.client.width) + "x" + std::to_string(fit.client.height) +
                  ", to fit the screen with its frame");
    }
    SDL_SetWindowPosition(window_, fit.client.x, fit.client.y);
}

void Window::WaitEvents(std::vector<WindowEvent>& out, int timeoutMs) {
    SDL_Event event;
    // The event that ends the wait has already left SDL's queue, so it is translated before the
    // rest are drained, which keeps arrival order. A negative timeout becomes 0, since -1 would
    // tell SDL to wait without limit.
    if (SDL_WaitEventTimeout(&event, std::max(timeoutMs, 0))) Translate(event, out);
    PollEvents(out);
}

bool Window::SetFullscreen(bool fullscreen) {
    if (config_.offscreen || fullscreen == fullscreen_) return true;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Window: cannot ") + (fullscreen ? "enter" : "leave") +
                   " fullscreen: " + SDL_GetError());
        return false;
    }
    // Changed only on success, and before the caller polls again. Size events queued by the switch
    // are therefore translated with the new mode in place, which keeps the screen's size out of
    // windowedSize_.
    fullscreen_ = fullscreen;
    Log::Info(std::string("Window: ") + (fullscreen ? "fullscreen" : "windowed"));
    return true;
}

void Window::OpenPad(int deviceIndex, std::vector<WindowEvent>& out) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Window: cannot open game controller ") + std::to_string(deviceIndex) +
                     ": " + SDL_GetError());
        return;
    }
    // The device index only describes the current list of devices and can shift as pads come and
    // go. The instance id stays with the pad while it is connected, so it is the map key.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL reports pads present at start-up as added, and may do so twice.
    if (pads_.count(id)) {
        // Opening an open pad again returns the same controller with its reference count raised,
        // so this close gives back only the extra reference.
        SDL_GameControllerClose(controller);
        return;
    }
    pads_[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Window: game controller connected: ") + (name ? name : "unnamed"));
    WindowEvent e;
    e.type = WindowEventType::PadAdded;
    e.pointer = id;
    out.push_back(e);
}

void Window::ClosePads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    pads_.clear();
}

void Window::Translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
    // The returned reference points into out and may dangle after the next push, so each case
    // fills in its event before another is added.
    auto push = [&](WindowEventType type) -> WindowEvent& {
        out.push_back(WindowEvent{});
        out.back().type = type;
        return out.back();
    };
    switch (event.type) {
        case SDL_QUIT: push(WindowEventType::Quit); break;
        case SDL_APP_DIDENTERBACKGROUND: push(WindowEventType::Minimised); break;
        case SDL_APP_DIDENTERFOREGROUND: push(WindowEventType::Restored); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    glm::ivec2 size{event.window.data1, event.window.data2};
                    // Fullscreen and maximised sizes are the screen's, not the player's choice.
                    Uint32 flags = window_ ? SDL_GetWindowFlags(window_) : 0;
                    // Maximising does not change fullscreen_, so the window's flags are tested as
                    // well. Only the remembered size is guarded; Resized is reported either way.
                    if (!fullscreen_ && !(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED |
                                                   SDL_WINDOW_FULLSCREEN)))
                        windowedSize_ = size;
                    push(WindowEventType::Resized).size = size;
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST: push(WindowEventType::FocusLost); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: push(WindowEventType::FocusGained); break;
                case SDL_WINDOWEVENT_MINIMIZED: push(WindowEventType::Minimised); break;
                case SDL_WINDOWEVENT_RESTORED: push(WindowEventType::Restored); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            SDL_Keycode sym = event.key.keysym.sym;
            // Both press and release of a shortcut end here, so Alt+Enter does not also arrive as
            // WindowKey::Other. Enter without Alt goes on to KeyFor and does become Other.
            if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) &&
                                    (event.key.keysym.mod & KMOD_ALT))) {
                if (event.type == SDL_KEYDOWN) push(WindowEventType::ToggleFullscreen);
                break;
            }
            auto key = KeyFor(event.key.keysym.sym);
            if (!key) break;
            push(event.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp).key = *key;
            break;
        }
        // SDL also turns each touch into mouse events; those are dropped so that a finger
        // reports once, as a touch.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (!down && !mouseDown_) break;  // pressed outside the window: not our drag
            // This flag lets motion through from press to release and makes a release without a
            // press be ignored. Mouse events set no pointer id, because WindowEvent already
            // defaults to kMousePointer.
            mouseDown_ = down;
            WindowEvent& e = push(down ? WindowEventType::PointerDown : WindowEventType::PointerUp);
            e.position = WindowToLogical({float(event.button.x), float(event.button.y)});
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            push(WindowEventType::PointerMove).position =
                WindowToLogical({float(event.motion.x), float(event.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            WindowEventType type = event.type == SDL_FINGERDOWN   ? WindowEventType::PointerDown
                                   : event.type == SDL_FINGERUP   ? WindowEventType::PointerUp
                                                                  : WindowEventType::PointerMove;
            glm::ivec2 size = Size();  // finger positions come normalised to the window
            WindowEvent& e = push(type);
            // A normalised x of 0.5 in a 540-point window is 270 points, which then takes the same
            // mapping as a mouse position.
            e.position = WindowToLogical({event.tfinger.x * float(size.x), event.tfinger.y * float(size.y)});
            e.pointer = event.tfinger.fingerId;
            break;
        }
        // In this event cdevice.which is a device index; in the removal event it is an instance
        // id, which is why only the latter can be looked up in pads_.
        case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which, out); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(event.cdevice.which);
            if (it == pads_.end()) break;
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
            pads_.erase(it);
            Log::Info("Window: game controller disconnected");
            push(WindowEventType::PadRemoved).pointer = event.cdevice.which;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(event.caxis.which);
            if (it == pads_.end()) break;
            // SDL reports one axis per event, so the pad keeps both values and each PadStick
            // carries the full position. With x at 1, a raw y of -32767 (pushed up) becomes -(-1)
            // = 1 and the event reports (1, 1). A raw -32768 is clamped to -1 before the sign
            // flips.
            glm::vec2& stick = it->second.stick;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick.x = AxisValue(event.caxis.value);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick.y = -AxisValue(event.caxis.value);
            else break;  // the right stick and the triggers have no use here
            WindowEvent& e = push(WindowEventType::PadStick);
            e.pointer = event.caxis.which;
            e.stick = stick;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Buttons of a pad that is not in pads_ are ignored, so a button event follows the
            // PadAdded of its pad and cannot come after PadRemoved.
            if (!pads_.count(event.cbutton.which)) break;
            WindowEvent& e = push(event.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::PadButtonDown
                                                                         : WindowEventType::PadButtonUp);
            e.pointer = event.cbutton.which;
            e.button = PadButtonFor(event.cbutton.button);
            break;
        }
        default: break;
    }
}

}  // namespace engine
