#pragma once
// TextureCache: sprite textures by file path, loaded on first use and kept for the
// renderer's life. A file that cannot be loaded is reported once and remembered as
// missing, so a broken icon costs one warning, not one per frame.
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/gl/RgbaImage.h"

namespace engine {

// Uploads an image as an RGBA texture, bottom row first, so v = 0 is the image's bottom.
// Every texture gets mipmaps: icons stay smooth when drawn smaller than their file, and
// one kind of sampler fits all textures. Needs a current context.
unsigned UploadTexture(const RgbaImage& image);

// The mip level below `image`: each side halved (rounded down, at least 1), every pixel
// the bilinear sample of the image at its centre, edges clamped. It is what the GL's own
// mipmap generation makes, computed here because on the software rasteriser that costs a
// shader compile on first use, and the first frame uploads many textures.
RgbaImage NextMipLevel(const RgbaImage& image);

class TextureCache {
public:
    // Relative sprite paths are looked up under assetsDir.
    explicit TextureCache(std::filesystem::path assetsDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for an image file, or 0 when it cannot be loaded.
    unsigned Sprite(const std::string& path);

    // A 1 x 1 white texture: plain colour quads share the textured path and batch with it.
    unsigned White() const { return white_; }

private:
    std::filesystem::path assetsDir_;
    std::map<std::string, unsigned> sprites_;  // 0 marks a file already reported missing
    unsigned white_ = 0;
};

}  // namespace engine
