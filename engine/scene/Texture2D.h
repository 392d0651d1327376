#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A picture in memory: RGBA8 pixels, straight (not premultiplied) alpha, top row first.
///
/// Backends upload it on first use and keep the upload keyed by `getId()`; `getVersion()`
/// changes when the pixels are replaced, so the upload is refreshed. Textures are made on the
/// main thread; `decodeFile` alone may run on a loader thread.
class Texture2D : public Ref {
public:
    enum class Filter : uint8_t { LINEAR, NEAREST };
    enum class Wrap : uint8_t { CLAMP, REPEAT };
    /// Sampling settings, stored for the backends (SDL honours the filter; wrap is kept for
    /// backends that can repeat).
    struct TexParams {
        Filter minFilter = Filter::LINEAR;
        Filter magFilter = Filter::LINEAR;
        Wrap wrapS = Wrap::CLAMP;
        Wrap wrapT = Wrap::CLAMP;
        bool operator==(const TexParams& o) const {
            return minFilter == o.minFilter && magFilter == o.magFilter && wrapS == o.wrapS &&
                   wrapT == o.wrapT;
        }
    };

    /// Decoded pixels, as a loader thread hands them over.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba; // width * height * 4 bytes
    };

    /// `width` x `height` pixels from `rgba` (width * height * 4 bytes, top row first).
    /// Null (with a log line) when the sizes do not agree or are not positive.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    static Texture2D* createWithImage(Image image, const std::string& path = std::string());
    /// Decodes a picture file (PNG, JPEG, ...) found through FileUtils. Null with a log line
    /// naming the file when it is missing or cannot be decoded. Prefer TextureCache::addImage,
    /// which shares textures by path.
    static Texture2D* createWithFile(const std::string& file);

    /// Decodes the file at `fullPath` (already resolved) into `out`. Thread-safe; logs nothing,
    /// `error` says why it failed.
    static bool decodeFile(const std::string& fullPath, Image& out, std::string& error);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    /// Size in points (equal to pixels: the game draws in design units).
    Size getContentSize() const {
        return Size(static_cast<float>(_width), static_cast<float>(_height));
    }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    /// Every pixel fully opaque (worked out once per picture).
    bool isOpaque() const;
    /// The pixel at column x, row y (row 0 at the top); transparent black outside.
    Color4B getPixel(int x, int y) const;
    /// Replaces the picture (labels re-render into their texture); bumps the version.
    bool updateWithPixels(int width, int height, std::vector<uint8_t> rgba);

    /// Unique in the process (never reused), for backend caches.
    uint64_t getId() const { return _id; }
    /// Changes whenever the pixels are replaced.
    uint32_t getVersion() const { return _version; }
    /// The resolved path the texture was loaded from; empty for made-up pictures.
    const std::string& getPath() const { return _path; }

    void setTexParameters(const TexParams& params) { _params = params; }
    const TexParams& getTexParameters() const { return _params; }
    /// Linear filtering (the default).
    void setAntiAliasTexParameters();
    /// Nearest filtering: pixel art, exact test pictures.
    void setAliasTexParameters();

    bool init() { return true; }

protected:
    Texture2D();
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    uint64_t _id = 0;
    uint32_t _version = 0;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    mutable int8_t _opaque = -1; // -1: not yet known
    std::string _path;
    TexParams _params;
};

} // namespace engine
