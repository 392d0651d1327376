// Skeletal animations (.ExportJson): the file loaded through the data manager as the effects
// load it, then each armature built into its bones and every movement played a few frames.
#include "FuzzTarget.h"
#include "NumberVariant.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureFileReader.h"
#include "core/Director.h"
#include "scene/Scene.h"

namespace {

void setUp() {
    // feed() adds armatures to the running scene, so one must exist before the first input.
    fuzzing::useBuiltAssetsOnAScene();
}

} // namespace

// Reads the bytes twice: parsed supplies the names and movement counts to ask for, while the
// manager loads the same bytes from the scratch file. The direct parse's result is not checked; if
// it leaves no armatures, the loop below does nothing.
static void feed(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::scratchFile("Fuzz.ExportJson", data, size);
    engine::ArmatureFileData parsed;
    std::string error;
    engine::ArmatureFileReader::parse(fuzzing::text(data, size), "", parsed, error);

    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (manager->addArmatureFileInfo(path)) {
        int built = 0;
        for (const auto& armatureData : parsed.armatures) {
            // Counts attempts, including those that create nothing, so one input cannot ask for
            // more than four armatures.
            if (++built > 4) {
                break;
            }
            engine::Armature* armature = engine::Armature::create(armatureData->name);
            if (armature == nullptr) {
                continue;
            }
            director->getRunningScene()->addChild(armature);
            const int movements = static_cast<int>(armatureData->movements.size());
            for (int index = 0; index < movements && index < 4; ++index) {
                armature->getAnimation()->playWithIndex(index);
                director->mainLoop(1.0f / 60);
                // A long step after the short one, a quarter second at once, lets a movement jump
                // over many keys.
                director->mainLoop(0.25f);
            }
            if (movements > 0) {
                armature->getAnimation()->play(armatureData->movements.front().name, 5, 1);
                director->mainLoop(1.0f / 60);
                director->mainLoop(10.0f);
            }
            // Off the stage before the next armature is added, and before the manager goes away
            // below.
            armature->removeFromParentAndCleanup(true);
        }
    }
    // Each input is read afresh: nothing of the last one stays loaded.
    engine::ArmatureDataManager::destroyInstance();
    // One frame with the armatures and the manager gone, before the next input begins.
    director->mainLoop(1.0f / 60);
}

VANTOR_FUZZ_TARGET(armature, setUp)(const std::uint8_t* data, std::size_t size) {
    feed(data, size);
    const std::string variant = fuzzing::numberVariant(data, size);
    // The variant overwrites the same scratch file; feed() has destroyed the manager by then, so
    // it is loaded anew.
    feed(reinterpret_cast<const std::uint8_t*>(variant.data()), variant.size());
}
