#include "engine/ui/Sprite.h"

#include "engine/assets/AssetDatabase.h"

// Only the header reader is used; a private copy keeps this file independent of the
// renderer's image loader.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// GCC sees through the inlined PNG reader and flags a field it cannot prove is set on the
// header-only path; the reader sets it before use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>

namespace engine {

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::filesystem::path& file, std::string& error) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(file.string().c_str(), &width, &height, &channels)) {
        error = "not a readable PNG image: " + file.string() + " (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    auto relative = file.lexically_normal().lexically_relative(AssetDatabase::Root().lexically_normal());
    bool underAssets = !relative.empty() && *relative.begin() != "..";
    sprite->path = underAssets ? relative.generic_string() : file.generic_string();
    sprite->width = width;
    sprite->height = height;
    return sprite;
}

}  // namespace engine
