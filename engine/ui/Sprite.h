#pragma once
// Sprite: an image file (PNG) under the assets folder, known by its path and pixel size.
// The pixels themselves are the renderer's business; only the header is read here.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Sprite {
public:
    // Relative to the assets folder when the file is under it (what the renderer loads),
    // otherwise the file path as given.
    std::string path;
    int width = 0;
    int height = 0;

    // Null with `error` filled when the file is missing or not a readable image.
    static std::shared_ptr<Sprite> LoadAsset(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
