/*
 * Poses, lights, culls and sorts a model's triangles on the CPU, then hands them to the renderer.
 * A draw first runs pose(), which turns _pose into _nodeWorld and _posed; refreshCaches() then
 * compares those and the light inputs with the previous frame, and drawModel() either replays the
 * sorter's triangles or rebuilds them. _meshTextures, _meshCaches and _posed share the mesh index,
 * while _pose and _nodeWorld share the node index, so their sizes must follow the model. Changes
 * that the cache keys cannot see have to clear _cacheValid.
 */
#include "scene/Sprite3D.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/ModelReader.h"
#include "scene/Sprite3DEffect.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Light from the upper left, toward the eye; the ambient share keeps unlit faces readable,
// and the peak stays below 1 so that the highlight can still brighten.
const Vec3 kLightDirection = Vec3(-0.35f, 0.55f, 0.75f).getNormalized();
// A face square to the light gets 0.4 + 0.45 = 0.85 of its colour; one turned away from it keeps
// 0.4.
constexpr float kAmbient = 0.4f;
constexpr float kDiffuse = 0.45f;
// Added on top of the lit colour: a white vertex at peak light and full highlight reaches 0.85 +
// 0.6 = 1.45, which toByte clamps to 255.
constexpr float kHighlight = 0.6f;
// Half width of the soft band, in light-texture units.
constexpr float kBandHalfWidth = 0.15f;

// In 0..1; it ends in a pixel index, so a value past float range (a model of absurd size)
// counts as 0 rather than NaN.
float wrap01(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    // Negative values wrap upward, -0.25 to 0.75. A tiny negative value can round to exactly 1, so
    // callers that make an index of the result must still clamp it.
    return value - std::floor(value);
}

uint8_t toByte(float value) {
    // Adding 0.5 rounds to the nearest byte instead of down: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vec3 transformNormal(const Mat4& normalMatrix, const Vec3& n) {
    const float* m = normalMatrix.m;
    // Columns lie four floats apart. The fourth column is left out because a normal is a direction
    // and must not be translated.
    return Vec3(m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                m[2] * n.x + m[6] * n.y + m[10] * n.z)
        .getNormalized();
}

Mat4 normalMatrixOf(const Mat4& m) {
    // The inverse transposed keeps normals perpendicular under uneven scale. With scale (2, 1, 1)
    // the normal (1, 1, 0) becomes (0.5, 1, 0), still square to the surface direction (1, -1, 0),
    // which becomes (2, -1, 0).
    const Mat4 inverse = m.getInversed();
    Mat4 transposed;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            transposed.m[c * 4 + r] = inverse.m[r * 4 + c];
        }
    }
    return transposed;
}

/// `point` through `m` into `out`, divided by w; false at or behind the eye. The one formula
/// of projectPoint and the draw loop, so both give the same bits.
inline bool projectInto(const float* m, const Vec3& point, float& x, float& y, float& z) {
    const float w = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    // Written as a negated comparison so that a NaN w fails too.
    if (!(w > 1e-6f)) {
        return false;
    }
    const float inverseW = 1.0f / w;
    x = (m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12]) * inverseW;
    y = (m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13]) * inverseW;
    z = (m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]) * inverseW;
    // Very large coordinates can overflow even with a valid w; such a point counts as not
    // projected.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

bool sameMatrix(const Mat4& a, const Mat4& b) {
    // Compares bits, not values: 0 and -0 differ, which costs no more than a needless rebuild.
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

/// The part of a normal matrix that transformNormal reads: the same bits give the same
/// normals, wherever the mesh was moved to.
bool sameNormalPart(const Mat4& a, const Mat4& b) {
    // Elements 3, 7 and 11 are skipped because inverting and transposing moves the translation
    // there; comparing them would relight a mesh that merely moved.
    return std::memcmp(a.m, b.m, 3 * sizeof(float)) == 0 &&
           std::memcmp(a.m + 4, b.m + 4, 3 * sizeof(float)) == 0 &&
           std::memcmp(a.m + 8, b.m + 8, 3 * sizeof(float)) == 0;
}

float determinant3(const Mat4& m) {
    const float* a = m.m;
    // Negative when an odd number of axes is mirrored: scale (-1, 1, 1) gives -1, but (-1, -1, 1)
    // gives 1, since two mirrorings make a rotation.
    return a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
           a[8] * (a[1] * a[6] - a[5] * a[2]);
}

} // namespace

