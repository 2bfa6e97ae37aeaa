#include "game/platform_bridge/QuitDialog.h"

#include <cstring>
#include <utility>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

namespace game::bridge {
namespace {

using engine::CanvasRect;

// Laid out on the 9:16 logical canvas (1080 x 1920, from the bottom-left), in the pause
// panel's look: the panel sprite in the game's dark tint, white text. A taller frame has it
// in its middle (Raised).
constexpr CanvasRect kPanel{110, 700, 860, 540};
constexpr CanvasRect kTitleRect{110, 1090, 860, 120};
constexpr CanvasRect kMessageRect{110, 1000, 860, 80};
constexpr CanvasRect kCancelRect{170, 820, 340, 150};
constexpr CanvasRect kConfirmRect{570, 820, 340, 150};
constexpr CanvasRect kHintRect{110, 730, 860, 70};

// A rect of the 9:16 layout where it lies on a frame `frameHeight` tall.
CanvasRect Raised(CanvasRect r, int frameHeight) {
    r.y += float(frameHeight - engine::kCanvasHeight) * 0.5f;
    return r;
}

bool Holds(const CanvasRect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

glm::vec4 Rgb(int hex, float alpha = 1.0f) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, alpha};
}

}  // namespace

QuitDialog::QuitDialog(engine::Input& input, ExitPrompt prompt) : input_(input), prompt_(std::move(prompt)) {
    clickToken_ = input_.OnClick.Subscribe([this](const std::string& name) { OnClick(name); });
}

QuitDialog::~QuitDialog() { input_.OnClick.Unsubscribe(clickToken_); }

void QuitDialog::WaitForAnswers(bool waits) {
    if (prompt_.waitForAnswers) prompt_.waitForAnswers(waits);
}

bool QuitDialog::AnswersIn(const std::deque<engine::InputEvent>& events) {
    for (const auto& e : events)
        if (e.kind == engine::InputEventKind::Click && (e.name == kConfirmButton || e.name == kCancelButton))
            return true;
    return false;
}

void QuitDialog::OnClick(const std::string& name) {
    const bool confirm = name == kConfirmButton;
    if ((!confirm && name != kCancelButton) || !IsOpen() || !prompt_.answer) return;
    input_.ClaimClick();
    prompt_.answer(confirm);
    if (confirm) quitConfirmed_ = true;
}

const char* QuitDialog::ButtonAt(glm::vec2 p) const {
    if (!IsOpen()) return nullptr;
    // The frame the window maps pointers into.
    const int frameHeight = engine::Screen::height();
    if (Holds(Raised(kConfirmRect, frameHeight), p)) return kConfirmButton;
    if (Holds(Raised(kCancelRect, frameHeight), p)) return kCancelButton;
    return nullptr;
}

void QuitDialog::Append(engine::DrawList& list) const {
    if (!IsOpen()) return;
    const int frameHeight = list.frameSize.y;
    auto quad = [&](const CanvasRect& rect, glm::vec4 colour, const char* sprite) {
        engine::CanvasQuad& q = list.NewQuad(list.canvas);
        q.rect = Raised(rect, frameHeight);
        q.colour = colour;
        q.sprite = sprite;
    };
    auto label = [&](const char* text, const CanvasRect& rect, float size, glm::vec4 colour) {
        engine::CanvasLabel& l = list.NewLabel(list.canvas);
        l.text = text;
        l.rect = Raised(rect, frameHeight);
        l.fontSize = size;
        l.colour = colour;
    };
    // The game goes on under it, dimmed, as under a phone's dialog.
    engine::CanvasQuad& dim = list.NewQuad(list.canvas);
    dim.rect = {0, 0, float(list.frameSize.x), float(list.frameSize.y)};
    dim.colour = {0.05f, 0.06f, 0.09f, 0.6f};
    quad(kPanel, Rgb(0x2b2d42, 0.95f), "Resources/UI/panel.png");
    label(kTitle, kTitleRect, 96, {1, 1, 1, 1});
    label(kMessage, kMessageRect, 52, {0.92f, 0.93f, 0.96f, 1.0f});
    // Staying is the safe answer: the quiet colour; quitting has the game's red.
    quad(kCancelRect, Rgb(0x4a4e69), "Resources/UI/button.png");
    label(kCancelLabel, kCancelRect, 68, {1, 1, 1, 1});
    quad(kConfirmRect, Rgb(0xc0392b), "Resources/UI/button.png");
    label(kConfirmLabel, kConfirmRect, 68, {1, 1, 1, 1});
    label(kHint, kHintRect, 40, {0.8f, 0.82f, 0.88f, 1.0f});
}

}  // namespace game::bridge
