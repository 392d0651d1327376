/*
 * Draws nothing; each render call bumps a counter and overwrites the last frame's sizes.
 */
#include "render/NullRenderBackend.h"

#include "render/Renderer.h"

namespace engine {

void NullRenderBackend::render(const Renderer& renderer) {
    ++_frames;
    _lastCommands = renderer.commands().size();
    _lastTriangles = renderer.getTriangleCount();
}

} // namespace engine