Sprite3D::Sprite3D() = default;

Sprite3D::~Sprite3D() {
    // The entries hold raw pointers, so the retain made by addEffect() is paid back by hand.
    for (EffectEntry& entry : _effects) {
        entry.effect->release();
    }
}

bool Sprite3D::init() {
    return Node::init();
}

Sprite3D* Sprite3D::create(const std::string& file) {
    Sprite3D* sprite = createAutoreleased<Sprite3D>();
    if (sprite && !sprite->initWithFile(file)) {
        return nullptr; // the pool still holds it and drops it at the end of the frame
    }
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& file, const std::string& texture) {
    // The pictures named by the model are loaded as well, so setting a null texture later can go
    // back to them.
    Sprite3D* sprite = create(file);
    if (sprite && !sprite->setTexture(texture)) {
        return nullptr;
    }
    return sprite;
}

bool Sprite3D::initWithFile(const std::string& file) {
    // Assigned before the check, so a failed load also drops a model loaded earlier, and draw()
    // then does nothing.
    _model = ModelReader::load(file);
    if (!_model) {
        return false;
    }
    _meshTextures.clear();
    // A new model can match the old one in mesh and vertex counts, so sizes alone would not reveal
    // that the cached colours are stale.
    _meshCaches.clear();
    _cacheValid = false;
    for (const ModelMesh& mesh : _model->meshes) {
        Texture2D* texture = nullptr;
        if (!mesh.texture.empty()) {
            texture = TextureCache::getInstance()->addImage(mesh.texture);
            if (!texture) {
                log("Sprite3D \"%s\": mesh \"%s\" drawn without its picture \"%s\"", file.c_str(),
                    mesh.name.c_str(), mesh.texture.c_str());
            }
        }
        // Pushed even when null, to keep the index equal to the mesh index.
        _meshTextures.emplace_back(texture);
    }
    resetPose();
    return true;
}

void Sprite3D::setTexture(Texture2D* texture) {
    // No cache needs dropping: refreshCaches() compares the picture chosen for each mesh, so a
    // swap rebuilds the triangles but keeps the vertex colours.
    _texture = texture;
}

bool Sprite3D::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite3D: texture \"%s\" cannot be loaded", file.c_str());
        return false;
    }
    _texture = texture;
    return true;
}

void Sprite3D::addEffect(Sprite3DEffect* effect, int order) {
    if (!effect) {
        return;
    }
    // Retain comes before the erase: if this sprite holds the last reference to the effect,
    // erasing first would destroy it.
    effect->retain();
    eraseEffect(effect);
    EffectEntry entry;
    entry.effect = effect;
    entry.order = order;
    // After every effect of a lower or equal order: equal orders keep their arrival.
    auto place =
        std::upper_bound(_effects.begin(), _effects.end(), order,
                         [](int value, const EffectEntry& other) { return value < other.order; });
    _effects.insert(place, entry);
}

bool Sprite3D::eraseEffect(Sprite3DEffect* effect) {
    auto found = std::find_if(_effects.begin(), _effects.end(),
                              [effect](const EffectEntry& e) { return e.effect == effect; });
    if (found == _effects.end()) {
        return false;
    }
    // Saved because the entry is gone after the erase. Releasing last means that an effect
    // destroyed here is already out of the list.
    Sprite3DEffect* held = found->effect;
    _effects.erase(found);
    held->release();
    return true;
}

Sprite3DEffect* Sprite3D::getEffect(std::size_t index) const {
    return index < _effects.size() ? _effects[index].effect : nullptr;
}

void Sprite3D::setLightTexture(Texture2D* texture) {
    _lightTexture = texture;
    _cacheValid = false; // a new picture may sit where a released one was
}

