/*
 * Decides whether a screen's guide step may open and opens it. A screen calls hook, which compares
 * the stored stage and the button's readiness, then hands over to openStep; that records the step
 * in the level manager and shows the talk. Nothing is kept here: stage and step both live in the
 * level manager.
 */
#include "story/Guide.h"

#include "storage/LevelManager.h"

#include "base/Log.h"
#include "hangar/PlaneConfigLiaoJiScene.h"
#include "story/XinShouLayer.h"

using namespace engine;

namespace guide {

namespace {
struct TalkFile {
    int step;
    const char* file;
};
// Steps 6, 10 and 11 have no entry, so talkFile returns null for them.
const TalkFile kTalkFiles[] = {
    {1, "level_xinshou01.json"},           {2, "level_xinshou02.json"},
    {3, "level_xinshou03.json"},           {4, "level_xinshou04.json"},
    {5, "level_xinshou05.json"},           {7, "level_xinshou_ui_lose.json"},
    {8, "level_xinshou_ui_01.json"},       {9, "level_xinshou_ui_02.json"},
    {12, "level_xinshou_itembuy_01.json"}, {13, "level_xinshou_itembuy_02.json"},
    {14, "level_xinshou_itembuy_03.json"}, {15, "level_xinshou_ui_backtomap_01.json"},
    {16, "level_xinshou_map_02.json"},     {17, "level_xinshou_map_03.json"},
    {18, "level_xinshou_02_win_01.json"},  {19, "level_xinshou_02_win_02.json"},
    {20, "level_xinshou_03_win_01.json"},  {21, "level_xinshou_04_win_01.json"},
    {22, "level_xinshou_04_win_02.json"},  {23, "level_xinshou_04_win_03.json"},
    {24, "level_xinshou_04_win_04.json"},
};
} // namespace

int stage() {
    return LevelManager::sharedLevelManager()->gConfig_getNewuserguideType();
}

// Reads the requirement from the wingman table, so a change there moves the guide along with it.
bool firstWingmanReady() {
    return LevelManager::sharedLevelManager()->gConfig_getComplateLevel() >=
           PlaneConfigLiaoJiScene::kWingmen[0].levelsNeeded;
}

const char* talkFile(int step) {
    for (const TalkFile& entry : kTalkFiles) {
        if (entry.step == step) {
            return entry.file;
        }
    }
    return nullptr;
}

XinShouLayer* openStep(Node* screen, int step, const Rect& rect) {
    // Set before the talk is made, because GuideLayer::init reads it to choose its pointer. It
    // stays set even when create fails.
    LevelManager::sharedLevelManager()->guideStep = step;
    XinShouLayer* talk = XinShouLayer::create(screen, rect.origin.x, rect.origin.y, rect.size.width,
                                              rect.size.height);
    if (talk) {
        talk->DoModal();
    }
    return talk;
}

bool hook(Node* screen, int stage, int step, const Rect& rect, bool ready) {
    // The parameter hides the function of the same name, hence the qualifier. The stage must match
    // exactly; a later stage does not open an earlier step.
    if (guide::stage() != stage) {
        return false;
    }
    if (!ready) {
        logDebug("guide: step %d left out, its button cannot be used now", step);
        return false;
    }
    return openStep(screen, step, rect) != nullptr;
}

} // namespace guide
