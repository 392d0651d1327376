/*
 * Turns a Renderer's command list into pixels through SDL, along one of two paths. With a frame
 * surface and our own rasterizer, render gathers the triangle commands between clips into batches,
 * rasterize cuts each batch into horizontal bands for BandWorkers, and beginOwnClip and endOwnClip
 * save and put back pixels around a clip. Otherwise textureFor uploads pictures, drawTriangles
 * hands geometry to the SDL renderer, and beginClip and endClip mask by reading the output back.
 * Both paths use _xy, the output positions render computes before the first command, and both keep
 * their clips as a stack.
 */
#include "render/SdlRenderBackend.h"

#include "base/Log.h"
#include "core/Director.h"
#include "platform/GLView.h"
#include "render/BandWorkers.h"
#include "render/Renderer.h"
#include "render/SoftwareRasterizer.h"
#include "scene/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Uploads unused this many frames are dropped (their textures are usually gone).
constexpr uint64_t kEvictAfterFrames = 120;
// Thinner bands than this cost more in per-triangle setup than they win.
constexpr int kMinBandRows = 64;
// Bands are taken by whichever thread is free: a few per thread even out a crowded band (the
// hero, a boss) and a thread the machine is slow to run.
constexpr int kBandsPerThread = 4;

// Translates factor by factor; the return after the switch serves a value that matches no
// enumerator.
SDL_BlendFactor sdlFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::ZERO:
        return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::ONE:
        return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SRC_ALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::ONE_MINUS_SRC_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

// Finds the SDL mode that computes the same colour as the blend. On false, as for ADDITIVE_ONE,
// mode is left unset and the caller has to choose one.
bool exactPredefined(const BlendFunc& blend, SDL_BlendMode& mode) {
    if (blend == BlendFunc::NORMAL) {
        mode = SDL_BLENDMODE_BLEND;
    } else if (blend == BlendFunc::ADDITIVE) {
        mode = SDL_BLENDMODE_ADD;
    } else if (blend == BlendFunc::DISABLE) {
        mode = SDL_BLENDMODE_NONE;
    } else {
        return false;
    }
    return true;
}

// Whether the triangles at `xy` (two floats per corner, three corners each) are the two halves
// of one axis-aligned rectangle with whole-pixel corners that is exactly `box`: then they cover
// every pixel of the box once (the top-left rule) and no other.
bool coversWholePixels(const std::vector<float>& xy, const SDL_Rect& box) {
    // Two triangles of three corners with two floats each make 12; any other stencil takes the
    // general way.
    if (xy.size() != 12) {
        return false;
    }
    const float x0 = static_cast<float>(box.x), x1 = static_cast<float>(box.x + box.w);
    const float y0 = static_cast<float>(box.y), y1 = static_cast<float>(box.y + box.h);
    // Each triangle has three of the four corners; the two miss opposite ones.
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const float x = xy[(3 * t + k) * 2], y = xy[(3 * t + k) * 2 + 1];
            // Exact float comparison is meant here: a corner even slightly off the pixel grid
            // could leave an edge pixel uncovered.
            if (!((x == x0 || x == x1) && (y == y0 || y == y1))) {
                return false;
            }
            // Each corner gets one bit: bit 0 for left/top, 1 for right/top, 2 for left/bottom, 3
            // for right/bottom.
            seen |= 1 << ((x == x1 ? 1 : 0) + (y == y1 ? 2 : 0));
        }
        // Fewer than three different corners means the triangle has collapsed to a line or a
        // point.
        if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) {
            return false;
        }
        // A triangle on corners 0, 1 and 2 has seen 7 and misses 8; its partner on 1, 2 and 3 has
        // seen 14 and misses 1. Together that gives 9, one of the two accepted sums.
        missing[t] = 15 & ~seen;
    }
    // Opposite corners: bits 0 and 3, or 1 and 2.
    return (missing[0] | missing[1]) == 9 || (missing[0] | missing[1]) == 6;
}

// What our rasterizer reads of a texture; on the main thread, as it may make its pixels now.
raster::Picture pictureOf(Texture2D& texture) {
    raster::Picture picture;
    // The pixels are borrowed, not copied, so the texture must keep them unchanged until the draw
    // that uses this picture is over.
    picture.rgba = texture.getPixels().data();
    picture.width = texture.getPixelsWide();
    picture.height = texture.getPixelsHigh();
    picture.repeat = texture.getTexParameters().wrapS == Texture2D::Wrap::REPEAT;
    picture.opaque = texture.isOpaque();
    return picture;
}

// A texture coordinate held to 0..1 (NaN: 0).
float heldToPicture(float t) {
    // The comparison is written so that NaN fails it and takes the 0 branch; positive infinity
    // passes it and is cut to 1.
    return t >= 0 ? std::min(t, 1.0f) : 0.0f;
}

