/*
 * Draws the running scene into an offscreen surface and compares such shots pixel by pixel.
 * Drawing and onScreen() share one design-from-world matrix, so a computed position and the drawn
 * pixels agree. Shots store the top row first while design coordinates start at the bottom left,
 * so code that crosses between them flips the row and scales by kPixelsPerPoint. Shots that are
 * empty or differ in size are not compared; the caller gets an empty mask, an empty rectangle or
 * -1 instead.
 */
#include "support/game/ScreenPixels.h"

#include "core/Director.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;

namespace screenpixels {

namespace {
// The software renderer's edges and the texture filter differ by a step or two between two
// draws of the same picture; a node shown or hidden changes far more.
constexpr int kTolerance = 8;

Mat4 designFromWorld() {
    Director* director = Director::getInstance();
    return Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize());
}
} // namespace

// A position outside the shot reads the nearest edge pixel. The shot must not be empty, since a
// width or height of 0 leaves the clamp no valid range.
Color4B Shot::at(int column, int row) const {
    column = std::clamp(column, 0, width - 1);
    row = std::clamp(row, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B Shot::atDesign(float x, float y) const {
    // Design point (100, 100) falls on column 50 and row 960 - 1 - 50 = 909.
    return at(static_cast<int>(std::floor(x * kPixelsPerPoint)),
              height - 1 - static_cast<int>(std::floor(y * kPixelsPerPoint)));
}

bool Shot::write(const std::string& path) const {
    return surface && surface->saveScreenshot(path);
}

Shot take() {
    // Set before the surface is made, so that SDL needs no display if its video starts there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Shot shot;
    shot.surface = SdlRenderBackend::createOffscreen(kWidth, kHeight);
    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the shot has a surface but no pixels, so callers should test empty()
    // and not the surface.
    if (!shot.surface || !scene) {
        return shot;
    }
    Renderer renderer;
    renderer.setViewProjection(designFromWorld());
    // The visit collects what is to be drawn, render() draws it, and only then are there pixels to
    // read back.
    scene->visit(renderer);
    shot.surface->render(renderer);
    shot.surface->readPixels(shot.rgba, shot.width, shot.height);
    return shot;
}

Vec2 onScreen(const Node* node, const Vec2& local) {
    Vec3 p = Renderer::projectPoint(designFromWorld() * node->getNodeToWorldTransform(),
                                    Vec3(local.x, local.y, 0));
    return Vec2(p.x, p.y);
}

namespace {
// A channel that goes from 100 to 108 counts as equal, to 109 as changed. Alpha is not compared.
bool differs(Color4B p, Color4B q) {
    return std::abs(p.r - q.r) > kTolerance || std::abs(p.g - q.g) > kTolerance ||
           std::abs(p.b - q.b) > kTolerance;
}
} // namespace

Mask changedMask(const Shot& a, const Shot& b) {
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
        return Mask();
    }
    Mask mask(static_cast<std::size_t>(a.width) * a.height);
    for (int row = 0; row < a.height; ++row) {
        for (int x = 0; x < a.width; ++x) {
            // The index is row * width + column, so masks of equally sized shots line up flag by
            // flag, which countBoth() relies on.
            mask[static_cast<std::size_t>(row) * a.width + x] = differs(a.at(x, row), b.at(x, row));
        }
    }
    return mask;
}

int countSet(const Mask& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

int countBoth(const Mask& a, const Mask& b) {
    int both = 0;
    // Stops at the shorter mask, so the empty mask of a failed comparison gives 0.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i] ? 1 : 0;
    }
    return both;
}

Rect changedBounds(const Shot& a, const Shot& b) {
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
        return Rect();
    }
    // The bounds start inside out, so the first differing pixel sets all four; x1 still at -1
    // afterwards means that nothing differed.
    int x0 = a.width, x1 = -1, y0 = a.height, y1 = -1;
    for (int row = 0; row < a.height; ++row) {
        const int y = a.height - 1 - row;
        for (int x = 0; x < a.width; ++x) {
            if (differs(a.at(x, row), b.at(x, row))) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return Rect();
    }
    // Both ends are inclusive, hence the + 1: a single changed pixel in column 10 gives x = 20 and
    // a width of 2 design units.
    return Rect(x0 / kPixelsPerPoint, y0 / kPixelsPerPoint, (x1 - x0 + 1) / kPixelsPerPoint,
                (y1 - y0 + 1) / kPixelsPerPoint);
}

int changedPixels(const Shot& a, const Shot& b, const Rect& area) {
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
        // Keeps a comparison that could not be made apart from 0, which means no change.
        return -1;
    }
    // Rounds outwards, so pixels the area only partly covers count as well: x from 101 to 103
    // becomes 50.5 to 51.5 and takes in columns 50 and 51. An area wholly off the screen leaves
    // the loops empty and gives 0.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.getMinX() * kPixelsPerPoint)));
    const int x1 = std::min(a.width, static_cast<int>(std::ceil(area.getMaxX() * kPixelsPerPoint)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.getMinY() * kPixelsPerPoint)));
    const int y1 =
        std::min(a.height, static_cast<int>(std::ceil(area.getMaxY() * kPixelsPerPoint)));
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        const int row = a.height - 1 - y;
        for (int x = x0; x < x1; ++x) {
            changed += differs(a.at(x, row), b.at(x, row)) ? 1 : 0;
        }
    }
    return changed;
}

int changedPixels(const Shot& a, const Shot& b) {
    return changedPixels(a, b, Rect(0, 0, a.width / kPixelsPerPoint, a.height / kPixelsPerPoint));
}

int pixelsDrawnBy(Node* node, const Rect& area) {
    const bool visible = node->isVisible();
    // Shown by force first, so a node that is hidden at the moment can be measured too; its own
    // flag is put back after both draws.
    node->setVisible(true);
    Shot shown = take();
    node->setVisible(false);
    Shot hidden = take();
    node->setVisible(visible);
    return changedPixels(shown, hidden, area);
}

Rect around(const Vec2& centre, float half) {
    return Rect(centre.x - half, centre.y - half, 2 * half, 2 * half);
}

} // namespace screenpixels
