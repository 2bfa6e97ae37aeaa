#pragma once
// QuitDialog: the question the desktop's stand-ins of the bridge library put to the player
// during the exit flow, where a phone's bridge library shows its own dialog. It is up while
// the stand-in's exit request is open; "Quit" answers onExit(true) and the run ends once the
// game has heard it, "Stay" answers onExit(false) and play goes on.
//
// It belongs to the stand-in, not to the game's scene: the app draws it over the picture
// (Append) and, in a window, routes presses to it (ButtonAt; the keys are the window
// session's). Its buttons answer clicks by name from any input source (Input::Click), so a
// live tap is recorded like a replayed click and a replay drives it as a player does. A
// click while it is not up does nothing.
//
// Main thread only.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"

namespace engine {
class Input;
struct DrawList;
struct InputEvent;
}  // namespace engine

namespace game::bridge {

// What a stand-in's exit flow offers the dialog; both stand-ins (in process and in the JVM)
// give it.
struct ExitPrompt {
    std::function<bool()> asking;                     // an exit request waits for its answer
    std::function<void(bool quits)> answer;           // answers every open request
    std::function<void(bool waits)> waitForAnswers;   // false: the stand-in answers "stay" by itself
};

class QuitDialog {
public:
    // The object names of its buttons, for clicks.
    static constexpr char kConfirmButton[] = "QuitDialogConfirm";
    static constexpr char kCancelButton[] = "QuitDialogCancel";
    static constexpr char kTitle[] = "Quit the game?";
    static constexpr char kMessage[] = "Come back soon!";
    static constexpr char kConfirmLabel[] = "Quit";
    static constexpr char kCancelLabel[] = "Stay";
    static constexpr char kHint[] = "Enter or A to quit, Esc or B to stay";

    QuitDialog(engine::Input& input, ExitPrompt prompt);
    ~QuitDialog();
    QuitDialog(const QuitDialog&) = delete;
    QuitDialog& operator=(const QuitDialog&) = delete;

    bool IsOpen() const { return prompt_.asking && prompt_.asking(); }
    // The player chose to quit: the run ends after the frame that delivers onExit.
    bool QuitConfirmed() const { return quitConfirmed_; }

    // Whether the stand-in waits for an answer (someone is there to give it: a player at
    // the window, or a replay that clicks the buttons) or answers "stay" itself after its
    // delay, as a run with nobody to answer always had it.
    void WaitForAnswers(bool waits);
    // True when `events` click one of the dialog's buttons: a replay made to answer it.
    static bool AnswersIn(const std::deque<engine::InputEvent>& events);

    // The button (kConfirmButton or kCancelButton) at a canvas point, in logical pixels from
    // the bottom-left of the Screen's frame, while the dialog is up; null elsewhere or when
    // it is not.
    const char* ButtonAt(glm::vec2 canvasPoint) const;
    // The dialog over whatever the list holds, in the middle of its frame, when it is up.
    void Append(engine::DrawList& list) const;

private:
    void OnClick(const std::string& objectName);

    engine::Input& input_;
    ExitPrompt prompt_;
    engine::EventToken clickToken_ = 0;
    bool quitConfirmed_ = false;
};

}  // namespace game::bridge
