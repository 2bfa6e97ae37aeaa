/*
 * Checks how pointer events and click-by-name events applied to the current Input end up as button
 * clicks. Each test builds a ButtonScene and then either drives it through Input::Current() or
 * asks ButtonClicks::ButtonAt directly. Results come back by two paths: a button's own listener
 * fills clicks, while a subscriber on Input's Applied fills clickEvents. Comparing the two tells a
 * button that ran from a click that was recorded.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonClicks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Buttons 200 x 100 at a given centre on a 1080 x 1920 canvas, each counting its clicks.
struct ButtonScene {
    // Must stay first: members are initialised in declaration order, and the scene, canvas object
    // and canvas below are each made from the one before.
    Engine eng;
    Scene& scene = eng.world().CreateScene("UI");
    GameObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    std::vector<std::string> clicks;
    std::vector<std::string> clickEvents;  // as a recorder sees them

    // The members are built before this body runs, so the engine exists when Input::Current() is
    // asked. The subscriber captures this, so the scene must stay at one address while events are
    // applied.
    ButtonScene() {
        Input::Current().Applied.Subscribe([this](const InputEvent& e) {
            if (e.kind == InputEventKind::Click) clickEvents.push_back(e.name);
        });
    }

    Button& MakeButton(const std::string& name, glm::vec2 centre, GameObject* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        o.transform().SetParent(&(parent ? *parent : canvasObject).transform(), false);
        auto& rt = o.AddComponent<RectTransform>();
        // With both anchors at the parent's corner, anchoredPosition counts from the canvas's
        // bottom left. A centre of (540, 300) then covers x 440 to 640 and y 250 to 350.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = centre;
        rt.sizeDelta = {200, 100};
        auto& b = o.AddComponent<Button>();
        // The name is captured by value, because the parameter is a reference that may be gone by
        // the time of the click.
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    void Tap(glm::vec2 down, glm::vec2 up) {
        Input::Current().Apply(InputEvent::Pointer(PointerPhase::Down, down, false));
        Input::Current().Apply(InputEvent::Pointer(PointerPhase::Up, up, false));
    }
};

}  // namespace

// A click on a name no shown button has (a replay's typo) is said, not swallowed.
TEST(ButtonClicks, AClickEventClicksTheButtonOfThatNameAndNamesOneThatReachesNone) {
    ButtonScene ui;
    ui.MakeButton("Mute", {540, 300});
    LogCapture log;
    Input::Current().Apply(InputEvent::Click("Mute"));
    Input::Current().Apply(InputEvent::Click("Nobody"));
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"Mute"}));
    auto warnings = log.Lines(LogLevel::Warning);
    // Stops the test on a wrong count, since warnings[0] is read next and does not exist in an
    // empty list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Nobody\""), std::string::npos) << warnings[0];
}

TEST(ButtonClicks, ATapOnAButtonBecomesARecordedClick) {
    ButtonScene ui;
    ui.MakeButton("Mute", {540, 300});
    // The two points differ but both lie inside the button, so a small slip of the finger still
    // counts. One entry in each list shows that the tap did not click twice.
    ui.Tap({600, 320}, {610, 330});
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"Mute"}));
    EXPECT_EQ(ui.clickEvents, (std::vector<std::string>{"Mute"}));
}

TEST(ButtonClicks, APressAndReleaseOnDifferentPlacesIsNoClick) {
    // Low covers y 250 to 350 and High y 850 to 950, so (540, 600) falls between them. All cases
    // share one scene, so a press left over from one case would show up in the next.
    struct Case {
        const char* name;
        glm::vec2 down, up;
    } cases[] = {
        {"dragged off the button", {540, 300}, {540, 600}},
        {"dragged onto the button", {540, 600}, {540, 300}},
        {"from one button to another", {540, 300}, {540, 900}},
        {"beside every button", {100, 100}, {100, 100}},
    };
    ButtonScene ui;
    ui.MakeButton("Low", {540, 300});
    ui.MakeButton("High", {540, 900});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Tap(c.down, c.up);
        EXPECT_TRUE(ui.clicks.empty());
        EXPECT_TRUE(ui.clickEvents.empty());
    }
}

TEST(ButtonClicks, ATapOnAButtonThatCannotBeClickedIsNotRecorded) {
    ButtonScene ui;
    ui.MakeButton("Locked", {540, 300}).interactable = false;
    ui.Tap({540, 300}, {540, 300});
    EXPECT_TRUE(ui.clicks.empty());
    // The tap must be dropped before it becomes a Click event; a refusal by the button alone would
    // leave an entry here.
    EXPECT_TRUE(ui.clickEvents.empty());
}

TEST(ButtonClicks, ButtonAtFindsTheTopmostButtonWhereItIsDrawn) {
    ButtonScene ui;
    auto& below = ui.MakeButton("Below", {540, 300});
    auto& above = ui.MakeButton("Above", {600, 300});
    // Below spans x 440 to 640 and Above x 500 to 700, so 450 hits only the first, 560 hits both,
    // and y 360 lies past the top edge at 350.
    EXPECT_EQ(ButtonClicks::ButtonAt({450, 300}), &below);
    EXPECT_EQ(ButtonClicks::ButtonAt({560, 300}), &above) << "the later sibling draws on top";
    EXPECT_EQ(ButtonClicks::ButtonAt({540, 360}), nullptr);

    above.gameObject().SetActive(false);
    EXPECT_EQ(ButtonClicks::ButtonAt({560, 300}), &below);

    // Turned upright, the 200 x 100 button is 100 wide and 200 tall.
    below.GetComponent<RectTransform>()->rotation = 90;
    // The turn is about the centre (540, 300), giving x 490 to 590 and y 200 to 400. So y 390 is
    // now inside, while x 620, inside before the turn, is out.
    EXPECT_EQ(ButtonClicks::ButtonAt({540, 390}), &below);
    EXPECT_EQ(ButtonClicks::ButtonAt({620, 300}), nullptr);
}

TEST(ButtonClicks, AGroupThatBlocksNoRaycastsLetsPressesThrough) {
    ButtonScene ui;
    auto& back = ui.MakeButton("Back", {540, 300});
    auto& overlay = ui.scene.CreateObject("Overlay");
    overlay.transform().SetParent(&ui.canvasObject.transform(), false);
    overlay.AddComponent<CanvasGroup>().blocksRaycasts = false;
    // Ghost covers Back exactly and comes later in the tree, so it would win by drawing order if
    // its group did not let presses through.
    ui.MakeButton("Ghost", {540, 300}, &overlay);
    EXPECT_EQ(ButtonClicks::ButtonAt({540, 300}), &back);
}

// A world canvas lays its widgets out in canvas units too, so without the screen-only rule a
// label above a building would catch taps meant for the stick or for a button under it.
TEST(ButtonClicks, ButtonsOnAWorldCanvasTakeNeitherTapsNorClicksByName) {
    ButtonScene ui;
    ui.canvas.renderMode = Canvas::RenderMode::WorldSpace;
    ui.canvasObject.AddComponent<RectTransform>().sizeDelta = {1080, 1920};
    Button& inWorld = ui.MakeButton("Sign", {540, 300});
    EXPECT_EQ(ButtonClicks::ButtonAt({540, 300}), nullptr);
    ui.Tap({540, 300}, {540, 300});
    Input::Current().Apply(InputEvent::Click("Sign"));
    EXPECT_TRUE(ui.clicks.empty());
    // Comes after the check on clicks, because this call runs the listener and adds an entry.
    EXPECT_TRUE(inWorld.Click()) << "the button itself still works when code calls it";
}
