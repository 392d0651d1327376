/*
 * Turns the dictionary of a particle file into a ParticleConfig, one key at a time, checking type
 * and range before a field is written. fromPlist wraps the root in a KeyReader, which writes
 * straight into the fields of `out`, so a bad entry costs only its own setting and not the whole
 * file. The two parse functions map text, and for blend factors also integers, to enum values;
 * they report failure only by their result and leave the logging to their callers. Values that
 * depend on each other, such as a rate derived from capacity and life, are left to
 * ParticleSystem::initWithConfig.
 */
#include "scene/ParticleConfig.h"

#include "base/Log.h"
#include "base/Plist.h"

#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Beyond these a file is wrong rather than bold; the bounds also keep the arithmetic finite.
constexpr float kMaxMagnitude = 1e6f;
constexpr int kMaxParticles = 100000;

// Holds references to the dictionary and the source name, so a reader must not outlive either. Its
// methods leave the target alone when a key is missing or rejected: the "default" in the log lines
// is whatever the caller's field held before.
class KeyReader {
public:
    KeyReader(const PlistValue& root, const std::string& source) : _root(root), _source(source) {}

    void number(const char* key, float& out, float low = -kMaxMagnitude,
                float high = kMaxMagnitude) {
        const PlistValue* value = _root.find(key);
        if (!value) {
            return;
        }
        // NaN as the fallback tells an unreadable value from a genuine 0. It needs its own test
        // below, since both range comparisons are false for NaN.
        const float nan = std::nanf("");
        float read = value->asFloat(nan);
        if (std::isnan(read) || read < low || read > high) {
            log("ParticleSystem: %s: key \"%s\" is not a number in %g..%g; default kept",
                _source.c_str(), key, static_cast<double>(low), static_cast<double>(high));
            return;
        }
        out = read;
    }

    // Goes through float, which is exact for whole numbers up to 2^24, well above kMaxParticles.
    // Starting from the current value makes a missing key a no-op. Fractions are cut after the
    // range check: with low 1, 2.7 becomes 2 while 0.5 is rejected.
    void integer(const char* key, int& out, int low, int high) {
        float read = static_cast<float>(out);
        number(key, read, static_cast<float>(low), static_cast<float>(high));
        out = static_cast<int>(read);
    }

    void color(const char* key, Color4F& out) {
        const PlistValue* value = _root.find(key);
        if (!value) {
            return;
        }
        if (!value->isDict()) {
            log("ParticleSystem: %s: key \"%s\" is not a colour dictionary; default kept",
                _source.c_str(), key);
            return;
        }
        // Components are read independently, so a dictionary with only "red" changes r and keeps
        // the other three. Log lines from this reader name the component, not the colour key
        // around it.
        KeyReader inner(*value, _source);
        inner.number("red", out.r, 0, 1);
        inner.number("green", out.g, 0, 1);
        inner.number("blue", out.b, 0, 1);
        inner.number("alpha", out.a, 0, 1);
    }

    void text(const char* key, std::string& out) {
        const PlistValue* value = _root.find(key);
        if (!value) {
            return;
        }
        if (!value->isString()) {
            log("ParticleSystem: %s: key \"%s\" is not a string; default kept", _source.c_str(),
                key);
            return;
        }
        out = value->asString();
    }

    void blendFactor(const char* key, BlendFactor& out) {
        const PlistValue* value = _root.find(key);
        if (value && !ParticleConfig::parseBlendFactor(*value, out)) {
            log("ParticleSystem: %s: key \"%s\" is not a blend factor; default kept",
                _source.c_str(), key);
        }
    }

private:
    const PlistValue& _root;
    const std::string& _source;
};

