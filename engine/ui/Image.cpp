/*
 * Sets a sprite's path and asset together, reading the path before the pointer is moved from.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    sprite.path = s ? s->path : std::string();
    sprite.asset = std::move(s);
}

}  // namespace engine
