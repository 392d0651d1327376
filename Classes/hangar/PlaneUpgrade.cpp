/*
 * Reads the profile's plane figures through LevelManager and forces each into its valid range
 * before a screen uses it. Single values pass through inRange, and table lookups go through
 * nearestRow, which applies the same rule to the row number, so a damaged save cannot index
 * outside a table. The stored values themselves are not corrected. The remaining functions put the
 * preview plane into a scene and light the star images.
 */
#include "hangar/PlaneUpgrade.h"

#include "battle/Player.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LevelRecords.h"
#include "storage/StockKinds.h"

#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cstddef>

using namespace engine;

namespace plane_upgrade {
namespace {

// A missing cell reads as 0, which planeLevel then raises to 1 with a log line, while starGrade
// accepts it as no stars.
int stored(EncryptValueInt* cell) {
    return cell ? cell->getValue() : 0;
}

/// `value` held to [low, high]; a value outside is logged with `what`.
int inRange(int value, int low, int high, const char* what) {
    if (value >= low && value <= high) {
        return value;
    }
    // With bounds 1 and 50, a stored level of 73 is logged and 50 is returned.
    const int used = std::clamp(value, low, high);
    log("PlaneUpgrade: stored %s %d is outside %d … %d; %d shown", what, value, low, high, used);
    return used;
}

template <class Row>
const Row* nearestRow(const std::vector<Row>& table, int oneBased, const char* what) {
    // The empty table must be caught first: the range would be 1 to 0, and std::clamp is undefined
    // when the low bound exceeds the high one.
    if (table.empty()) {
        return nullptr;
    }
    const int row = inRange(oneBased, 1, static_cast<int>(table.size()), what);
    // Points into the table itself, so the result is good only while the table is left unchanged.
    // With 10 rows, row 12 is held to 10 and gives index 9.
    return &table[static_cast<std::size_t>(row - 1)];
}

} // namespace

int currentPlane() {
    return inRange(LevelManager::sharedLevelManager()->gConfig_getCurrHero(), 1, kPlaneCount,
                   "current plane");
}

int planeLevel(int plane) {
    return inRange(stored(LevelManager::sharedLevelManager()->gConfig_returnHeroDengji(plane)), 1,
                   kMaxLevel, "plane level");
}

int starGrade(int plane) {
    return inRange(stored(LevelManager::sharedLevelManager()->gConfig_returnHeroXingji(plane)), 0,
                   kMaxStars, "star grade");
}

int colourType() {
    return inRange(LevelManager::sharedLevelManager()->gConfig_getColorType(), 1, kColourCount,
                   "colour");
}

int materialsOwned(int material) {
    // Material 1 is the stock kind kFirstMaterial itself and material 4 is kFirstMaterial + 3; the
    // number is not checked here.
    const int owned = stored(LevelManager::sharedLevelManager()->gConfig_returnWuPinItems(
        stock_kind::kFirstMaterial + material - 1));
    return std::max(owned, 0);
}

const hero_properties* propertyRow(int level) {
    return nearestRow(LevelManager::sharedLevelManager()->heroProperties, level,
                      "level (property row)");
}

const hero_xunzhang* medalRow(int track, int grade) {
    return nearestRow(LevelManager::sharedLevelManager()->medalTable(track), grade, "medal grade");
}

// The plane returned is a child of the parent, so the caller gets a pointer to look at, not one to
// free.
Player* addPreview(Node* parent, int plane, const Vec2& position, float scale) {
    Player* preview = Player::create(plane, colourType());
    if (!preview || !parent) {
        log("PlaneUpgrade: no preview of plane %d", plane);
        return nullptr;
    }
    preview->setCanControl(false);
    preview->setPosition(position);
    preview->setScale(scale);
    preview->setRotation3D(Vec3(0, 0, 0));
    // The four one-second turns add up to zero, taking the heading through 60, 0, -60 and back to
    // 0, so the endless repeat does not drift.
    preview->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(1.0f, Vec3(0, 60, 0)), RotateBy::create(1.0f, Vec3(0, -60, 0)),
        RotateBy::create(1.0f, Vec3(0, -60, 0)), RotateBy::create(1.0f, Vec3(0, 60, 0)))));
    parent->addChild(preview, 5);
    return preview;
}

void showStars(Node* frame, const std::vector<std::string>& names, int count) {
    int n = 0;
    for (const std::string& name : names) {
        // Names are counted even when their image is missing, so the later stars keep their rank.
        // With five names and a count of 3, the opacities are 255, 255, 255, 0, 0.
        ++n;
        if (ui::Widget* star = frame ? ui::Helper::seekWidgetByName(frame, name) : nullptr) {
            star->setOpacity(n <= count ? 255 : 0);
        }
    }
}

} // namespace plane_upgrade
