#include "scene/ParticleSystem.h"

#include "base/Log.h"
#include "base/Plist.h"
#include "base/Random.h"
#include "core/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr int kDotSize = 32;
// Not a file name, so it can never collide with a picture of the assets.
constexpr const char* kDotKey = "<particle dot>";
// Owed particles within this of a whole one are emitted now: frame times such as 1/60 s do not
// add up exactly in floating point.
constexpr double kEmitSlack = 1e-6;

float clamp01(float value) {
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

uint8_t toByte(float unit) {
    return static_cast<uint8_t>(clamp01(unit) * 255.0f + 0.5f);
}

// value ± variance, one draw.
float vary(float value, float variance) {
    return value + variance * random::randMinus1To1();
}

Color4F varyColor(const Color4F& value, const Color4F& variance) {
    Color4F out;
    // One statement per draw: the order of the draws is part of a replay.
    out.r = clamp01(vary(value.r, variance.r));
    out.g = clamp01(vary(value.g, variance.g));
    out.b = clamp01(vary(value.b, variance.b));
    out.a = clamp01(vary(value.a, variance.a));
    return out;
}

Vec2 linear(const Mat4& m, const Vec2& v) {
    Vec4 out = m.transformVector({v.x, v.y, 0, 0});
    return {out.x, out.y};
}

Vec2 point(const Mat4& m, const Vec2& p) {
    Vec3 out = m.transformPoint({p.x, p.y, 0});
    return {out.x, out.y};
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    PlistValue root = FileUtils::getInstance()->getPlistFromFile(plistFile);
    if (root.isNull()) {
        log("ParticleSystem: cannot create from \"%s\"", plistFile.c_str());
        return nullptr;
    }
    return createWithDictionary(root, plistFile);
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dictionary,
                                                     const std::string& sourceFile) {
    ParticleConfig config;
    if (!ParticleConfig::fromPlist(dictionary, sourceFile, config)) {
        log("ParticleSystem: cannot create from \"%s\"", sourceFile.c_str());
        return nullptr;
    }
    return createWithConfig(config, sourceFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                 const std::string& sourceFile) {
    ParticleSystem* system = createAutoreleased<ParticleSystem>();
    if (system && !system->initWithConfig(config, sourceFile)) {
        return nullptr; // the pool deletes it
    }
    return system;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& sourceFile) {
    _config = config;
    _config.maxParticles = std::max(1, _config.maxParticles);
    setDuration(_config.duration);
    // Without a rate the emitter keeps the system full: one particle per life / capacity.
    const float rate = _config.emissionRate > 0 ? _config.emissionRate
                                                : static_cast<float>(_config.maxParticles) /
                                                      std::max(_config.life, 1e-3f);
    setEmissionRate(rate);
    _particles.reserve(static_cast<std::size_t>(std::min(_config.maxParticles, 1024)));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    Texture2D* texture = nullptr;
    if (!_config.texture.empty()) {
        texture = findTexture(_config.texture, sourceFile);
        if (!texture) {
            log("ParticleSystem: %s: picture \"%s\" not found; drawing round dots",
                sourceFile.empty() ? "<settings>" : sourceFile.c_str(), _config.texture.c_str());
        }
    }
    setTexture(texture);
    scheduleUpdate();
    return true;
}

Texture2D* ParticleSystem::findTexture(const std::string& name,
                                       const std::string& sourceFile) const {
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(name)) {
        return TextureCache::getInstance()->addImage(name);
    }
    // Editors write the picture's name relative to the particle file.
    const std::size_t slash = sourceFile.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string beside = sourceFile.substr(0, slash + 1) + name;
        if (files->isFileExist(beside)) {
            return TextureCache::getInstance()->addImage(beside);
        }
    }
    return nullptr;
}

Texture2D* ParticleSystem::defaultTexture() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->getTextureForKey(kDotKey)) {
        return cached;
    }
    // A disc, opaque in the middle, fading over its outer half. Colour falls with alpha so the
    // square's corners add nothing under additive blending.
    std::vector<uint8_t> rgba(kDotSize * kDotSize * 4);
    const float radius = kDotSize / 2.0f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = x + 0.5f - radius;
            const float dy = y + 0.5f - radius;
            const float d = std::sqrt(dx * dx + dy * dy) / radius;
            const uint8_t value = toByte((1.0f - d) * 2.0f);
            uint8_t* px = &rgba[static_cast<std::size_t>((y * kDotSize + x) * 4)];
            px[0] = px[1] = px[2] = px[3] = value;
        }
    }
    Texture2D* dot = Texture2D::createWithPixels(kDotSize, kDotSize, std::move(rgba));
    cache->addTexture(dot, kDotKey);
    return dot;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _texture = texture ? texture : defaultTexture();
}