bool Sprite3D::setLightTexture(const std::string& file) {
    Texture2D* light = TextureCache::getInstance()->addImage(file);
    if (!light) {
        log("Sprite3D: no light picture %s", file.c_str());
        return false;
    }
    Texture2D::TexParams params;
    params.minFilter = Texture2D::Filter::LINEAR;
    params.magFilter = Texture2D::Filter::LINEAR;
    params.wrapS = Texture2D::Wrap::REPEAT;
    params.wrapT = Texture2D::Wrap::REPEAT;
    // This changes the texture object the cache returned, so whatever else draws with that object
    // gets these parameters too.
    light->setTexParameters(params);
    setLightTexture(light);
    return true;
}

void Sprite3D::setLightOffset(const Vec2& offset) {
    _lightOffset = Vec2(wrap01(offset.x), wrap01(offset.y));
}

int Sprite3D::findModelNode(const std::string& name) const {
    return _model ? _model->findNode(name) : -1;
}

void Sprite3D::setModelNodePose(int index, const Vec3& translation, const Vec3& rotation,
                                const Vec3& scale) {
    // Also catches the -1 that findModelNode() gives for an unknown name, and does so before the
    // cast would turn it into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= _pose.size()) {
        return;
    }
    Pose& pose = _pose[static_cast<std::size_t>(index)];
    pose.translation = translation;
    pose.rotation = rotation;
    pose.scale = scale;
}

void Sprite3D::resetPose() {
    _pose.clear();
    if (!_model) {
        return;
    }
    for (const ModelNode& node : _model->nodes) {
        _pose.push_back({node.translation, node.rotation, node.scale});
    }
}

bool Sprite3D::projectPoint(const Mat4& designFromMesh, const Vec3& point, Vec3& out) {
    float x, y, z;
    // Projected into locals because projectInto can write coordinates and still fail; `out` is
    // then left untouched.
    if (!projectInto(designFromMesh.m, point, x, y, z)) {
        return false;
    }
    out = Vec3(x, y, z);
    return true;
}

float Sprite3D::screenArea(const Vec3& a, const Vec3& b, const Vec3& c) {
    // For a (0, 0), b (4, 0), c (0, 3) this is 4 * 3 - 0 * 0 = 12, twice the area of 6; swapping b
    // and c gives -12.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

void Sprite3D::pose(const Mat4& transform, const Mat4& viewProjection) {
    const std::vector<ModelNode>& nodes = _model->nodes;
    _nodeWorld.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Pose& pose = _pose[i];
        const Mat4 local = modelNodeMatrix(pose.translation, pose.rotation, pose.scale);
        const int parent = nodes[i].parent;
        // Needs each parent stored before its children; otherwise the parent's matrix would not
        // yet be this frame's.
        _nodeWorld[i] = parent >= 0 ? _nodeWorld[static_cast<std::size_t>(parent)] * local : local;
    }
    _posed.resize(_model->meshes.size());
    for (std::size_t i = 0; i < _posed.size(); ++i) {
        PosedMesh& posed = _posed[i];
        posed.mesh = &_model->meshes[i];
        posed.worldFromMesh = transform * _nodeWorld[static_cast<std::size_t>(posed.mesh->node)];
        posed.designFromMesh = viewProjection * posed.worldFromMesh;
        posed.normalFromMesh = normalMatrixOf(posed.worldFromMesh);
        posed.mirrored = determinant3(posed.worldFromMesh) < 0;
    }
}

float Sprite3D::highlightAt(const Vec3& p) const {
    // The lower limit avoids a division by zero for a model whose points all coincide.
    const float diagonal = std::max(_model->getBoundsDiagonal(), 1e-3f);
    // The model's plan (x across, z along) spread over one repeat of the light picture.
    const float s = (p.x - _model->boundsMin.x) / diagonal;
    const float t = (p.z - _model->boundsMin.z) / diagonal;
    if (_lightTexture && _lightTexture->getPixelsWide() > 0 && _lightTexture->getPixelsHigh() > 0) {
        const int w = _lightTexture->getPixelsWide();
        const int h = _lightTexture->getPixelsHigh();
        // The clamp covers wrap01 rounding up to 1. With a width of 256, a position of 1.3 wraps
        // to 0.3 and picks column 76.
        const int x = std::min(w - 1, static_cast<int>(wrap01(s + _lightOffset.x) * w));
        const int y = std::min(h - 1, static_cast<int>(wrap01(t + _lightOffset.y) * h));
        const Color4B texel = _lightTexture->getPixel(x, y);
        // The mean of the three channels weighted by alpha: opaque (255, 0, 0) gives 1/3.
        return (texel.r + texel.g + texel.b) / (3.0f * 255.0f) * (texel.a / 255.0f);
    }
    // A diagonal band that the two offsets push along together.
    const float d = wrap01((s + t) / 2 - (_lightOffset.x + _lightOffset.y) / 2);
    // 0 and 1 are the same place on the loop, so the shorter way round counts: d = 0.95 is 0.05
    // away and gives 1 - 0.05 / 0.15, about 0.67.
    const float distance = std::min(d, 1 - d);
    return std::max(0.0f, 1 - distance / kBandHalfWidth);
}

