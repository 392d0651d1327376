/*
 * Flies real battles frame by frame with the autopilot at the controls, and checks its aim, its
 * use of a skill button, its revivals, the replay of its touches, its random numbers and the
 * strength of two presets. A flight needs a fixed order: launch() builds a fresh game from a copy
 * of the seeded save, start() puts a battle on the stage, and fly() steps it. After each frame the
 * test may change the field before the autopilot looks at it. Running figures are read from
 * current(), and battles that are over from takeFinished().
 */
#include "Autopilot.h"

#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"

#include "battle/AirCraft.h"
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "outcome/GameLayerFuhuoLayer.h"
#include "skills/SkillButtonBase.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "base/Random.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "core/Touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Seconds in one frame, so frame counts in the tests read as time: 60 * 20 is twenty seconds.
constexpr float kFrame = 1.0f / 60;

// An unknown name fails the test but still returns the default skill, since a fatal assertion
// cannot be used in a function that returns a value.
AutopilotSkill preset(const std::string& name) {
    AutopilotSkill skill;
    EXPECT_TRUE(autopilotPreset(name, skill)) << name;
    return skill;
}

/// A battle of the seeded save (guide over) flown frame by frame as the desktop host does: the
/// frame, then whatever the test does to the field, then the autopilot.
class AutopilotFlight : public ::testing::Test {
protected:
    // The save is made once for the whole suite; each launch() works on its own copy, so no test
    // sees another's progress.
    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    void launch(long seed = 1) {
        // The old game has to go first, because assigning `folder` below destroys the directory
        // that game was launched from. This lets a test call launch() once per case.
        game.reset();
        folder = std::make_unique<testsupport::TempDir>();
        SeededSave::copyTo(*folder);
        game = std::make_unique<GameLaunch>(folder->path(),
                                            std::vector<std::string>{VANTOR_TEST_ASSETS}, seed);
        ASSERT_TRUE(game->launch());
    }

    void TearDown() override { game.reset(); }

    GameLayer* start(int level, int planeLevel = 0) {
        LevelManager* profile = LevelManager::sharedLevelManager();
        profile->gConfig_setLevelType(1);
        profile->gConfig_setCurrentLevel(level);
        profile->gConfig_setNewuserguideType(10);
        // 0 leaves the plane at the level the save gives it.
        if (planeLevel > 0) {
            EncryptValueInt* cell = EncryptValueInt::create();
            cell->setValue(planeLevel);
            profile->gConfig_setHeroDengji(cell, profile->gConfig_getCurrHero());
        }
        Scene* scene = GameScene::createScene();
        // The GameScene is a named child of the scene that createScene() returns, not that scene
        // itself. If either is missing the result is null, which the tests assert on.
        auto* holder =
            scene ? dynamic_cast<GameScene*>(scene->getChildByName("GameScene")) : nullptr;
        if (!holder) {
            return nullptr;
        }
        Director::getInstance()->replaceScene(scene);
        return holder->getGameLayer();
    }

    /// Steps `frames` frames (or until `until` holds); `field` runs after each frame.
    void fly(Autopilot* bot, int frames, const std::function<void()>& field = {},
             const std::function<bool()>& until = {}) {
        // The order inside a pass matters. The counter goes up before `field` and the bot run, so
        // both see the first frame as 1, and a touch recorded in one flight can be sent again at
        // the same point of another.
        for (int i = 0; i < frames; ++i) {
            screenprobe::stepFrame(*game);
            ++framesFlown;
            if (field) {
                field();
            }
            if (bot) {
                bot->afterFrame(kFrame);
            }
            if (until && until()) {
                return;
            }
        }
    }

    bool heroUnderControl(Autopilot* bot, const std::function<void()>& field = {}) {
        fly(bot, 600, field, [] {
            Player* hero = Player::registered();
            return hero && hero->getCanControl();
        });
        // fly() does not tell whether the condition was met or the 600 frames, ten seconds, ran
        // out, so the hero is looked at once more.
        return Player::registered() && Player::registered()->getCanControl();
    }

    std::unique_ptr<testsupport::TempDir> folder;
    // Declared after `folder`, so it is also destroyed before it.
    std::unique_ptr<GameLaunch> game;
    long framesFlown = 0;
};