void ParticleSystem::setEmissionRate(float perSecond) {
    _emissionRate = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
}

void ParticleSystem::setTotalParticles(int count) {
    _config.maxParticles = std::max(1, count);
    if (_particles.size() > static_cast<std::size_t>(_config.maxParticles)) {
        _particles.resize(static_cast<std::size_t>(_config.maxParticles));
    }
}

void ParticleSystem::stopSystem() {
    _active = false;
    _emitOwed = 0;
}

void ParticleSystem::resetSystem() {
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitOwed = 0;
}

Mat4 ParticleSystem::simulationFromLocal() const {
    switch (_config.positionType) {
    case ParticlePositionType::GROUPED:
        return Mat4::identity();
    case ParticlePositionType::RELATIVE:
        return getNodeToParentTransform();
    case ParticlePositionType::FREE:
    default:
        return getNodeToWorldTransform();
    }
}

void ParticleSystem::emit(const Mat4& toSimulation) {
    const ParticleConfig& c = _config;
    Particle p;
    // The draws below run in this order for every particle; keep it when adding settings.
    const float offsetX = c.positionVariance.x * random::randMinus1To1();
    const float offsetY = c.positionVariance.y * random::randMinus1To1();
    const float life = std::max(0.0f, vary(c.life, c.lifeVariance));
    const float angle = vary(c.angle, c.angleVariance) * kDegreesToRadians;
    const float speed = vary(c.speed, c.speedVariance);
    const float startSize = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    const float endSizeDrawn = std::max(0.0f, vary(c.endSize, c.endSizeVariance));
    const Color4F startColor = varyColor(c.startColor, c.startColorVariance);
    const Color4F endColor = varyColor(c.endColor, c.endColorVariance);
    const float startSpin = vary(c.startSpin, c.startSpinVariance);
    const float endSpin = vary(c.endSpin, c.endSpinVariance);
    const float radial = vary(c.radialAccel, c.radialAccelVariance);
    const float tangential = vary(c.tangentialAccel, c.tangentialAccelVariance);
    const float endSize = c.endSize < 0 ? startSize : endSizeDrawn;

    // Lengths grow with the emitter's scale and directions turn with it, so a particle looks
    // the same at birth whatever space it then lives in.
    const float a = toSimulation.m[0], b = toSimulation.m[1];
    const float d = toSimulation.m[4], e = toSimulation.m[5];
    const float scale = std::sqrt(std::fabs(a * e - b * d));
    const float turnDegrees = -std::atan2(b, a) / kDegreesToRadians;

    p.position = point(toSimulation, Vec2(offsetX, offsetY));
    p.origin = point(toSimulation, Vec2::ZERO);
    p.velocity = linear(toSimulation, Vec2(std::cos(angle) * speed, std::sin(angle) * speed));
    p.gravity = linear(toSimulation, c.gravity);
    p.radialAccel = radial * scale;
    p.tangentialAccel = tangential * scale;
    p.timeToLive = life;
    p.color = startColor;
    p.size = startSize * scale;
    p.rotation = startSpin + turnDegrees;
    if (life > 0) {
        p.colorDelta =
            Color4F((endColor.r - startColor.r) / life, (endColor.g - startColor.g) / life,
                    (endColor.b - startColor.b) / life, (endColor.a - startColor.a) / life);
        p.sizeDelta = (endSize - startSize) * scale / life;
        p.rotationDelta = (endSpin - startSpin) / life;
    } else {
        p.colorDelta = Color4F(0, 0, 0, 0);
    }
    _particles.push_back(p);
}

