#pragma once

#include "base/RefPtr.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Label;
}

/// The `--fps` counter: frames per second of real time, drawn in the top-left corner of every
/// frame on top of the running scene (whatever screen it is) and averaged over the whole run
/// for the line printed at exit. Wraps the host's real backend: the label is visited into the
/// director's command list just before that backend draws it.
class FpsOverlay : public engine::RenderBackend {
public:
    /// `inner` draws the frames (may be null: then nothing is shown, only counted).
    explicit FpsOverlay(std::shared_ptr<engine::RenderBackend> inner);
    ~FpsOverlay() override;

    void render(const engine::Renderer& renderer) override;

    /// Frames seen and real seconds from the first to the last.
    std::uint64_t frames() const { return _frames; }
    double seconds() const;
    /// "N frames in S s: F frames per second".
    std::string summary() const;

private:
    std::shared_ptr<engine::RenderBackend> _inner;
    engine::RefPtr<engine::Label> _label;
    std::uint64_t _frames = 0;
    std::uint64_t _start = 0;
    std::uint64_t _last = 0;
    std::uint64_t _windowStart = 0;
    std::uint64_t _windowFrames = 0;
};
