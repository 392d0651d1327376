/*
 * Counts and times frames while passing them on to the wrapped backend. Each render() call counts
 * the frame, renews the text once half a second has passed, visits the label into the director's
 * renderer and then times the inner backend's draw. Two sets of tallies run side by side: one for
 * the current window, which feeds the corner text, and one for the whole run, which feeds
 * summary().
 */
#include "FpsOverlay.h"

#include "core/Director.h"
#include "render/Renderer.h"
#include "scene/Label.h"

#include <SDL.h>

#include <cstdio>

using namespace engine;

namespace {

constexpr double kRefreshSeconds = 0.5;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr float kFontSize = 40;
constexpr float kMargin = 16;
constexpr float kDesignHeight = 1920;

double performanceSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

FpsOverlay::FpsOverlay(std::shared_ptr<RenderBackend> inner, Clock clock)
    : _inner(std::move(inner)), _clock(clock ? std::move(clock) : Clock(performanceSeconds)) {
    _label = Label::createWithSystemFont(_text, "", kFontSize);
    if (_label) {
        // The anchor is the label's top-left corner, so longer text grows to the right and stays
        // inside the margin: x is 16 and y is 1920 - 16 = 1904.
        _label->setAnchorPoint(Vec2(0, 1));
        _label->setPosition(Vec2(kMargin, kDesignHeight - kMargin));
        _label->setTextColor(Color4B(255, 255, 0, 255));
    }
}

FpsOverlay::~FpsOverlay() = default;

void FpsOverlay::render(const Renderer& renderer) {
    const double now = _clock();
    if (_frames == 0) {
        _start = _windowStart = now;
    }
    ++_frames;
    ++_windowFrames;
    _last = now;
    const double window = now - _windowStart;
    if (window >= kRefreshSeconds) {
        // Every frame of the window but this one has drawn by now.
        const double fps = (_windowFrames - 1) / window;
        const double drawMs = _windowDraw * 1000.0 / static_cast<double>(_windowFrames - 1);
        char text[48];
        std::snprintf(text, sizeof text, "%.1f fps  draw %.0f %%", fps, 100.0 * drawMs / kBudgetMs);
        _text = text;
        if (_label) {
            _label->setString(_text);
        }
        _windowStart = now;
        // This frame closes one window and opens the next, so the count restarts at 1. Its draw
        // time is added below, after the reset, and so falls into the new window.
        _windowFrames = 1;
        _windowDraw = 0;
    }
    if (!_inner) {
        return;
    }
    // The director's own command list, handed to us read-only; the label goes on top of it.
    Renderer& frame = Director::getInstance()->getRenderer();
    // `renderer` is const, so the label is added through the director's own reference, and only if
    // both are the same object. Otherwise it would go into a list that is not being drawn.
    if (_label && &frame == &renderer) {
        _label->visit(frame);
    }
    // Only the inner backend's call is timed; the label's visit above is left out.
    const double before = _clock();
    _inner->render(renderer);
    const double took = _clock() - before;
    _drawSeconds += took;
    _windowDraw += took;
}

double FpsOverlay::seconds() const {
    return _frames ? _last - _start : 0.0;
}

double FpsOverlay::drawMs() const {
    return _frames ? _drawSeconds * 1000.0 / static_cast<double>(_frames) : 0.0;
}

std::string FpsOverlay::text() const {
    return _text;
}

std::string FpsOverlay::summary() const {
    const double s = seconds();
    const double draw = drawMs();
    char text[160];
    // n frames span n - 1 frame intervals.
    std::snprintf(text, sizeof text,
                  "%llu frames in %.2f s: %.1f frames per second, drawn in %.2f ms (%.0f %% of the "
                  "%.1f ms budget)",
                  static_cast<unsigned long long>(_frames), s, s > 0 ? (_frames - 1) / s : 0.0,
                  draw, 100.0 * draw / kBudgetMs, kBudgetMs);
    return text;
}
