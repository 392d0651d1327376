#pragma once

#include "base/Color.h"
#include "base/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class SdlRenderBackend;
} // namespace engine

/// What the player sees of the running scene: it is drawn through the director's projection
/// into an offscreen surface (the SDL software renderer the headless screenshots use), with no
/// frame stepped, so a test can draw the same moment twice with one node hidden.
namespace screenpixels {

/// The offscreen surface is 540 x 960: half the design size in each direction.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kPixelsPerPoint = 0.5f;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
    std::shared_ptr<engine::SdlRenderBackend> surface;

    bool empty() const { return rgba.empty(); }
    /// The pixel that covers design point (x, y) (origin bottom-left, y up).
    engine::Color4B atDesign(float x, float y) const;
    engine::Color4B at(int column, int row) const;
    /// A PNG of the shot, to look at while a test is written or fails.
    bool write(const std::string& path) const;
};

/// The running scene as it is now.
Shot take();

/// Where `local` of `node` is drawn, in design coordinates: the node's world transform, then
/// the director's projection.
engine::Vec2 onScreen(const engine::Node* node, const engine::Vec2& local = engine::Vec2());

/// Pixels that differ (by more than a little in any channel) between `a` and `b` inside the
/// design rectangle `area`, clipped to the screen.
int changedPixels(const Shot& a, const Shot& b, const engine::Rect& area);
int changedPixels(const Shot& a, const Shot& b);

/// One flag per pixel of a shot, top row first.
using Mask = std::vector<bool>;
/// The pixels that differ between `a` and `b`.
Mask changedMask(const Shot& a, const Shot& b);
int countSet(const Mask& mask);
int countBoth(const Mask& a, const Mask& b);

/// The design rectangle around every pixel that differs between `a` and `b`; empty when none.
engine::Rect changedBounds(const Shot& a, const Shot& b);

/// Pixels that `node` adds to the picture inside `area`: the scene drawn with it shown and
/// again with it hidden.
int pixelsDrawnBy(engine::Node* node, const engine::Rect& area);

/// A square of `half` points on each side of `centre`.
engine::Rect around(const engine::Vec2& centre, float half);

} // namespace screenpixels
