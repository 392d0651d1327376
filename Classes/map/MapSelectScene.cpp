/*
 * Runs the level map. init loads the layout, finds the scroll views, binds the buttons, paints the
 * state of the levels and scrolls to the next one to play, then places the guide hooks. Scrolling
 * _levelsSelect reaches ScrollView_levels_select_Update, which carries the position over to the
 * other two views and fades the background pictures. Levels are numbered from 1 through all
 * chapters; the number travels in the button's tag, so bindLevelButtons and updateAllLevelState
 * must keep the same chapter arithmetic.
 */
#include "map/MapSelectScene.h"

#include "map/LevelDialogue.h"
#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr const char* kLevelsSelect = "ScrollView_levels_select";
constexpr const char* kLevels = "ScrollView_levels";
constexpr const char* kXingzuo = "ScrollView_levels_xingzuo";
constexpr int kBackgroundCount = 5;
constexpr float kBackgroundSpacing = 960;
constexpr float kFollowSeconds = 0.01f;

constexpr const char* kMarkerParticle = "effect/levelNotice.plist";
constexpr const char* kMarkerPlaneFile = "effect/levelNotice_plane/levelNotice_plane.ExportJson";
constexpr const char* kMarkerPlane = "levelNotice_plane";
constexpr const char* kMarkerBoltFile = "shandian/shandian.ExportJson";
constexpr const char* kMarkerBolt = "shandian";

/// Where the map scrolls for the marker's chapter (0: top of the content, 100: its bottom,
/// where chapter 1 lies).
constexpr float kChapterPercent[MapSelectScene::kChapterCount] = {100, 80, 60, 40, 20, 0};

/// A widget name of a numbered family ("Button_level_%02d").
std::string numbered(const char* format, int n) {
    // Room for 63 characters; snprintf cuts anything longer. "Image_map%02d" with n = 3 gives
    // "Image_map03".
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

/// The stars of a stored "Star" text: a whole decimal number, or -1 for anything else (an
/// empty text, letters, trailing characters, a number out of range).
int starsOf(const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    // strtol reports overflow through errno but never sets it to 0 on success, so an older error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // "3" passes; "3x" stops at the x and "4" is above the limit, so both give -1. The limit of 3
    // also keeps the result a valid row of kStarOpacity.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < 0 || value > 3) {
        return -1;
    }
    return static_cast<int>(value);
}

/// Opacities of "Image_star01" to "_03" for 0 to 3 stars: one lights the middle, two the outer
/// pair.
constexpr uint8_t kStarOpacity[4][3] = {{0, 0, 0}, {0, 255, 0}, {255, 0, 255}, {255, 255, 255}};

Armature* markerArmature(const char* file, const char* name) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The file is registered before the name is looked up; a file that loads but lacks the
    // skeleton is logged here as well, and the caller leaves that part of the marker out.
    if (!data->addArmatureFileInfo(file) || !data->getArmatureData(name)) {
        log("MapSelectScene: no animation %s in %s", name, file);
        return nullptr;
    }
    Armature* armature = Armature::create(name);
    if (armature) {
        armature->getAnimation()->playWithIndex(0);
    }
    return armature;
}

} // namespace

