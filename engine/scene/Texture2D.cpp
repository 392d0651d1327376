/*
 * Holds pictures as packed RGBA bytes in memory and creates them from raw pixels, decoded images
 * or files. The factories all end in createWithPixels, so no texture is made whose byte count
 * disagrees with its size. File loading is split in two: decodeFile only fills a plain image and
 * an error text, without touching a texture, and createWithImage then wraps the result. Replacing
 * the pixels keeps the id but raises the version and forgets the cached opacity.
 */
#include "scene/Texture2D.h"

#include "base/Log.h"
#include "core/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Counting starts at 1, so no texture gets the id 0; being atomic, the counter gives no id twice
// even across threads.
std::atomic<uint64_t> gNextTextureId{1};

bool sizesAgree(int width, int height, std::size_t bytes) {
    // The sign is tested before the casts, which would turn a negative size into a huge one, and
    // the product is taken in size_t so that it does not overflow int. A 2 x 3 picture needs 24
    // bytes.
    return width > 0 && height > 0 &&
           bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

} // namespace

Texture2D::Texture2D() : _id(gNextTextureId++) {}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (!sizesAgree(width, height, rgba.size())) {
        log("Texture2D: %d x %d pixels do not match %zu bytes", width, height, rgba.size());
        return nullptr;
    }
    Texture2D* texture = createAutoreleased<Texture2D>();
    texture->_width = width;
    texture->_height = height;
    texture->_pixels = std::move(rgba);
    return texture;
}

Texture2D* Texture2D::createWithImage(Image image, const std::string& path) {
    Texture2D* texture = createWithPixels(image.width, image.height, std::move(image.rgba));
    if (texture) {
        texture->_path = path;
    }
    return texture;
}

Texture2D* Texture2D::createWithFile(const std::string& file) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) {
        log("Texture2D: picture \"%s\" not found", file.c_str());
        return nullptr;
    }
    Image image;
    std::string error;
    if (!decodeFile(fullPath, image, error)) {
        log("Texture2D: cannot load \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    // The resolved path is stored, not the name that was asked for.
    return createWithImage(std::move(image), fullPath);
}

// Each failure returns before the output image is written, so it keeps its earlier contents then.
bool Texture2D::decodeFile(const std::string& fullPath, Image& out, std::string& error) {
    // SDL_image loads its codec libraries lazily; do it once, before threads race for it.
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });

    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        error = "empty picture";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // The surface may pad its rows, so the source advances by the pitch and the packed copy by
        // the row's own bytes.
        std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color4B(0, 0, 0, 0);
    }
    // In a picture 4 wide, column 1 of row 2 is pixel 9 and starts at byte 36.
    const uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Texture2D::isOpaque() const {
    if (_opaque < 0) {
        bool opaque = true;
        // Looks at the alpha bytes only, at 3, 7, 11 and so on, and stops at the first that is not
        // 255. The answer is kept until updateWithPixels resets it to -1.
        for (std::size_t i = 3; i < _pixels.size() && opaque; i += 4) {
            opaque = _pixels[i] == 255;
        }
        _opaque = opaque ? 1 : 0;
    }
    return _opaque == 1;
}

bool Texture2D::updateWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A mismatch leaves the old picture and version as they were. The new size may differ from the
    // old one.
    if (!sizesAgree(width, height, rgba.size())) {
        log("Texture2D: update with %d x %d pixels does not match %zu bytes", width, height,
            rgba.size());
        return false;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _opaque = -1;
    ++_version;
    return true;
}

// Only the filters change; the wrap modes stay, and the version is not raised because the pixels
// are the same.
void Texture2D::setAntiAliasTexParameters() {
    _params.minFilter = Filter::LINEAR;
    _params.magFilter = Filter::LINEAR;
}

void Texture2D::setAliasTexParameters() {
    _params.minFilter = Filter::NEAREST;
    _params.magFilter = Filter::NEAREST;
}

} // namespace engine
