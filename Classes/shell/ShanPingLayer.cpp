/*
 * Shows a loading screen while it works through a list of asset names, then moves on to the title
 * screen. Entering the stage starts a timed sequence that reads the list and then turns on the
 * frame update. Each update shows the progress and, when no load is outstanding, requests one
 * entry; the completion callback advances the position and clears the busy flag, which lets a
 * later frame request the next. The position therefore moves only when a load completes.
 */
#include "shell/ShanPingLayer.h"

#include "host/HostBridge.h"
#include "shell/LayerZR.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "shop/onLineTimer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "ShanPingUIXLayer/ShanPingUIXLayer.json";
constexpr const char* kAnimationFile = "ShanPingUIXLayer.json";
constexpr const char* kListFile = "list.txt";

/// The entry without its bytes above 0x7F: names are plain ASCII, anything else is a stray
/// mark of the editor that wrote the list.
std::string asciiOnly(const std::string& entry) {
    std::string name;
    name.reserve(entry.size());
    for (char c : entry) {
        // Where char is signed, a byte above 0x7F is negative and would pass the comparison
        // without the cast. A UTF-8 byte order mark (EF BB BF) before the first name is dropped
        // this way.
        if (static_cast<unsigned char>(c) <= 0x7F) {
            name.push_back(c);
        }
    }
    return name;
}
} // namespace

Scene* ShanPingLayer::createScene() {
    Scene* scene = Scene::create();
    if (ShanPingLayer* layer = ShanPingLayer::create()) {
        scene->addChild(layer);
    }
    return scene;
}

ShanPingLayer* ShanPingLayer::create() {
    return createAutoreleased<ShanPingLayer>();
}

bool ShanPingLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("ShanPingLayer");
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        _labelLoading =
            dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_root, "Label_loading"));
        ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    } else {
        log("ShanPingLayer: no layout %s", kLayoutFile);
    }
    addChild(LayerZR::create(), 9999);
    return true;
}

void ShanPingLayer::onEnter() {
    Layer::onEnter();
    // The list must be read before the updates start, since update takes an empty list as
    // finished. Loading begins about one second after the screen enters.
    runAction(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { readImageList(); }),
                         DelayTime::create(0.8f), CallFunc::create([this] { startLoading(); })));
}

void ShanPingLayer::onExit() {
    Layer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void ShanPingLayer::readImageList() {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(kListFile);
    std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    if (text.empty()) {
        log("ShanPingLayer: %s is missing or empty", kListFile);
    }
    // Empty text gives an empty list, so a missing file leads straight to the title screen at the
    // first update.
    _imageList = StringHelper::split(text, '\n');
}

void ShanPingLayer::startLoading() {
    SoundManager::sharedSoundManager();
    LevelManager::sharedLevelManager();
    onLineTimer::sharedonLineTimer();
    scheduleUpdate();
}

void ShanPingLayer::update(float /*dt*/) {
    const int count = static_cast<int>(_imageList.size());
    // The last entry is never loaded: the list ends when the position reaches it. With fewer
    // than two entries there is nothing to load and no share to compute.
    if (count < 2) {
        setProgress(100);
        tranScene();
        return;
    }
    // With 5 entries the divisor is 4: position 1 shows 25 and position 4 shows 100. A sheet at
    // position 3 moves on to 5, which gives 125; setProgress cuts that to 100, and the end test
    // below uses >= because position 4 was jumped over.
    setProgress(static_cast<int>(static_cast<float>(_loadPosition) * 100.0f /
                                 static_cast<float>(count - 1)));
    if (_loadPosition >= count - 1) {
        tranScene();
        return;
    }
    // Placed after the progress and end tests, so those still run on each frame spent waiting for
    // a load.
    if (_busy) {
        return;
    }
    loadEntry(asciiOnly(_imageList[static_cast<std::size_t>(_loadPosition)]));
}

void ShanPingLayer::loadEntry(const std::string& entry) {
    // Set before the request: if a callback ran inside the call, setting the flag afterwards would
    // leave it true and stall the loading.
    _busy = true;
    // The screen may leave before a load completes; the callbacks keep it alive until then.
    RefPtr<ShanPingLayer> self(this);
    if (!StringHelper::startWith(entry, "Particle") && StringHelper::endWith(entry, ".plist")) {
        // A sprite sheet: its picture, then its frames. It takes two positions, so the entry
        // after a sheet (usually its picture) is never loaded on its own.
        std::string picture = StringHelper::replaceAllDistinct(entry, ".plist", ".png");
        // For "a.plist" at position 0 this requests "a.png", and completion leaves the position at
        // 2. The position advances without a texture too, so a sheet whose picture fails does not
        // hold up the rest.
        TextureCache::getInstance()->addImageAsync(picture, [self, entry](Texture2D* texture) {
            self->_loadPosition += 1;
            if (texture) {
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry, texture);
            } else {
                log("ShanPingLayer: sheet %s has no picture", entry.c_str());
            }
            self->_loadPosition += 1;
            self->_busy = false;
        });
    } else if (StringHelper::endWith(entry, ".json")) {
        // The result is ignored: a load that reports failure moves the position on like a
        // successful one.
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(entry, [self](bool) {
            self->_loadPosition += 1;
            self->_busy = false;
        });
    } else {
        TextureCache::getInstance()->addImageAsync(entry, [self](Texture2D*) {
            self->_loadPosition += 1;
            self->_busy = false;
        });
    }
}

void ShanPingLayer::setProgress(int percent) {
    // Without the layout or its label there is nowhere to show the number, but the loading itself
    // does not depend on it.
    if (!_labelLoading) {
        return;
    }
    int value = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    // atoi stops at the first character that is not part of the number, so "25 %" reads as 25. A
    // text that does not start with a number reads as 0 and stays until the value reaches 1.
    if (value == std::atoi(_labelLoading->getString().c_str())) {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", value);
    _labelLoading->setString(text);
}

void ShanPingLayer::tranScene() {
    unscheduleUpdate();
    // A further call, after the fade has been requested, must not ask for a second change of
    // scene.
    if (_handedOver) {
        return;
    }
    _handedOver = true;
    navigateTo(scenes::kTitle);
}

void ShanPingLayer::onBackKey() {
    showMessageWindow(text_key::kOkExitGame, [] { HostBridge::current().exitGame(); });
}