Scene* MapSelectScene::createScene() {
    Scene* scene = Scene::create();
    // The scene is returned even when the layer cannot be created, and is then empty.
    if (MapSelectScene* layer = MapSelectScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

MapSelectScene* MapSelectScene::create() {
    return createAutoreleased<MapSelectScene>();
}

bool MapSelectScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("MapSelectScene");
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
    }
    addTopBar(this);
    // Without the layout the screen still opens with its top bar and LayerZR, and init reports
    // success. _root then stays null, which updateAllLevelState and onBackKey allow for.
    if (!_root) {
        addChild(LayerZR::create(), 9999);
        return true;
    }

    auto* back = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, "Button_back"));
    if (back) {
        back->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_back_Callback();
            }
        });
    } else {
        log("MapSelectScene: %s has no Button_back", kLayoutFile);
    }

    _levelsSelect =
        dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(_root, kLevelsSelect));
    _levels = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(_root, kLevels));
    _xingzuo = dynamic_cast<ui::ScrollView*>(ui::Helper::seekWidgetByName(_root, kXingzuo));
    if (!_levelsSelect || !_levels || !_xingzuo) {
        log("MapSelectScene: %s lacks one of its three scroll views", kLayoutFile);
    }
    if (_levelsSelect) {
        _levelsSelect->addEventListener([this](Ref* sender, ui::ScrollView::EventType type) {
            ScrollView_levels_select_Update(sender, type);
        });
    }
    bindLevelButtons();

    userGuide();
    // Has to follow the scroll view lookups above, since it scrolls to the next level through
    // those pointers.
    updateAllLevelState();
    // The pictures start invisible; ScrollView_levels_select_Update gives them their opacity once
    // the list scrolls.
    for (int k = 1; k <= kBackgroundCount; ++k) {
        if (ui::Widget* picture =
                ui::Helper::seekWidgetByName(_root, numbered("Image_map%02d", k))) {
            picture->setOpacity(0);
        }
    }
    newUserlevel_map_Guidy_02();
    newUserlevel_map_Guidy_03();
    newUserlevel_04_Guidy_01();

    addChild(LayerZR::create(), 9999);
    return true;
}

void MapSelectScene::bindLevelButtons() {
    for (int c = 1; c <= kChapterCount; ++c) {
        ui::Widget* chapter = ui::Helper::seekWidgetByName(_root, numbered("Image_level_%02d", c));
        if (!chapter) {
            log("MapSelectScene: %s has no chapter %d", kLayoutFile, c);
            continue;
        }
        for (int k = 1; k <= kLevelsPerChapter; ++k) {
            // Button names repeat in every chapter, so the search starts at the chapter; from the
            // root it could return another chapter's button.
            auto* button = dynamic_cast<ui::Button*>(
                ui::Helper::seekWidgetByName(chapter, numbered("Button_level_%02d", k)));
            if (!button) {
                log("MapSelectScene: chapter %d has no level button %d", c, k);
                continue;
            }
            // Chapter 3, button 2 gets kLevelTagBase + 2 * kLevelsPerChapter + 2.
            // Button_level_clicked_Callback subtracts the base to get the level number back.
            button->setTag(kLevelTagBase + kLevelsPerChapter * (c - 1) + k);
            button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::ENDED) {
                    Button_level_clicked_Callback(sender);
                }
            });
        }
    }
}

int MapSelectScene::completedLevel() {
    int completed = LevelManager::sharedLevelManager()->gConfig_getComplateLevel();
    // A negative stored count becomes 0, which makes level 1 the next level; a count that is too
    // high becomes kLevelCount.
    return std::clamp(completed, 0, kLevelCount);
}

