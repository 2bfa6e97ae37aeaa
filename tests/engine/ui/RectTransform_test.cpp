/*
 * Checks the geometry RectTransform derives from anchors, pivot, position, size, scale and
 * rotation, in canvas units counted from the bottom left. UiScene supplies the canvas, and widgets
 * hang from it or from one another. Rects are read straight after the fields are set, with no
 * engine tick between, so they must follow from the current values on demand. The last tests also
 * change the Screen's resolution and safe area, and check the conversion between pixels and canvas
 * units.
 */
#include <glm/glm.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/VectorMatchers.h"

using namespace engine;
using testing_support::Near;
using testing_support::RectNear;

namespace {

// An absolute margin. Near 1920 neighbouring floats are about 0.0001 apart, so this leaves room
// for a few rounding steps.
constexpr float kTolerance = 1e-3f;

// A canvas with a RectTransform of its own (which the canvas overrides, as scene files do).
struct UiScene {
    // Must stay first: the scene, canvas object and canvas are initialised from it, one after
    // another.
    Engine eng;
    Scene& scene = eng.world().CreateScene("UI");
    GameObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    UiScene() { canvasObject.AddComponent<RectTransform>().sizeDelta = {10, 10}; }

    // Leaves the other fields at their defaults, which the tests below rely on: anchors and pivot
    // in the middle, so a widget sits at its parent's centre until moved.
    RectTransform& Widget(const std::string& name, Transform* parent = nullptr) {
        auto& o = scene.CreateObject(name);
        o.transform().SetParent(parent ? parent : &canvasObject.transform(), false);
        return o.AddComponent<RectTransform>();
    }
};

// The cases fill these fields by position. Five of them share a type, so reordering them would
// compile and quietly swap the values.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

}  // namespace

