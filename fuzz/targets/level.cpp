// Level files and the battle's tables (Tiled JSON with object layers) and the stored level list,
// read the way a battle start reads them, then turned into what the battle plays.
#include "FuzzTarget.h"
#include "NumberVariant.h"

#include "actions/Action.h"
#include "battle/MovementActions.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/LevelManager.h"
#include "storage/level_UIconfig.h"

namespace {

// The tables a battle start reads by name. Under the sanitizers jsoncpp's parse is most of the
// time of an input, so each input stands for the movement table, which the battle turns into
// actions, and one of the three plain tables, picked by its length.
const char* const kPlainTables[] = {"wavhero.json", "hero_add_a.json", "bullettype.json"};

void setUp() {
    fuzzing::useBuiltAssetsOnAScene();
    engine::FileUtils::getInstance()->setSearchPaths(
        {fuzzing::scratchFolder(), VANTOR_FUZZ_ASSETS});
}

} // namespace

static void feed(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzing::text(data, size);
    LevelManager::dumpLevel(text);
    parseLevelList(text);

    LevelManager* lm = LevelManager::sharedLevelManager();
    switch (size % 3) {
    case 0:
        fuzzing::scratchFile(kPlainTables[0], data, size);
        lm->jsonBinding_hero_properties();
        break;
    case 1:
        fuzzing::scratchFile(kPlainTables[1], data, size);
        lm->jsonBinding_hero_xunzhang_a();
        break;
    default:
        fuzzing::scratchFile(kPlainTables[2], data, size);
        lm->jsonBinding_Bullet();
        break;
    }
    fuzzing::scratchFile("action.json", data, size);
    lm->jsonBinding_Action();

    // The movements run on an aircraft stand-in for a few frames, as the battle runs them.
    engine::Director* director = engine::Director::getInstance();
    engine::Node* carrier = engine::Node::create();
    director->getRunningScene()->addChild(carrier);
    int started = 0;
    for (engine::Action* movement : actionNodePlay(lm->actionLayers)) {
        if (++started > 8) {
            break;
        }
        carrier->runAction(movement->clone());
    }
    for (int frame = 0; frame < 3; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    carrier->removeFromParentAndCleanup(true);
    director->mainLoop(1.0f / 60);
}

VANTOR_FUZZ_TARGET(level, setUp)(const std::uint8_t* data, std::size_t size) {
    feed(data, size);
    const std::string variant = fuzzing::numberVariant(data, size);
    feed(reinterpret_cast<const std::uint8_t*>(variant.data()), variant.size());
}