void MapSelectScene::updateAllLevelState() {
    if (!_root) {
        return;
    }
    const int completed = completedLevel();
    // A list cut short, too long or unreadable shows what it holds; the levels it lacks keep
    // the layout's look (no stars, not passed).
    const std::vector<level_UIconfig> list =
        LevelManager::sharedLevelManager()->getLevel_renwuList_info();
    for (int i = 0; i < kChapterCount; ++i) {
        ui::Widget* chapter =
            ui::Helper::seekWidgetByName(_root, numbered("Image_level_%02d", i + 1));
        if (!chapter) {
            continue;
        }
        for (int k = 1; k <= kLevelsPerChapter; ++k) {
            const int n = kLevelsPerChapter * i + k;
            auto* button = dynamic_cast<ui::Button*>(
                ui::Helper::seekWidgetByName(chapter, numbered("Button_level_%02d", k)));
            if (!button) {
                continue;
            }
            // Levels count from 1 and the list from 0, so level n is entry n - 1: a list of 5
            // entries covers levels 1 to 5.
            const bool recorded = static_cast<size_t>(n) <= list.size();
            const int stars = recorded ? starsOf(list[n - 1].Star) : -1;
            if (stars >= 0) {
                for (int s = 0; s < 3; ++s) {
                    if (ui::Widget* star = ui::Helper::seekWidgetByName(
                            button, numbered("Image_star%02d", s + 1))) {
                        star->setOpacity(kStarOpacity[stars][s]);
                    }
                }
            }
            if (n <= completed && recorded) {
                button->loadTextureNormal(kPassedPicture);
            }
            // Just one number can match, so the map gets at most one marker and one scroll. The
            // chapter index starts at 0: a next level in chapter 2 (i = 1) scrolls to 80 percent.
            if (n == completed + 1) {
                addNextLevelMarker(chapter, button);
                if (_levelsSelect && chapter->getPositionY() + button->getPositionY() <
                                         _levelsSelect->getInnerContainerSize().height) {
                    scrollAllTo(kChapterPercent[i]);
                }
            }
        }
    }
}

void MapSelectScene::addNextLevelMarker(ui::Widget* chapter, ui::Widget* button) {
    // The marker parts become siblings of the button inside the chapter, so the button's position
    // applies to them unchanged. The z-orders stack them as glow 2, bolt 3, plane 4, whatever the
    // order of creation.
    const Vec2 at = button->getPosition();
    if (ParticleSystem* glow = ParticleSystem::create(kMarkerParticle)) {
        glow->setName("levelNotice");
        glow->setScaleX(2.0f);
        glow->setAnchorPoint(Vec2(0.5f, 0.5f));
        glow->setPosition(at);
        chapter->addChild(glow, 2);
    } else {
        log("MapSelectScene: no particles from %s", kMarkerParticle);
    }
    if (Armature* plane = markerArmature(kMarkerPlaneFile, kMarkerPlane)) {
        plane->setName(kMarkerPlane);
        plane->setScale(2.0f);
        plane->setPosition(at + Vec2(0, 60));
        chapter->addChild(plane, 4);
    }
    if (Armature* bolt = markerArmature(kMarkerBoltFile, kMarkerBolt)) {
        bolt->setName(kMarkerBolt);
        bolt->setScaleX(1.0f);
        bolt->setScaleY(0.5f);
        bolt->setPosition(at);
        chapter->addChild(bolt, 3);
    }
}

void MapSelectScene::scrollAllTo(float percent) {
    // The loop passes over views the layout lacks, so the remaining ones still move together.
    for (ui::ScrollView* view : {_levelsSelect, _levels, _xingzuo}) {
        if (view) {
            view->scrollToPercentVertical(percent, kFollowSeconds, false);
        }
    }
}

// Opacity of background k when the map is scrolled d points up from its bottom. e is the distance
// past the picture's start at 960 * (k - 1): for k = 2 and d = 1210, e is 250 and the result 100.
// It rises to 200 at e = 500; beyond that, e = 550 gives 50 for the first two pictures and 100 for
// the others. From e = 600 on it is 0, before the next picture starts at 960, so no two show at
// once. The maximum of 200 fits the caller's uint8_t.
int MapSelectScene::backgroundOpacity(int k, float d) {
    const float e = d - kBackgroundSpacing * static_cast<float>(k - 1);
    if (e >= 0 && e <= 500) {
        return static_cast<int>(0.4f * e);
    }
    if (e > 500 && e <= 600) {
        return static_cast<int>(k <= 2 ? 600 - e : 2 * (600 - e));
    }
    return 0;
}

