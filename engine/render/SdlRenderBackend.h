#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "render/RenderBackend.h"
#include "render/RenderTypes.h"
#include "render/Renderer.h"
#include "render/SoftwareRasterizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class BandWorkers;
class Texture2D;

/// Draws the frame's command list with SDL_RenderGeometry, onto a window or an offscreen
/// surface.
///
/// The design area (the director's design size, 1080 x 1920 for the game) is shown whole,
/// scaled uniformly and centred in the output, with black bars around it (the same rule as
/// GLView's SHOW_ALL viewport, taken from the output size on every frame so resizing works).
/// Textures are uploaded on first use and kept by texture id (refreshed when a texture's
/// version changes; dropped after some frames unused). Blend functions become SDL blend modes:
/// the predefined mode where one matches exactly, a composed custom mode where the renderer
/// supports it, otherwise the nearest predefined mode. Clips are drawn by reading back the
/// output: the clipped run is kept only where the stencil's alpha passes the threshold.
/// Offscreen, triangles are drawn by our own rasterizer straight into the surface (SDL's
/// generic software triangle path is several times slower for turned quads); clears, clips
/// and read-backs still go through the SDL renderer. A window without a hardware renderer is
/// drawn the same way into a surface of the window's size (remade when the window's size
/// changes), copied into the window's own surface on every frame. Main thread only.
class SdlRenderBackend : public RenderBackend {
public:
    /// Draws into `window` (not owned; it must outlive the backend): a hardware renderer when
    /// there is one; otherwise our rasterizer into the window's surface, or with
    /// `ownRasterizer` false (or VANTOR_RASTERIZER=sdl in the environment) SDL's software
    /// renderer. `vsync` counts for SDL's renderers only. Null with a log line on failure.
    static std::shared_ptr<SdlRenderBackend> createForWindow(SDL_Window* window, bool vsync = false,
                                                             bool ownRasterizer = true);
    /// Draws into a `width` x `height` RGBA surface with the software renderer; needs no
    /// display. Null with a log line on failure.
    static std::shared_ptr<SdlRenderBackend> createOffscreen(int width, int height);

    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    /// Clears, draws every command in order and presents.
    void render(const Renderer& renderer) override;

    /// Writes the last drawn frame as a PNG (IMG_SavePNG). False with a log line on failure.
    bool saveScreenshot(const std::string& path) const;
    /// The last frame's pixels, RGBA, top row first; false on failure.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    /// Colour of the bars and of the background (black by default).
    void setClearColor(const Color4B& color) { _clearColor = color; }
    /// Design size used when the director has no view (1080 x 1920 by default).
    void setDesignSize(const Size& size) { _fallbackDesignSize = size; }

    /// Offscreen or into the window's surface: draw triangles with our rasterizer (the
    /// default) or with SDL's.
    void setUseOwnRasterizer(bool use) { _ownRasterizer = use; }
    /// Threads our rasterizer draws a frame's row bands on (the caller's included); 0 (the
    /// default) takes `BandWorkers::defaultThreads`. The pixels are the same for any count.
    void setRasterThreads(int threads);
    /// The threads the next frame is drawn on.
    int getRasterThreads() const;
    /// True when the frames reach the window through its surface (drawn offscreen first).
    bool drawsIntoWindowSurface() const { return _window && _surface; }

    /// The design area in output pixels (origin top-left), as of the last frame.
    const Rect& getViewport() const { return _viewport; }
    bool isSoftware() const { return _software; }
    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    std::size_t getCachedTextureCount() const { return _textures.size(); }
    /// SDL draw calls of the last frame (one per run of alike triangles).
    std::size_t getLastDrawCalls() const { return _lastDrawCalls; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        uint64_t lastFrame = 0;
        int filter = -1;
    };
    /// A band's share of a batch: runs of triangles in draw order, by command.
    struct Band {
        struct Run {
            std::size_t command;
            std::size_t first; // into `indices` when gathered, else into the frame's indices
            std::size_t count;
            bool gathered;
        };
        std::vector<Run> runs;
        std::vector<uint32_t> indices;
    };
    struct Clip {
        std::vector<uint8_t> before; // output pixels when the clip began
        std::vector<uint8_t> mask;   // 1 where the clipped run is kept
    };

