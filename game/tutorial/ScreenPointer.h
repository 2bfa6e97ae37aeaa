#pragma once
// ScreenPointer: the tutorial's on-screen pointer, a widget that leads the player to a
// target in the world. While the target is on screen the pointer sits over it, shifted by
// onscreenShift (pixels); while it is off screen the pointer sticks to the edge of a box
// 0.85 times the screen's size, on the line from the screen's centre towards the target,
// and its arrow turns to point that way. It places itself after all per-frame work, so it
// sees where the camera ended up this frame.
//
// An edge pointer never covers the widgets listed in keepOutOf (the HUD's panels and
// buttons): where its place on the edge would overlap one that is shown, it slides in along
// its line towards the centre until it is clear, still pointing the same way.
//
// A target destroyed while pointed at hides the pointer (its object is switched off), the
// same as TutorialManager::SetTarget with no target.
//
// The edge box follows the screen: a window resized or a phone turned gives the game a
// frame of another shape, and a box kept from the old one would put the pointer off centre
// or past the new frame's edge.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class ScreenPointer : public engine::Behaviour {
public:
    static constexpr float kEdgeBoxFraction = 0.85f;

    // Editor-set.
    glm::vec3 onscreenShift{0};                                // [Units: screen pixels]
    engine::Ref<engine::CanvasGroup> transpController;         // Remove() fades it to 0
    engine::Ref<engine::RectTransform> pointerRectTransform;   // the arrow, drawn pointing up
    // Tinted with the background colour; the first one is hidden while the target is on
    // screen (the bubble behind an edge arrow).
    std::vector<engine::Ref<engine::Image>> colorTargets;
    engine::Ref<engine::Text> counter;                         // optional
    // The normal colour scheme: label in foreground, colour targets in background. The
    // widgets' own colours show until SetColor or a change of scheme paints them.
    engine::Color foreground;
    engine::Color background;
    // What an edge pointer keeps clear of; a hidden widget does not count.
    std::vector<engine::Ref<engine::RectTransform>> keepOutOf;
    float keepOutMargin = 12;  // [Units: canvas units] the gap it keeps

    void Fields(engine::FieldVisitor& v) override {
        v("onscreenShift", onscreenShift);
        v("transpController", transpController);
        v("pointerRectTransform", pointerRectTransform);
        v("colorTargets", colorTargets);
        v("counter", counter);
        v("foreground", foreground);
        v("background", background);
        v("keepOutOf", keepOutOf);
        v("keepOutMargin", keepOutMargin);
    }

    void Awake() override;
    void LateUpdate() override;

    // Absent (or destroyed) clears the target; with no target the pointer stays where it is.
    void SetTarget(engine::Ref<engine::Transform> tr) { target = tr; }
    engine::Transform* Target() const { return target.Get(); }
    // The label reads the count; nothing without a label.
    void SetCounter(int count);
    void SetColor(const engine::Color& bg);
    void SetColor(const engine::Color& fg, const engine::Color& bg);
    // Shows or hides the arrow, and applies the normal (true) or flipped colour scheme.
    void SetArrowPointerVisible(bool value);
    // Stops for good: disabled, no target, faded out. A later target is kept but never shown.
    void Remove();

private:
    void SetColors(bool normal);
    // The centre and the edge box from the screen's current size.
    void TakeScreenSize();
    // The pointer's own widget, for placing it in screen pixels.
    void PlaceAt(const glm::vec3& screenPoint);
    // [0, 1]: how far out along `edge` (pixels from the centre) the pointer may sit without
    // covering a keepOutOf widget; 1 when nothing is in the way.
    float ClearReach(const glm::vec2& edge) const;

    engine::Ref<engine::Camera> mainCamera;  // taken at creation
    glm::vec3 screenCentre{0};                // taken at creation and when the screen changes
    glm::vec3 screenBounds{0};                // half the edge box, likewise
    glm::ivec2 boxScreen{0};                  // the screen size they were taken for
    engine::Ref<engine::Transform> target;
    bool flipCache = true;                    // the scheme last applied; true: normal
    engine::Ref<engine::RectTransform> rect;  // own
    // What the last placing was made from and what it left, so a frame whose input is the
    // same and whose widgets still stand as placed does nothing.
    struct Placed {
        const engine::Transform* target = nullptr;
        glm::vec3 screenPoint{0};
        float width = 0, height = 0;
        glm::vec2 anchoredPosition{0};
        float arrowRotation = 0;
    };
    bool placedValid = false;
    Placed placed;
    bool StillPlacedFor(const glm::vec3& s, float w, float h, bool visible) const;
};
