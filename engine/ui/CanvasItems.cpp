/*
 * Turns the widget trees of canvases into quads and labels for the draw list. WalkCanvas supplies
 * each widget's placement and effective alpha, and EmitComponents converts the image, raw image
 * and text components it finds there. Since items are appended as the walk goes, the order of the
 * output is the drawing order.
 */
#include "engine/ui/CanvasItems.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

CanvasRect ToCanvasRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Only the alpha is multiplied: a colour alpha of 0.8 under groups of 0.5 gives 0.4, with red,
// green and blue unchanged.
glm::vec4 Tint(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void PlaceQuad(CanvasQuad& q, const RectPlacement& p, const Color& color, float alpha) {
    // This rect has scale applied but not rotation, so the angle and pivot must travel with it.
    q.rect = ToCanvasRect(p.rect());
    q.rotationDegrees = p.rotation;
    q.pivot = p.pivot;
    q.colour = Tint(color, alpha);
}

// Items come from the list's spares, so a frame like the one before copies its strings
// into storage it already has.
void EmitComponents(const WidgetVisit& w, DrawList& list, std::vector<CanvasItem>& out) {
    for (auto& component : w.object.components()) {
        Component* c = component.get();
        if (auto* image = dynamic_cast<Image*>(c)) {
            if (!image->enabled()) continue;
            CanvasQuad& q = list.NewQuad(out);
            PlaceQuad(q, w.placement, image->color, w.alpha);
            if (Sprite* s = image->GetSprite()) q.sprite = s->path;
        } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
            if (!raw->enabled()) continue;
            CanvasQuad& q = list.NewQuad(out);
            PlaceQuad(q, w.placement, raw->color, w.alpha);
            if (raw->texture) q.sprite = raw->texture->path;
            q.uv = ToCanvasRect(raw->uvRect);
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (!text->enabled() || text->text.empty()) continue;
            CanvasLabel& label = list.NewLabel(out);
            label.text = text->text;
            // The rect already includes the scale, but the font size does not. The absolute value
            // keeps a mirrored widget readable: size 40 at scale y -1.5 gives 60, not -60.
            label.rect = ToCanvasRect(w.placement.rect());
            // A scaled widget (a counter popping up) scales its text with it.
            label.fontSize = text->fontSize * std::abs(w.placement.scale.y);
            label.colour = Tint(text->color, w.alpha);
            label.align = text->alignment;
            label.verticalAlign = text->verticalAlignment;
        }
    }
}

}  // namespace

void CollectCanvasItems(const Canvas& canvas, DrawList& list, std::vector<CanvasItem>& out) {
    WalkCanvas(canvas, [&](const WidgetVisit& w) {
        // Alpha is a product down the tree, so no child can rise above 0 again and the subtree can
        // be skipped.
        if (w.alpha <= 0.0f) return false;  // nothing under a fully transparent group shows
        EmitComponents(w, list, out);
        return true;
    });
}

void CollectAllCanvasItems(DrawList& list) {
    ForEachCanvas(Canvas::RenderMode::ScreenSpaceOverlay,
                  [&](const Canvas& canvas) { CollectCanvasItems(canvas, list, list.canvas); });
}

}  // namespace engine
