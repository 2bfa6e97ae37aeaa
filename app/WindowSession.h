#pragma once
// WindowSession: what the desktop window adds around the game. It routes the window's
// events to the live input, toggles fullscreen, remembers the window's size and mode in
// the preference store, and runs the pause screen.
//
// The pause screen: losing focus or being minimised pauses the application (the game's
// OnApplicationPause hooks run) and freezes its frames; a panel over the last picture says
// so. The first key, click or controller button after that continues, and is not passed
// on: a click that continues is no tap on the stick or a button, and Esc that continues
// is no back press. Coming back to the window alone does not continue.
//
// The frame: the game's frame takes the window's shape (a portrait window taller than 9:16
// gets a taller frame, Letterbox::FrameFor), and the Screen and the stick's area follow it
// whenever the window changes.
//
// The quit dialog of the bridge's stand-in is modal while it is up, as a phone's dialog is:
// Enter or the pad's A quits, Esc (the back key) or B or Back stays, a tap on a button
// presses it, and no other press reaches the game. Releases still do, so nothing held before
// stays held.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/WindowEvent.h"

namespace engine {
class Engine;
class LiveSource;
class PrefStore;
class Window;
struct DrawList;
}  // namespace engine

namespace game::bridge {
class QuitDialog;
}

namespace forgeland {

namespace dev {
class DevTools;
}

// The window's remembered state: the windowed size in screen points and the mode.
struct WindowState {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

inline constexpr const char* kWindowWidthKey = "windowWidth";
inline constexpr const char* kWindowHeightKey = "windowHeight";
inline constexpr const char* kFullscreenKey = "fullscreen";  // 0 or 1

// The remembered state; a missing key keeps its default, a value out of range is
// reported as a warning and keeps the default too.
WindowState LoadWindowState(const engine::PrefStore& prefs);
// Sets the keys in memory; the store's next flush writes them.
void StoreWindowState(engine::PrefStore& prefs, const WindowState& state);

// The pause panel over whatever the list holds: a dimmed screen and the game's panel, in
// the middle of the list's frame.
void AppendPausePanel(engine::DrawList& list);
// A strip at the foot of the screen while the store cannot save: the game goes on, but the
// player must know that progress made now is lost at exit.
void AppendNotSavingNotice(engine::DrawList& list);
inline constexpr const char* kNotSavingText = "Progress is not being saved";
inline constexpr const char* kPauseTitle = "Paused";
inline constexpr const char* kPauseHint = "Press any key, click\nor press a button to continue";

class WindowSession {
public:
    // `live` may be null (a replay or the bot plays): input then only continues a pause.
    // `prefs` may be null: nothing is remembered.
    WindowSession(engine::Engine& engine, engine::Window& window, engine::LiveSource* live,
                  engine::PrefStore* prefs);

    void Handle(const engine::WindowEvent& event);

    // The pause screen is up: the run loop stops stepping the game.
    bool Paused() const { return paused_; }
    // Stores the window's current size and mode (in memory).
    void Remember();
    // Gives the Screen and the live stick the window's frame, when it changed.
    void FollowFrame();
    // The developer overlay, when there is one: it sees every event first, and what it
    // takes (a click on its panels, typing into them) goes no further.
    void SetOverlay(dev::DevTools* overlay) { overlay_ = overlay; }
    // The stand-in's quit dialog, when the run has one; may be null.
    void SetQuitDialog(game::bridge::QuitDialog* dialog) { quitDialog_ = dialog; }

private:
    void Pause(const char* why);
    void Continue();
    void RouteToLive(const engine::WindowEvent& event);
    bool QuitDialogTakes(const engine::WindowEvent& event);

    engine::Engine& engine_;
    engine::Window& window_;
    engine::LiveSource* live_;
    engine::PrefStore* prefs_;
    dev::DevTools* overlay_ = nullptr;
    game::bridge::QuitDialog* quitDialog_ = nullptr;
    std::optional<std::int64_t> dialogPointer_;  // a press that began on the open dialog
    const char* dialogPressed_ = nullptr;        // the dialog's button it began on, if any
    bool paused_ = false;
    bool swallowPointer_ = false;  // the press that continued is still down
};

}  // namespace forgeland
