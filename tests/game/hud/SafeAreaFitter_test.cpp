/*
 * Checks that a panel with the fitter gets anchors that match the screen's safe area as fractions
 * of the frame. The helper builds the panel inactive on a canvas and then activates it, which is
 * when the fitting happens, so the tests set the screen up first. The result is read both as
 * anchors and as a rectangle in pixels.
 */
#include "game/hud/SafeAreaFitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/render/Screen.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

namespace {

struct Fitted {
    engine::RectTransform* rect = nullptr;
    engine::Canvas* canvas = nullptr;
    // The panel's rect in screen pixels.
    engine::Rect OnScreen() const {
        // The world rect is in canvas units; the canvas scale factor turns it into pixels, which
        // can be compared with the safe area.
        const engine::Rect r = rect->GetWorldRect();
        const float s = canvas->scaleFactor();
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }
};

// A full-canvas panel (no size of its own beyond its anchors) with the fitter on it.
Fitted MakeFittedPanel(engine::Scene& scene) {
    auto& canvas = gametest::MakeCanvas(scene);
    auto& panel = gametest::Dormant(scene, "SafePanel", &canvas);
    Fitted f;
    f.canvas = canvas.GetComponent<engine::Canvas>();
    f.rect = &panel.AddComponent<engine::RectTransform>();
    // With no size added to the anchors, the panel's rect is exactly the area they span.
    f.rect->sizeDelta = {0, 0};
    panel.AddComponent<SafeAreaFitter>();
    panel.SetActive(true);
    return f;
}

}  // namespace

TEST(SafeAreaFitter, AnchorsItsPanelToTheSafeAreaSoThePanelCoversExactlyThatArea) {
    struct Case {
        const char* what;
        int width, height;
        engine::Rect safeArea;  // none set when width is 0: the full frame
        glm::vec2 anchorMin, anchorMax;
    };
    // Anchors are edges divided by the frame size. The second case gives 48 / 1920 = 0.025 below
    // and (48 + 1752) / 1920 = 0.9375 above; the last gives 117 / 2340 = 0.05 on the left.
    const std::vector<Case> cases = {
        {"no cut-outs", 1080, 1920, {}, {0, 0}, {1, 1}},
        {"a notch at the top and rounded corners below", 1080, 1920, {0, 48, 1080, 1752}, {0, 0.025f}, {1, 0.9375f}},
        {"a tall phone with a notch", 1080, 2340, {0, 0, 1080, 2223}, {0, 0}, {1, 0.95f}},
        {"landscape with the notch on the left", 2340, 1080, {117, 0, 2223, 1080}, {0.05f, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine eng;
        auto& scene = eng.world().CreateScene("T");
        // Must come before the panel is made, since the fitter does not follow later changes.
        engine::Screen::SetResolution(c.width, c.height);
        if (c.safeArea.width > 0) engine::Screen::SetSafeArea(c.safeArea);

        const Fitted f = MakeFittedPanel(scene);
        EXPECT_THAT(f.rect->anchorMin, testing_support::Near(c.anchorMin, 1e-6f));
        EXPECT_THAT(f.rect->anchorMax, testing_support::Near(c.anchorMax, 1e-6f));
        EXPECT_THAT(f.OnScreen(), testing_support::RectNear(engine::Screen::safeArea(), 0.01f));
    }
}

TEST(SafeAreaFitter, FitsOnceAtCreationAndIgnoresLaterChanges) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    engine::Screen::SetSafeArea({0, 48, 1080, 1752});
    const Fitted f = MakeFittedPanel(scene);
    eng.Tick();

    engine::Screen::SetSafeArea({0, 0, 1080, 1920});
    eng.RunFrames(3);
    // Still the fit of the first area, 48 / 1920 and 1800 / 1920; fitting again would have given 0
    // and 1.
    EXPECT_NEAR(f.rect->anchorMin.y, 0.025f, 1e-6f);
    EXPECT_NEAR(f.rect->anchorMax.y, 0.9375f, 1e-6f);
}
