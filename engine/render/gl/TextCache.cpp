/*
 * Turns label strings into GL textures and keeps them while they are in use. Get looks in entries_
 * first; on a miss it takes a font from Font, renders with SDL_ttf, packs the rows into an
 * RgbaImage and uploads that. EndFrame, meant to run once per frame, advances the frame_ counter
 * that Get stamps on entries and drops those left unstamped too long. Uploading and deleting
 * textures need a current GL context.
 */
#include "engine/render/gl/TextCache.h"

#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log/Log.h"
#include "engine/render/gl/RgbaImage.h"
#include "engine/render/gl/TextureCache.h"

#include <glad/gles2.h>

namespace engine {

std::unique_ptr<TextCache> TextCache::Create(const std::filesystem::path& fontFile) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("Renderer: cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    std::unique_ptr<TextCache> cache(new TextCache(fontFile));  // from here on TTF_Quit is owed
    // The font stays in fonts_ for later use. On failure the destructor still runs and pays the
    // TTF_Quit.
    if (!cache->Font(32)) return nullptr;  // opening one size proves the file is a font
    return cache;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
    // Fonts must close before TTF_Quit, which may shut down the library they belong to.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();  // counted: other users of SDL_ttf keep it running
}

TTF_Font* TextCache::Font(int pixelSize) {
    auto found = fonts_.find(pixelSize);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), pixelSize);
    if (!font) {
        Log::Error("Renderer: cannot open font " + fontFile_.string() + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(pixelSize, font);
    return font;
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, TextAlign align) {
    if (text.empty() || pixelSize < 1) return {};
    auto found = entries_.find(std::tuple<std::string_view, int, TextAlign>(text, pixelSize, align));
    if (found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    // A failure is remembered too, so it is not retried each frame.
    Entry& entry = entries_[Key{text, pixelSize, align}];
    // The entry holds texture 0 until the upload at the end, so the early returns below leave a
    // remembered failure behind. It ages like any other entry.
    entry.lastUsed = frame_;
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    // Alignment is a setting of the font object, shared by every text of this size, so it is set
    // again before each render.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as RgbaImage keeps them.
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!rgba) {
        Log::Warning("Renderer: cannot rasterise text \"" + text + "\": " + TTF_GetError());
        return {};
    }
    RgbaImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch can be larger than width * 4, while RgbaImage
    // has no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    entry.texture = {UploadTexture(image), image.width, image.height};
    return entry.texture;
}

void TextCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last asked for in frame 10 goes at the EndFrame that closes frame 130, when 130 -
        // 10 reaches 120.
        if (frame_ - it->second.lastUsed >= kKeepFrames) {
            if (it->second.texture.texture) glDeleteTextures(1, &it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace engine