// The fallback where custom modes are refused. It looks at the destination factor alone, so ONE /
// ONE becomes SDL's additive mode, which also multiplies the source by its alpha.
SDL_BlendMode nearestPredefined(const BlendFunc& blend) {
    if (blend.dst == BlendFactor::ONE) {
        return SDL_BLENDMODE_ADD;
    }
    if (blend.dst == BlendFactor::ZERO) {
        return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_BlendMode composed(const BlendFunc& blend) {
    // Colour as asked; alpha accumulates like "over" unless the destination is kept or replaced.
    SDL_BlendFactor srcAlpha = SDL_BLENDFACTOR_ONE;
    SDL_BlendFactor dstAlpha = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    // With a destination factor of ONE the target's alpha stays as it was; with ZERO the source's
    // alpha replaces it.
    if (blend.dst == BlendFactor::ONE) {
        srcAlpha = SDL_BLENDFACTOR_ZERO;
        dstAlpha = SDL_BLENDFACTOR_ONE;
    } else if (blend.dst == BlendFactor::ZERO) {
        dstAlpha = SDL_BLENDFACTOR_ZERO;
    }
    return SDL_ComposeCustomBlendMode(sdlFactor(blend.src), sdlFactor(blend.dst),
                                      SDL_BLENDOPERATION_ADD, srcAlpha, dstAlpha,
                                      SDL_BLENDOPERATION_ADD);
}

} // namespace

// Tries an accelerated renderer first, unless the software driver was asked for and we have our
// own rasterizer. If that gives nothing, our rasterizer draws into a surface copied to the window,
// or, with ownRasterizer off, SDL's software renderer takes over. Returns null when the chosen way
// fails; the shared pointer's destructor then releases what was already made.
std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(SDL_Window* window, bool vsync,
                                                                    bool ownRasterizer) {
    if (!window) {
        log("SdlRenderBackend: no window");
        return nullptr;
    }
    // The environment can only switch our rasterizer off; it does not turn it on against the
    // caller's argument.
    const char* choice = SDL_getenv("VANTOR_RASTERIZER");
    if (choice && SDL_strcasecmp(choice, "sdl") == 0) {
        ownRasterizer = false;
    }
    std::shared_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    backend->_window = window;
    // SDL's software renderer for the window would take the window's surface we draw into.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool softwareAsked = driver && SDL_strcasecmp(driver, "software") == 0;
    if (!ownRasterizer || !softwareAsked) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED |
                             (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
        backend->_renderer = SDL_CreateRenderer(window, -1, flags);
        SDL_RendererInfo info;
        if (backend->_renderer && ownRasterizer &&
            SDL_GetRendererInfo(backend->_renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
            SDL_DestroyRenderer(backend->_renderer); // the asked driver is the software one
            backend->_renderer = nullptr;
        }
    }
    if (!backend->_renderer && ownRasterizer) {
        // Else SDL may back the window's surface with a texture of a GL renderer it makes itself
        // (on X11 Mesa's software GL), which costs more than the plain framebuffer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The hint above has to be set before this call, as SDL consults it when it first sets up
        // the window's framebuffer.
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen) {
            log("SdlRenderBackend: the window has no surface to draw into: %s", SDL_GetError());
            return nullptr;
        }
        return backend->makeFrameSurface(screen->w, screen->h) ? backend : nullptr;
    }
    // Reached without a renderer only when ownRasterizer is off, as the branch above returns in
    // the other case.
    if (!backend->_renderer) {
        log("SdlRenderBackend: no hardware renderer (%s); using the software renderer",
            SDL_GetError());
        backend->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->_renderer) {
        log("SdlRenderBackend: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return backend->initRenderer() ? backend : nullptr;
}

// Builds the surface and its software renderer anew, at first creation and after a window resize.
// The order of release matters: destroying an SDL renderer also frees its textures, so those go
// first and the pointers to them are dropped, and the surface goes last because the renderer draws
// into it.
bool SdlRenderBackend::makeFrameSurface(int width, int height) {
    for (auto& entry : _textures) {
        SDL_DestroyTexture(entry.second.texture);
    }
    _textures.clear();
    for (SDL_Texture** scratch : {&_stencilTarget, &_composite}) {
        if (*scratch) {
            SDL_DestroyTexture(*scratch);
            *scratch = nullptr;
        }
    }
    // A scratch size of 0 x 0 matches no real output, so scratchTexture makes its textures again
    // for the new renderer.
    _scratchW = _scratchH = 0;
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
    }
    if (_surface) {
        SDL_FreeSurface(_surface);
        _surface = nullptr;
    }
    if (width <= 0 || height <= 0) {
        log("SdlRenderBackend: frame size %d x %d refused", width, height);
        return false;
    }
    // RGBA32 means the bytes r, g, b, a in memory order on every platform, the layout the clear
    // and the clip code write and read directly.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) {
        log("SdlRenderBackend: cannot create a %d x %d surface: %s", width, height, SDL_GetError());
        return false;
    }
    // Copied over the window's pixels, not blended with them.
    SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        log("SdlRenderBackend: cannot create the software renderer: %s", SDL_GetError());
        return false;
    }
    return initRenderer();
}

void SdlRenderBackend::presentToWindow() {
    SDL_Surface* screen = SDL_GetWindowSurface(_window); // made anew after a resize
    if (!screen) {
        return; // minimised
    }
    bool shown = false;
    // The direct copy walks both surfaces with the frame's width and height, so it may only run
    // when the sizes agree. Any other case goes through SDL's blit.
    if (screen->w == _surface->w && screen->h == _surface->h) {
        shown = copyToScreen(screen);
    }
    if (!shown) {
        shown = SDL_BlitSurface(_surface, nullptr, screen, nullptr) == 0;
    }
    if (!shown || SDL_UpdateWindowSurface(_window) != 0) {
        if (!_presentWarned) {
            _presentWarned = true; // once: it would repeat every frame
            log("SdlRenderBackend: cannot show the frame in the window: %s", SDL_GetError());
        }
    }
    // After a resize the frame just drawn is still shown at its old size; the new surface serves
    // from the next frame on.
    if (screen->w != _surface->w || screen->h != _surface->h) {
        makeFrameSurface(screen->w, screen->h);
    }
}

// Returns false, before any pixel is written, when the format or byte order is not one it knows or
// the lock fails; the caller then uses SDL's blit.
bool SdlRenderBackend::copyToScreen(SDL_Surface* screen) const {
    // SDL's general converting blit costs a few ms a frame at 1080 x 1920; the usual window
    // formats are a row copy or a swap of red and blue.
    const Uint32 format = screen->format->format;
    // On a little-endian machine ABGR8888 is r, g, b, a in memory, just like the frame. The X
    // variant has the same layout with an unused fourth byte.
    const bool same = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888;
    const bool swapped = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
    if ((!same && !swapped) || SDL_BYTEORDER != SDL_LIL_ENDIAN) {
        return false;
    }
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
        return false;
    }
    const int w = _surface->w;
    for (int y = 0; y < _surface->h; ++y) {
        // Rows are found through each surface's own pitch, as either may pad its rows beyond four
        // bytes a pixel.
        const uint8_t* from = static_cast<const uint8_t*>(_surface->pixels) +
                              static_cast<std::size_t>(y) * _surface->pitch;
        uint8_t* to =
            static_cast<uint8_t*>(screen->pixels) + static_cast<std::size_t>(y) * screen->pitch;
        if (same) {
            std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            // Worked in hex: bytes 10 20 30 40 load as 40302010. Green 20 stays in place, red 10
            // moves up, blue 30 moves down and alpha is forced, giving ff102030.
            uint32_t p;
            std::memcpy(&p, from + 4 * x, 4); // bytes r, g, b, a
            // The window is opaque whatever alpha the frame kept.
            p = 0xff000000u | (p & 0x0000ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
            std::memcpy(to + 4 * x, &p, 4);
        }
    }
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
    return true;
}

