/*
 * Turns images into GL textures and caches sprite textures by path. Sprite loads a path on its
 * first request and then answers from the map. The constructor already uploads the white texture
 * and the destructor deletes textures, so both need a current context.
 */
#include "engine/render/gl/TextureCache.h"

#include <glad/gles2.h>

#include "engine/log/Log.h"

namespace engine {

unsigned UploadTexture(const RgbaImage& image) {
    RgbaImage flipped = image;
    flipped.FlipRows();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // RGBA rows are a multiple of 4 bytes long, so alignment 4 reads them as tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width, flipped.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

TextureCache::TextureCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {
    white_ = UploadTexture(RgbaImage(1, 1, {255, 255, 255, 255}));
}

TextureCache::~TextureCache() {
    for (auto& [path, texture] : sprites_)
        if (texture) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &white_);
}

unsigned TextureCache::Sprite(const std::string& path) {
    auto found = sprites_.find(path);
    if (found != sprites_.end()) return found->second;
    std::filesystem::path file = path;
    if (file.is_relative()) file = assetsDir_ / file;
    std::string error;
    auto image = LoadImageFile(file, &error);
    unsigned texture = 0;
    if (image)
        texture = UploadTexture(*image);
    else
        Log::Warning("Renderer: cannot load sprite " + file.string() + " (" + error +
                     "); drawing its colour instead");
    // Keyed by the path as given, not the resolved one. A 0 is stored too, which prevents a second
    // load attempt.
    sprites_.emplace(path, texture);
    return texture;
}

}  // namespace engine