void ParticleSystem::step(Particle& p, float dt) const {
    // Radial pushes away from the birth centre, tangential turns counter-clockwise around it.
    const Vec2 radial = (p.position - p.origin).getNormalized();
    const Vec2 tangential(-radial.y, radial.x);
    const Vec2 accel = p.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
    p.velocity += accel * dt;
    p.position += p.velocity * dt;
    p.color.r = clamp01(p.color.r + p.colorDelta.r * dt);
    p.color.g = clamp01(p.color.g + p.colorDelta.g * dt);
    p.color.b = clamp01(p.color.b + p.colorDelta.b * dt);
    p.color.a = clamp01(p.color.a + p.colorDelta.a * dt);
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    if (_active) {
        // Only the part of the frame inside the duration emits, so a finite system emits
        // rate x duration particles whatever the frame times.
        float emitting = dt;
        if (_config.duration >= 0) {
            emitting = std::min(dt, std::max(0.0f, _config.duration - _elapsed));
        }
        _elapsed += dt;
        _emitOwed += static_cast<double>(emitting) * _emissionRate;
        if (_emitOwed >= 1.0 - kEmitSlack && !isFull()) {
            const Mat4 toSimulation = simulationFromLocal();
            while (_emitOwed >= 1.0 - kEmitSlack && !isFull()) {
                emit(toSimulation);
                _emitOwed -= 1.0;
            }
        }
        if (isFull()) {
            // A burst after a full stretch would make the system pulse.
            _emitOwed = 0;
        }
        if (_config.duration >= 0 && _elapsed >= _config.duration) {
            stopSystem();
        }
    }

    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order among particles is free: swap the dead one out.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        step(p, dt);
        ++i;
    }

    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::visit(Renderer& renderer, const Mat4& parentTransform) {
    // Relative particles live in the parent's space; keep it for draw.
    _parentTransform = parentTransform;
    Node::visit(renderer, parentTransform);
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform) {
    if (_particles.empty() || !_texture) {
        return;
    }
    // Fully transparent particles change nothing unless the blend overwrites what is below.
    if (_displayedOpacity == 0 && _config.blend.dst != BlendFactor::ZERO) {
        return;
    }
    Mat4 worldFromSimulation;
    switch (_config.positionType) {
    case ParticlePositionType::GROUPED:
        worldFromSimulation = transform;
        break;
    case ParticlePositionType::RELATIVE:
        worldFromSimulation = _parentTransform;
        break;
    case ParticlePositionType::FREE:
        break; // the world itself
    }
    const Mat4 designFromSimulation = renderer.getViewProjection() * worldFromSimulation;
    const Color4F tint(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                       _displayedColor.b / 255.0f, _displayedOpacity / 255.0f);
    // With source factor one the colour is not scaled by alpha in the blend, so scale it here:
    // a particle fading out then fades under additive blending too.
    const bool premultiply = _config.blend.src == BlendFactor::ONE;

    _vertices.clear();
    _indices.clear();
    _vertices.reserve(_particles.size() * 4);
    _indices.reserve(_particles.size() * 6);
    for (const Particle& p : _particles) {
        appendQuad(p, designFromSimulation, tint, premultiply);
    }
    renderer.addTriangles(_texture.get(), _config.blend, _vertices.data(), _vertices.size(),
                          _indices.data(), _indices.size());
}

void ParticleSystem::appendQuad(const Particle& p, const Mat4& designFromSimulation, Color4F tint,
                                bool premultiply) {
    const float half = p.size / 2;
    // Clockwise by p.rotation, y up.
    const float radians = p.rotation * kDegreesToRadians;
    const float cs = std::cos(radians) * half;
    const float sn = std::sin(radians) * half;
    const Vec2 right(cs, -sn);
    const Vec2 up(sn, cs);
    const Vec2 corners[4] = {p.position - right - up, p.position + right - up,
                             p.position - right + up, p.position + right + up};
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

    float alpha = p.color.a * tint.a;
    float colorScale = premultiply ? alpha : 1.0f;
    const Color4B color(toByte(p.color.r * tint.r * colorScale),
                        toByte(p.color.g * tint.g * colorScale),
                        toByte(p.color.b * tint.b * colorScale), toByte(alpha));

    const uint32_t base = static_cast<uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        const Vec3 projected =
            Renderer::projectPoint(designFromSimulation, Vec3(corners[i].x, corners[i].y, 0));
        Vertex v;
        v.x = projected.x;
        v.y = projected.y;
        v.z = projected.z;
        v.u = uv[i][0];
        v.v = uv[i][1];
        v.color = color;
        _vertices.push_back(v);
    }
    const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
}

} // namespace engine
