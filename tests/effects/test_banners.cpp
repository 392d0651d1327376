// The success banners and the treasure chest, on the shipped skeletons: where a banner goes
// (the battle overlay, or above everything on a menu screen), that each banner plays its own
// movement and goes away, and which reward picture the chest shows and when it opens, idles
// and closes.
#include "battle/BattlePhase.h"
#include "effects/BulletExplosion.h"
#include "effects/Effect_Box.h"

#include "battle/AIActionManager.h"
#include "battle/GameLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "support/game/BattleWorld.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/Bone.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

constexpr int kBannerFrames = 90; // each banner movement of the shipped skeleton
constexpr int kRemoveFrames = 6;  // the 0.1 s between the end and the removal
constexpr int kOpenFrames = 78;   // 1.3 s

// Returns the first banner among the children, or null when there is none, which lets a test poll
// for its arrival.
BulletExplosion* bannerOn(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren()) {
        if (auto* banner = dynamic_cast<BulletExplosion*>(child)) {
            return banner;
        }
    }
    return nullptr;
}

/// A plain engine on the built assets, no battle registered: a menu screen as far as the
/// effects can tell.
class Banners : public EngineFixture {
protected:
    // Runs once before the first test of the suite, so the shared managers are there before any
    // SetUp uses them.
    static void SetUpTestSuite() {
        LevelManager::sharedLevelManager();
        SoundManager::sharedSoundManager();
        AIActionManager::sharedAIActionManager();
    }

    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({VANTOR_TEST_ASSETS});
        // A banner chooses its parent by the registered battle. Clearing it makes sure that a
        // battle left by an earlier test does not count.
        LevelManager::sharedLevelManager()->setGamelayer(nullptr);
    }

    void TearDown() override {
        // Empties the caches, so that a test without asset files cannot get a skeleton or picture
        // loaded by an earlier one.
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        EngineFixture::TearDown();
        // Some tests point the search path at an empty directory; dropping the instance keeps that
        // path from reaching the next test.
        engine::FileUtils::destroyInstance();
    }

    // As a member it exists before SetUp and listens for the whole test.
    testsupport::LogCapture logs;
};

// With no battle registered the running scene itself is the parent. The banner shares z 9999 with
// the tap feedback, so being on top depends on being added later.
TEST_F(Banners, OnAMenuScreenTheBannerGoesAboveEverythingAndShakesTheScene) {
    engine::Scene* scene = runScene();
    // What a menu screen carries: its layout, and the tap feedback already at 9999.
    scene->addChild(engine::Layer::create());
    scene->addChild(engine::Layer::create(), 9999);

    BulletExplosion* banner = BulletExplosion::create();
    banner->showExplosion(Vec2(540, 960), BulletExplosion::kUnlock);

    ASSERT_EQ(banner->getParent(), scene);
    EXPECT_TRUE(banner->hasSkeleton()) << "the built assets carry the banners";
    EXPECT_EQ(banner->getLocalZOrder(), 9999);
    // Puts the children in drawing order. For equal z the later arrival comes last, so the banner
    // follows the layer that was at 9999 before it.
    scene->sortAllChildren();
    EXPECT_EQ(scene->getChildren().back(), banner) << "drawn after everything else";
    EXPECT_EQ(banner->getPosition(), Vec2(540, 960));
    EXPECT_FLOAT_EQ(banner->getScale(), 1.5f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u) << "the screen shake";
    // Ten frames are enough for the shake to be over; a scene left off its origin would shift the
    // whole screen.
    stepFrames(10);
    EXPECT_EQ(scene->getPosition(), Vec2(0, 0)) << "the shake leaves the scene in place";
    scene->removeAllChildren();
}

struct BannerCase {
    int index;
    const char* movement; // null: nothing to play
    // Counted from showExplosion: 90 + 6 = 96 for a real banner, 1 + 6 = 7 for an unknown index.
    int framesToGone;
};