// Makes a backend with no window: SDL's software renderer and our rasterizer share one surface,
// which readPixels can copy out. On failure the shared pointer releases whatever was already made.
std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("SdlRenderBackend: offscreen size %d x %d refused", width, height);
        return nullptr;
    }
    std::shared_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    backend->_surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!backend->_surface) {
        log("SdlRenderBackend: cannot create a %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    backend->_renderer = SDL_CreateSoftwareRenderer(backend->_surface);
    if (!backend->_renderer) {
        log("SdlRenderBackend: cannot create the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    return backend->initRenderer() ? backend : nullptr;
}

// Has to run after each creation of a renderer, since the driver kind and the output size belong
// to the renderer and not to the backend.
bool SdlRenderBackend::initRenderer() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (SDL_GetRendererOutputSize(_renderer, &_outputW, &_outputH) != 0) {
        log("SdlRenderBackend: no output size: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Textures go before the renderer that owns them, and the renderer before the surface it draws
// into.
SdlRenderBackend::~SdlRenderBackend() {
    for (auto& entry : _textures) {
        SDL_DestroyTexture(entry.second.texture);
    }
    if (_stencilTarget) {
        SDL_DestroyTexture(_stencilTarget);
    }
    if (_composite) {
        SDL_DestroyTexture(_composite);
    }
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
}

void SdlRenderBackend::render(const Renderer& renderer) {
    // The frame number also advances when the window is minimised and the draw is skipped; cached
    // textures measure their age by it.
    ++_frame;
    _lastDrawCalls = 0;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return; // minimised
    }
    _outputW = w;
    _outputH = h;

    Size design = _fallbackDesignSize;
    // The director's view gives the design size when there is one; a missing view or an empty size
    // falls back to _fallbackDesignSize, so the divisions below have non-zero divisors.
    if (Director* director = Director::getExistingInstance()) {
        if (GLView* view = director->getOpenGLView()) {
            design = view->getDesignResolutionSize();
        }
    }
    if (design.width <= 0 || design.height <= 0) {
        design = _fallbackDesignSize;
    }
    // The smaller ratio fits the whole design, with bars on the other axis. A 1080 x 1920 design
    // in a 1920 x 1080 output gets min(1.78, 0.5625) = 0.5625, so the viewport is 607.5 x 1080 and
    // starts at x = 656.25.
    const float scale = std::min(w / design.width, h / design.height);
    const float vw = design.width * scale;
    const float vh = design.height * scale;
    _viewport = Rect((w - vw) / 2, (h - vh) / 2, vw, vh);

    // Our rasterizer clears the surface itself, band by band with the first draws.
    const bool own = _surface && _ownRasterizer;
    // Clearing comes before the viewport clip is set, so that the bars beside the picture are
    // cleared as well.
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (!own) {
        SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b,
                               _clearColor.a);
        SDL_RenderClear(_renderer);
    }
    const SDL_Rect area = {static_cast<int>(std::lround(_viewport.origin.x)),
                           static_cast<int>(std::lround(_viewport.origin.y)),
                           static_cast<int>(std::lround(vw)), static_cast<int>(std::lround(vh))};
    SDL_RenderSetClipRect(_renderer, &area);

    // Design coordinates (y up) to output pixels (y down).
    const std::vector<Vertex>& vertices = renderer.vertices();
    // One position pair per vertex, at the same index as in the vertex array, so the commands'
    // indices serve both arrays unchanged.
    _xy.resize(vertices.size() * 2);
    const float ox = _viewport.origin.x;
    // oy is the viewport's lower edge in output pixels. Subtracting from it turns y over: at scale
    // 0.5625 and oy 1080, design y 0 gives 1080 and 1920 gives 0.
    const float oy = _viewport.origin.y + vh;
    // Points projected from near the eye can be huge; keep them where SDL and the rasterizer
    // stay exact.
    constexpr float kFar = 1e6f;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        _xy[2 * i] = std::clamp(ox + vertices[i].x * scale, -kFar, kFar);
        _xy[2 * i + 1] = std::clamp(oy - vertices[i].y * scale, -kFar, kFar);
    }

    const std::vector<Renderer::Command>& commands = renderer.commands();
    const uint32_t* indices = renderer.indices().data();
    // Offscreen, runs of triangle commands between clips are drawn together, in bands, each
    // within the region its clips leave.
    std::size_t batch = 0;
    // On the SDL path the frame is already cleared; on ours the first flush has to do it, even
    // when the frame holds no commands.
    bool cleared = !own;
    SDL_Rect region = area;
    // Draws the commands from batch up to end, then skips the clip command at end. For draw, draw,
    // push, draw, pop: flush(2) draws 0 and 1, flush(4) draws 3, and the closing flush(5) finds
    // nothing left. A push as the very first command still triggers the clear, so the clip saves
    // cleared pixels and not those of the last frame.
    auto flush = [&](std::size_t end) {
        if (own && (batch < end || !cleared)) {
            rasterize(renderer, batch, end, region, !cleared);
            cleared = true;
        }
        batch = end + 1;
    };
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const Renderer::Command& command = commands[c];
        if (command.kind != Renderer::Command::Kind::TRIANGLES) {
            // Earlier triangles must be on the surface before a clip opens, because it saves the
            // pixels under it, and before one closes, because it puts pixels back.
            flush(c);
        }
        switch (command.kind) {
        case Renderer::Command::Kind::TRIANGLES: {
            // Triangles wait for the next flush, which draws the whole run at once.
            if (own) {
                break;
            }
            SDL_Texture* texture = command.texture ? textureFor(command.texture) : nullptr;
            if (command.texture && !texture) {
                break; // upload failed (logged)
            }
            applyBlend(texture, command.blend);
            drawTriangles(texture, _xy, vertices, indices + command.firstIndex, command.indexCount);
            break;
        }
        case Renderer::Command::Kind::PUSH_CLIP:
            if (own) {
                beginOwnClip(renderer, c, region);
                break;
            }
            beginClip(renderer, c, _xy);
            SDL_RenderSetClipRect(_renderer, &area);
            break;
        case Renderer::Command::Kind::POP_CLIP:
            if (own) {
                // A pop without an open clip is passed over, as it would take the depth below
                // zero.
                if (_ownClipDepth > 0) {
                    endOwnClip(region, area);
                }
                break;
            }
            if (!_clips.empty()) {
                endClip();
                // endClip switches the clip rectangle off for its full-size copy, so the
                // viewport's has to be set again.
                SDL_RenderSetClipRect(_renderer, &area);
            }
            break;
        }
    }
    flush(commands.size());
    // Clips left open at the end of the list are closed here, innermost first, so their masks
    // still take effect and the next frame starts with an empty stack.
    while (_ownClipDepth > 0) {
        endOwnClip(region, area);
    }
    while (!_clips.empty()) {
        endClip();
    }
    SDL_RenderPresent(_renderer);
    if (drawsIntoWindowSurface()) {
        presentToWindow();
    }
    if (_frame % 60 == 0) {
        evictUnused();
    }
}

// Draws the commands from begin to end into the surface with our rasterizer. The main thread reads
// the pictures and sorts the triangles into bands; the workers then draw band by band. Positions
// come from _xy, which render must have filled for this frame.
void SdlRenderBackend::rasterize(const Renderer& renderer, std::size_t begin, std::size_t end,
                                 const SDL_Rect& area, bool clear) {
    // Our queued SDL work (clip composites) lands first.
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(_surface)) {
        SDL_LockSurface(_surface);
    }
    const std::vector<Renderer::Command>& commands = renderer.commands();
    const std::vector<Vertex>& vertices = renderer.vertices();
    const uint32_t* indices = renderer.indices().data();
    // Pictures are read here, on the main thread: a texture may make its pixels on first use.
    _pictures.assign(end - begin, raster::Picture());
    for (std::size_t c = begin; c < end; ++c) {
        if (Texture2D* texture = commands[c].texture) {
            _pictures[c - begin] = pictureOf(*texture);
        }
    }
    // The threads are started by the first draw that needs them and kept for later frames;
    // setRasterThreads drops them to change their number.
    if (!_workers) {
        _workers = std::make_unique<BandWorkers>(getRasterThreads());
    }
    const int h = _surface->h;
    // For 1920 rows and 8 threads this is min(32, 30) = 30 bands of 64 rows; with 4 threads it is
    // min(16, 30) = 16 bands of 120. A surface under 128 rows gets a single band.
    const int bands =
        std::min(_workers->threads() * kBandsPerThread, std::max(1, h / kMinBandRows));
    // The bins must be complete before run starts, since the workers only read them.
    binTriangles(renderer, begin, end, bands);

    raster::Target full;
    full.pixels = static_cast<uint8_t*>(_surface->pixels);
    full.width = _surface->w;
    full.height = h;
    full.pitch = _surface->pitch;
    full.clipX0 = std::max(0, area.x);
    full.clipX1 = std::min(_surface->w, area.x + area.w);
    const int areaY0 = std::max(0, area.y);
    const int areaY1 = std::min(h, area.y + area.h);
    const uint8_t fill[4] = {_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a};
    // The bands share no row, so each job writes pixels no other job touches, and everything else
    // captured here is only read. No lock is needed while drawing.
    _workers->run(bands, [&](int band) {
        const int rowStart = bandStart(band, bands, h);
        const int rowEnd = bandStart(band + 1, bands, h);
        // The clear covers the band's full rows, bars included, and therefore comes before the
        // limits of the area are applied.
        if (clear) {
            for (int y = rowStart; y < rowEnd; ++y) {
                uint8_t* row = full.pixels + static_cast<std::ptrdiff_t>(y) * full.pitch;
                for (int x = 0; x < full.width; ++x) {
                    std::memcpy(row + x * 4, fill, 4);
                }
            }
        }
        raster::Target target = full;
        target.clipY0 = std::max(areaY0, rowStart);
        target.clipY1 = std::min(areaY1, rowEnd);
        // A band wholly above or below the area is finished once it has been cleared.
        if (target.clipY0 >= target.clipY1) {
            return;
        }
        const Band& mine = _bands[static_cast<std::size_t>(band)];
        // The runs stand in command order, so overlapping triangles blend in a band exactly in the
        // order the frame lists them.
        for (const Band::Run& run : mine.runs) {
            const Renderer::Command& command = commands[run.command];
            const raster::Picture& picture = _pictures[run.command - begin];
            raster::drawTriangles(
                target, command.texture ? &picture : nullptr, command.blend, _xy.data(),
                vertices.data(),
                run.gathered ? mine.indices.data() + run.first : indices + run.first, run.count);
        }
    });
    if (SDL_MUSTLOCK(_surface)) {
        SDL_UnlockSurface(_surface);
    }
    // Counts commands once each, however many bands had a share in them.
    _lastDrawCalls += end - begin;
}

