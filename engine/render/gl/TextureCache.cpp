/*
 * Loads sprite files into mipmapped GL textures and remembers them by path. Sprite loads a file on
 * the first request for its path; UploadTexture then flips a copy of the image and sends it level
 * by level, each made by NextMipLevel from the one before. Creating and destroying the cache both
 * touch GL, so each needs a current context.
 */
#include "engine/render/gl/TextureCache.h"

#include <algorithm>
#include <cmath>

#include <glad/gles2.h>

#include "engine/log/Log.h"

namespace engine {

RgbaImage NextMipLevel(const RgbaImage& image) {
    const int sw = image.width, sh = image.height;
    RgbaImage out(std::max(1, sw / 2), std::max(1, sh / 2));
    // Where a destination column or row samples the source: two neighbours and the weight
    // of the second, with texel centres at half-integers.
    struct Tap {
        int first, second;
        float weight;
    };
    auto tap = [](int i, int source, int dest) {
        // Maps the destination centre into source texels. From 5 columns to 2, column 0 gives 0.5
        // * 2.5 - 0.5 = 0.75: texels 0 and 1, with weight 0.75 on the second.
        float u = (float(i) + 0.5f) * float(source) / float(dest) - 0.5f;
        int base = int(std::floor(u));
        // A side of 1 has no second neighbour; the clamp makes both taps texel 0.
        return Tap{std::clamp(base, 0, source - 1), std::clamp(base + 1, 0, source - 1), u - float(base)};
    };
    auto at = [&](int x, int y, int c) { return float(image.pixels[(size_t(y) * size_t(sw) + size_t(x)) * 4 + size_t(c)]); };
    for (int y = 0; y < out.height; ++y) {
        const Tap r = tap(y, sh, out.height);
        for (int x = 0; x < out.width; ++x) {
            const Tap k = tap(x, sw, out.width);
            for (int c = 0; c < 4; ++c) {
                float top = at(k.first, r.first, c) * (1.0f - k.weight) + at(k.second, r.first, c) * k.weight;
                float bottom = at(k.first, r.second, c) * (1.0f - k.weight) + at(k.second, r.second, c) * k.weight;
                // Blended across x first, then between the two rows. Rounding to nearest, not
                // truncating, keeps the levels from darkening step by step.
                float v = top * (1.0f - r.weight) + bottom * r.weight;
                out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(c)] =
                    std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return out;
}

unsigned UploadTexture(const RgbaImage& image) {
    RgbaImage level = image;
    level.FlipRows();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are width * 4 bytes, so an alignment of 4 never expects padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int l = 0;; ++l) {
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.pixels.data());
        // The chain must reach 1 x 1, or a mipmapping sampler finds the texture incomplete. A 5 x
        // 3 image uploads as 5 x 3, 2 x 1 and 1 x 1.
        if (level.width == 1 && level.height == 1) break;
        level = NextMipLevel(level);
    }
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
    // Keyed by the path as asked for, not the resolved one, so two spellings of one file make two
    // textures.
    sprites_.emplace(path, texture);
    return texture;
}

}  // namespace engine
