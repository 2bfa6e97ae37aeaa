#pragma once
// RawImage: a texture shown through a rectangle of texture coordinates, which may be moved
// or lie beyond 0..1 (the texture repeats), filling its RectTransform.
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/ui/Sprite.h"

namespace engine {

class RawImage : public Behaviour {
public:
    AssetRef<Sprite> texture;
    Color color;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // 0..1 from the texture's bottom-left

    void Fields(FieldVisitor& v) override {
        v("texture", texture);
        v("color", color);
        v("uvRect", uvRect);
    }
};

}  // namespace engine
