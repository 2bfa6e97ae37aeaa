#pragma once
// Canvas: the root of a widget tree, laid out in canvas units.
//
// ScreenSpaceOverlay (the default) draws over the 3D picture. The reference resolution is
// fitted into the Screen frame: scaleFactor is the frame's pixels per canvas unit, and on
// a 9:16 frame the canvas is exactly 1080 x 1920 units. On a frame of another shape the
// canvas grows along the roomier axis rather than stretching its widgets.
//
// WorldSpace draws with the 3D scene, depth-tested against it. The canvas's size is its own
// RectTransform's sizeDelta (the reference resolution without one), its pivot sits at its
// object's origin, and `worldScale` world units make one canvas unit; position, rotation and
// scale of the object place the plane. The canvas lies in the object's x-y plane and reads
// correctly from the side its forward (+z) axis points to, so an object turned to face the
// camera shows its text the right way round. Its widgets are never hit by the pointer.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    glm::vec2 referenceResolution{float(kCanvasWidth), float(kCanvasHeight)};  // [Limits: > 0]
    float worldScale = 0.01f;  // WorldSpace only [Units: world units per canvas unit]

    void Fields(FieldVisitor& v) override {
        v("referenceResolution", referenceResolution);
        v("renderMode", renderMode);
        v("worldScale", worldScale);
    }

    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }

    // Screen pixels per canvas unit, for a screen canvas.
    float scaleFactor() const { return ScaleFactorFor(referenceResolution); }
    // The canvas's size in canvas units.
    glm::vec2 size() const;
    // The whole canvas as the parent rect of its top widgets.
    RectPlacement RootPlacement() const;
    // WorldSpace: from canvas units (from the canvas's bottom-left, z = 0) to world units.
    glm::mat4 CanvasToWorld() const;

    // The same maths for a reference resolution, used for widgets outside any canvas.
    static float ScaleFactorFor(glm::vec2 referenceResolution);
    static RectPlacement RootPlacementFor(glm::vec2 referenceResolution);
};

template <>
inline const EnumNames* EnumNamesOf<Canvas::RenderMode>() {
    static const EnumNames names{{{int(Canvas::RenderMode::ScreenSpaceOverlay), "ScreenSpaceOverlay"},
                                  {int(Canvas::RenderMode::WorldSpace), "WorldSpace"}}};
    return &names;
}

}  // namespace engine
