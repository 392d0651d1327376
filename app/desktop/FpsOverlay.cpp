#include "FpsOverlay.h"

#include "core/Director.h"
#include "render/Renderer.h"
#include "scene/Label.h"

#include <SDL.h>

#include <cstdio>

using namespace engine;

namespace {

constexpr double kRefreshSeconds = 0.5;
constexpr float kFontSize = 40;
constexpr float kMargin = 16;
constexpr float kDesignHeight = 1920;

double secondsBetween(std::uint64_t from, std::uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

FpsOverlay::FpsOverlay(std::shared_ptr<RenderBackend> inner) : _inner(std::move(inner)) {
    _label = Label::createWithSystemFont("-- fps", "", kFontSize);
    if (_label) {
        _label->setAnchorPoint(Vec2(0, 1));
        _label->setPosition(Vec2(kMargin, kDesignHeight - kMargin));
        _label->setTextColor(Color4B(255, 255, 0, 255));
    }
}

FpsOverlay::~FpsOverlay() = default;

void FpsOverlay::render(const Renderer& renderer) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (_frames == 0) {
        _start = _windowStart = now;
    }
    ++_frames;
    ++_windowFrames;
    _last = now;
    double window = secondsBetween(_windowStart, now);
    if (window >= kRefreshSeconds && _label) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", (_windowFrames - 1) / window);
        _label->setString(text);
        _windowStart = now;
        _windowFrames = 1;
    }
    if (!_inner) {
        return;
    }
    // The director's own command list, handed to us read-only; the label goes on top of it.
    Renderer& frame = Director::getInstance()->getRenderer();
    if (_label && &frame == &renderer) {
        _label->visit(frame);
    }
    _inner->render(renderer);
}

double FpsOverlay::seconds() const {
    return _frames ? secondsBetween(_start, _last) : 0.0;
}

std::string FpsOverlay::summary() const {
    double s = seconds();
    char text[96];
    // n frames span n - 1 frame intervals.
    std::snprintf(text, sizeof text, "%llu frames in %.2f s: %.1f frames per second",
                  static_cast<unsigned long long>(_frames), s, s > 0 ? (_frames - 1) / s : 0.0);
    return text;
}
