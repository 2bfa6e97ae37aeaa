#pragma once
// Image: a sprite, or a plain colour rectangle when it has none, tinted by `color`, filling
// its RectTransform.
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Behaviour {
public:
    AssetRef<Sprite> sprite;
    Color color;

    void Fields(FieldVisitor& v) override {
        v("sprite", sprite);
        v("color", color);
    }

    Sprite* GetSprite() const { return sprite.get(); }
    // A sprite found at run time (Resources::LoadSprite); null shows no sprite.
    void SetSprite(std::shared_ptr<Sprite> s);
};

}  // namespace engine
