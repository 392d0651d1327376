// Property lists read by name: sprite sheets into the frame cache (each frame then shown by a
// sprite) and the localised text table as the game's text helper loads it. Both go through the
// same property-list reader, so one input feeds both.
#include "FuzzTarget.h"
#include "NumberVariant.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"
#include "shell/StringHelper.h"
#include "vocabulary/TextKeys.h"

namespace {

const char* const kSheet = "fuzz_sheet.plist";
engine::Texture2D* sheetPicture = nullptr;

void setUp() {
    fuzzing::useBuiltAssetsOnAScene();
    sheetPicture = engine::TextureCache::getInstance()->addImage("explosion.png");
    if (sheetPicture != nullptr) {
        sheetPicture->retain();
    }
}

} // namespace

static void feed(const std::uint8_t* data, std::size_t size) {
    engine::Director* director = engine::Director::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (sheetPicture != nullptr &&
        frames->addSpriteFramesWithFileContent(fuzzing::text(data, size), kSheet, sheetPicture)) {
        int shown = 0;
        for (const std::string& name : frames->getSpriteFrameNamesOfFile(kSheet)) {
            if (++shown > 16) {
                break;
            }
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) {
                director->getRunningScene()->addChild(sprite);
            }
        }
        director->mainLoop(1.0f / 60);
        director->getRunningScene()->removeAllChildrenWithCleanup(true);
    }
    frames->removeSpriteFramesFromFile(kSheet);

    StringHelper* texts = StringHelper::getInstance();
    if (texts->init(fuzzing::scratchFile("fuzz_texts.plist", data, size))) {
        texts->getString(text_key::kNotCoin);
    }
    director->mainLoop(1.0f / 60);
}

VANTOR_FUZZ_TARGET(sprite_sheet, setUp)(const std::uint8_t* data, std::size_t size) {
    feed(data, size);
    const std::string variant = fuzzing::numberVariant(data, size);
    feed(reinterpret_cast<const std::uint8_t*>(variant.data()), variant.size());
}