std::string lowered(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // non-ASCII bytes; hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// Names must match in upper case exactly, unlike position types. `out` is written only on success,
// which KeyReader::blendFactor relies on to keep the default.
bool ParticleConfig::parseBlendFactor(const PlistValue& value, BlendFactor& out) {
    if (value.isString()) {
        const std::string name = value.asString();
        if (name == "ZERO") {
            out = BlendFactor::ZERO;
        } else if (name == "ONE") {
            out = BlendFactor::ONE;
        } else if (name == "SRC_ALPHA") {
            out = BlendFactor::SRC_ALPHA;
        } else if (name == "ONE_MINUS_SRC_ALPHA") {
            out = BlendFactor::ONE_MINUS_SRC_ALPHA;
        } else {
            return false;
        }
        return true;
    }
    // Only true integers go on to the switch; a real 1.0 or the string "1" is refused.
    if (value.type() != PlistValue::Type::INTEGER) {
        return false;
    }
    // The numbers OpenGL gives these factors, as exported by particle editors.
    switch (value.asInt64(-1)) {
    case 0:
        out = BlendFactor::ZERO;
        return true;
    case 1:
        out = BlendFactor::ONE;
        return true;
    case 0x0302:
        out = BlendFactor::SRC_ALPHA;
        return true;
    case 0x0303:
        out = BlendFactor::ONE_MINUS_SRC_ALPHA;
        return true;
    default:
        return false;
    }
}

bool ParticleConfig::parsePositionType(const std::string& text, ParticlePositionType& out) {
    const std::string name = lowered(text);
    if (name == "free") {
        out = ParticlePositionType::FREE;
    } else if (name == "relative") {
        out = ParticlePositionType::RELATIVE;
    } else if (name == "grouped") {
        out = ParticlePositionType::GROUPED;
    } else {
        return false;
    }
    return true;
}

bool ParticleConfig::fromPlist(const PlistValue& root, const std::string& source,
                               ParticleConfig& out) {
    if (!root.isDict()) {
        log("ParticleSystem: %s does not hold a dictionary of settings", source.c_str());
        return false;
    }
    KeyReader read(root, source);
    read.integer("maxParticles", out.maxParticles, 1, kMaxParticles);
    // A negative rate is rejected rather than stored; with the default of 0 kept, initWithConfig
    // derives the rate from maxParticles and life.
    read.number("emissionRate", out.emissionRate, 0);
    read.number("duration", out.duration, -1);
    // Folds the accepted range between -1 and 0 into the one "forever" value: -0.5 becomes -1,
    // while 0 stays a finite duration.
    if (out.duration < 0) {
        out.duration = -1;
    }
    read.number("life", out.life, 0);
    read.number("lifeVariance", out.lifeVariance, 0);
    read.number("speed", out.speed);
    read.number("speedVariance", out.speedVariance, 0);
    read.number("angle", out.angle);
    read.number("angleVariance", out.angleVariance, 0);
    read.number("gravityX", out.gravity.x);
    read.number("gravityY", out.gravity.y);
    read.number("radialAccel", out.radialAccel);
    read.number("radialAccelVariance", out.radialAccelVariance, 0);
    read.number("tangentialAccel", out.tangentialAccel);
    read.number("tangentialAccelVariance", out.tangentialAccelVariance, 0);
    read.number("startSize", out.startSize, 0);
    read.number("startSizeVariance", out.startSizeVariance, 0);
    // No lower bound of 0 here, because a negative end size is meaningful: emit then uses the
    // particle's start size.
    read.number("endSize", out.endSize);
    read.number("endSizeVariance", out.endSizeVariance, 0);
    read.number("startSpin", out.startSpin);
    read.number("startSpinVariance", out.startSpinVariance, 0);
    read.number("endSpin", out.endSpin);
    read.number("endSpinVariance", out.endSpinVariance, 0);
    read.color("startColor", out.startColor);
    read.color("startColorVariance", out.startColorVariance);
    read.color("endColor", out.endColor);
    read.color("endColorVariance", out.endColorVariance);
    read.number("positionVarianceX", out.positionVariance.x, 0);
    read.number("positionVarianceY", out.positionVariance.y, 0);
    read.text("texture", out.texture);
    read.blendFactor("blendSource", out.blend.src);
    read.blendFactor("blendDestination", out.blend.dst);
    if (const PlistValue* type = root.find("positionType")) {
        // The type test comes first, so asString is only called on a string; a wrong type and an
        // unknown word share one log line.
        if (!type->isString() || !parsePositionType(type->asString(), out.positionType)) {
            log("ParticleSystem: %s: key \"positionType\" is not free, relative or grouped; "
                "default kept",
                source.c_str());
        }
    }
    return true;
}

} // namespace engine