// 0 or less means the default count. Dropping the workers joins their threads, and the next
// rasterize starts the new number.
void SdlRenderBackend::setRasterThreads(int threads) {
    _rasterThreads = std::max(0, threads);
    _workers.reset();
}

// Running workers give their real number; before that it is the number they would be started with,
// held to the same 64 that BandWorkers allows.
int SdlRenderBackend::getRasterThreads() const {
    return _workers             ? _workers->threads()
           : _rasterThreads > 0 ? std::min(_rasterThreads, 64)
                                : BandWorkers::defaultThreads();
}

// Opens a clip on the surface itself. The stencil's triangles become a mask over their bounding
// box, the pixels that may have to return are saved, and region shrinks to what can still change.
// The clipped run then draws freely inside region, and endOwnClip restores the masked-out pixels.
// The caller must have flushed earlier draws first.
void SdlRenderBackend::beginOwnClip(const Renderer& renderer, std::size_t commandIndex,
                                    SDL_Rect& region) {
    const Renderer::Command& command = renderer.commands()[commandIndex];
    const uint32_t* indices = renderer.indices().data() + command.firstIndex;
    const std::vector<Vertex>& vertices = renderer.vertices();
    // The stencil's triangles alone, white where only their coverage counts.
    const bool coverageOnly = command.alphaThreshold < 0;
    _stencilVertices.clear();
    _stencilXy.clear();
    _stencilIndices.clear();
    // A maximum below the minimum marks an empty stencil, so without any index the box keeps its
    // zero size.
    float minX = 0, minY = 0, maxX = -1, maxY = -1;
    for (std::size_t i = 0; i < command.indexCount / 3 * 3; ++i) {
        const uint32_t v = indices[i];
        Vertex vertex = vertices[v];
        if (coverageOnly) {
            vertex.color = Color4B(255, 255, 255, 255);
        }
        // Held to the picture like SDL's path holds them: an infinite coordinate would make the
        // whole stencil's texels not numbers.
        vertex.u = heldToPicture(vertex.u);
        vertex.v = heldToPicture(vertex.v);
        const float x = _xy[2 * v], y = _xy[2 * v + 1];
        if (_stencilXy.empty()) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        _stencilVertices.push_back(vertex);
        _stencilXy.push_back(x);
        _stencilXy.push_back(y);
        // Every corner gets a vertex of its own, so the indices simply count 0, 1, 2 and so on.
        // This lets colours and coordinates be changed without touching the frame's shared
        // vertices.
        _stencilIndices.push_back(static_cast<uint32_t>(_stencilIndices.size()));
    }
    // The stencil's pixels within the region (empty when it has none or its points are not
    // numbers); held before the casts, as points may be far off.
    SDL_Rect box = {region.x, region.y, 0, 0};
    if (minX <= maxX && minY <= maxY) {
        const float left = static_cast<float>(region.x), top = static_cast<float>(region.y);
        const float right = static_cast<float>(region.x + region.w);
        const float bottom = static_cast<float>(region.y + region.h);
        // Rounding goes outwards to include partly covered pixels: 10.3 to 20.2 becomes 10 to 21,
        // a width of 11.
        const int x0 = static_cast<int>(std::floor(std::clamp(minX, left, right)));
        const int y0 = static_cast<int>(std::floor(std::clamp(minY, top, bottom)));
        const int x1 = static_cast<int>(std::ceil(std::clamp(maxX, left, right)));
        const int y1 = static_cast<int>(std::ceil(std::clamp(maxY, top, bottom)));
        box = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // Entries stay in the vector after their clip has closed and only _ownClipDepth tells how many
    // are in use, so the mask and pixel buffers are reused by later clips and frames.
    if (_ownClips.size() <= _ownClipDepth) {
        _ownClips.emplace_back();
    }
    OwnClip& clip = _ownClips[_ownClipDepth++];
    // The mask over the box: 1 where the stencil lets the run through.
    std::vector<uint8_t>& mask = clip.mask;
    mask.assign(static_cast<std::size_t>(box.w) * box.h, 0);
    bool whole = false; // the stencil covers its box exactly: a plain scissor
    // A plain rectangle on whole pixels needs no drawing to know its mask. This holds only for
    // coverage, as a texture or vertex colour could lower the alpha inside it.
    if (box.w > 0 && box.h > 0 && coverageOnly && coversWholePixels(_stencilXy, box)) {
        std::fill(mask.begin(), mask.end(), 1);
        whole = true;
    } else if (box.w > 0 && box.h > 0) {
        // The stencil over clear pixels with normal blending: its alpha is the stencil's own.
        const std::size_t rowBytes = static_cast<std::size_t>(_surface->w) * 4;
        // The scratch buffer has the surface's full size, so the stencil is drawn with unshifted
        // positions; only the box is cleared, drawn and read.
        _stencil.resize(rowBytes * _surface->h);
        for (int y = box.y; y < box.y + box.h; ++y) {
            std::memset(_stencil.data() + y * rowBytes + box.x * 4, 0,
                        static_cast<std::size_t>(box.w) * 4);
        }
        raster::Target target;
        target.pixels = _stencil.data();
        target.width = _surface->w;
        target.height = _surface->h;
        target.pitch = static_cast<int>(rowBytes);
        target.clipX0 = box.x;
        target.clipY0 = box.y;
        target.clipX1 = box.x + box.w;
        target.clipY1 = box.y + box.h;
        raster::Picture picture;
        Texture2D* texture = coverageOnly ? nullptr : command.texture;
        if (texture) {
            picture = pictureOf(*texture);
        }
        raster::drawTriangles(target, texture ? &picture : nullptr, BlendFunc::NORMAL,
                              _stencilXy.data(), _stencilVertices.data(), _stencilIndices.data(),
                              _stencilIndices.size());
        // A whole alpha passes a threshold t * 255 when it is above its floor; a threshold that
        // is not a number lets nothing through.
        const float limit = coverageOnly ? 0.0f : command.alphaThreshold * 255.0f;
        // A threshold of 0.5 gives 127.5 and a floor of 127: alpha 128 passes and 127 does not,
        // just as with the fraction. Coverage uses 0, so any alpha from 1 up passes, while a
        // threshold of 1 or more gives 255, which no byte exceeds.
        const int floorLimit =
            limit >= 0 ? static_cast<int>(std::floor(std::min(limit, 255.0f))) : 255;
        int passed = 0;
        for (int y = 0; y < box.h; ++y) {
            const uint8_t* alpha = _stencil.data() + (box.y + y) * rowBytes + box.x * 4 + 3;
            uint8_t* row = mask.data() + static_cast<std::size_t>(y) * box.w;
            for (int x = 0; x < box.w; ++x) {
                row[x] = alpha[x * 4] > floorLimit ? 1 : 0;
                passed += row[x];
            }
        }
        // When all pixels of the box passed, the box itself is the clip and nothing has to be
        // saved or put back.
        whole = passed == box.w * box.h;
    }
    if (command.inverted) {
        // Kept everywhere in the region but where the stencil passes.
        clip.x = region.x;
        clip.y = region.y;
        clip.w = region.w;
        clip.h = region.h;
        std::vector<uint8_t>& full = _invertedMask;
        // Starts with everything kept, so an inverted clip with an empty stencil lets the whole
        // region through.
        full.assign(static_cast<std::size_t>(clip.w) * clip.h, 1);
        for (int y = 0; y < box.h; ++y) {
            for (int x = 0; x < box.w; ++x) {
                // The mask moves from box to region coordinates: with the region at (100, 50) and
                // the box at (120, 60), the box's first pixel goes to column 20 of row 10.
                full[static_cast<std::size_t>(box.y - clip.y + y) * clip.w + (box.x - clip.x + x)] =
                    mask[static_cast<std::size_t>(y) * box.w + x] ? 0 : 1;
            }
        }
        // Swapping hands the larger mask to the clip and keeps the old buffer as scratch for the
        // next inverted clip, without a copy.
        mask.swap(full);
        clip.scissor = false;
    } else {
        // Nothing outside the box is kept, so the run is only drawn inside it; a stencil that
        // passes all of its box needs nothing put back.
        clip.x = box.x;
        clip.y = box.y;
        clip.w = box.w;
        clip.h = box.h;
        clip.scissor = whole;
    }
    // The saved rectangle has the clip's own size and tight rows, the same layout as the mask, so
    // endOwnClip walks both with one pair of counters.
    if (!clip.scissor) {
        const std::size_t rowBytes = static_cast<std::size_t>(clip.w) * 4;
        clip.before.resize(rowBytes * clip.h);
        const uint8_t* surface = static_cast<const uint8_t*>(_surface->pixels);
        for (int y = 0; y < clip.h; ++y) {
            std::memcpy(clip.before.data() + y * rowBytes,
                        surface + static_cast<std::ptrdiff_t>(clip.y + y) * _surface->pitch +
                            clip.x * 4,
                        rowBytes);
        }
    }
    // A nested clip computes its box inside this smaller region, so it cannot reach beyond its
    // parent.
    region = {clip.x, clip.y, clip.w, clip.h};
}

// Closes the innermost clip: pixels its mask shuts out get their saved value back, and region
// returns to the parent clip's rectangle, or to the whole viewport area when none is left.
void SdlRenderBackend::endOwnClip(SDL_Rect& region, const SDL_Rect& area) {
    // Lowering the depth does not remove the entry, so the reference stays good for the rest of
    // the method.
    const OwnClip& clip = _ownClips[--_ownClipDepth];
    uint8_t* surface = static_cast<uint8_t*>(_surface->pixels);
    const int pitch = _surface->pitch;
    // A scissor clip skips the loop altogether; its saved pixels were not filled for this clip and
    // may belong to an earlier one.
    for (int y = 0; !clip.scissor && y < clip.h; ++y) {
        uint8_t* row = surface + static_cast<std::ptrdiff_t>(clip.y + y) * pitch + clip.x * 4;
        const uint8_t* before = clip.before.data() + static_cast<std::size_t>(y) * clip.w * 4;
        const uint8_t* mask = clip.mask.data() + static_cast<std::size_t>(y) * clip.w;
        for (int x = 0; x < clip.w; ++x) {
            if (!mask[x]) {
                std::memcpy(row + x * 4, before + x * 4, 4);
            }
        }
    }
    if (_ownClipDepth == 0) {
        region = area;
    } else {
        const OwnClip& parent = _ownClips[_ownClipDepth - 1];
        region = {parent.x, parent.y, parent.w, parent.h};
    }
}

// The first row of a band; a band ends where the next one starts, so no row is lost or shared. 100
// rows in 3 bands start at 0, 33 and 66 and end at 100. The 64-bit product keeps rows * band from
// overflowing.
int SdlRenderBackend::bandStart(int band, int bands, int rows) {
    return static_cast<int>(static_cast<int64_t>(rows) * band / bands);
}

// Sorts the triangles of the commands from begin to end into the bands their rows touch. Each band
// gets an index list of its own and one run per command that reaches it, so a worker does not have
// to look at triangles far from its rows. A triangle across several bands is listed in each, and
// each draws just its own rows of it.
void SdlRenderBackend::binTriangles(const Renderer& renderer, std::size_t begin, std::size_t end,
                                    int bands) {
    _bands.resize(static_cast<std::size_t>(bands));
    for (Band& band : _bands) {
        band.runs.clear();
        band.indices.clear();
    }
    const std::vector<Renderer::Command>& commands = renderer.commands();
    const uint32_t* indices = renderer.indices().data();
    // With one band nothing has to be sorted: the runs point straight into the frame's index
    // array, marked as not gathered.
    if (bands == 1) {
        for (std::size_t c = begin; c < end; ++c) {
            _bands[0].runs.push_back({c, commands[c].firstIndex, commands[c].indexCount, false});
        }
        return;
    }
    const int h = _surface->h;
    // A table from row to band saves a search for each triangle, and it cannot disagree with
    // bandStart over rounding.
    _rowBand.resize(static_cast<std::size_t>(h));
    for (int b = 0; b < bands; ++b) {
        for (int y = bandStart(b, bands, h); y < bandStart(b + 1, bands, h); ++y) {
            _rowBand[static_cast<std::size_t>(y)] = b;
        }
    }
    const float lastRow = static_cast<float>(h - 1);
    for (std::size_t c = begin; c < end; ++c) {
        const Renderer::Command& command = commands[c];
        for (Band& band : _bands) {
            // Opens an empty run in every band before the triangles are sorted, so back() below is
            // always this command's run. Those still empty afterwards are removed again.
            band.runs.push_back({c, band.indices.size(), 0, true});
        }
        const uint32_t* tri = indices + command.firstIndex;
        for (std::size_t i = 0; i + 2 < command.indexCount; i += 3, tri += 3) {
            const float y0 = _xy[2 * tri[0] + 1], y1 = _xy[2 * tri[1] + 1],
                        y2 = _xy[2 * tri[2] + 1];
            float top = std::min({y0, y1, y2});
            float bottom = std::max({y0, y1, y2});
            // Written as a negation so that NaN, which fails every comparison, is skipped as well
            // and never reaches the cast to a row number.
            if (!(top <= bottom)) {
                continue; // NaN: the rasterizer draws nothing of it either
            }
            // The rows the rasterizer may touch: floor(top) to ceil(bottom), held to the surface.
            top = std::clamp(std::floor(top), 0.0f, lastRow);
            bottom = std::clamp(std::ceil(bottom), 0.0f, lastRow);
            // With bands of 64 rows, a triangle from y 63.4 to 128.2 covers rows 63 to 129 and
            // goes into bands 0, 1 and 2. One wholly off the surface is held to the first or last
            // row and lands in an edge band, where the clip limits cut it away.
            const int first = _rowBand[static_cast<std::size_t>(top)];
            const int last = _rowBand[static_cast<std::size_t>(bottom)];
            for (int b = first; b <= last; ++b) {
                Band& band = _bands[static_cast<std::size_t>(b)];
                band.indices.insert(band.indices.end(), tri, tri + 3);
                band.runs.back().count += 3;
            }
        }
        for (Band& band : _bands) {
            if (band.runs.back().count == 0) {
                band.runs.pop_back();
            }
        }
    }
}

// Gives the SDL copy of a texture, uploading it when it is new or its version has changed. The
// result stays owned by the cache and must not be destroyed by the caller; null means the upload
// failed.
SDL_Texture* SdlRenderBackend::textureFor(Texture2D* texture) {
    // The lookup adds an empty entry for an unknown id, which is why the failure branch below
    // erases it again.
    CachedTexture& cached = _textures[texture->getId()];
    const int filter = texture->getTexParameters().magFilter == Texture2D::Filter::NEAREST ? 0 : 1;
    if (cached.texture && cached.version != texture->getVersion()) {
        int w = 0, h = 0;
        SDL_QueryTexture(cached.texture, nullptr, nullptr, &w, &h);
        // SDL textures have a fixed size, so a picture with new dimensions needs a new one;
        // otherwise the pixels are replaced in place.
        if (w != texture->getPixelsWide() || h != texture->getPixelsHigh()) {
            SDL_DestroyTexture(cached.texture);
            cached.texture = nullptr;
        } else {
            SDL_UpdateTexture(cached.texture, nullptr, texture->getPixels().data(), w * 4);
            cached.version = texture->getVersion();
        }
    }
    if (!cached.texture) {
        cached.texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              texture->getPixelsWide(), texture->getPixelsHigh());
        if (!cached.texture) {
            log("SdlRenderBackend: cannot upload a %d x %d texture \"%s\": %s",
                texture->getPixelsWide(), texture->getPixelsHigh(), texture->getPath().c_str(),
                SDL_GetError());
            _textures.erase(texture->getId());
            return nullptr;
        }
        SDL_UpdateTexture(cached.texture, nullptr, texture->getPixels().data(),
                          texture->getPixelsWide() * 4);
        cached.version = texture->getVersion();
        // -1 equals neither filter value, so the check below sets the scale mode on a fresh
        // texture.
        cached.filter = -1;
    }
    if (cached.filter != filter) {
        SDL_SetTextureScaleMode(cached.texture,
                                filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        cached.filter = filter;
    }
    // Each use renews the stamp that evictUnused goes by.
    cached.lastFrame = _frame;
    return cached.texture;
}

void SdlRenderBackend::evictUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // As the check runs on every 60th frame, an unused upload goes 121 to 180 frames after its
        // last use. A texture that is needed again later is simply uploaded anew.
        if (it->second.lastFrame + kEvictAfterFrames < _frame) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// SDL takes the mode for textured triangles from the texture and for plain ones from the
// renderer's draw state, so it is set on whichever applies, before each draw.
void SdlRenderBackend::applyBlend(SDL_Texture* texture, const BlendFunc& blend) {
    SDL_BlendMode mode;
    bool custom = false;
    if (!exactPredefined(blend, mode)) {
        custom = !_customBlendRefused;
        mode = custom ? composed(blend) : nearestPredefined(blend);
    }
    const int result = texture ? SDL_SetTextureBlendMode(texture, mode)
                               : SDL_SetRenderDrawBlendMode(_renderer, mode);
    // The refusal is remembered for the backend's lifetime, so later draws go straight to the
    // nearest predefined mode instead of failing first.
    if (result != 0 && custom) {
        _customBlendRefused = true; // the software renderer has only the predefined modes
        mode = nearestPredefined(blend);
        if (texture) {
            SDL_SetTextureBlendMode(texture, mode);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, mode);
        }
    }
}