Color4B Sprite3D::lightVertex(const PosedMesh& posed, uint32_t v, bool highlight) const {
    const ModelMesh& mesh = *posed.mesh;
    // Colour and alpha come from _lightKey, so refreshCaches() must have stored this frame's key
    // first.
    const Color3B& colour = _lightKey.colour;
    const float r = colour.r / 255.0f, g = colour.g / 255.0f, b = colour.b / 255.0f;
    const Vec3 normal = transformNormal(posed.normalFromMesh, mesh.normals[v]);
    const float lit = kAmbient + kDiffuse * std::max(0.0f, normal.dot(kLightDirection));
    float add = 0;
    if (highlight) {
        // _nodeWorld leaves out the sprite's own transform, so the highlight stays put on the
        // model while the sprite moves or turns.
        const Mat4& modelFromMesh = _nodeWorld[static_cast<std::size_t>(mesh.node)];
        add = kHighlight * _lightColor.a *
              highlightAt(modelFromMesh.transformPoint(mesh.positions[v]));
    }
    return Color4B(toByte(r * lit + add * _lightColor.r), toByte(g * lit + add * _lightColor.g),
                   toByte(b * lit + add * _lightColor.b), _lightKey.alpha);
}

bool Sprite3D::refreshCaches(bool highlight) {
    LightKey light;
    light.colour = getDisplayedColor();
    light.alpha = getDisplayedOpacity();
    light.lightColor = _lightColor;
    light.lightOffset = _lightOffset;
    light.lightTexture = _lightTexture.get();
    // The pointer alone would compare equal when the same texture has only changed its version.
    light.lightVersion = _lightTexture ? _lightTexture->getVersion() : 0;
    // Must be worked out before the old key is overwritten below.
    const bool sameLight = _cacheValid && light == _lightKey;
    _lightKey = light;
    _cacheValid = true;
    _meshCaches.resize(_posed.size());
    bool unchanged = sameLight;
    // There is no early exit on a difference, because every mesh's cache has to be brought up to
    // date for the rebuild and for the next comparison.
    for (std::size_t m = 0; m < _posed.size(); ++m) {
        const PosedMesh& posed = _posed[m];
        MeshCache& cache = _meshCaches[m];
        const Mat4& modelFromMesh = _nodeWorld[static_cast<std::size_t>(posed.mesh->node)];
        const std::size_t count = posed.mesh->positions.size();
        // Colours depend on the rotation of the mesh, not on where it is.
        if (!sameLight || cache.lit.size() != count ||
            !sameNormalPart(cache.normalFromMesh, posed.normalFromMesh) ||
            (highlight && !sameMatrix(cache.modelFromMesh, modelFromMesh))) {
            // Colours are only marked stale here; drawModel() works them out again when a visible
            // face needs them.
            cache.lit.assign(count, 0);
            cache.colors.resize(count);
            cache.normalFromMesh = posed.normalFromMesh;
            cache.modelFromMesh = modelFromMesh;
            unchanged = false;
        }
        // A texture set on the sprite takes precedence over the one the mesh names.
        Texture2D* texture = _texture ? _texture.get() : _meshTextures[m].get();
        if (!sameMatrix(cache.designFromMesh, posed.designFromMesh) ||
            cache.mirrored != posed.mirrored || cache.texture != texture) {
            cache.designFromMesh = posed.designFromMesh;
            cache.mirrored = posed.mirrored;
            cache.texture = texture;
            unchanged = false;
        }
    }
    return unchanged;
}

