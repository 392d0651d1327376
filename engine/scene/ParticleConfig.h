#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "render/RenderTypes.h"

#include <string>

namespace engine {

class PlistValue;

/// Where the particles of a system live once emitted.
enum class ParticlePositionType : uint8_t {
    /// In the world: moving, turning or scaling the emitter (or any ancestor) leaves them be.
    FREE,
    /// In the emitter's parent: moving the emitter leaves a trail, moving the parent carries them.
    RELATIVE,
    /// In the emitter itself: they move, turn and scale with it.
    GROUPED,
};

/// The settings of a particle emitter, as a particle file gives them (see docs/formats.md,
/// "Particle systems"). Units: seconds, points of the emitter's space, degrees. Angles are
/// counter-clockwise from +x (90 is up); spins are clockwise, like node rotation. Each
/// `...Variance` widens its value to value ± variance, drawn uniformly per particle.
struct ParticleConfig {
    /// Most particles alive at once (1..100000).
    int maxParticles = 100;
    /// New particles per second; <= 0 means maxParticles / life.
    float emissionRate = 0;
    /// Seconds of emission; -1 emits forever.
    float duration = -1;

    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;
    /// Acceleration of every particle, points/s².
    Vec2 gravity;
    /// Acceleration away from the emission point / along the circle around it, points/s².
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    /// Edge length of the square drawn per particle, points. A negative end size keeps the start
    /// size for the whole life.
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    /// Colours, components 0..1, blended linearly over each particle's life.
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0};
    Color4F endColorVariance{0, 0, 0, 0};
    /// Half extent of the box around the emitter's origin where particles are born, points.
    Vec2 positionVariance;

    /// Picture of a particle (asset name, or next to the particle file); empty: a round dot.
    std::string texture;
    BlendFunc blend = BlendFunc::NORMAL;
    ParticlePositionType positionType = ParticlePositionType::FREE;

    /// Reads the settings from the root dictionary of a particle file. Keys missing keep the
    /// defaults above; a mistyped or out-of-range value keeps its default with a log line naming
    /// `source`. Returns false (with a log line) only when `root` is not a dictionary.
    static bool fromPlist(const PlistValue& root, const std::string& source, ParticleConfig& out);

    /// "ZERO", "ONE", "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA", or the matching GL numbers 0, 1, 770,
    /// 771. False for anything else.
    static bool parseBlendFactor(const PlistValue& value, BlendFactor& out);
    /// "free", "relative", "grouped" (any case). False for anything else.
    static bool parsePositionType(const std::string& text, ParticlePositionType& out);
};

} // namespace engine
