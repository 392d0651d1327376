/*
 * Puts together the title screen and handles its start, exit and back-key input. init stacks the
 * parts by z-order, from the glow and ring at 0 up to the tap layer at 9999, then starts the
 * layout animation and sets a timer for FireAnimation. The spark, glow and plane run on repeating
 * actions, while FishLayer turns the plane by itself. Start leaves for the hangar once, guarded by
 * _leaving; exit and the back key lead to the same confirmation window, and its confirm action is
 * what reaches the host.
 */
#include "shell/MainScene.h"

#include "battle/AIActionManager.h"
#include "host/HostBridge.h"
#include "shell/FishLayer.h"
#include "shell/LayerZR.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "vocabulary/TextKeys.h"

#include "actions/ActionEase.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/MoveTo.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/ClippingNode.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Sprite3D.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "MainUIXLayer/MainUIXLayer.json";
constexpr const char* kAnimationFile = "MainUIXLayer.json";

/// Calls `handler` when a touch ends on `button`.
void onTouchEnded(ui::Button* button, std::function<void()> handler) {
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        // Began, moved and cancelled touches are ignored, so a press that does not end on the
        // button does nothing.
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

/// The armature `name` playing its first movement; null (logged by the engine) when its file
/// did not load.
Armature* playingArmature(const char* name) {
    // The armature's file must have been registered before this. addEffects registers all three
    // files, including the one FireAnimation needs 3.8 s later.
    Armature* armature = Armature::create(name);
    if (armature) {
        armature->getAnimation()->playWithIndex(0);
    }
    return armature;
}
} // namespace

Scene* MainScene::createScene() {
    Scene* scene = Scene::create();
    // If the layer cannot be made, the scene is still returned, only without this screen in it.
    if (MainScene* layer = MainScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

MainScene* MainScene::create() {
    return createAutoreleased<MainScene>();
}

bool MainScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("MainScene");
    Size visible = Director::getInstance()->getVisibleSize();
    // In a visible area of 1080 by 1920 this is (540, 1520); the title and the effects around it
    // are all placed from this point.
    Vec2 titlePosition(visible.width / 2, visible.height - 400);

    addParticles();
    addChild(LayerZR::create(), 9999);
    addLayout();
    addTitle(titlePosition);
    addEffects(titlePosition);
    // Comes after addLayout, because the animation drives widgets that the layout creates.
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    addPlane();
    scheduleOnce([this](float) { FireAnimation(); }, 3.8f, "FireAnimation");
    return true;
}

void MainScene::addParticles() {
    struct Emitter {
        const char* file;
        Vec2 position;
        float scale;
    };
    const Emitter emitters[] = {
        {"effect/jiguanglizi.plist", {610, 570}, 2},
        {"effect/vanishingPoint.plist", {600, 1010}, 4},
        {"effect/yingqinghuoyan.plist", {520, 1000}, 1},
    };
    for (const Emitter& emitter : emitters) {
        ParticleSystem* particles = ParticleSystem::create(emitter.file);
        if (!particles) {
            // A missing particle file drops only its own emitter; the loop goes on with the next.
            continue;
        }
        particles->setAnchorPoint(Vec2(0.5f, 0.5f));
        particles->setPosition(emitter.position);
        particles->setScale(emitter.scale);
        addChild(particles, 2);
    }
}

void MainScene::addLayout() {
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!_root) {
        return;
    }
    addChild(_root);
    auto find = [this](const char* name) {
        // The cast makes a widget of another type count as missing too, so callers have a single
        // null check for both cases.
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
        if (!button) {
            log("MainScene: %s has no button %s", kLayoutFile, name);
        }
        return button;
    };
    if (ui::Button* start = find("Button_start")) {
        onTouchEnded(start, [this] { menuCloseCallback(); });
    }
    _buttonExit = find("Button_exit");
    if (_buttonExit) {
        onTouchEnded(_buttonExit, [this] { Button_exit_Callback(); });
    }
    _buttonHelp = find("Button_help");
    if (_buttonHelp) {
        onTouchEnded(_buttonHelp, [this] { Button_help_Callback(); });
        _buttonHelp->setVisible(false);
    }
}

void MainScene::addTitle(const Vec2& titlePosition) {
    Sprite* stencil = Sprite::create("game_title.png");
    // Two sprites from one picture: the first is only the clipping shape, the second is the title
    // that is seen.
    Sprite* title = Sprite::create("game_title.png");
    if (!stencil || !title) {
        return;
    }
    // The spark shows only where the title's letters are.
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setName("TitleClip");
    clip->setAlphaThreshold(0);
    clip->setContentSize(title->getContentSize());
    clip->setPosition(titlePosition);
    clip->setScale(2);
    clip->addChild(title);
    addChild(clip, 1);

    Sprite* spark = Sprite::create("spark.png");
    if (!spark) {
        return;
    }
    float w = title->getContentSize().width;
    clip->addChild(spark);
    // The targets are absolute and in the clip's space, where its scale of 2 doubles them on
    // screen. With w = 400 the spark goes to x = 200, 600, -200 and -600. The far ends lie well
    // beyond the title, so the half-second pause passes with the spark out of sight. One round
    // takes 6.5 s, and later rounds start from -600 instead of the first round's 0.
    spark->runAction(RepeatForever::create(Sequence::create(
        EaseSineOut::create(MoveTo::create(1, Vec2(w / 2, 0))),
        EaseSineOut::create(MoveTo::create(2, Vec2(w + 200, 0))),
        EaseSineIn::create(MoveTo::create(1, Vec2(-w / 2, 0))),
        EaseSineIn::create(MoveTo::create(2, Vec2(-w - 200, 0))), DelayTime::create(0.5f))));
}