TEST_F(Banners, EachBannerPlaysItsOwnMovementOnceAndRemovesItself) {
    const std::vector<BannerCase> cases = {
        {BulletExplosion::kLevelUp, "levelup", kBannerFrames + kRemoveFrames},
        {BulletExplosion::kStarUp, "starup", kBannerFrames + kRemoveFrames},
        {BulletExplosion::kMissionComplete, "mission_complete", kBannerFrames + kRemoveFrames},
        {BulletExplosion::kUnlock, "unlock", kBannerFrames + kRemoveFrames},
        // Not a banner: shows nothing, gone on the next frame and the 0.1 s after.
        {4, nullptr, 1 + kRemoveFrames},
        {-1, nullptr, 1 + kRemoveFrames},
    };
    engine::Scene* scene = runScene();
    for (const BannerCase& c : cases) {
        SCOPED_TRACE("animation " + std::to_string(c.index));
        BulletExplosion* banner = BulletExplosion::create();
        // The banner takes itself off the scene, so a reference is needed to ask for its parent
        // afterwards.
        engine::RefPtr<BulletExplosion> keep(banner);
        banner->showExplosion(Vec2(540, 960), c.index);
        if (c.movement) {
            EXPECT_EQ(banner->getAnimation()->getCurrentMovementID(), c.movement);
        } else {
            EXPECT_FALSE(banner->getAnimation()->isPlaying());
        }
        // Allows a frame of play on either side: a real banner is still there after 94 frames and
        // gone after 97, an unknown index after 5 and 8.
        stepFrames(c.framesToGone - 2);
        EXPECT_EQ(banner->getParent(), scene) << "still showing just before its end";
        stepFrames(3);
        EXPECT_EQ(banner->getParent(), nullptr);
    }
}

TEST_F(Banners, WithoutItsSkeletonTheBannerShowsNothingAndStillGoesAway) {
    testsupport::TempDir empty;
    // Replaces the search paths, so the shipped assets can no longer be found. This has to happen
    // before the banner is created, as it loads its skeleton then.
    engine::FileUtils::getInstance()->setSearchPaths({empty.path()});
    engine::Scene* scene = runScene();
    BulletExplosion* banner = BulletExplosion::create();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->hasSkeleton());
    EXPECT_TRUE(logs.contains("wenziEffect_shengjichenggong.ExportJson"));
    banner->showExplosion(Vec2(540, 960), BulletExplosion::kLevelUp);
    EXPECT_EQ(banner->getParent(), scene);
    // Without a movement to wait for, the banner goes like one with an unknown index, after 7
    // frames; one more is allowed.
    stepFrames(1 + kRemoveFrames + 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// --- The chest ------------------------------------------------------------------------------

engine::Bone* rewardBone(Effect_Box* chest) {
    // This bone carries the reward pictures as displays 1 to kChestCount, so a chest index is also
    // a display index. Display 0 is left for a chest without a valid picture.
    return chest->getBone("Layer2");
}

struct ChestCase {
    int chestIndex;
    int display; // the display "Layer2" shows
    bool logged;
};

// Indexes 1 to 12 select their own picture. Just outside that range, at 0 and 13, and for a
// negative index, the chest falls back to display 0 and logs it.
TEST_F(Banners, ChestShowsThePictureOfItsIndex) {
    const std::vector<ChestCase> cases = {
        {1, 1, false}, {5, 5, false}, {10, 10, false}, {12, 12, false},
        {0, 0, true},  {13, 0, true}, {-3, 0, true},
    };
    runScene();
    for (const ChestCase& c : cases) {
        SCOPED_TRACE("chest " + std::to_string(c.chestIndex));
        // The log grows over the cases. Without clearing it, the message of chest 0 would still be
        // found for chest 13, even if that one logged nothing.
        logs.lines.clear();
        Effect_Box* chest = Effect_Box::create(c.chestIndex);
        ASSERT_NE(chest, nullptr);
        engine::Bone* bone = rewardBone(chest);
        ASSERT_NE(bone, nullptr) << "the shipped chest has the reward bone";
        EXPECT_FLOAT_EQ(chest->getScale(), 0.5f);
        ASSERT_EQ(bone->getDisplayCount(), 1 + Effect_Box::kChestCount);
        for (int i = 1; i <= Effect_Box::kChestCount; ++i) {
            char name[32];
            // The number is padded to two digits: display 7 has to be item_baoxiang_07.png.
            std::snprintf(name, sizeof name, "item_baoxiang_%02d.png", i);
            auto* picture = dynamic_cast<engine::Sprite*>(bone->getDisplay(i));
            ASSERT_NE(picture, nullptr) << name;
            // Compares with the frame of that name in the cache, so pictures added in the wrong
            // order would be noticed.
            EXPECT_TRUE(picture->isFrameDisplayed(
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)))
                << name;
        }
        EXPECT_EQ(bone->getDisplayIndex(), c.display);
        EXPECT_EQ(logs.contains("no chest picture"), c.logged);
    }
}