/// Empties the field of enemy bullets and of every enemy but `kept` (which stays put and
/// cannot be shot down).
void clearField(AirCraft* kept) {
    RefVector<AirCraft> enemies = EnemyController::enemies;
    // Walks backwards so that the indices still to come match the live list: erasing index 2 of
    // three leaves 0 and 1 where they were. With no enemies the loop does not run.
    for (std::size_t i = enemies.size(); i-- > 0;) {
        if (enemies.at(i) != kept) {
            EnemyController::erase(i);
        }
    }
    // A copy, since enemyErase() takes bullets out of the list while this loop runs.
    RefVector<Bullet> bullets = BulletController::enemyBullets;
    for (Bullet* bullet : bullets) {
        BulletController::enemyErase(bullet);
    }
}

TEST_F(AutopilotFlight, TheHeroLinesUpUnderTheEnemyWhereBothAreDrawn) {
    launch();
    GameLayer* battle = start(1);
    ASSERT_NE(battle, nullptr);
    AutopilotSkill skill = preset("good");
    // Without the aiming error, the 4-pixel tolerance below tests the aim itself.
    skill.aimError = 0;
    // After the skill come the revivals allowed and the seed of the bot's own random sequence.
    Autopilot bot(skill, 0, 1);
    ASSERT_TRUE(heroUnderControl(&bot));
    RefPtr<AirCraft> enemy;
    fly(&bot, 1200, {}, [&] {
        if (!EnemyController::enemies.empty()) {
            enemy = EnemyController::enemies.at(0);
        }
        return enemy != nullptr;
    });
    ASSERT_NE(enemy, nullptr) << "no enemy came";
    // Ends the enemy's own flight path, which would otherwise work against the positions set
    // below.
    enemy->stopAllActions();

    struct Case {
        Vec2 enemyAt; // battle layer
    };
    for (const Case& c : {Case{{300, 450}}, Case{{-320, 600}}, Case{{0, 300}}}) {
        enemy->setPosition(c.enemyAt);
        // The enemy is put back after every frame and before the bot looks, so the bot has a fixed
        // target. The hit points are renewed as well, so that no shot ends the case early.
        fly(&bot, 120, [&] {
            clearField(enemy.get());
            enemy->setPosition(c.enemyAt);
            enemy->setHp(1e9f);
        });
        Player* hero = Player::registered();
        ASSERT_NE(hero, nullptr);
        // Measured on the screen, because enemyAt is given in battle-layer coordinates and the
        // height limits below are screen heights.
        const Vec2 heroOnScreen = screenpixels::onScreen(hero);
        const Vec2 enemyOnScreen = screenpixels::onScreen(enemy.get());
        EXPECT_NEAR(heroOnScreen.x, enemyOnScreen.x, 4) << c.enemyAt.x;
        // Low on the screen, under it, with room to dodge.
        EXPECT_LT(heroOnScreen.y, 700) << c.enemyAt.x;
        EXPECT_GT(heroOnScreen.y, 100) << c.enemyAt.x;
        EXPECT_EQ(bot.current().hits, 0);
    }
}