void Sprite3D::drawModel(Renderer& renderer) {
    const bool highlight = _lightColor.a > 0;
    // Besides answering, this call clears stale `lit` flags and sets cache.texture, both of which
    // the loop below relies on.
    if (refreshCaches(highlight)) {
        _sorter.replay(renderer);
        return;
    }
    for (std::size_t m = 0; m < _posed.size(); ++m) {
        const PosedMesh& posed = _posed[m];
        const ModelMesh& mesh = *posed.mesh;
        MeshCache& cache = _meshCaches[m];
        const std::size_t count = mesh.positions.size();
        // All meshes share one sorter, so the mesh's own indices need this base added when a
        // triangle is handed over.
        const uint32_t base = _sorter.reserveVertices(count);
        _sorter.reserveTriangles(mesh.indices.size() / 3);
        _projected.resize(count);
        // Vertices are written straight into the sorter, out[v] being its vertex base + v. An
        // empty mesh has no vertex to take the address of.
        Vertex* out = count ? &_sorter.vertex(base) : nullptr;
        const float* matrix = posed.designFromMesh.m;
        bool allProjected = true;
        for (std::size_t v = 0; v < count; ++v) {
            Vertex& vertex = out[v];
            _projected[v] = projectInto(matrix, mesh.positions[v], vertex.x, vertex.y, vertex.z);
            if (_projected[v]) {
                vertex.u = mesh.uvs[v].x;
                vertex.v = mesh.uvs[v].y;
            } else {
                vertex = Vertex(); // as if never projected
                allProjected = false;
            }
        }
        // One or two leftover indices are ignored: 7 indices make 2 triangles.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const uint32_t corners[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            // A face with even one corner at or behind the eye is dropped whole, not clipped. The
            // flag spares the three lookups in the usual case.
            if (!allProjected &&
                (!_projected[corners[0]] || !_projected[corners[1]] || !_projected[corners[2]])) {
                continue;
            }
            const Vertex& va = out[corners[0]];
            const Vertex& vb = out[corners[1]];
            const Vertex& vc = out[corners[2]];
            float area = screenArea({va.x, va.y, 0}, {vb.x, vb.y, 0}, {vc.x, vc.y, 0});
            if (posed.mirrored) {
                // Mirroring reverses the winding on screen; negating the area makes the test below
                // mean the same for both cases.
                area = -area;
            }
            if (area <= 0) {
                continue; // turned away from the eye (or edge on)
            }
            // Only the vertices of faces that are drawn are lit: about half of a closed model.
            for (uint32_t v : corners) {
                // A vertex shared by several faces is lit once, and its colour lasts over later
                // frames until refreshCaches() clears the flag.
                if (!cache.lit[v]) {
                    cache.colors[v] = lightVertex(posed, v, highlight);
                    cache.lit[v] = 1;
                }
                // Copied even when cached, since the sorter's vertices are written anew in each
                // rebuild.
                out[v].color = cache.colors[v];
            }
            _sorter.add(cache.texture, base + corners[0], base + corners[1], base + corners[2]);
        }
    }
    _sorter.flush(renderer, BlendFunc::NORMAL);
}

void Sprite3D::draw(Renderer& renderer, const Mat4& transform) {
    // pose() reads _pose by node index, so both lists must be equally long.
    if (!_model || _pose.size() != _model->nodes.size()) {
        return;
    }
    // Comes before the effects because they read the posed meshes.
    pose(transform, renderer.getViewProjection());
    // A copy, retained: an effect's call may add or erase effects of this sprite.
    _drawingEffects.assign(_effects.size(), nullptr);
    for (std::size_t i = 0; i < _effects.size(); ++i) {
        _drawingEffects[i] = _effects[i].effect;
    }
    for (const RefPtr<Sprite3DEffect>& effect : _drawingEffects) {
        effect->drawBehind(*this, renderer);
    }
    drawModel(renderer);
    // Walks the same copy as above, so an effect added during this draw first takes part in the
    // next one.
    for (const RefPtr<Sprite3DEffect>& effect : _drawingEffects) {
        effect->drawInFront(*this, renderer);
    }
    // Lets go of the extra references now, so an effect erased during the draw does not live on
    // until the next.
    _drawingEffects.clear();
}

} // namespace engine
