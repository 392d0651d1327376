#pragma once

#include "base/RefPtr.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Label;
}

/// The `--fps` counter: frames per second of real time and the share of the 16.7 ms frame
/// budget the drawing backend took, drawn in the top-left corner of every frame on top of the
/// running scene (whatever screen it is) and averaged over the whole run for the line printed at
/// exit. Wraps the host's real backend: the label is visited into the director's command list
/// just before that backend draws it.
class FpsOverlay : public engine::RenderBackend {
public:
    /// Seconds of some steady clock.
    using Clock = std::function<double()>;

    /// `inner` draws the frames (may be null: then nothing is shown, only counted). `clock`
    /// defaults to SDL's performance counter.
    explicit FpsOverlay(std::shared_ptr<engine::RenderBackend> inner, Clock clock = {});
    ~FpsOverlay() override;

    void render(const engine::Renderer& renderer) override;

    /// Frames seen and real seconds from the first to the last.
    std::uint64_t frames() const { return _frames; }
    double seconds() const;
    /// Mean milliseconds the inner backend took to draw a frame.
    double drawMs() const;
    /// What the corner shows, e.g. "60.0 fps  draw 31 %".
    std::string text() const;
    /// "N frames in S s: F frames per second, drawn in M ms (P % of the 16.7 ms budget)".
    std::string summary() const;

private:
    std::shared_ptr<engine::RenderBackend> _inner;
    Clock _clock;
    engine::RefPtr<engine::Label> _label;
    std::string _text = "-- fps";
    std::uint64_t _frames = 0;
    double _start = 0;
    double _last = 0;
    double _drawSeconds = 0;
    double _windowStart = 0;
    std::uint64_t _windowFrames = 0;
    double _windowDraw = 0;
};