TEST_F(Banners, ChestOpensThenIdlesAndKeepsItsPicture) {
    engine::Scene* scene = runScene();
    Effect_Box* chest = Effect_Box::create(7);
    scene->addChild(chest);
    chest->showPosition(Vec2(540, 960));
    EXPECT_EQ(chest->getPosition(), Vec2(540, 960));
    EXPECT_EQ(chest->getAnimation()->getCurrentMovementID(), "open");

    // The opening lasts 78 frames. The chest is checked after 76 and after 80, which leaves two
    // frames on either side for the switch to the loop.
    stepFrames(kOpenFrames - 2);
    EXPECT_EQ(chest->getAnimation()->getCurrentMovementID(), "open");
    stepFrames(4);
    EXPECT_EQ(chest->getAnimation()->getCurrentMovementID(), "loop");
    // Five more seconds, to show that the idle movement repeats instead of stopping.
    stepFrames(5 * 60);
    EXPECT_TRUE(chest->getAnimation()->isPlaying()) << "the idle loop runs until the close";
    EXPECT_EQ(rewardBone(chest)->getDisplayIndex(), 7) << "the movements never swap it";
    scene->removeAllChildren();
}

TEST_F(Banners, ChestClosesWhenAskedAlsoDuringItsOpening) {
    // The window may close at any time: during the opening the loop must not come back.
    for (int closeAt : {30, kOpenFrames + 60}) {
        SCOPED_TRACE("closed at frame " + std::to_string(closeAt));
        engine::Scene* scene = runScene();
        Effect_Box* chest = Effect_Box::create(3);
        scene->addChild(chest);
        chest->showPosition(Vec2(540, 960));
        stepFrames(closeAt);
        // At frame 30 the chest is still opening and its switch to the loop at 78 is pending, so
        // closing has to cancel it. At frame 138 it is already idling.
        chest->playIndex_end(nullptr);
        EXPECT_EQ(chest->getAnimation()->getCurrentMovementID(), "close");

        // 156 frames lead well past frame 78 in the early case too, so a loop that was not
        // cancelled would have replaced "close" by now.
        stepFrames(2 * kOpenFrames);
        EXPECT_EQ(chest->getAnimation()->getCurrentMovementID(), "close");
        EXPECT_TRUE(chest->getAnimation()->isComplete());
        EXPECT_EQ(chest->getParent(), scene) << "the window that holds it takes it away";
        scene->removeAllChildren();
    }
}

TEST_F(Banners, ChestWithoutItsSkeletonShowsNothingAndDoesNotFail) {
    testsupport::TempDir empty;
    engine::FileUtils::getInstance()->setSearchPaths({empty.path()});
    engine::Scene* scene = runScene();
    Effect_Box* chest = Effect_Box::create(4);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(logs.contains("effect/Box/Box.ExportJson"));
    scene->addChild(chest);
    chest->showPosition(Vec2(540, 960));
    // Goes past the moment when the loop would start, so that the opening, the loop and the close
    // are each asked of a chest without movements.
    stepFrames(kOpenFrames + 2);
    chest->playIndex_end(nullptr);
    EXPECT_FALSE(chest->getAnimation()->isPlaying());
    scene->removeAllChildren();
}

// --- In a battle ----------------------------------------------------------------------------

using battleworld::kFramesPerSecond;
using battleworld::Placement;

class BannersInBattle : public battleworld::BattleLayer {};

TEST_F(BannersInBattle, VictoryShowsTheMissionBannerOverTheFieldHalfASecondInAndItGoesAway) {
    startLevel({{"1", {Placement{"1", "0"}}}});
    ASSERT_TRUE(stepUntil(10 * kFramesPerSecond,
                          [&] { return lm()->battlePhase == battle_phase::kVictoryDue; }));
    step(); // the victory sequence starts
    engine::Node* banners = layer->getBannerLayer();
    ASSERT_NE(banners, nullptr);

    // Stops 27 frames into the sequence, three short of half a second; the banner then has to come
    // within the next six.
    step(kFramesPerSecond / 2 - 3);
    EXPECT_EQ(bannerOn(banners), nullptr) << "not before 0.5 s";
    ASSERT_TRUE(stepUntil(6, [&] { return bannerOn(banners) != nullptr; }));
    BulletExplosion* banner = bannerOn(banners);
    EXPECT_TRUE(banner->hasSkeleton());
    EXPECT_EQ(banner->getAnimation()->getCurrentMovementID(), "mission_complete");
    EXPECT_EQ(banner->getPosition(), Vec2(540, 960)) << "the centre of the screen";
    EXPECT_TRUE(played("music/effect_mission_complate.mp3"));

    // Keeps the banner readable after it leaves the overlay, since the loop below asks for its
    // parent each time.
    engine::RefPtr<BulletExplosion> keep(banner);
    // 98 frames at most: the movement, the 0.1 s before the removal and two to spare.
    ASSERT_TRUE(stepUntil(kBannerFrames + kRemoveFrames + 2, [&] { return !banner->getParent(); }));
    EXPECT_EQ(runningScreen(), "GameScene") << "gone well before the victory screen";
}

} // namespace