// On the default 1080 x 1920 canvas.
TEST(RectTransform, AnchorsPivotAndSizeGiveTheRect) {
    // Size is the anchor box plus sizeDelta, and the pivot's point in the anchor box, moved by
    // anchoredPosition, is where the rect's own pivot lands. For "stretch, shifted" the width is
    // 1080 - 100 = 980 and the pivot is at 540 + 10 = 550, so x = 550 - 490 = 60.
    const LayoutCase cases[] = {
        {"centred, fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20, 200, 50}},
        {"top-right corner, pivot inside", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {970, 1870, 100, 40}},
        {"pivot off centre moves the rect, not the anchor", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 60}, {540, 900, 100, 60}},
        {"stretch fills the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretch with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"stretch, shifted", {0, 0}, {1, 1}, {.5f, .5f}, {10, -5}, {-100, -100}, {60, 45, 980, 1820}},
        {"top bar stretched across", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
        {"left column, pivot at its left", {0, 0}, {0, 1}, {0, .5f}, {30, 0}, {120, -100}, {30, 50, 120, 1820}},
        {"anchor box inside the parent", {.25f, .25f}, {.75f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {270, 480, 540, 480}},
    };
    UiScene ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The widgets pile up as siblings under one canvas; each is laid out against the canvas
        // alone, so earlier cases do not disturb later ones.
        auto& rt = ui.Widget(c.name);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        EXPECT_THAT(rt.GetWorldRect(), RectNear(c.expected, kTolerance));
    }
}

TEST(RectTransform, NestedWidgetsLayOutInTheirParentsRect) {
    UiScene ui;
    auto& panel = ui.Widget("Panel");
    panel.anchoredPosition = {100, 0};
    panel.sizeDelta = {400, 300};  // (440, 810) to (840, 1110)
    auto& inset = ui.Widget("Inset", &panel.transform());
    inset.anchorMin = {0, 0};
    inset.anchorMax = {1, 1};
    // Takes 20 off each dimension in all, 10 on each side: 400 x 300 becomes 380 x 280 starting at
    // (450, 820).
    inset.sizeDelta = {-20, -20};
    auto& corner = ui.Widget("Corner", &inset.transform());
    // Pins the widget's bottom-right corner to that of the inset, at (830, 820), so its left edge
    // is 830 - 50 = 780.
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 0};
    corner.sizeDelta = {50, 50};

    EXPECT_THAT(panel.GetWorldRect(), RectNear(Rect{440, 810, 400, 300}, kTolerance));
    EXPECT_THAT(inset.GetWorldRect(), RectNear(Rect{450, 820, 380, 280}, kTolerance));
    EXPECT_THAT(corner.GetWorldRect(), RectNear(Rect{780, 820, 50, 50}, kTolerance));

    // An object without a RectTransform in between passes its parent's rect through.
    auto& plain = ui.scene.CreateObject("Plain");
    plain.transform().SetParent(&panel.transform());
    auto& under = ui.Widget("Under", &plain.transform());
    under.anchorMin = {0, 0};
    under.anchorMax = {1, 1};
    under.sizeDelta = {0, 0};
    EXPECT_THAT(under.GetWorldRect(), RectNear(panel.GetWorldRect(), kTolerance));
}

TEST(RectTransform, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    UiScene ui;
    auto& panel = ui.Widget("Panel");
    panel.sizeDelta = {200, 100};
    // The panel grows to 300 x 200 about its centre (540, 960). The child's offset scales too,
    // from (40, 10) to (60, 20), and its size from 20 x 20 to 30 x 40; uneven factors would show
    // up a swap of x and y.
    panel.transform().SetLocalScale({1.5f, 2, 1});
    auto& child = ui.Widget("Child", &panel.transform());
    child.anchoredPosition = {40, 10};
    child.sizeDelta = {20, 20};

    EXPECT_THAT(panel.GetWorldRect(), RectNear(Rect{390, 860, 300, 200}, kTolerance));
    EXPECT_THAT(child.GetWorldRect(), RectNear(Rect{540 + 60 - 15, 960 + 20 - 20, 30, 40}, kTolerance));
}

TEST(RectTransform, RotationTurnsChildrenAboutThePivot) {
    UiScene ui;
    auto& arrow = ui.Widget("Arrow");
    arrow.rotation = 90;
    auto& tip = ui.Widget("Tip", &arrow.transform());
    tip.anchoredPosition = {100, 0};
    tip.sizeDelta = {10, 10};

    RectPlacement p = tip.GetPlacement();
    // A quarter turn anticlockwise carries the offset (100, 0) to (0, 100), so the tip lies above
    // the arrow's pivot at (540, 960).
    EXPECT_THAT(p.origin, Near({540, 1060}, kTolerance));
    // The tip sets no rotation of its own; this is the arrow's, passed down.
    EXPECT_FLOAT_EQ(p.rotation, 90);
    // The rect is given unturned around the origin, with the angle kept apart: 540 - 5 and 1060 -
    // 5.
    EXPECT_THAT(p.rect(), RectNear(Rect{535, 1055, 10, 10}, kTolerance));
}

TEST(RectTransform, CanvasRectIsTheWholeCanvasWhateverItsOwnRectSays) {
    UiScene ui;
    // The 10 x 10 set in UiScene's constructor must not show here.
    EXPECT_THAT(ui.canvasObject.GetComponent<RectTransform>()->GetWorldRect(), RectNear(Rect{0, 0, 1080, 1920}, kTolerance));
}

TEST(RectTransform, CanvasFitsFramesOfAnyShape) {
    struct Case {
        const char* name;
        int width, height;
        float scaleFactor;
        // The expected factor is the smaller of width / 1080 and height / 1920, and the canvas
        // size is the frame divided by it. For the square, 960 / 1080 is about 0.89 and 960 / 1920
        // is 0.5, so the canvas is 1920 x 1920.
        glm::vec2 canvasSize;
    } cases[] = {
        {"the reference frame", 1080, 1920, 1, {1080, 1920}},
        {"half size", 540, 960, 0.5f, {1080, 1920}},
        {"square: the canvas widens", 960, 960, 0.5f, {1920, 1920}},
        {"tall: the canvas grows taller", 1080, 2400, 1, {1080, 2400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui;
        // The canvas already exists at this point, so its factor and size must follow the screen
        // rather than be fixed when it is made.
        Screen::SetResolution(c.width, c.height);
        EXPECT_FLOAT_EQ(ui.canvas.scaleFactor(), c.scaleFactor);
        EXPECT_THAT(ui.canvas.size(), Near(c.canvasSize, kTolerance));
        auto& full = ui.Widget("Full");
        full.anchorMin = {0, 0};
        full.anchorMax = {1, 1};
        full.sizeDelta = {0, 0};
        EXPECT_THAT(full.GetWorldRect(), RectNear(Rect{0, 0, c.canvasSize.x, c.canvasSize.y}, kTolerance));
    }
}

TEST(RectTransform, ScreenPositionRoundTripsThroughScaleRotationAndAnchors) {
    UiScene ui;
    Screen::SetResolution(540, 960);  // half the reference: one pixel is two canvas units
    auto& panel = ui.Widget("Panel");
    panel.anchorMin = {0, 0};
    panel.anchorMax = {.5f, .5f};
    panel.sizeDelta = {0, 0};
    panel.rotation = 30;
    // Uneven scale on top of the rotation makes the order of the steps matter, so
    // SetScreenPosition has to undo the parent's transform exactly to find the right
    // anchoredPosition.
    panel.transform().SetLocalScale({2, 0.5f, 1});
    auto& follower = ui.Widget("Follower", &panel.transform());
    follower.anchorMin = follower.anchorMax = {.2f, .9f};
    // With the pivot at the lower-left corner, the follower's position is also the minimum of its
    // unturned rect, which the last check relies on.
    follower.pivot = {0, 0};

    follower.SetScreenPosition({100, 200});
    EXPECT_THAT(follower.GetScreenPosition(), Near({100, 200}, kTolerance));
    EXPECT_THAT(follower.GetCanvasPosition(), Near({200, 400}, kTolerance));
    EXPECT_THAT(follower.GetWorldRect().min(), Near({200, 400}, kTolerance));
}

TEST(RectTransform, SafeAreaAsAnchorsCoversTheSafeArea) {
    UiScene ui;
    Screen::SetResolution(540, 960);
    Screen::SetSafeArea({0, 30, 540, 880});
    Rect safe = Screen::safeArea();
    auto& root = ui.Widget("SafeRoot");
    root.anchorMin = {safe.x / Screen::width(), safe.y / Screen::height()};
    // Anchors are fractions of the screen: the top is (30 + 880) / 960, about 0.948. With a zero
    // sizeDelta the rect is then the anchor box itself.
    root.anchorMax = {safe.xMax() / Screen::width(), safe.yMax() / Screen::height()};
    root.sizeDelta = {0, 0};
    Rect r = root.GetWorldRect();
    float k = ui.canvas.scaleFactor();
    // Canvas units times the scale factor give pixels again: the rect starts at y = 60 and is 1760
    // high, and at 0.5 that is 30 and 880.
    EXPECT_THAT((Rect{r.x * k, r.y * k, r.width * k, r.height * k}), RectNear(safe, kTolerance));
}