// Hands one run to SDL. xy has to match vertices index for index; beginClip relies on this when it
// passes a recoloured copy of the vertices with the frame's own positions.
void SdlRenderBackend::drawTriangles(SDL_Texture* texture, const std::vector<float>& xy,
                                     const std::vector<Vertex>& vertices, const uint32_t* indices,
                                     std::size_t count) {
    if (count == 0 || vertices.empty()) {
        return;
    }
    const int stride = static_cast<int>(sizeof(Vertex));
    // SDL's software triangles read texels at wild texture coordinates without bounds; its
    // textures clamp to the edge anyway, so held to 0..1 they look the same.
    _uv.resize(vertices.size() * 2);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        _uv[2 * i] = heldToPicture(vertices[i].u);
        _uv[2 * i + 1] = heldToPicture(vertices[i].v);
    }
    // Colours are read in place from the Vertex array, a Vertex apart, which needs Color4B to have
    // SDL_Color's four bytes in the order r, g, b, a. The final 4 is the size of an index in
    // bytes.
    if (SDL_RenderGeometryRaw(_renderer, texture, xy.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                              _uv.data(), 2 * sizeof(float), static_cast<int>(vertices.size()),
                              indices, static_cast<int>(count), 4) != 0) {
        log("SdlRenderBackend: draw failed: %s", SDL_GetError());
    }
    ++_lastDrawCalls;
}

