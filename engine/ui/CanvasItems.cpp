/*
 * Turns the widgets of a canvas into draw-list items. CollectCanvasItems walks one canvas and
 * EmitComponents appends a quad or label for each enabled Image, RawImage or non-empty Text it
 * meets. The walk supplies placement and alpha, so nothing here computes layout. Items are
 * appended without clearing the list, and their order is the drawing order.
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

// Only the alpha channel fades: a colour alpha of 0.8 under a group alpha of 0.5 gives 0.4.
glm::vec4 Tint(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

CanvasQuad Quad(const RectPlacement& p, const Color& color, float alpha) {
    CanvasQuad q;
    // This rect is scaled but not turned, so rotation and pivot must travel with it in the quad.
    q.rect = ToCanvasRect(p.rect());
    q.rotationDegrees = p.rotation;
    q.pivot = p.pivot;
    q.colour = Tint(color, alpha);
    return q;
}

void EmitComponents(const WidgetVisit& w, std::vector<CanvasItem>& out) {
    for (auto& component : w.object.components()) {
        Component* c = component.get();
        if (auto* image = dynamic_cast<Image*>(c)) {
            if (!image->enabled()) continue;
            CanvasQuad q = Quad(w.placement, image->color, w.alpha);
            if (Sprite* s = image->GetSprite()) q.sprite = s->path;
            out.emplace_back(std::move(q));
        } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
            if (!raw->enabled()) continue;
            CanvasQuad q = Quad(w.placement, raw->color, w.alpha);
            if (raw->texture) q.sprite = raw->texture->path;
            q.uv = ToCanvasRect(raw->uvRect);
            out.emplace_back(std::move(q));
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (!text->enabled() || text->text.empty()) continue;
            CanvasLabel label;
            label.text = text->text;
            // The rect already includes the scale, so the font size must follow it: 40 under a y
            // scale of 1.5 gives 60, and a negative scale still gives a positive size.
            label.rect = ToCanvasRect(w.placement.rect());
            // A scaled widget (a counter popping up) scales its text with it.
            label.fontSize = text->fontSize * std::abs(w.placement.scale.y);
            label.colour = Tint(text->color, w.alpha);
            label.align = text->alignment;
            label.verticalAlign = text->verticalAlignment;
            out.emplace_back(std::move(label));
        }
    }
}

}  // namespace

void CollectCanvasItems(const Canvas& canvas, std::vector<CanvasItem>& out) {
    WalkCanvas(canvas, [&](const WidgetVisit& w) {
        // Alpha is a product passed downwards, so no child could raise it above zero again.
        if (w.alpha <= 0.0f) return false;  // nothing under a fully transparent group shows
        EmitComponents(w, out);
        return true;
    });
}

void CollectAllCanvasItems(std::vector<CanvasItem>& out) {
    ForEachCanvas(Canvas::RenderMode::ScreenSpaceOverlay,
                  [&](const Canvas& canvas) { CollectCanvasItems(canvas, out); });
}

}  // namespace engine
