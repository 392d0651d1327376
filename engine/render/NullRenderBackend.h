#pragma once

#include "render/RenderBackend.h"

#include <cstddef>

namespace engine {

/// Draws nothing: for tests and fast simulation. Counts what it was given, so a test can see
/// that frames arrive.
class NullRenderBackend : public RenderBackend {
public:
    void render(const Renderer& renderer) override;

    std::size_t getFrameCount() const { return _frames; }
    /// Commands and triangles of the last frame.
    std::size_t getLastCommandCount() const { return _lastCommands; }
    std::size_t getLastTriangleCount() const { return _lastTriangles; }

private:
    std::size_t _frames = 0;
    std::size_t _lastCommands = 0;
    std::size_t _lastTriangles = 0;
};

} // namespace engine