TEST_F(AutopilotFlight, MedicineIsTappedThroughItsButtonAndWaitsForTheCoolDown) {
    launch();
    GameLayer* battle = start(1);
    ASSERT_NE(battle, nullptr);
    Autopilot bot(preset("casual"), 0, 1);
    // Runs each frame, so the hero stays at a tenth of its health whatever a kit heals. The bot
    // then has a lasting reason to tap, and the cool-down is what must hold it back.
    auto lowHealth = [] {
        clearField(nullptr);
        if (Player* hero = Player::registered()) {
            hero->setHp(hero->getMaxHp() * 0.1f);
            NotificationCenter::getInstance()->postNotification(kGameLayerUpdateHeroBlood);
        }
    };
    ASSERT_TRUE(heroUnderControl(&bot, lowHealth));
    // Index 4 is the medicine button, and the same index counts its uses in current().skills.
    SkillButtonBase* medicine = battle->getSkillButton(4);
    ASSERT_NE(medicine, nullptr);
    battle->set_points_yaoxiang(5);
    // Seconds into frames: a cool-down of 10 seconds would be 600.
    const int coolDownFrames = static_cast<int>(medicine->getCDTime() * 60);

    // Each frame: what was spent, and whether the button was cooling down before it.
    int spentWhileCooling = 0;
    int last = battle->get_points_yaoxiang();
    auto flyWatching = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            bool coolingWhenTapped = false; // as the bot comes to look, after the frame
            // One frame at a time, so that a kit spent can be matched with the button's state just
            // before the bot acted.
            fly(&bot, 1, [&] {
                lowHealth();
                coolingWhenTapped = medicine->isCoolingDown();
            });
            const int now = battle->get_points_yaoxiang();
            // The tap that starts a cool-down is not counted, because the flag was read before it.
            if (coolingWhenTapped && now < last) {
                ++spentWhileCooling;
            }
            last = now;
        }
    };
    // The first kit goes at once; then nothing while the button cools down; the next once it
    // is back.
    for (int i = 0; i < 180 && battle->get_points_yaoxiang() == 5; ++i) {
        flyWatching(1);
    }
    EXPECT_EQ(battle->get_points_yaoxiang(), 4);
    EXPECT_TRUE(medicine->isCoolingDown());
    // Stops 60 frames short of the cool-down's end, where no second kit may be gone yet. The 180
    // frames after that pass the end by 120, time enough for the bot to tap again.
    flyWatching(coolDownFrames - 60);
    EXPECT_EQ(battle->get_points_yaoxiang(), 4);
    flyWatching(180);
    EXPECT_EQ(battle->get_points_yaoxiang(), 3);
    EXPECT_EQ(spentWhileCooling, 0);
    EXPECT_EQ(bot.current().skills[4], 2);

    // None left: the face is dark and the bot does not tap it.
    battle->set_points_yaoxiang(0);
    // Longer than a whole cool-down with health still low, so it is the empty stock that keeps the
    // bot from tapping.
    flyWatching(coolDownFrames + 120);
    EXPECT_EQ(battle->get_points_yaoxiang(), 0);
    EXPECT_EQ(bot.current().skills[4], 2);
}

TEST_F(AutopilotFlight, RevivesWhileItMayAndCanPayThenGivesUp) {
    struct Case {
        int crystals;
        int revivesAllowed;
        int revives; // bought before it gave up
    };
    // One case where a revival is allowed and affordable, one where it is not allowed, and one
    // where it is allowed but there are no crystals.
    for (const Case& c : {Case{1000, 1, 1}, Case{1000, 0, 0}, Case{0, 2, 0}}) {
        launch();
        ASSERT_NE(start(1), nullptr);
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(c.crystals);
        LevelManager::sharedLevelManager()->gConfig_setCrystal(cell);
        Autopilot bot(preset("good"), c.revivesAllowed, 1);
        // Rammed each time it is back in the air, until the battle is lost.
        for (int death = 0; death < 4 && !bot.hasFinished(); ++death) {
            ASSERT_TRUE(heroUnderControl(&bot)) << c.crystals << "/" << c.revivesAllowed;
            fly(&bot, 30);
            Player::registered()->boom();
            // Waits up to twenty seconds for either outcome: the battle is given up, or the hero
            // is alive and steerable again and can be rammed once more.
            fly(&bot, 60 * 20, {}, [&] {
                Player* hero = Player::registered();
                return bot.hasFinished() ||
                       (hero && hero->getHeroState() == Player::kalive && hero->getCanControl());
            });
        }
        std::vector<AutopilotBattle> flown = bot.takeFinished();
        ASSERT_EQ(flown.size(), 1u) << c.crystals << "/" << c.revivesAllowed;
        EXPECT_EQ(flown[0].result, "lost");
        EXPECT_EQ(flown[0].revives, c.revives);
        // The last death is the one not bought back. With 1000 crystals and one revival allowed,
        // that makes two deaths and one price paid.
        EXPECT_EQ(flown[0].deaths, c.revives + 1);
        EXPECT_EQ(LevelManager::sharedLevelManager()->gConfig_returnCrystal()->getValue(),
                  c.crystals - c.revives * GameLayerFuhuoLayer::kRevivePrice);
    }
}

/// A touch as the dispatcher delivered it, by frame.
struct SeenTouch {
    // Counted from the moment framesFlown was set to 0, not from the launch.
    long frame;
    EventTouch::EventCode phase;
    int id;
    Vec2 at;
};

