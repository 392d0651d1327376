/*
 * Tests pick-ups from the drop to their removal. An item enters a static pool of EnemyController,
 * either through dropCrystal or when GameController::update removes an enemy that carried a drop
 * code. stepFrames then lets it move, and a later GameController::update collects it if the hero
 * is in reach. Collecting takes the item out of its pool but leaves it on the layer until its time
 * is up, so the tests watch pool and parent separately. They call the two kinds of step by hand,
 * which lets them look at an item between its movement and the collision pass.
 */
#include "armature/ArmatureAnimation.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "items/Items_BaoDan.h"
#include "items/Items_CaiLiao.h"
#include "items/Items_ChongCi.h"
#include "items/Items_HuDun.h"
#include "items/Items_JiHuo.h"
#include "items/Items_JiHuo_max.h"
#include "items/Items_ShuiJing.h"
#include "items/Items_YaoXiang.h"
#include "storage/LevelManager.h"
#include "support/LogCapture.h"
#include "support/game/CollisionWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;
using Lines = std::vector<std::string>;

class Items : public CollisionWorld {
protected:
    /// Every pooled pick-up, kinds in the collision pass's order.
    static std::vector<Items_Base*> pooled() {
        std::vector<Items_Base*> all;
        // The pools hold different item types, so the lambda is generic; the range loop converts
        // each element to the common base pointer.
        auto add = [&all](const auto& pool) {
            for (Items_Base* item : pool) {
                all.push_back(item);
            }
        };
        // KindCase::poolIndex counts in this order and so does poolSizes(): a kind moved here must
        // move there and in the case table too. Within one kind the items keep their pool order.
        add(EnemyController::_items_BaoDan);
        add(EnemyController::_items_ShuiJing);
        add(EnemyController::_items_ChongCi);
        add(EnemyController::_items_CaiLiao);
        add(EnemyController::_items_HuDun);
        add(EnemyController::_items_JiHuo);
        add(EnemyController::_items_JiHuo_max);
        add(EnemyController::_items_YaoXiang);
        return all;
    }

    /// Sizes of the eight pools in the same order.
    static std::vector<std::size_t> poolSizes() {
        return {EnemyController::_items_BaoDan.size(),    EnemyController::_items_ShuiJing.size(),
                EnemyController::_items_ChongCi.size(),   EnemyController::_items_CaiLiao.size(),
                EnemyController::_items_HuDun.size(),     EnemyController::_items_JiHuo.size(),
                EnemyController::_items_JiHuo_max.size(), EnemyController::_items_YaoXiang.size()};
    }

    /// A crystal for `owner` at `position`, on the layer and in its pool, as a drop is.
    Items_ShuiJing* dropCrystal(Player* owner, const Vec2& position) {
        Items_ShuiJing* item = Items_ShuiJing::create(owner);
        // ADD_FAILURE instead of ASSERT, because a fatal assertion needs a function that returns
        // void. Callers check the null themselves.
        if (!item) {
            ADD_FAILURE() << "the pick-up fixture did not load";
            return nullptr;
        }
        item->setStateNormal();
        item->showPosition(position);
        layer->addChild(item, 13);
        // The collision pass looks in the pool, not on the layer: without this line the crystal
        // would move but could not be collected.
        EnemyController::_items_ShuiJing.pushBack(item);
        return item;
    }
};

TEST_F(Items, APullStepGrowsByOnePointEveryTick) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    Items_ShuiJing* item = dropCrystal(hero, Vec2(0, 300));
    ASSERT_NE(item, nullptr);

    // A frame in which the item does not move adds no entry, so the test does not depend on when
    // the pull starts. The limit of 60 frames ends the loop if it never does.
    std::vector<float> steps;
    std::vector<float> distances;
    float y = item->getPositionY();
    for (int frame = 0; frame < 60 && steps.size() < 13; ++frame) {
        stepFrames(1);
        if (item->getPositionY() != y) {
            steps.push_back(y - item->getPositionY());
            y = item->getPositionY();
            // The height serves as the distance because the item comes straight down to a hero at
            // the origin.
            distances.push_back(y);
        }
    }

    ASSERT_EQ(steps.size(), 13u);
    // The pull speed starts at 10 and grows before the move, so the steps are 11, 12, 13 and so
    // on. The first twelve add up to 198 and leave 300 - 198 = 102; the thirteenth is 23 and
    // leaves 79.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FLOAT_EQ(steps[i], 11.0f + static_cast<float>(i)) << "step " << i + 1;
    }
    EXPECT_FLOAT_EQ(distances[11], 102); // 12 steps: still out of reach
    EXPECT_FLOAT_EQ(distances[12], 79);  // 13 steps: within 80
    GameController::update(kDt, hero);
    EXPECT_TRUE(EnemyController::_items_ShuiJing.empty());
}