void MapSelectScene::ScrollView_levels_select_Update(Ref*, ui::ScrollView::EventType type) {
    if (type != ui::ScrollView::EventType::SCROLLING || !_levelsSelect) {
        return;
    }
    const float height = _levelsSelect->getInnerContainerSize().height;
    const float y = _levelsSelect->getInnerContainerPosition().y;
    logDebug("MapSelectScene::scrollviewUpdate %f ,%f", height, y);
    // The container's y becomes more negative as the view climbs the content, so d counts points
    // up from the bottom.
    const float d = -y;
    const float range = height - kVisibleHeight;
    if (d >= range) {
        return; // the very top (or content no taller than the view): the followers stay
    }
    // Percent runs from the top, opposite to d: with a range of 4000, d = 1000 gives 75 and d = 0
    // gives 100. A pull below the bottom makes d negative and is treated as 0, keeping the
    // followers at 100.
    const float percent = (1 - std::max(d, 0.0f) / range) * 100;
    for (ui::ScrollView* view : {_levels, _xingzuo}) {
        if (view) {
            view->scrollToPercentVertical(percent, kFollowSeconds, false);
        }
    }
    for (int k = 1; k <= kBackgroundCount; ++k) {
        if (ui::Widget* picture =
                ui::Helper::seekWidgetByName(_xingzuo, numbered("Image_map%02d", k))) {
            picture->setOpacity(static_cast<uint8_t>(backgroundOpacity(k, d)));
        }
    }
}

void MapSelectScene::Button_level_clicked_Callback(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    // Once Button_back_Callback has set _leaving, a level tap must not open a dialogue over a
    // screen that is being left.
    if (!button || _leaving) {
        return;
    }
    const int n = button->getTag() - kLevelTagBase;
    if (n < 1 || n > kLevelCount) {
        return;
    }
    // Finished levels and the next one are open: with 4 completed, level 5 goes on while level 6
    // only shows the message and leaves the profile untouched.
    if (completedLevel() + 1 < n) {
        showMessageWindow(text_key::kNotLevel);
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    // Level and level type must both be in the profile before openLevelDialogue, because the
    // dialogue picks its file from there. Type 1 also replaces a side level's type 2 that may
    // still be stored.
    profile->gConfig_setCurrentLevel(n);
    SoundManager::sharedSoundManager()->effect_click_play();
    profile->gConfig_setLevelType(1);
    openLevelDialogue(n);
}

void MapSelectScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    // Set before navigating, so a second tap neither repeats the sound nor starts another change
    // of scene.
    _leaving = true;
    SoundManager::sharedSoundManager()->effect_click_play();
    navigateTo(scenes::kHangar);
}

void MapSelectScene::onBackKey() {
    // Goes through the button instead of calling Button_back_Callback, so the key and a tap share
    // one path.
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_back") : nullptr);
}

// Each stage points at the next level to play, and the fourth at the way back to the hangar
// for the first wingman.
bool MapSelectScene::levelOpen(int n) {
    // Follows the same rule as Button_level_clicked_Callback, but on the stored count without the
    // clamp of completedLevel.
    return n <= LevelManager::sharedLevelManager()->gConfig_getComplateLevel() + 1;
}

void MapSelectScene::userGuide() {
    guide::hook(this, 1, 9, Rect(355, 340, 80, 80), levelOpen(1));
}

void MapSelectScene::newUserlevel_map_Guidy_02() {
    // levelOpen(2) needs a stored count of at least 1, and levelOpen(3) in the next stage at least
    // 2.
    guide::hook(this, 2, 16, Rect(565, 450, 80, 80), levelOpen(2));
}

void MapSelectScene::newUserlevel_map_Guidy_03() {
    guide::hook(this, 3, 17, Rect(790, 410, 80, 80), levelOpen(3));
}

void MapSelectScene::newUserlevel_04_Guidy_01() {
    // Unlike the three stages above, this one depends on guide::firstWingmanReady and not on the
    // number of completed levels.
    guide::hook(this, 4, 21, Rect(790, 97, 240, 110), guide::firstWingmanReady());
}