// Returns the texture the stencil is drawn into (target) or the one that carries the masked frame
// back. Both have the output's size and are remade when it changes; null means creation failed.
SDL_Texture* SdlRenderBackend::scratchTexture(bool target) {
    if (_scratchW != _outputW || _scratchH != _outputH) {
        if (_stencilTarget) {
            SDL_DestroyTexture(_stencilTarget);
            _stencilTarget = nullptr;
        }
        if (_composite) {
            SDL_DestroyTexture(_composite);
            _composite = nullptr;
        }
        _scratchW = _outputW;
        _scratchH = _outputH;
    }
    SDL_Texture*& texture = target ? _stencilTarget : _composite;
    if (!texture) {
        texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                    target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING,
                                    _outputW, _outputH);
        if (!texture) {
            log("SdlRenderBackend: cannot create a clip texture: %s", SDL_GetError());
        }
    }
    return texture;
}

// Reads from whichever render target is current: the frame normally, the stencil while beginClip
// has its texture bound.
bool SdlRenderBackend::readOutput(std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<std::size_t>(_outputW) * static_cast<std::size_t>(_outputH) * 4);
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                _outputW * 4) == 0;
}

// Opens a clip on the SDL path: saves the whole frame, draws the stencil into a texture and turns
// its alpha into a mask. The run that follows is drawn unmasked, and endClip puts the saved pixels
// back where the mask is 0.
void SdlRenderBackend::beginClip(const Renderer& renderer, std::size_t commandIndex,
                                 const std::vector<float>& xy) {
    const Renderer::Command& command = renderer.commands()[commandIndex];
    Clip clip;
    const std::size_t pixels = static_cast<std::size_t>(_outputW) * _outputH;
    // This is the mask of a stencil that passes nothing, and it stands if the stencil's pixels
    // cannot be read back.
    clip.mask.assign(pixels, command.inverted ? 1 : 0);
    SDL_Texture* target = scratchTexture(true);
    // The order counts: the frame must be read before the stencil texture becomes the target, or
    // the saved pixels would be the stencil's.
    if (!target || !readOutput(clip.before) || SDL_SetRenderTarget(_renderer, target) != 0) {
        if (!_clipWarned) {
            _clipWarned = true; // once: it would repeat every frame
            log("SdlRenderBackend: clipping unavailable (%s); clipped runs are drawn unclipped",
                SDL_GetError());
        }
        clip.mask.assign(pixels, 1);
        // The clip goes on the stack even after a failure, so the matching POP_CLIP removes this
        // one and not its parent.
        _clips.push_back(std::move(clip));
        return;
    }
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    // A negative threshold counts the stencil's triangles whole: draw their coverage only.
    const bool coverageOnly = command.alphaThreshold < 0;
    // A copy of all vertices keeps the command's indices valid while the stencil's colours are
    // changed.
    std::vector<Vertex> stencil(renderer.vertices());
    if (coverageOnly) {
        for (std::size_t i = command.firstIndex; i < command.firstIndex + command.indexCount; ++i) {
            stencil[renderer.indices()[i]].color = Color4B(255, 255, 255, 255);
        }
    }
    SDL_Texture* texture = command.texture && !coverageOnly ? textureFor(command.texture) : nullptr;
    applyBlend(texture, BlendFunc::NORMAL);
    drawTriangles(texture, xy, stencil, renderer.indices().data() + command.firstIndex,
                  command.indexCount);
    std::vector<uint8_t> alpha;
    const bool read = readOutput(alpha);
    // The frame must be the target again before anything else is drawn, whether or not the reading
    // worked.
    SDL_SetRenderTarget(_renderer, nullptr);
    if (read) {
        const float limit = coverageOnly ? 0.0f : command.alphaThreshold * 255.0f;
        for (std::size_t i = 0; i < pixels; ++i) {
            const bool pass = static_cast<float>(alpha[i * 4 + 3]) > limit;
            // Inverting flips the result: a passing pixel gives 1 normally and 0 when inverted, a
            // failing one the reverse.
            clip.mask[i] = pass != command.inverted ? 1 : 0;
        }
    }
    _clips.push_back(std::move(clip));
}

