#pragma once

#include "base/RefPtr.h"
#include "scene/Node.h"
#include "scene/ParticleConfig.h"

#include <string>
#include <vector>

namespace engine {

class PlistValue;
class Texture2D;

/// An emitter of small textured squares, set up from a particle file (an XML property list, see
/// docs/formats.md) or from a `ParticleConfig`.
///
/// It runs on the scheduler's per-frame update from creation (paused while off stage, like any
/// node): each frame first emits what the rate owes, then moves every particle by the frame's
/// dt. Random draws come from engine::random in a fixed order, so a seed replays a run. All
/// particles are drawn with one `Renderer::addTriangles` call.
///
/// Emission stops when `duration` runs out (never with -1) or on `stopSystem`; a system whose
/// emission stopped and whose last particle died is finished, and with auto-remove on it then
/// removes itself from its parent (with cleanup) during that update.
class ParticleSystem : public Node {
public:
    /// One live particle. Positions, velocities and accelerations are in the space its
    /// position type names (the emitter's, its parent's, the world's).
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Vec2 gravity;
        /// The emitter's origin at its birth (the centre of radial and tangential acceleration).
        Vec2 origin;
        float radialAccel = 0;
        float tangentialAccel = 0;
        Color4F color;
        Color4F colorDelta; // per second
        float size = 0;
        float sizeDelta = 0; // per second
        float rotation = 0;  // degrees clockwise
        float rotationDelta = 0;
        float timeToLive = 0; // seconds
    };

    /// From a particle file found through FileUtils. Null with a log line naming the file when
    /// it is missing or not a property list holding a dictionary.
    static ParticleSystem* create(const std::string& plistFile);
    /// From the dictionary of an already-read particle file; `sourceFile` names it in the log
    /// and is where a relative texture name is also looked for.
    static ParticleSystem* createWithDictionary(const PlistValue& dictionary,
                                                const std::string& sourceFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            const std::string& sourceFile = std::string());

    using Node::visit;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;
    void draw(Renderer& renderer, const Mat4& transform) override;
    /// One simulation step of `dt` seconds (the scheduler calls it every frame).
    void update(float dt) override;

    /// Stops emitting; living particles finish their lives.
    void stopSystem();
    /// Drops every particle and starts emitting again from the beginning of `duration`.
    void resetSystem();
    /// Whether it still emits.
    bool isActive() const { return _active; }
    std::size_t getParticleCount() const { return _particles.size(); }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _config.maxParticles; }
    const std::vector<Particle>& getParticles() const { return _particles; }
    /// Seconds since the start (or the last reset).
    float getElapsed() const { return _elapsed; }

    /// Removal from the parent once finished. Off by default.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    const ParticleConfig& getConfig() const { return _config; }
    /// Changes apply to particles born afterwards (blend and texture: to the next draw).
    void setBlendFunc(const BlendFunc& blend) { _config.blend = blend; }
    const BlendFunc& getBlendFunc() const { return _config.blend; }
    void setPositionType(ParticlePositionType type) { _config.positionType = type; }
    ParticlePositionType getPositionType() const { return _config.positionType; }
    /// Seconds of emission (-1: forever), counted from the start.
    void setDuration(float seconds) { _config.duration = seconds < 0 ? -1 : seconds; }
    float getDuration() const { return _config.duration; }
    /// Particles per second (> 0).
    void setEmissionRate(float perSecond);
    float getEmissionRate() const { return _emissionRate; }
    /// Capacity (>= 1); living particles beyond it are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return _config.maxParticles; }
    void setAngle(float degrees) { _config.angle = degrees; }
    void setAngleVar(float degrees) { _config.angleVariance = degrees < 0 ? -degrees : degrees; }
    float getAngleVar() const { return _config.angleVariance; }
    void setGravity(const Vec2& gravity) { _config.gravity = gravity; }
    void setSourcePositionVariance(const Vec2& halfExtent) {
        _config.positionVariance = halfExtent;
    }
    /// The picture of every particle; null restores the round dot.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

protected:
    ParticleSystem();
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    bool initWithConfig(const ParticleConfig& config, const std::string& sourceFile);

private:
    void emit(const Mat4& simulationFromLocal);
    Mat4 simulationFromLocal() const;
    void step(Particle& particle, float dt) const;
    void appendQuad(const Particle& particle, const Mat4& designFromSimulation, Color4F tint,
                    bool premultiply);
    /// The white round dot used when a file names no picture (shared through the cache).
    static Texture2D* defaultTexture();
    Texture2D* findTexture(const std::string& name, const std::string& sourceFile) const;

    ParticleConfig _config;
    float _emissionRate = 0;
    std::vector<Particle> _particles;
    RefPtr<Texture2D> _texture;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    double _emitOwed = 0; // particles owed by the rate, carried between frames
    Mat4 _parentTransform;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

} // namespace engine