TEST_F(AutopilotFlight, ItsTouchesAloneReplayTheBattleAndTheGamesRandomSequence) {
    constexpr int kFrames = 1500;
    // With the bot: every touch it made, seen first by a listener in front of all others.
    std::vector<SeenTouch> touches;
    long flownWithBot = 0;
    Vec2 heroWithBot;
    long randomWithBot = 0;
    {
        launch();
        ASSERT_NE(start(1), nullptr);
        auto* recorder = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, and without that the moved and ended phases would not
        // reach this listener.
        recorder->onTouchBegan = [&](Touch* t, Event*) {
            touches.push_back(
                {framesFlown, EventTouch::EventCode::BEGAN, t->getID(), t->getLocation()});
            return true;
        };
        recorder->onTouchMoved = [&](Touch* t, Event*) {
            touches.push_back(
                {framesFlown, EventTouch::EventCode::MOVED, t->getID(), t->getLocation()});
        };
        recorder->onTouchEnded = [&](Touch* t, Event*) {
            touches.push_back(
                {framesFlown, EventTouch::EventCode::ENDED, t->getID(), t->getLocation()});
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(recorder,
                                                                                         -1000);
        Autopilot bot(preset("casual"), 0, 7);
        // Set to 0 right before flying in both runs, or the recorded frame numbers would not fit
        // the replay.
        framesFlown = 0;
        fly(&bot, kFrames);
        // Recording ends here, so the list holds nothing but the first flight when it is replayed.
        Director::getInstance()->getEventDispatcher()->removeEventListener(recorder);
        // Without a fair number of touches, two flights in which nobody steered would agree and
        // prove little.
        ASSERT_GT(touches.size(), 100u);
        ASSERT_NE(Player::registered(), nullptr);
        heroWithBot = Player::registered()->getPosition();
        flownWithBot = framesFlown;
        // The next number stands for the whole sequence: had the flights drawn a different count
        // of numbers, it would differ. It also shows that the bot takes none from the game's
        // generator.
        randomWithBot = random::next31();
    }
    // The same touches at the same frames, no bot.
    launch();
    // launch() ran with its default seed in both flights, so the touches are the one thing carried
    // over.
    ASSERT_NE(start(1), nullptr);
    framesFlown = 0;
    std::size_t next = 0;
    fly(nullptr, kFrames, [&] {
        // `next` lives across frames and the list is in frame order, so each frame sends just its
        // own touches, in the order they were made, even when several share a frame.
        for (; next < touches.size() && touches[next].frame == framesFlown; ++next) {
            const SeenTouch& t = touches[next];
            Director::getInstance()->getEventDispatcher()->dispatchTouch(t.phase, t.id, t.at);
        }
    });
    EXPECT_EQ(framesFlown, flownWithBot);
    ASSERT_NE(Player::registered(), nullptr);
    EXPECT_EQ(Player::registered()->getPosition(), heroWithBot);
    EXPECT_EQ(random::next31(), randomWithBot);
}

TEST(AutopilotRandomTest, ItsOwnSequenceFollowsItsSeedAndLeavesTheGamesAlone) {
    random::seed(42);
    const long gameFirst = random::next31();
    // Seeded again so that the same first number is due next; the check at the end gets it only if
    // the draws in between left this generator alone.
    random::seed(42);
    AutopilotRandom a(5), b(5), c(6);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.signedUnit();
        EXPECT_EQ(x, b.signedUnit());
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        // `c` is drawn from only until the first difference, and up to there it stays in step with
        // `a`.
        differs = differs || x != c.signedUnit();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(random::next31(), gameFirst);
}

TEST_F(AutopilotFlight, TheGoodPlayerTakesFewerHitsThanTheCasualOne) {
    // Level 10 with a plane of level 8, as the campaign has it by then; a few seeds each.
    int taken[2] = {0, 0};
    const char* presets[2] = {"good", "casual"};
    for (int p = 0; p < 2; ++p) {
        // Both presets fly the same three seeds, used for the game and for the bot, so neither
        // gets an easier set of battles.
        for (long seed : {1L, 2L, 3L}) {
            launch(seed);
            ASSERT_NE(start(10, 8), nullptr);
            Autopilot bot(preset(presets[p]), 0, seed);
            // Up to four minutes of play; a battle still running then leaves `flown` empty and
            // fails the assertion below.
            fly(&bot, 60 * 240, {}, [&] { return bot.hasFinished(); });
            std::vector<AutopilotBattle> flown = bot.takeFinished();
            ASSERT_EQ(flown.size(), 1u) << presets[p] << " seed " << seed;
            // A death weighs as much as five hits: three hits and one death make 8.
            taken[p] += flown[0].hits + 5 * flown[0].deaths;
        }
    }
    EXPECT_LT(taken[0], taken[1]) << "good " << taken[0] << ", casual " << taken[1];
}

} // namespace
