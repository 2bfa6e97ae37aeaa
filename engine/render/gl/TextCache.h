#pragma once
// TextCache: label text rasterised with SDL_ttf into textures, reused while the text stays
// on screen. Text is drawn white and tinted when drawn, so a colour change or fade does
// not rasterise again; the key is (text, pixel size, alignment). Textures that go unused
// for a while are freed, so a counter that ticks through many values does not pile up.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/render/DrawList.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextTexture {
    unsigned texture = 0;  // 0: nothing to draw (empty text or rasterising failed)
    int width = 0;         // in pixels
    int height = 0;
};

class TextCache {
public:
    // Returns null after logging an error when SDL_ttf cannot start or the font is missing.
    static std::unique_ptr<TextCache> Create(const std::filesystem::path& fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture for the text at a size in pixels per em. [Limits: pixelSize >= 1]
    TextTexture Get(const std::string& text, int pixelSize, TextAlign align);

    // Frees textures not asked for in the last kKeepFrames frames.
    void EndFrame();
    static constexpr int kKeepFrames = 120;

private:
    explicit TextCache(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {}
    TTF_Font* Font(int pixelSize);

    struct Entry {
        TextTexture texture;
        long long lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, TextAlign>;
    // Found by a view of the text, so asking for a cached text copies nothing.
    struct KeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::tuple<std::string_view, int, TextAlign>(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
                   std::tuple<std::string_view, int, TextAlign>(std::get<0>(b), std::get<1>(b), std::get<2>(b));
        }
    };
    std::filesystem::path fontFile_;
    std::map<int, TTF_Font*> fonts_;  // by pixel size
    std::map<Key, Entry, KeyLess> entries_;
    long long frame_ = 0;
};

}  // namespace engine