// Closes the newest clip, and needs one to be open. The frame is read back, the masked-out pixels
// are replaced with the saved ones, and the result is copied over the whole output.
void SdlRenderBackend::endClip() {
    Clip clip = std::move(_clips.back());
    _clips.pop_back();
    if (clip.before.empty()) {
        return; // drawn unclipped
    }
    std::vector<uint8_t> after;
    SDL_Texture* composite = scratchTexture(false);
    if (!composite || !readOutput(after)) {
        if (!_clipWarned) {
            _clipWarned = true;
            log("SdlRenderBackend: clip could not be applied: %s", SDL_GetError());
        }
        return;
    }
    const std::size_t pixels = clip.mask.size();
    for (std::size_t i = 0; i < pixels; ++i) {
        if (!clip.mask[i]) {
            std::copy_n(&clip.before[i * 4], 4, &after[i * 4]);
        }
    }
    SDL_UpdateTexture(composite, nullptr, after.data(), _outputW * 4);
    // Without blending the copy replaces the frame's pixels, alpha included; blended, the part
    // already there would show through twice.
    SDL_SetTextureBlendMode(composite, SDL_BLENDMODE_NONE);
    // The copy spans the whole output, so a clip rectangle left on would cut it off at the
    // viewport.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderCopy(_renderer, composite, nullptr, nullptr);
}

// Gives the frame as tightly packed r, g, b, a rows, top row first. With a surface the pixels are
// copied straight from it, otherwise they are read from the renderer.
bool SdlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = _outputW;
    height = _outputH;
    if (_surface) {
        // The offscreen surface holds the frame as drawn.
        SDL_LockSurface(_surface);
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            // Each row is copied alone to drop any padding the surface's pitch adds.
            std::copy_n(static_cast<const uint8_t*>(_surface->pixels) +
                            static_cast<std::size_t>(y) * _surface->pitch,
                        static_cast<std::size_t>(width) * 4,
                        rgba.data() + static_cast<std::size_t>(y) * width * 4);
        }
        SDL_UnlockSurface(_surface);
        return true;
    }
    return readOutput(rgba);
}

bool SdlRenderBackend::saveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h) || w <= 0 || h <= 0) {
        log("SdlRenderBackend: cannot read the frame for \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    // The surface only wraps rgba without copying it, so the vector has to outlive the surface,
    // which is freed before the method returns.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlRenderBackend: cannot wrap the frame for \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        log("SdlRenderBackend: cannot write screenshot \"%s\": %s", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace engine