TEST_F(Items, ACollectedItemRidesOnTheHeroForThreeSecondsThenGoes) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    Items_ShuiJing* item = dropCrystal(hero, Vec2(0, 60));
    ASSERT_NE(item, nullptr);
    // Once collected, the item leaves the pool and later the layer. This reference keeps it alive
    // for the getParent() check at the end.
    engine::RefPtr<Items_ShuiJing> keep(item);
    stepFrames(1);
    EXPECT_EQ(item->getAnimation()->getCurrentMovementID(), "m00"); // idle
    // Drops what was recorded up to here, so the list compared below holds just the sound and the
    // notification of the collection, in that order.
    events.clear();

    GameController::update(kDt, hero);
    EXPECT_EQ(item->getItemState(), Items_Base::kCollected);
    EXPECT_TRUE(EnemyController::_items_ShuiJing.empty());
    EXPECT_EQ(events, (Lines{"sound music/effect_shuijing.mp3",
                             "post GameLayer_Items_getEffect_shuijing"}));

    stepFrames(1);
    EXPECT_EQ(item->getAnimation()->getCurrentMovementID(), "m01"); // collect
    EXPECT_FLOAT_EQ(item->getAnimation()->getSpeedScale(), 0.5f);
    // Taken after the collection, to show at the end that the speed no longer grows.
    const float speed = item->getPullSpeed();

    // A single frame is enough for the item to stand exactly on the hero: it copies the position
    // and is not pulled there step by step.
    hero->setPosition(200, -100);
    stepFrames(1);
    EXPECT_EQ(item->getPosition(), Vec2(200, -100));
    hero->setPosition(-50, 40);
    stepFrames(100);
    EXPECT_EQ(item->getPosition(), Vec2(-50, 40));
    EXPECT_EQ(item->getPullSpeed(), speed) << "a collected item is never pulled again";
    EXPECT_EQ(item->getParent(), layer);

    // With the 1 + 1 + 100 frames above this makes 182 since the collection; at 60 frames a second
    // three seconds are 180.
    stepFrames(80); // 3 s and a little after the collection
    EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(Items, WhilePausedNoItemMovesAndTheRemovalStillComes) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    Items_ShuiJing* waiting = dropCrystal(hero, Vec2(0, 400));
    Items_ShuiJing* collected = dropCrystal(hero, Vec2(0, 50));
    ASSERT_TRUE(waiting && collected);
    // Only the collected crystal needs a reference, as it is the one that leaves the layer during
    // the test.
    engine::RefPtr<Items_ShuiJing> keep(collected);
    GameController::update(kDt, hero);
    ASSERT_EQ(collected->getItemState(), Items_Base::kCollected);

    LevelManager::sharedLevelManager()->isPaused = true;
    // Read before the hero moves away, so an item that still followed would end up at (100, 0) and
    // fail the comparison.
    const Vec2 collectedAt = collected->getPosition();
    hero->setPosition(100, 0);
    stepFrames(60);
    EXPECT_EQ(waiting->getPosition(), Vec2(0, 400));
    EXPECT_EQ(waiting->getPullSpeed(), 10);
    EXPECT_EQ(collected->getPosition(), collectedAt) << "it stops following the hero";
    // 60 + 125 = 185 frames since the collection, all of them paused: the removal runs on its own
    // time and does not wait for the game to resume.
    stepFrames(125);
    EXPECT_EQ(collected->getParent(), nullptr);

    LevelManager::sharedLevelManager()->isPaused = false;
    // The waiting crystal was held, not dropped from the pull: it moves again as soon as the pause
    // is lifted.
    stepFrames(2);
    EXPECT_NE(waiting->getPosition(), Vec2(0, 400));
}

TEST_F(Items, AnItemWithoutOwnerStaysWhereItIs) {
    Items_ShuiJing* item = dropCrystal(nullptr, Vec2(30, 300));
    ASSERT_NE(item, nullptr);
    stepFrames(30);
    EXPECT_EQ(item->getPosition(), Vec2(30, 300));
    // 10 is the starting speed. Without an owner the item does not even speed up, so there is no
    // stored pull that could show later.
    EXPECT_EQ(item->getPullSpeed(), 10);
}

struct KindCase {
    // Codes 1 to 8 make one kind each. The table adds 0 and 9, on either side of that range, which
    // make nothing.
    int dropCode;
    std::size_t poolIndex; // in Items::pooled() order; ignored without a drop
    const char* idleMovement;
    // Null marks a code without a drop; the test then expects empty pools and skips the other
    // fields. Codes 7 and 8 share one cue, so their movement, pool and notification tell them
    // apart.
    const char* cue;
    const char* notification;
};