void MainScene::addEffects(const Vec2& titlePosition) {
    ArmatureDataManager* armatures = ArmatureDataManager::getInstance();
    armatures->addArmatureFileInfo("guangquan/guangquan.ExportJson");
    armatures->addArmatureFileInfo("shandian/shandian.ExportJson");
    armatures->addArmatureFileInfo("effect/dankongdonghua/dankongdonghua.ExportJson");
    // With the title at (540, 1520) the ring and the lightning share (290, 1570), and the glow
    // sits at (540, 1320). The ring at z-order 0 lies behind the title's 1, the lightning at 2 in
    // front of it.
    Vec2 effectPosition = titlePosition + Vec2(-250, 50);
    if (Armature* ring = playingArmature("guangquan")) {
        ring->setScale(0.8f);
        ring->setPosition(effectPosition);
        addChild(ring, 0);
    }
    if (Armature* lightning = playingArmature("shandian")) {
        lightning->setScale(2);
        lightning->setPosition(effectPosition);
        addChild(lightning, 2);
    }
    if (Sprite* glow = Sprite::create("game_title_Guang.png")) {
        glow->setPosition(titlePosition + Vec2(0, -200));
        glow->setScale(3);
        addChild(glow, 0);
        glow->runAction(
            RepeatForever::create(Sequence::create(FadeOut::create(1.2f), FadeIn::create(1.2f))));
    }
}

void MainScene::addPlane() {
    _fishLayer = FishLayer::create();
    _fishLayer->setPosition(0, 0);
    addChild(_fishLayer, 3);
    Sprite3D* model = _fishLayer->getModel();
    if (!model) {
        return;
    }
    model->setScale(2.5f);
    model->setPosition3D(Vec3(500, 900, 0));
    // Only the position is animated here; the rotation belongs to FishLayer::update, so the two do
    // not fight. The targets are absolute: the first round rises from (500, 900), but each later
    // one begins at (540, 960), where the last ended, and first dips to (520, 940). A round lasts
    // 14 s, four moves of 3 s and a 2 s rest.
    model->runAction(RepeatForever::create(Sequence::create(
        EaseSineOut::create(MoveTo::create(3, Vec2(520, 940))),
        EaseSineIn::create(MoveTo::create(3, Vec2(540, 960))),
        EaseSineOut::create(MoveTo::create(3, Vec2(560, 980))),
        EaseSineIn::create(MoveTo::create(3, Vec2(540, 960))), DelayTime::create(2))));
}

void MainScene::FireAnimation() {
    if (Armature* burst = playingArmature("dankongdonghua")) {
        burst->setPosition(540, 960);
        burst->setScale(5);
        addChild(burst, 4);
    }
    // Runs on the screen layer itself, so the children move with it. It does not depend on the
    // burst: without the armature the shake still plays.
    runAction(AIActionManager::sharedAIActionManager()->pingmuHuangDong_menu());
}

void MainScene::onEnter() {
    Layer::onEnter();
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->bg_menustart_play();
    sound->effect_transfor();
}

void MainScene::onExit() {
    Layer::onExit();
    // This also cuts off the click cue from the start button if it is still sounding when the
    // scene changes.
    SoundManager::sharedSoundManager()->stopalleffects();
}

void MainScene::menuCloseCallback() {
    // One hand-over: taps during the fade change nothing.
    if (_leaving) {
        return;
    }
    // Set before the fade starts and not cleared again, so the hand-over happens once in the life
    // of this screen.
    _leaving = true;
    ui::ActionManagerEx::destroyInstance();
    SoundManager::sharedSoundManager()->effect_click_play();
    navigateTo(scenes::kHangar);
}

void MainScene::Button_exit_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
    // Quitting is only handed over as the window's action; nothing is asked of the host at this
    // point.
    showMessageWindow(text_key::kOkExitGame, [this] { ok_exitgame(); });
}

void MainScene::onBackKey() {
    // BackKeyRouter::route comes here only when no pop-up is in front. Tapping the button instead
    // of calling its callback keeps one path for key and finger, so a change to the button's
    // handler covers both.
    tapWidget(ui::Helper::seekWidgetByName(this, "Button_exit"));
}

void MainScene::Button_help_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
}

void MainScene::ok_exitgame() {
    HostBridge::current().exitGame();
}
