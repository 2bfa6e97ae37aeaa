/*
 * Holds a picture as tightly packed RGBA bytes and moves it between memory and image files. A
 * pixel is found from its row, its column and width, so width, height and the length of pixels
 * must change together. Loading copies stb's buffer into the vector, and writing encodes the whole
 * PNG into a string before the target file is touched.
 */
#include "engine/render/gl/RgbaImage.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/io/OutputFile.h"
#include "engine/log/Log.h"

// stb's functions are compiled here as static, so another module that also compiles stb
// cannot clash with this copy at link time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

RgbaImage::RgbaImage(int w, int h, glm::u8vec4 fill) : width(w), height(h) {
    // Negative sides count as 0 here: cast straight to size_t they would ask for an enormous
    // buffer. A 3 x 2 image gets 24 bytes.
    pixels.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

glm::u8vec4 RgbaImage::At(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height && "RgbaImage::At outside the image");
    // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The assert is gone under
    // NDEBUG, so callers must keep to the range themselves.
    const std::uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, glm::u8vec4 colour) {
    assert(x >= 0 && x < width && y >= 0 && y < height && "RgbaImage::Set outside the image");
    std::uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void RgbaImage::FlipRows() {
    const size_t row = size_t(width) * 4;
    // With 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays. With no rows bottom starts at
    // -1 and nothing is swapped.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * row, pixels.begin() + (top + 1) * row,
                         pixels.begin() + bottom * row);
}

std::optional<RgbaImage> LoadImageFile(const std::filesystem::path& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, which the size computed
    // below relies on.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return image;
}

bool WritePng(const RgbaImage& image, const std::filesystem::path& path) {
    if (image.Empty()) {
        Log::Error("WritePng: nothing to write to " + path.string() + " (empty image)");
        return false;
    }
    // Encoded in memory, so every byte reaches the file through the checked writes of
    // OutputFile: a full disk is reported and leaves an earlier picture as it was.
    std::string png;
    // stb takes a plain function pointer, so the lambda captures nothing and reaches the string
    // through context.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::Error("WritePng: cannot encode the picture for " + path.string());
        return false;
    }
    std::string error;
    if (!WriteOutputFile(path, png, error)) {
        Log::Error("WritePng: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