TEST_F(Items, EachDropCodeMakesItsKindWithItsAnimationCueAndNotification) {
    const KindCase cases[] = {
        {1, 1, "m00", "music/effect_shuijing.mp3", "GameLayer_Items_getEffect_shuijing"},
        {2, 3, "m06", "music/effect_item_cailiao.mp3", "GameLayer_Items_getEffect_CaiLiao"},
        {3, 0, "m02", "music/effect_item_baodan.mp3", "GameLayer_Items_getEffect_BaoDan"},
        {4, 4, "m08", "music/effect_item_hudun.mp3", "GameLayer_Items_getEffect_HuDun"},
        {5, 2, "m04", "music/effect_item_chongci.mp3", "GameLayer_Items_getEffect_ChongCi"},
        {6, 7, "m14", "music/effect_item_yaoxiang.mp3", "GameLayer_Items_getEffect_YaoXiang"},
        {7, 5, "m10", "music/effect_item_jihuo.mp3", "GameLayer_Items_getEffect_JiHuo"},
        {8, 6, "m12", "music/effect_item_jihuo.mp3", "GameLayer_Items_getEffect_JiHuo_max"},
        {0, 0, nullptr, nullptr, nullptr},
        {9, 0, nullptr, nullptr, nullptr},
    };
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    for (const KindCase& c : cases) {
        SCOPED_TRACE("drop code " + std::to_string(c.dropCode));
        // The enemy dies in the update that follows, and that makes the drop. It stands about 424
        // points from the origin, far outside the reach of 80, so the item is still pooled when it
        // is examined.
        addEnemy(Vec2(300, 300), 0, c.dropCode);
        GameController::update(kDt, hero);
        std::vector<Items_Base*> items = pooled();
        if (!c.cue) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        Items_Base* item = items[0];
        EXPECT_EQ(item->getOwner(), hero);
        EXPECT_FLOAT_EQ(item->getScale(), 0.8f);
        EXPECT_EQ(item->getAnimation()->getCurrentMovementID(), c.idleMovement);
        EXPECT_EQ(poolSizes()[c.poolIndex], 1u) << "the wrong pool took it";

        // Puts the item at distance 0, so the second update must collect it without any frames of
        // pulling.
        item->setPosition(hero->getPosition());
        events.clear();
        GameController::update(kDt, hero);
        EXPECT_EQ(events,
                  (Lines{std::string("sound ") + c.cue, std::string("post ") + c.notification}));
        // The next case counts on this: it expects exactly one item in all pools together.
        EXPECT_TRUE(pooled().empty());
    }
}

TEST_F(Items, OnlyTheLaterPooledOfTwoCrystalsInReachIsTakenThisFrame) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    // Both crystals are 20 points from the hero, well within reach. They have no owner, which
    // shows that collecting depends on the hero given to update and not on the item's owner.
    Items_ShuiJing* first = dropCrystal(nullptr, Vec2(0, 20));
    Items_ShuiJing* second = dropCrystal(nullptr, Vec2(0, -20));
    ASSERT_TRUE(first && second);

    // One pass takes at most one crystal from the pool, and it is the one added last; the first
    // has to wait for the next pass.
    GameController::update(kDt, hero);
    EXPECT_EQ(second->getItemState(), Items_Base::kCollected);
    ASSERT_EQ(EnemyController::_items_ShuiJing.size(), 1u);
    EXPECT_EQ(EnemyController::_items_ShuiJing[0], first);

    GameController::update(kDt, hero);
    EXPECT_TRUE(EnemyController::_items_ShuiJing.empty());
    EXPECT_EQ(first->getItemState(), Items_Base::kCollected);
}

TEST_F(Items, AMissingAnimationFailsTheCreateAndSkipsTheDrop) {
    removeItemAnimation();
    testsupport::LogCapture log;
    EXPECT_EQ(Items_ShuiJing::create(nullptr), nullptr);
    EXPECT_TRUE(log.contains(Items_Base::kAnimationFile));

    addEnemy(Vec2(300, 300), 0, 1);
    // The failed drop must not hold up the rest of the kill: the enemy still leaves the list and
    // is counted, and no null pointer gets into a pool.
    GameController::update(kDt, nullptr);
    EXPECT_TRUE(EnemyController::enemies.empty());
    EXPECT_EQ(LevelManager::sharedLevelManager()->killedCount, 1);
    EXPECT_TRUE(pooled().empty());
}

TEST_F(Items, DestoryItemsCollectsEveryPooledItemAtOnce) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    for (int code : {1, 1, 3, 6, 8}) {
        addEnemy(Vec2(100.0f * code, 300), 0, code);
    }
    GameController::update(kDt, hero);
    // The pools are about to be emptied and the layer lets go of the items later, so the test
    // holds its own references.
    std::vector<engine::RefPtr<Items_Base>> items;
    for (Items_Base* item : pooled()) {
        items.emplace_back(item);
    }
    ASSERT_EQ(items.size(), 5u);
    events.clear();

    EnemyController::destoryItems();

    EXPECT_TRUE(pooled().empty());
    for (const auto& item : items) {
        EXPECT_EQ(item->getItemState(), Items_Base::kCollected);
    }
    // The order is that of the pools, not of the drops: code 3, both crystals of code 1, then code
    // 8 before code 6. Both crystals go in the same call, unlike in the collision pass.
    EXPECT_EQ(sounds(),
              (Lines{"sound music/effect_item_baodan.mp3", "sound music/effect_shuijing.mp3",
                     "sound music/effect_shuijing.mp3", "sound music/effect_item_jihuo.mp3",
                     "sound music/effect_item_yaoxiang.mp3"}));
    EXPECT_TRUE(posts().empty()) << "the victory sequence counts them itself";
    stepFrames(185);
    for (const auto& item : items) {
        EXPECT_EQ(item->getParent(), nullptr);
    }
}
