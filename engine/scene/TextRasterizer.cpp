/*
 * Renders text to RGBA pixels through SDL_ttf, keeping opened fonts in a cache shared by the
 * calls. Both rasterize and canOpenFont go through openFont, which starts SDL_ttf when needed and
 * reuses a font with the same resolved path and pixel size. The cache owns the fonts, so callers
 * must not close them; purgeCache closes them and shuts SDL_ttf down, and the next openFont starts
 * it again.
 */
#include "scene/TextRasterizer.h"

#include "base/Log.h"
#include "core/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace engine {

namespace {

// Fonts by (full path, pixel size). A file that would not open is not remembered: it may be
// written or found on a new search path later. The fonts are closed at exit, so that a leak
// checker sees only what is really lost.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // The destructor body runs before the map member is destroyed, so the purge can still walk it.
    ~FontCache() { TextRasterizer::purgeCache(); }
};

FontCache& fontCacheHolder() {
    static FontCache cache;
    return cache;
}

std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    return fontCacheHolder().fonts;
}

int pixelSize(float fontSize) {
    // Written as a negated test so that NaN also ends up as 1. Other sizes are capped at 4096
    // before rounding, which keeps the conversion to int in range: 12.5 gives 13.
    if (!(fontSize >= 1.0f)) {
        return 1;
    }
    return static_cast<int>(std::lround(std::min(fontSize, 4096.0f)));
}

TTF_Font* openFont(const std::string& fontPath, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("Label: SDL_ttf does not start: %s", TTF_GetError());
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontPath);
    // Keyed by the resolved path, so different names that lead to the same file share one font per
    // size.
    const auto key = std::make_pair(fullPath, size);
    auto& cache = fontCache();
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    if (fullPath.empty()) {
        log("Label: font file \"%s\" not found", fontPath.c_str());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), size);
    if (!font) {
        log("Label: cannot open font \"%s\": %s", fontPath.c_str(), TTF_GetError());
        return nullptr;
    }
    cache[key] = font;
    return font;
}

int ttfAlign(TextRasterizer::Align align) {
    switch (align) {
    case TextRasterizer::Align::CENTER:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextRasterizer::Align::RIGHT:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextRasterizer::Align::LEFT:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

bool TextRasterizer::rasterize(const std::string& fontPath, float fontSize, const std::string& text,
                               Align align, int wrapWidth, Image& out) {
    // Cleared first, so the early returns below leave an empty image and not the previous text.
    out = Image();
    TTF_Font* font = openFont(fontPath, pixelSize(fontSize));
    if (!font) {
        return false;
    }
    // SDL_ttf stops at a NUL byte and refuses an empty string; both give what is before it.
    const std::string visible(text.c_str());
    if (visible.empty()) {
        return true;
    }
    // The alignment is a setting of the shared font, so it is set before each render; another
    // label may have left a different one.
    TTF_SetFontWrappedAlign(font, ttfAlign(align));
    const SDL_Color white = {255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines. Negative widths are raised to 0, since the
    // unsigned cast would turn them into huge ones.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(
        font, visible.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!rendered) {
        log("Label: cannot render text with \"%s\": %s", fontPath.c_str(), TTF_GetError());
        // Only a font that cannot be opened gives false; a failed render is logged and counts as
        // an empty image.
        return true;
    }
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any processor.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        log("Label: cannot convert text pixels: %s", SDL_GetError());
        return true;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
    for (int row = 0; row < out.height; ++row) {
        // Copied row by row because the surface's pitch may exceed the row's own bytes, while the
        // output is packed.
        std::memcpy(out.rgba.data() + row * rowBytes, source + row * rgba->pitch, rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool TextRasterizer::canOpenFont(const std::string& fontPath, float fontSize) {
    return openFont(fontPath, pixelSize(fontSize)) != nullptr;
}

void TextRasterizer::purgeCache() {
    for (auto& entry : fontCache()) {
        // Fonts have to be closed before TTF_Quit, and the map is emptied so that no later lookup
        // finds a closed font.
        TTF_CloseFont(entry.second);
    }
    fontCache().clear();
    if (TTF_WasInit()) {
        TTF_Quit();
    }
}

} // namespace engine
