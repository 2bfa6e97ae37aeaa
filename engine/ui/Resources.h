#pragma once
// Resources: sprites looked up by name under the assets folder's Resources/ folder, as in
// Resources::LoadSprite("Icons/ore") for assets/Resources/Icons/ore.png.
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class Resources {
public:
    static constexpr const char* kFolder = "Resources";

    // Null when there is no such sprite (one warning per name) or when `name` is absolute or
    // would leave the Resources folder. Results, found or not, are cached.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& name);
    // Forgets the cached results (tests, and after editing files).
    static void ClearCache();
};

}  // namespace engine
