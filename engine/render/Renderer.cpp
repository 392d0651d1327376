/*
 * Records one frame as commands over shared vertex and index arrays, and holds the projection that
 * turns local points into design coordinates. addTriangles and pushClip append vertices, rebase
 * the caller's indices onto the shared array and add or extend a command, while _keepAlive holds
 * the textures the commands point to. pushClip and popClip keep _clipDepth in step, so an
 * unmatched pop adds no command. projectPoint, projectRect and designFromClip do the matrix work
 * and leave the recorded lists alone.
 */
#include "render/Renderer.h"

#include "base/Log.h"
#include "scene/Texture2D.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _keepAlive.clear();
    _triangleCount = 0;
    // A frame recorded with an open clip is only reported; the depth starts again at 0, so the
    // next frame is not affected.
    if (_clipDepth != 0) {
        log("Renderer: %d clip(s) left open at the end of the frame", _clipDepth);
    }
    _clipDepth = 0;
}

void Renderer::copyFrom(const Renderer& other) {
    if (&other == this) {
        return;
    }
    _commands = other._commands;
    _vertices = other._vertices;
    _indices = other._indices;
    _keepAlive = other._keepAlive;
    _viewProjection = other._viewProjection;
    _triangleCount = other._triangleCount;
    _clipDepth = other._clipDepth;
}

void Renderer::addTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* vertices,
                            std::size_t vertexCount, const uint32_t* indices,
                            std::size_t indexCount) {
    // Indices that make no whole triangle are cut off: 8 indices become 6.
    indexCount -= indexCount % 3;
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    const std::size_t base = _vertices.size();
    // All indices are checked before anything is appended, so a refused call leaves the arrays,
    // the triangle count and the commands as they were.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            log("Renderer: index %u out of range (%zu vertices); triangles dropped",
                static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    const std::size_t firstIndex = _indices.size();
    _indices.resize(firstIndex + indexCount);
    for (std::size_t i = 0; i < indexCount; ++i) {
        // With 100 vertices already stored, the caller's index 2 becomes 102.
        _indices[firstIndex + i] = static_cast<uint32_t>(base + indices[i]);
    }
    _triangleCount += indexCount / 3;

    // Merge into the previous run when nothing differs; its indices end where ours begin.
    if (!_commands.empty()) {
        Command& last = _commands.back();
        if (last.kind == Command::Kind::TRIANGLES && last.texture == texture &&
            last.blend == blend && last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += indexCount;
            return;
        }
    }
    Command command;
    command.kind = Command::Kind::TRIANGLES;
    command.texture = texture;
    command.blend = blend;
    command.firstIndex = firstIndex;
    command.indexCount = indexCount;
    _commands.push_back(command);
    // Only the newest kept texture is compared, so one that returns after another is held twice,
    // which costs a reference and nothing else. The merge above needs no entry, since the command
    // it extends already has its texture here.
    if (texture && (_keepAlive.empty() || _keepAlive.back().get() != texture)) {
        _keepAlive.emplace_back(texture);
    }
}

void Renderer::addQuad(Texture2D* texture, const BlendFunc& blend, const Vertex corners[4]) {
    // Both triangles share the diagonal between corners 1 (bottom-right) and 2 (top-left).
    static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, blend, corners, 4, kQuad, 6);
}

void Renderer::pushClip(Texture2D* stencilTexture, const Vertex* vertices, std::size_t vertexCount,
                        const uint32_t* indices, std::size_t indexCount, float alphaThreshold,
                        bool inverted) {
    indexCount -= indexCount % 3;
    const std::size_t base = _vertices.size();
    const std::size_t firstIndex = _indices.size();
    bool valid = true;
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            valid = false;
        }
    }
    // A bad stencil still adds its PUSH_CLIP, with no triangles, so the caller's popClip keeps its
    // partner and nesting stays right.
    if (!valid) {
        log("Renderer: clip stencil index out of range; the stencil is empty");
        indexCount = 0;
    }
    _vertices.insert(_vertices.end(), vertices, vertices + (indexCount ? vertexCount : 0));
    for (std::size_t i = 0; i < indexCount; ++i) {
        _indices.push_back(static_cast<uint32_t>(base + indices[i]));
    }
    Command command;
    command.kind = Command::Kind::PUSH_CLIP;
    command.texture = stencilTexture;
    command.firstIndex = firstIndex;
    command.indexCount = indexCount;
    command.alphaThreshold = alphaThreshold;
    command.inverted = inverted;
    _commands.push_back(command);
    if (stencilTexture) {
        _keepAlive.emplace_back(stencilTexture);
    }
    ++_clipDepth;
}

void Renderer::popClip() {
    if (_clipDepth == 0) {
        log("Renderer: popClip without pushClip ignored");
        return;
    }
    --_clipDepth;
    Command command;
    command.kind = Command::Kind::POP_CLIP;
    command.firstIndex = _indices.size();
    _commands.push_back(command);
}

Vec3 Renderer::projectPoint(const Mat4& designFromLocal, const Vec3& point) {
    const Vec4 p = designFromLocal.transformVector({point.x, point.y, point.z, 1});
    // Without perspective w stays exactly 1 and the divide can be skipped.
    if (p.w == 1.0f) {
        return {p.x, p.y, p.z};
    }
    // Points at or behind the eye have no image; keep them finite, far away.
    const float w = p.w > 1e-6f ? p.w : 1e-6f;
    return {p.x / w, p.y / w, p.z / w};
}

void Renderer::projectRect(const Mat4& transform, const Rect& area, const Color4B& color,
                           Vertex corners[4], float u0, float v0, float u1, float v1) const {
    const Mat4 designFromLocal = _viewProjection * transform;
    // The four arrays are read side by side, in addQuad's corner order: bottom-left, bottom-right,
    // top-left, top-right.
    const float xs[4] = {area.getMinX(), area.getMaxX(), area.getMinX(), area.getMaxX()};
    const float ys[4] = {area.getMinY(), area.getMinY(), area.getMaxY(), area.getMaxY()};
    const float us[4] = {u0, u1, u0, u1};
    // v runs down the picture: the area's bottom edge shows v1.
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = projectPoint(designFromLocal, Vec3(xs[i], ys[i], 0));
        corners[i].x = p.x;
        corners[i].y = p.y;
        corners[i].z = p.z;
        corners[i].u = us[i];
        corners[i].v = vs[i];
        corners[i].color = color;
    }
}

Mat4 Renderer::designFromClip(const Mat4& projection, const Size& designSize) {
    // x' = (x + 1) / 2 * width, y' = (y + 1) / 2 * height, z kept: applied to homogeneous
    // coordinates, so the perspective divide still comes last.
    Mat4 toDesign;
    // For a width of 1080 the scale and the shift are both 540, so clip x -1 lands on 0, 0 on 540
    // and 1 on 1080.
    toDesign.m[0] = designSize.width / 2;
    toDesign.m[5] = designSize.height / 2;
    toDesign.m[12] = designSize.width / 2;
    toDesign.m[13] = designSize.height / 2;
    return toDesign * projection;
}

std::size_t Renderer::getDrawCallCount() const {
    std::size_t count = 0;
    for (const Command& command : _commands) {
        // Clip commands are left out, although a backend may need draws of its own for their
        // stencils.
        count += command.kind == Command::Kind::TRIANGLES ? 1 : 0;
    }
    return count;
}

} // namespace engine
