// Particle files: the configuration read from the property list, then a system built from it
// on a running scene and stepped a few frames (emission, ageing, a long frame).
#include "FuzzTarget.h"
#include "NumberVariant.h"

#include "base/Plist.h"
#include "core/Director.h"
#include "scene/ParticleConfig.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"

namespace {

void setUp() {
    fuzzing::useBuiltAssetsOnAScene();
}

} // namespace

static void feed(const std::uint8_t* data, std::size_t size) {
    const engine::PlistValue root =
        engine::PlistValue::fromString(fuzzing::text(data, size), "effect/fuzz.plist");
    engine::ParticleConfig config;
    if (!engine::ParticleConfig::fromPlist(root, "effect/fuzz.plist", config)) {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::ParticleSystem* system =
        engine::ParticleSystem::createWithDictionary(root, "effect/fuzz.plist");
    if (system == nullptr) {
        return;
    }
    director->getRunningScene()->addChild(system);
    for (int frame = 0; frame < 4; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    director->mainLoop(2.0f);
    director->mainLoop(1.0f / 60);
    system->removeFromParentAndCleanup(true);
    director->mainLoop(1.0f / 60);
}

VANTOR_FUZZ_TARGET(particles, setUp)(const std::uint8_t* data, std::size_t size) {
    feed(data, size);
    const std::string variant = fuzzing::numberVariant(data, size);
    feed(reinterpret_cast<const std::uint8_t*>(variant.data()), variant.size());
}
