#include "engine/render/gl/Window.h"

#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <glad/gles2.h>

#include "engine/log/Log.h"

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
        default: return std::nullopt;
    }
}

}  // namespace

Window::Window(const WindowConfig& config) : config_(config) {}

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
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, config_.width, config_.height, flags);
    if (!window_) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        return false;
    }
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
    if (!config_.offscreen && SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0) != 0 && config_.vsync)
        Log::Warning(std::string("Window: no vsync: ") + SDL_GetError());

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
    return true;
}

Window::~Window() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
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
    if (config_.offscreen)
        glFlush();
    else
        SDL_GL_SwapWindow(window_);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

RenderTarget Window::Target() const {
    RenderTarget target;
    if (config_.offscreen) {
        target.framebuffer = framebuffer_;
        target.width = config_.frameWidth;
        target.height = config_.frameHeight;
    } else {
        // On high-density screens the drawable has more pixels than the window has points.
        SDL_GL_GetDrawableSize(window_, &target.width, &target.height);
    }
    target.letterbox = Letterbox::Fit(target.width, target.height);
    return target;
}

glm::vec2 Window::WindowToLogical(glm::vec2 windowPoint) const {
    glm::ivec2 size = Size();
    return Letterbox::Fit(size.x, size.y).WindowToLogical(windowPoint);
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, out);
}

void Window::Translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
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
            e.position = WindowToLogical({event.tfinger.x * float(size.x), event.tfinger.y * float(size.y)});
            e.pointer = event.tfinger.fingerId;
            break;
        }
        default: break;
    }
}

}  // namespace engine