    SdlRenderBackend() = default;
    bool initRenderer();
    SDL_Texture* textureFor(Texture2D* texture);
    void evictUnused();
    /// Applies `blend` to `texture` (null: to untextured draws).
    void applyBlend(SDL_Texture* texture, const BlendFunc& blend);
    void drawTriangles(SDL_Texture* texture, const std::vector<float>& xy,
                       const std::vector<Vertex>& vertices, const uint32_t* indices,
                       std::size_t count);
    /// Offscreen: draws the triangle commands [begin, end) straight into the surface (see
    /// SoftwareRasterizer), in row bands on the workers; first clears it when `clear`.
    void rasterize(const Renderer& renderer, std::size_t begin, std::size_t end,
                   const SDL_Rect& area, bool clear);
    /// Sorts the triangles of [begin, end) into the bands whose rows they may touch.
    void binTriangles(const Renderer& renderer, std::size_t begin, std::size_t end, int bands);
    static int bandStart(int band, int bands, int rows);
    /// Our rasterizer's clips: the stencil drawn by it into a mask over the clip's region, the
    /// region's pixels kept and put back where the mask fails when the clip ends. `region`
    /// becomes where the clipped run draws: the stencil's bounds within it, or all of it for an
    /// inverted clip.
    void beginOwnClip(const Renderer& renderer, std::size_t commandIndex, SDL_Rect& region);
    /// Puts back what the innermost clip masks out; `region` becomes its parent's.
    void endOwnClip(SDL_Rect& region, const SDL_Rect& area);
    void beginClip(const Renderer& renderer, std::size_t commandIndex,
                   const std::vector<float>& xy);
    void endClip();
    bool readOutput(std::vector<uint8_t>& rgba) const;
    /// Makes the frame surface and its renderer `width` x `height`, dropping what was made for
    /// the old ones (uploads, clip textures).
    bool makeFrameSurface(int width, int height);
    /// Copies the frame into the window's surface and shows it; a window whose size changed
    /// gets a frame surface of its new size for the next frame.
    void presentToWindow();
    /// Copies the frame into `screen` of its size when its format is one of the usual four;
    /// false otherwise.
    bool copyToScreen(SDL_Surface* screen) const;
    SDL_Texture* scratchTexture(bool target);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr; // offscreen target (or the window's frame), owned
    SDL_Renderer* _renderer = nullptr;
    bool _software = false;
    bool _customBlendRefused = false;
    bool _ownRasterizer = true;
    bool _clipWarned = false;
    bool _presentWarned = false;
    int _outputW = 0;
    int _outputH = 0;
    Rect _viewport;
    Color4B _clearColor = Color4B(0, 0, 0, 255);
    Size _fallbackDesignSize = Size(1080, 1920);
    uint64_t _frame = 0;
    std::size_t _lastDrawCalls = 0;
    std::unordered_map<uint64_t, CachedTexture> _textures;
    std::vector<float> _xy;
    std::vector<float> _uv; // texture coordinates as SDL is given them
    std::vector<Clip> _clips;
    struct OwnClip {
        int x = 0, y = 0, w = 0, h = 0; // the region: output pixels the clipped run may change
        std::vector<uint8_t> before;    // the region's pixels when the clip began
        std::vector<uint8_t> mask;      // per region pixel: 1 where the run is kept
        bool scissor = false;           // the mask keeps the whole region: nothing to put back
    };
    std::vector<OwnClip> _ownClips; // [0, _ownClipDepth) open; kept for their memory
    std::size_t _ownClipDepth = 0;
    std::vector<uint8_t> _stencil; // surface-sized, cleared only where a stencil is drawn
    std::vector<uint8_t> _invertedMask;
    std::vector<Vertex> _stencilVertices;
    std::vector<float> _stencilXy;
    std::vector<uint32_t> _stencilIndices;
    std::unique_ptr<BandWorkers> _workers; // made on the first offscreen draw
    int _rasterThreads = 0;
    std::vector<Band> _bands;
    std::vector<int> _rowBand;
    std::vector<raster::Picture> _pictures;
    SDL_Texture* _stencilTarget = nullptr;
    SDL_Texture* _composite = nullptr;
    int _scratchW = 0;
    int _scratchH = 0;
};

} // namespace engine
