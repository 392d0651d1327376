#pragma once

#include "BenchFolders.h"

#include "shell/AppDelegate.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

#include <cstdlib>
#include <string>

namespace bench {

/// A save past its first-run reset, with the new-player guide done (its talks would stop a
/// battle), so each battle starts from the same profile quickly.
inline const std::string& seededSave() {
    static const std::string folder = [] {
        std::string dir = makeTempFolder();
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            std::abort();
        }
        LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(guide::kStageOver);
        host.shutdown();
        return dir;
    }();
    return folder;
}

/// The weave: drags low on the screen from the centre 100 points left, 200 right and back,
/// over 1, 2 and 1 s, each a touch of its own (as a player's thumb does).
struct Drag {
    float fromX, toX;
    int frames;
};
inline constexpr Drag kWeave[] = {{540, 440, 60}, {440, 640, 120}, {640, 540, 60}};
inline constexpr float kFingerY = 500;

/// The current plane as a player has it by the last chapter: level 50, every medal track at
/// grade 10, the strongest barrage, and crystals for revives. A new player's plane barely
/// scratches a level-60 enemy (attack 25 against about 7,000 hp).
inline void fitVeteranPlane() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    const int plane = profile->gConfig_getCurrHero();
    auto cell = [](int value) {
        EncryptValueInt* made = EncryptValueInt::create();
        made->setValue(value);
        return made;
    };
    profile->gConfig_setHeroDengji(cell(50), plane);
    for (int track = 1; track <= 4; ++track) {
        profile->gConfig_setHeroXunZhang(cell(10), plane, track);
    }
    profile->gConfig_setDanmu_Lock(2, 1);
    profile->gConfig_setDanmu_curr(2);
    profile->gConfig_setCrystal(cell(100000));
}

/// The revive offer's "Button_on" while the offer is up (the hero was rammed: full health does
/// not stop a body); null otherwise.
inline engine::ui::Widget* reviveButton() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* offer = scene ? scene->getChildByName("GameLayerFuhuoLayer") : nullptr;
    return offer ? engine::ui::Helper::seekWidgetByName(offer, "Button_on") : nullptr;
}

/// While the revive offer is up, a second finger taps its "Button_on", as a player with
/// crystals does; the battle stays paused under the offer otherwise. The offer takes the tap
/// once it has faded in. True while the offer is up.
inline bool reviveIfDown(engine::HeadlessHost& host) {
    engine::ui::Widget* button = reviveButton();
    if (!button) {
        return false;
    }
    const engine::Size& size = button->getContentSize();
    host.tap(button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)), 1);
    return true;
}

} // namespace bench
