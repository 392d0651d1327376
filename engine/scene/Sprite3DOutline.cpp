/*
 * Draws a flat-coloured rim behind a 3D sprite by pushing each posed mesh out along its smooth
 * normals and giving the sorter only the triangles that face away from the eye. The setters just
 * store values and count writes; the next drawBehind turns them into a push distance and a colour.
 * That draw first asks sameAsLastDraw whether its inputs changed: if not, the sorter replays what
 * it kept, otherwise the shells are built and flushed again.
 */
#include "scene/Sprite3DOutline.h"

#include "render/Renderer.h"
#include "scene/Sprite3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Sprite3DOutline* Sprite3DOutline::create() {
    return createAutoreleased<Sprite3DOutline>();
}

bool Sprite3DOutline::init() {
    // Both parameters are written once at creation, like any later change.
    _parameterWrites = 2;
    return true;
}

void Sprite3DOutline::setOutlineColor(const Vec3& rgb) {
    const Vec3 clamped(std::clamp(rgb.x, 0.0f, 1.0f), std::clamp(rgb.y, 0.0f, 1.0f),
                       std::clamp(rgb.z, 0.0f, 1.0f));
    // Compared after clamping: with red already at 1, asking for 1.5 is no change and is not
    // counted.
    if (clamped == _color) {
        return;
    }
    _color = clamped;
    ++_parameterWrites;
}

void Sprite3DOutline::setOutlineWidth(float width) {
    // A NaN width fails this comparison too and becomes 0.
    const float value = width > 0 ? width : 0;
    if (value == _width) {
        return;
    }
    _width = value;
    ++_parameterWrites;
}

// The keys are brought up to date even after a difference is found, so this draw becomes the
// reference for the next one. A caller that gets false must therefore rebuild the shells, or the
// next replay would not match the keys.
bool Sprite3DOutline::sameAsLastDraw(const Sprite3D& sprite, float push, const Color4B& colour) {
    const auto& posed = sprite.getPosedMeshes();
    bool same = _drawn && sprite.getModel() == _lastModel && push == _lastPush &&
                colour == _lastColour && _lastMeshes.size() == posed.size();
    if (sprite.getModel() != _lastModel) {
        _lastModel = sprite.getModel();
    }
    _lastMeshes.resize(posed.size());
    for (std::size_t i = 0; i < posed.size(); ++i) {
        MeshKey& key = _lastMeshes[i];
        // Matrices are compared bit by bit, so 0 and -0 count as different, which costs no more
        // than a rebuild.
        if (key.mesh != posed[i].mesh || key.mirrored != posed[i].mirrored ||
            std::memcmp(key.designFromMesh.m, posed[i].designFromMesh.m,
                        sizeof key.designFromMesh.m) != 0) {
            key.mesh = posed[i].mesh;
            key.mirrored = posed[i].mirrored;
            key.designFromMesh = posed[i].designFromMesh;
            same = false;
        }
    }
    _drawn = true;
    _lastPush = push;
    _lastColour = colour;
    return same;
}

void Sprite3DOutline::drawBehind(const Sprite3D& sprite, Renderer& renderer) {
    const auto& model = sprite.getModel();
    if (!model || _width <= 0) {
        return;
    }
    // A width of 0.02 on a model with a diagonal of 50 gives a push of 1.
    const float push = _width * model->getBoundsDiagonal();
    const Color4B colour(static_cast<uint8_t>(std::lround(_color.x * 255)),
                         static_cast<uint8_t>(std::lround(_color.y * 255)),
                         static_cast<uint8_t>(std::lround(_color.z * 255)),
                         sprite.getDisplayedOpacity());
    if (sameAsLastDraw(sprite, push, colour)) {
        _sorter.replay(renderer);
        return;
    }
    for (const Sprite3D::PosedMesh& posed : sprite.getPosedMeshes()) {
        const ModelMesh& mesh = *posed.mesh;
        const std::size_t count = mesh.positions.size();
        const uint32_t base = _sorter.reserveVertices(count);
        // Vertices that do not project are left unwritten; their zero flag keeps the triangles
        // using them out of the sorter.
        _valid.assign(count, 0);
        _sorter.reserveTriangles(mesh.indices.size() / 3);
        for (std::size_t v = 0; v < count; ++v) {
            Vec3 projected;
            const Vec3 shell = mesh.positions[v] + mesh.smoothNormals[v] * push;
            if (Sprite3D::projectPoint(posed.designFromMesh, shell, projected)) {
                _valid[v] = 1;
                Vertex& out = _sorter.vertex(base + static_cast<uint32_t>(v));
                out.x = projected.x;
                out.y = projected.y;
                out.z = projected.z;
                out.color = colour;
            }
        }
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            if (!_valid[a] || !_valid[b] || !_valid[c]) {
                continue;
            }
            const Vertex& va = _sorter.vertex(base + a);
            const Vertex& vb = _sorter.vertex(base + b);
            const Vertex& vc = _sorter.vertex(base + c);
            float area = Sprite3D::screenArea({va.x, va.y, 0}, {vb.x, vb.y, 0}, {vc.x, vc.y, 0});
            // Mirroring flips the winding on screen, so the sign is turned back before the test:
            // an area of 12 becomes -12 and the face is kept.
            if (posed.mirrored) {
                area = -area;
            }
            // Only the far side of the shell: its faces turned away from the eye.
            if (area < 0) {
                _sorter.add(nullptr, base + a, base + b, base + c);
            }
        }
    }
    _sorter.flush(renderer, BlendFunc::NORMAL);
}

} // namespace engine
