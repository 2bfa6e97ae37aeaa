/*
 * Stands between the desktop window and the game. An event passes the developer overlay, then the
 * window's own handling and the pause screen, then the quit dialog, and only what none of them
 * keeps reaches the live input. The paused flag and the record of which presses were consumed
 * decide where later events go. Size and mode are loaded from and stored to the preference store,
 * and the pause panel and the not-saving strip are appended to a draw list.
 */
#include "app/WindowSession.h"

#include "app/dev/DevTools.h"
#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/input/WindowKeys.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/Window.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/QuitDialog.h"

namespace forgeland {
namespace {

// Sizes a player could have set; anything else in the store is damage, not a choice.
constexpr int kMinSide = 100;
// Both limits are inclusive, and match the range the --window flag accepts.
constexpr int kMaxSide = 16384;

}  // namespace

// A store with none of the keys gives the defaults without a word. Width and height stand or fall
// together: a width of 540 with no height reads as 540x-1, is warned about, and both defaults
// stay. The fullscreen key is judged on its own.
WindowState LoadWindowState(const engine::PrefStore& prefs) {
    WindowState state;
    if (prefs.HasKey(kWindowWidthKey) || prefs.HasKey(kWindowHeightKey)) {
        int w = prefs.GetInt(kWindowWidthKey, -1);
        int h = prefs.GetInt(kWindowHeightKey, -1);
        if (w >= kMinSide && w <= kMaxSide && h >= kMinSide && h <= kMaxSide) {
            state.width = w;
            state.height = h;
        } else {
            engine::Log::Warning("forgeland: the remembered window size " + std::to_string(w) + "x" +
                                 std::to_string(h) + " is not usable; opening " +
                                 std::to_string(state.width) + "x" + std::to_string(state.height));
        }
    }
    if (prefs.HasKey(kFullscreenKey)) {
        int f = prefs.GetInt(kFullscreenKey, -1);
        if (f == 0 || f == 1) state.fullscreen = f == 1;
        else engine::Log::Warning("forgeland: the remembered fullscreen value is not 0 or 1; opening a window");
    }
    return state;
}

// All three keys are written together, so a later load finds a complete size.
void StoreWindowState(engine::PrefStore& prefs, const WindowState& state) {
    prefs.SetInt(kWindowWidthKey, state.width);
    prefs.SetInt(kWindowHeightKey, state.height);
    prefs.SetInt(kFullscreenKey, state.fullscreen ? 1 : 0);
}

// Coordinates grow upwards: the title starts at 1030, the line under it at 1000 and the hint at
// 760, all inside the panel's 720 to 1200. Each item is filled in completely before the next is
// requested, because a new item may move the earlier ones and leave their references dangling.
void AppendPausePanel(engine::DrawList& list) {
    using engine::CanvasLabel;
    using engine::CanvasQuad;
    // The game's own panel look: the panel sprite in its dark tint, white text.
    // Items from the list's spares: a paused window redraws this every frame.
    CanvasQuad& dim = list.NewQuad(list.canvas);
    dim.rect = {0, 0, float(list.frameSize.x), float(list.frameSize.y)};
    dim.colour = {0.05f, 0.06f, 0.09f, 0.6f};
    // Laid out on the 9:16 frame; a taller one has it in its middle.
    const float up = float(list.frameSize.y - engine::kCanvasHeight) * 0.5f;

    // A frame 200 units taller than the canvas gives an offset of 100, which moves the panel and
    // its contents together by half the extra height.
    CanvasQuad& panel = list.NewQuad(list.canvas);
    panel.rect = {110, 720 + up, 860, 480};
    panel.sprite = "Resources/UI/panel.png";
    panel.colour = {0x2b / 255.0f, 0x2d / 255.0f, 0x42 / 255.0f, 0.95f};

    CanvasLabel& title = list.NewLabel(list.canvas);
    title.text = kPauseTitle;
    title.rect = {110, 1030 + up, 860, 130};
    title.fontSize = 110;

    CanvasQuad& rule = list.NewQuad(list.canvas);  // a thin line between the title and how to go on
    rule.rect = {260, 1000 + up, 560, 6};
    rule.colour = {1, 1, 1, 0.35f};

    CanvasLabel& hint = list.NewLabel(list.canvas);
    hint.text = kPauseHint;
    hint.rect = {110, 760 + up, 860, 220};
    hint.fontSize = 52;
    hint.colour = {0.92f, 0.93f, 0.96f, 1.0f};
}

void AppendNotSavingNotice(engine::DrawList& list) {
    engine::CanvasQuad& strip = list.NewQuad(list.canvas);
    strip.rect = {140, 60, 800, 110};
    strip.sprite = "Resources/UI/panel.png";
    strip.colour = {0xc0 / 255.0f, 0x39 / 255.0f, 0x2b / 255.0f, 0.92f};
    const engine::CanvasRect rect = strip.rect;  // NewLabel may move the list's items
    engine::CanvasLabel& text = list.NewLabel(list.canvas);
    text.text = kNotSavingText;
    text.rect = rect;
    text.fontSize = 50;
}

WindowSession::WindowSession(engine::Engine& engine, engine::Window& window, engine::LiveSource* live,
                             engine::PrefStore* prefs)
    : engine_(engine), window_(window), live_(live), prefs_(prefs) {
    // Before the scene loads: what lays itself out once at creation sees the real frame.
    FollowFrame();
}

// The live input gets the size before the early return: at construction the Screen may already
// match while the live source has not been told yet.
void WindowSession::FollowFrame() {
    const glm::ivec2 frame = window_.FrameSize();
    if (live_) live_->settings().screenSize = frame;
    if (frame == glm::ivec2(engine::Screen::width(), engine::Screen::height())) return;
    engine::Screen::SetResolution(frame.x, frame.y);
}

// Offscreen windows are skipped so that an automated run does not overwrite the player's choice.
// The windowed size is stored even in fullscreen, which keeps the size to return to.
void WindowSession::Remember() {
    if (!prefs_ || window_.IsOffscreen()) return;
    glm::ivec2 size = window_.WindowedSize();
    StoreWindowState(*prefs_, {size.x, size.y, window_.IsFullscreen()});
}

void WindowSession::Pause(const char* why) {
    // Minimising often brings a focus loss as well. Only the first event pauses, so the game is
    // told once and the log keeps the first reason.
    if (paused_) return;
    paused_ = true;
    // A drag in progress ends here: the finger or button may be up before focus returns.
    if (live_) live_->CancelPress();
    engine_.SetApplicationPaused(true);
    engine::Log::Info(std::string("forgeland: paused (") + why + ")");
}

// Callers test paused_ first; there is no guard here against resuming a game that runs.
void WindowSession::Continue() {
    paused_ = false;
    engine_.SetApplicationPaused(false);
    engine::Log::Info("forgeland: resumed");
}

// The order of the steps is the priority of the receivers. What returns here is consumed; what
// breaks out of the switch goes on to the dialog and then to the live input. Key and pad releases
// fall to the default case and go on even while paused, so a key held when the pause began is
// still let go.
void WindowSession::Handle(const engine::WindowEvent& e) {
    if (overlay_ && overlay_->Takes(e)) return;
    using T = engine::WindowEventType;
    switch (e.type) {
        case T::Quit: engine_.RequestQuit(); return;
        case T::FocusLost: Pause("the window lost focus"); return;
        case T::Minimised: Pause("the window was minimised"); return;
        case T::FocusGained:
        case T::Restored: return;  // the panel waits for a press
        // Stored on each resize, in memory only, so the latest size is there whenever the store is
        // next flushed.
        case T::Resized: Remember(); return;
        case T::ToggleFullscreen:
            window_.SetFullscreen(!window_.IsFullscreen());
            Remember();
            return;
        case T::KeyDown:
        case T::PadButtonDown:
            if (paused_) return Continue();
            break;
        case T::PointerDown:
            if (paused_) {
                // The press that continues is not passed on, so its moves and its release must be
                // held back too; the live input would otherwise see the end of a press that never
                // began.
                swallowPointer_ = true;
                return Continue();
            }
            break;
        case T::PointerMove:
        case T::PointerUp:
            if (swallowPointer_) {
                // The release is the last event held back; the next press is handled normally.
                if (e.type == T::PointerUp) swallowPointer_ = false;
                return;
            }
            break;
        default: break;
    }
    if (quitDialog_ && QuitDialogTakes(e)) return;
    RouteToLive(e);
}

// Returns true when the event belongs to the dialog and must not reach the game. Any press while
// the dialog is open is kept, even a key that answers nothing. Moves and releases of pointers that
// went down before it opened return false, so the game sees those presses end.
bool WindowSession::QuitDialogTakes(const engine::WindowEvent& e) {
    using T = engine::WindowEventType;
    using B = engine::PadButton;
    using Dialog = game::bridge::QuitDialog;
    // A press that began on the dialog ends there, even when the dialog closed meanwhile.
    if ((e.type == T::PointerMove || e.type == T::PointerUp) && dialogPointer_ == e.pointer) {
        if (e.type == T::PointerUp) {
            // As a button is tapped: down and up on the same one.
            if (dialogPressed_ && quitDialog_->ButtonAt(e.position) == dialogPressed_)
                engine_.Service<engine::Input>().Click(dialogPressed_);
            dialogPointer_.reset();
            dialogPressed_ = nullptr;
        }
        return true;
    }
    if (!quitDialog_->IsOpen()) return false;
    const char* answer = nullptr;
    switch (e.type) {
        case T::PointerDown:
            dialogPointer_ = e.pointer;
            // Null when the press misses both buttons. The pointer is still recorded, so its
            // release is kept from the game as well.
            dialogPressed_ = quitDialog_->ButtonAt(e.position);
            return true;
        case T::KeyDown:
            if (e.key == engine::WindowKey::Enter) answer = Dialog::kConfirmButton;
            if (e.key == engine::WindowKey::Back) answer = Dialog::kCancelButton;
            break;
        case T::PadButtonDown:
            if (e.button == B::A) answer = Dialog::kConfirmButton;
            if (e.button == B::B || e.button == B::Back) answer = Dialog::kCancelButton;
            break;
        default: return false;
    }
    // A click, so that a recording of this run replays the answer.
    if (answer) engine_.Service<engine::Input>().Click(answer);
    return true;
}

// For pad events e.pointer carries the pad's id. Without a live source the event ends here, as the
// input then comes from a replay or the bot.
void WindowSession::RouteToLive(const engine::WindowEvent& e) {
    if (!live_) return;
    using T = engine::WindowEventType;
    using B = engine::PadButton;
    using engine::PadControl;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            // Keys with no counterpart in the game's input give an empty result and are dropped.
            if (auto key = engine::KeyForWindowKey(e.key)) live_->OnKey(*key, e.type == T::KeyDown);
            break;
        case T::PointerDown: live_->OnPointerDown(e.position.x, e.position.y, e.pointer); break;
        case T::PointerMove: live_->OnPointerMove(e.position.x, e.position.y, e.pointer); break;
        case T::PointerUp: live_->OnPointerUp(e.position.x, e.position.y, e.pointer); break;
        case T::PadAdded: live_->OnPadAdded(e.pointer); break;
        case T::PadRemoved: live_->OnPadRemoved(e.pointer); break;
        case T::PadStick: live_->OnPadStick(e.pointer, e.stick.x, e.stick.y); break;
        case T::PadButtonDown:
        case T::PadButtonUp: {
            bool down = e.type == T::PadButtonDown;
            switch (e.button) {
                // B is "cancel" on most pads, and some pads have no Back at all.
                case B::B:
                case B::Back: live_->OnPadButton(e.pointer, PadControl::Back, down); break;
                case B::DpadUp: live_->OnPadButton(e.pointer, PadControl::DpadUp, down); break;
                case B::DpadDown: live_->OnPadButton(e.pointer, PadControl::DpadDown, down); break;
                case B::DpadLeft: live_->OnPadButton(e.pointer, PadControl::DpadLeft, down); break;
                case B::DpadRight: live_->OnPadButton(e.pointer, PadControl::DpadRight, down); break;
                // Other buttons, A among them, are not passed on: A only answers the dialog or
                // continues a pause.
                default: break;
            }
            break;
        }
        default: break;
    }
}

}  // namespace forgeland
