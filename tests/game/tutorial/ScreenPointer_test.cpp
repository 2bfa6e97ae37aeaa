#include "game/tutorial/ScreenPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "TutorialTestKit.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "engine/render/Screen.h"
#include "support/VectorMatchers.h"

namespace {

// A 1000 x 2000 screen: centre (500, 1000), edge box 850 x 1700, so the pointer's edge
// positions run from x 75 to 925 and from y 150 to 1850.
struct ScreenPointerTest : ::testing::Test {
    ScreenPointerTest() {
        engine::Screen::SetResolution(1000, 2000);
        camera = &gametest::MakeMainCamera(scene);
        canvas = &gametest::MakeCanvas(scene);
        p = tutorialtest::MakePointer(scene, *canvas, {0, 120, 0});
        target = &scene.CreateObject("Target").transform();
        p.pointer->SetTarget(target);
    }

    // The world point the camera shows at screen pixel (x, y), `depth` in front of it.
    glm::vec3 AtScreen(float x, float y, float depth = 10) const { return camera->ScreenToWorldPoint({x, y, depth}); }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::Camera* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    tutorialtest::Pointer p;
    engine::Transform* target = nullptr;
};

constexpr float kPixelTolerance = 0.01f;

}  // namespace

TEST_F(ScreenPointerTest, SitsAboveAVisibleTargetAndAtTheScreenEdgeTowardsAnOffScreenOne) {
    struct Case {
        const char* what;
        glm::vec3 world;
        bool visible;
        glm::vec2 pointer;
        std::optional<float> arrowDegrees;  // only meaningful for an edge pointer
    };
    const std::vector<Case> cases = {
        {"straight ahead at the centre", {0, 0, 10}, true, {500, 1120}, {}},
        {"just inside the right edge: the screen decides, not the edge box", AtScreen(990, 1000), true, {990, 1120}, {}},
        {"just inside the bottom edge", AtScreen(300, 10), true, {300, 130}, {}},
        {"just off the right edge", AtScreen(1010, 1000), false, {925, 1000}, -90},
        {"far to the right at the centre's height", {1000, 0, 10}, false, {925, 1000}, -90},
        {"far to the left", {-1000, 0, 10}, false, {75, 1000}, 90},
        {"far above: clamped to the top of the box", {0, 1000, 10}, false, {500, 1850}, 0},
        {"far below", {0, -1000, 10}, false, {500, 150}, -180},
        {"up and right at 45 degrees: the side edge", AtScreen(1500, 2000), false, {925, 1425}, -45},
        {"steeply up and right: the top edge", AtScreen(700, 2000), false, {670, 1850}, -11.3099f},
        {"behind the camera and to its right: on the right edge", {5, 0, -10}, false, {925, 1000}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->SetPosition(c.world);
        eng.Tick();
        EXPECT_THAT(p.ScreenPosition(), testing_support::Near(c.pointer, kPixelTolerance));
        // The bubble of an edge pointer goes while the target itself is in view.
        EXPECT_EQ(p.bubble->gameObject().activeSelf(), !c.visible);
        EXPECT_TRUE(p.arrow->gameObject().activeSelf());
        if (c.arrowDegrees) {
            EXPECT_NEAR(p.arrow->rotation, *c.arrowDegrees, 1e-3f);
        }
    }
}

// The camera mirrors a point behind it to the other side of the centre; the pointer must
// not follow that mirror image.
TEST_F(ScreenPointerTest, ATargetBehindTheCameraIsPointedAtOnItsOwnSide) {
    const glm::vec3 behindRight(5, 0, -10);
    const glm::vec3 s = camera->WorldToScreenPoint(behindRight);
    ASSERT_LT(s.x, 500);
    ASSERT_LT(s.z, 0);
    target->SetPosition(behindRight);
    eng.Tick();
    EXPECT_GT(p.ScreenPosition().x, 500);
}

TEST_F(ScreenPointerTest, WithoutATargetThePointerStaysWhereItWas) {
    target->SetPosition({1000, 0, 10});
    eng.Tick();
    const glm::vec2 placed = p.ScreenPosition();

    p.pointer->SetTarget(nullptr);
    EXPECT_EQ(p.pointer->Target(), nullptr);
    eng.RunFrames(2);
    EXPECT_EQ(p.ScreenPosition(), placed);

    // A destroyed target counts as none.
    p.pointer->SetTarget(target);
    engine::Destroy(&target->gameObject());
    eng.RunFrames(2);
    EXPECT_EQ(p.pointer->Target(), nullptr);
    EXPECT_EQ(p.ScreenPosition(), placed);
}

// A window resized or a phone turned changes the frame under a pointer made for the old
// one: its edge box must follow, or it leads from the old centre, or past the new top.
TEST_F(ScreenPointerTest, TheEdgeBoxFollowsAChangeOfScreenSize) {
    engine::Screen::SetResolution(1500, 2000);
    // On the new, wider screen x 1200 is in view...
    target->SetPosition(AtScreen(1200, 1000));
    eng.Tick();
    EXPECT_FALSE(p.bubble->gameObject().activeSelf());
    EXPECT_THAT(p.ScreenPosition(), testing_support::Near({1200, 1120}, kPixelTolerance));
    // ...and an off-screen target meets the new box around the new centre.
    target->SetPosition({1000, 0, 10});
    eng.Tick();
    EXPECT_THAT(p.ScreenPosition(), testing_support::Near({750 + 750 * 0.85f, 1000}, kPixelTolerance));

    // From a taller frame back to a shorter one: the top of the box comes down with it.
    engine::Screen::SetResolution(1000, 2400);
    target->SetPosition({0, 1000, 10});
    eng.Tick();
    EXPECT_THAT(p.ScreenPosition(), testing_support::Near({500, 1200 + 1200 * 0.85f}, kPixelTolerance));
    engine::Screen::SetResolution(1000, 2000);
    eng.Tick();
    EXPECT_THAT(p.ScreenPosition(), testing_support::Near({500, 1850}, kPixelTolerance));
}

// A pointer whose target and camera stand still is not placed again each frame; whatever
// the placing depends on or set must still bring it back where it belongs.
TEST_F(ScreenPointerTest, AStillPointerIsPlacedAgainWhenAnythingItWasPlacedFromChanges) {
    p.pointer->SetColor({1, 1, 1, 1}, {0, 0, 0, 1});
    struct Case {
        const char* what;
        std::function<void()> change;
        glm::vec2 pointer;
        bool bubble;
        float arrowDegrees;
    };
    const std::vector<Case> cases = {
        {"another script moved the pointer", [&] { p.rect->SetScreenPosition({10, 10}); }, {925, 1000}, true, -90},
        {"the arrow was hidden and the scheme flipped", [&] { p.pointer->SetArrowPointerVisible(false); }, {925, 1000},
         true, -90},
        {"the arrow was turned", [&] { p.arrow->rotation = 0; }, {925, 1000}, true, -90},
        {"the bubble was hidden", [&] { p.bubble->gameObject().SetActive(false); }, {925, 1000}, true, -90},
        {"the target came into view", [&] { target->SetPosition({0, 0, 10}); }, {500, 1120}, false, -90},
        {"the camera turned to it", [&] { camera->transform().SetPosition({1000, 0, 0}); }, {500, 1120}, false, -90},
        {"another target, on the other side",
         [&] {
             engine::Transform& other = scene.CreateObject("Other").transform();
             other.SetPosition({-1000, 0, 10});
             p.pointer->SetTarget(&other);
         },
         {75, 1000}, true, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().SetPosition({0, 0, 0});
        p.pointer->SetTarget(target);
        target->SetPosition({1000, 0, 10});
        eng.RunFrames(3);
        ASSERT_THAT(p.ScreenPosition(), testing_support::Near({925, 1000}, kPixelTolerance));

        c.change();
        eng.Tick();
        EXPECT_THAT(p.ScreenPosition(), testing_support::Near(c.pointer, kPixelTolerance));
        EXPECT_EQ(p.bubble->gameObject().activeSelf(), c.bubble);
        EXPECT_TRUE(p.arrow->gameObject().activeSelf());
        EXPECT_EQ(p.tip->color, (engine::Color{0, 0, 0, 1})) << "the normal scheme";
        if (c.bubble) {
            EXPECT_NEAR(p.arrow->rotation, c.arrowDegrees, 1e-3f);
        }
    }
}

TEST_F(ScreenPointerTest, RemoveHidesThePointerForGood) {
    target->SetPosition({1000, 0, 10});
    eng.Tick();
    const glm::vec2 placed = p.ScreenPosition();

    p.pointer->Remove();
    EXPECT_FALSE(p.pointer->enabled());
    EXPECT_EQ(p.pointer->Target(), nullptr);
    EXPECT_EQ(p.group->alpha(), 0.0f);

    // Given a new target through the manager it shows nothing and does not move.
    auto& manager = tutorialtest::MakeManager(scene, *p.pointer);
    auto& next = scene.CreateObject("Next");
    next.transform().SetPosition({-1000, 0, 10});
    manager.SetTarget(&next);
    eng.RunFrames(2);
    EXPECT_EQ(p.group->alpha(), 0.0f);
    EXPECT_EQ(p.ScreenPosition(), placed);
}

TEST_F(ScreenPointerTest, ColoursFollowSetColorAndTheSchemeFlipsOnlyWhenAskedFor) {
    const engine::Color fg{1, 1, 1, 1}, bg{0.1f, 0.4f, 0.8f, 1};
    p.pointer->SetColor(fg, bg);
    EXPECT_EQ(p.label->color, fg);
    EXPECT_EQ(p.bubble->color, bg);
    EXPECT_EQ(p.tip->color, bg);

    // The frame's own call asks for the normal scheme, which is already applied.
    target->SetPosition({1000, 0, 10});
    eng.Tick();
    EXPECT_EQ(p.label->color, fg);
    EXPECT_EQ(p.bubble->color, bg);

    p.pointer->SetArrowPointerVisible(false);
    EXPECT_FALSE(p.arrow->gameObject().activeSelf());
    EXPECT_EQ(p.label->color, bg);
    EXPECT_EQ(p.bubble->color, fg);
    EXPECT_EQ(p.tip->color, fg);

    // The next placement shows the arrow again in the normal scheme.
    eng.Tick();
    EXPECT_TRUE(p.arrow->gameObject().activeSelf());
    EXPECT_EQ(p.label->color, fg);
    EXPECT_EQ(p.tip->color, bg);
}

TEST_F(ScreenPointerTest, TheCounterShowsTheNumberItIsGiven) {
    p.pointer->SetCounter(12);
    EXPECT_EQ(p.label->text, "12");
}

// The edge arrow must not sit on the HUD (the mute button in the top corner): it slides in
// along its line until clear of every shown panel, keeps pointing the same way, and goes
// back out to the edge once the panel hides.
TEST_F(ScreenPointerTest, AnEdgePointerSlidesInAlongItsLineUntilClearOfThePanels) {
    // The canvas is 1080 x 2160 units on this 1000 x 2000 screen: a unit is 1000/1080 pixels.
    const float unit = 1000.0f / 1080.0f;
    auto& mute = gametest::Child(scene, "Mute", *canvas);
    auto& muteRect = mute.AddComponent<engine::RectTransform>();
    muteRect.anchorMin = muteRect.anchorMax = muteRect.pivot = {1, 1};
    muteRect.anchoredPosition = {-40, -60};
    muteRect.sizeDelta = {120, 120};
    auto& far = gametest::Child(scene, "FarPanel", *canvas);
    auto& farRect = far.AddComponent<engine::RectTransform>();
    farRect.anchorMin = farRect.anchorMax = farRect.pivot = {0, 0};
    farRect.sizeDelta = {100, 100};  // bottom left, out of the way
    // The bubble is the pointer's whole extent here.
    p.rect->sizeDelta = {120, 120};
    p.bubble->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {120, 120};
    p.arrow->sizeDelta = {0, 0};
    p.tip->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    p.label->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    p.pointer->keepOutOf = {&farRect, &muteRect};
    p.pointer->keepOutMargin = 10;

    // Far up and to the right, along the diagonal of the edge box: its corner (925, 1850).
    target->SetPosition(AtScreen(500 + 425 * 50, 1000 + 850 * 50));
    const auto bounds = [&](const engine::RectTransform& r) {
        const engine::Rect w = r.GetWorldRect();
        return engine::Rect{w.x * unit, w.y * unit, w.width * unit, w.height * unit};
    };
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };

    eng.Tick();
    const glm::vec2 placed = p.ScreenPosition();
    const engine::Rect bubble = bounds(*p.bubble->gameObject().GetComponent<engine::RectTransform>());
    const engine::Rect muteBox = bounds(muteRect);
    EXPECT_FALSE(overlap(bubble, muteBox));
    // On its line from the centre, inside the corner, and only just clear (the gap kept).
    const glm::vec2 out = placed - glm::vec2(500, 1000);
    EXPECT_NEAR(out.y / out.x, 850.0f / 425.0f, 1e-3f);
    EXPECT_LT(placed.x, 925.0f);
    EXPECT_NEAR(std::max(muteBox.y - bubble.yMax(), muteBox.x - bubble.xMax()), 10 * unit, 0.01f);
    EXPECT_NEAR(p.arrow->rotation, glm::degrees(std::atan2(850.0f, 425.0f)) - 90.0f, 1e-3f);

    mute.SetActive(false);
    eng.Tick();
    EXPECT_THAT(p.ScreenPosition(), testing_support::Near({925, 1850}, kPixelTolerance));
}
