#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Text turned into pixels with SDL_ttf. Labels call it when their text or font changes.
/// Main thread only (fonts are cached without locking).
class TextRasterizer {
public:
    enum class Align { LEFT, CENTER, RIGHT };

    /// White text on transparent pixels, tightly packed RGBA (4 bytes per pixel, top row
    /// first); the label's colour is applied when it is drawn.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    /// Renders UTF-8 `text` with the TrueType font file `fontPath` (an asset name or an
    /// absolute path) at `fontSize` pixels (rounded, at least 1). Lines break at '\n' and,
    /// when `wrapWidth` > 0, at spaces so no line is wider than `wrapWidth` pixels; lines are
    /// aligned by `align`. Returns false (with a log line naming the file) when the font
    /// cannot be opened; an empty text succeeds with an empty image.
    static bool rasterize(const std::string& fontPath, float fontSize, const std::string& text,
                          Align align, int wrapWidth, Image& out);

    /// Whether the font file opens (the result is cached, like the font itself).
    static bool canOpenFont(const std::string& fontPath, float fontSize);

    /// Closes the cached fonts (hosts at exit; tests that want a clean slate).
    static void purgeCache();
};

} // namespace engine
