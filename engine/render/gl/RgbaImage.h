#pragma once
// RgbaImage: 8-bit RGBA pixels in memory, rows from the top as image files store them,
// and reading and writing them as files. No GL; the renderer flips rows when it uploads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first

    RgbaImage() = default;
    RgbaImage(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});

    bool Empty() const { return width <= 0 || height <= 0; }
    // (x, y) from the top-left. [Limits: 0 <= x < width, 0 <= y < height]
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 colour);
    // Turns the image upside down in place: GL reads and writes rows from the bottom.
    void FlipRows();
};

// Loads a PNG (or any format stb_image reads) as RGBA. On failure returns nothing and puts
// the reason in *error when given; logs nothing, so callers decide how loud to be.
std::optional<RgbaImage> LoadImageFile(const std::filesystem::path& path, std::string* error = nullptr);

// Writes a PNG through a temporary file renamed over the target, so a failed write never
// leaves a half-written picture. Logs an error naming the path when it fails.
bool WritePng(const RgbaImage& image, const std::filesystem::path& path);

}  // namespace engine
