#include "engine/ui/CanvasWalk.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Components are walked in place here and in the other per-frame walks: GetComponents
// would build a vector for every object every frame.
float OwnGroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (auto& component : object.components())
        if (auto* g = dynamic_cast<CanvasGroup*>(component.get()))
            if (g->enabled()) alpha *= g->alpha();
    return alpha;
}

// `parent` is the placement of the rect the object lays itself out in, `parentAlpha` the
// product of the groups above it.
void Walk(const GameObject& object, const RectPlacement& parent, float parentAlpha, const WidgetVisitor& visit) {
    // The object's own flag is enough here, because each parent passed this same test before its
    // children were reached.
    if (!object.activeSelf()) return;
    RectPlacement placement = parent;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->enabled()) return;
        // A nested canvas drops the parent's rect but still takes the parent's alpha below.
        placement = canvas->RootPlacement();
    } else if (auto* rt = object.GetComponent<RectTransform>()) {
        placement = rt->PlaceIn(parent);
    }
    float alpha = parentAlpha * OwnGroupAlpha(object);
    if (!visit(WidgetVisit{object, placement, alpha})) return;
    for (auto& child : object.children()) Walk(*child, placement, alpha, visit);
}

void FindCanvases(const GameObject& object, Canvas::RenderMode mode,
                  const std::function<void(const Canvas&)>& visit) {
    if (!object.activeSelf()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A disabled canvas is still reported; WalkCanvas is what turns it away.
        if (canvas->renderMode == mode) visit(*canvas);
        return;  // nested canvases belong to it
    }
    for (auto& child : object.children()) FindCanvases(*child, mode, visit);
}

}  // namespace

void WalkCanvas(const Canvas& canvas, const WidgetVisitor& visit) {
    if (!canvas.isActiveAndEnabled()) return;
    // The starting alpha stops at the parent because Walk multiplies in this object's own groups.
    // Counting them here too would turn 0.5 into 0.25.
    const GameObject& object = canvas.gameObject();
    // Groups above the canvas object still fade it.
    float alpha = object.parent() ? CanvasGroup::EffectiveAlpha(*object.parent()) : 1.0f;
    Walk(object, canvas.RootPlacement(), alpha, visit);
}

void ForEachCanvas(Canvas::RenderMode mode, const std::function<void(const Canvas&)>& visit) {
    World* world = World::CurrentOrNull();
    if (!world) return;
    for (auto& scene : world->scenes())
        for (auto& root : scene->roots()) FindCanvases(*root, mode, visit);
}

}  // namespace engine
