#pragma once

namespace engine {

class Renderer;

/// Turns a frame's command list into pixels. The host installs one in the director
/// (`Director::setRenderBackend`); without one nothing is drawn.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the frame and presents it. Called once per frame on the main thread.
    virtual void render(const Renderer& renderer) = 0;
};

} // namespace engine
