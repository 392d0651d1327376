// The opening of every shipped level, played headless with a new player's plane: while the
// hero flies in and for its first seconds of control nothing touches it, whether the player
// leaves it where it arrived or sweeps it sideways (docs/levels.md, "The opening").
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "storage/LevelManager.h"
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "core/Director.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

constexpr int kFramesPerSecond = 60;
// The hero gets control when its fly-in ends (0.75 s wait, 1.7 s flight), at (0, -100).
constexpr int kControlFrame = 147;
constexpr int kClearSeconds = 3;
constexpr int kClearUntilFrame = kControlFrame + kClearSeconds * kFramesPerSecond;
// Contact distances of the collision pass: an enemy body within 70 kills, a bullet within 50
// hurts (or is dodged).
constexpr float kBodyContact = 30 + 40;
constexpr float kBulletContact = 10 + 40;

struct Opening {
    int levelType; // 1 main, 2 side
    int level;
    bool sideways;
};

std::string nameOf(const Opening& o) {
    char name[40];
    std::snprintf(name, sizeof name, "%s %d, %s", o.levelType == 1 ? "level" : "side level",
                  o.level, o.sideways ? "sweeping sideways" : "standing still");
    return name;
}

/// A chapter's ten levels (chapter 7: the four side levels), each played standing still and
/// sweeping sideways; one process plays them all, as battle after battle in one session.
struct Chapter {
    int number;
};

void PrintTo(const Chapter& c, std::ostream* os) {
    *os << "chapter " << c.number;
}

std::vector<Opening> openingsOf(const Chapter& c) {
    std::vector<Opening> out;
    for (bool sideways : {false, true}) {
        if (c.number == 7) {
            for (int level = 1; level <= 4; ++level) {
                out.push_back({2, level, sideways});
            }
        } else {
            for (int level = c.number * 10 - 9; level <= c.number * 10; ++level) {
                out.push_back({1, level, sideways});
            }
        }
    }
    return out;
}

class LevelOpening : public ::testing::TestWithParam<Chapter> {
protected:
    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    void SetUp() override {
        SeededSave::copyTo(writable);
        game = std::make_unique<GameLaunch>(writable.path());
        ASSERT_TRUE(game->launch());
    }

    /// The battle of the case's level, as the item shop starts it, tutorial done.
    GameLayer* start(const Opening& o) {
        LevelManager* lm = LevelManager::sharedLevelManager();
        lm->gConfig_setLevelType(o.levelType);
        if (o.levelType == 2) {
            lm->gConfig_setCurrentZhiXianLevel(o.level);
        } else {
            lm->gConfig_setCurrentLevel(o.level);
        }
        lm->gConfig_setNewuserguideType(10);
        engine::Scene* scene = GameScene::createScene();
        auto* holder =
            scene ? dynamic_cast<GameScene*>(scene->getChildByName("GameScene")) : nullptr;
        if (!holder) {
            return nullptr;
        }
        engine::Director::getInstance()->replaceScene(scene);
        return holder->getGameLayer();
    }
    TempDir writable;
    std::unique_ptr<GameLaunch> game;
};

/// How near enemy bodies and bullets are to the hero (a boss's body is 30 points wider).
struct Nearest {
    float body = 1e9f;
    float bullet = 1e9f;
};

Nearest nearest(const Player* hero) {
    Nearest n;
    for (AirCraft* enemy : EnemyController::enemies) {
        n.body = std::fmin(n.body, enemy->getPosition().distance(hero->getPosition()));
    }
    for (AirCraft* boss : EnemyController::bosses) {
        n.body = std::fmin(n.body, boss->getPosition().distance(hero->getPosition()) - 30);
    }
    for (Bullet* bullet : BulletController::enemyBullets) {
        n.bullet = std::fmin(n.bullet, bullet->getPosition().distance(hero->getPosition()));
    }
    return n;
}

/// Plays the opening of one level; a failure names the level and the frame.
void playOpening(GameLaunch& game, GameLayer* layer, const Opening& o) {
    ASSERT_NE(layer, nullptr);
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);

    // Battle frames are counted by the scrolled distance, 5 points a frame from the first.
    auto battleFrame = [layer] { return layer->getDistance() / 5; };
    // The finger sweeps the hero between x = -400 and 400 along its row, 10 points a frame.
    engine::Vec2 finger(540, 700);
    float direction = -1;
    bool enemiesCame = false;
    bool touching = false;
    for (int guard = 0; battleFrame() < kClearUntilFrame && guard < 2 * kClearUntilFrame; ++guard) {
        const int frame = battleFrame();
        if (frame == kControlFrame) {
            ASSERT_NEAR(hero->getPositionX(), 0, 1);
            ASSERT_NEAR(hero->getPositionY(), -100, 1) << "the fly-in ends where the rule assumes";
            if (o.sideways) {
                game.harness.touchBegan(finger);
                touching = true;
            }
        } else if (touching) {
            if (std::fabs(hero->getPositionX() + direction * 10) > 400) {
                direction = -direction;
            }
            finger.x += direction * 10;
            game.harness.touchMoved(finger);
        }
        screenprobe::stepFrame(game);
        enemiesCame = enemiesCame || !EnemyController::enemies.empty();
        const Nearest n = nearest(hero);
        ASSERT_GT(n.body, kBodyContact) << "an enemy body at frame " << battleFrame();
        ASSERT_GT(n.bullet, kBulletContact) << "an enemy bullet at frame " << battleFrame();
        ASSERT_EQ(hero->getHp(), hero->getMaxHp()) << "frame " << battleFrame();
        ASSERT_NE(hero->getHeroState(), Player::kboom) << "frame " << battleFrame();
    }
    if (touching) {
        game.harness.touchEnded(finger);
        EXPECT_GT(std::fabs(hero->getPositionX()), 100) << "the finger did not steer the hero";
    }
    ASSERT_EQ(battleFrame(), kClearUntilFrame);
    // The opening is clear, not empty: the first formation is in by then.
    EXPECT_TRUE(enemiesCame);
}

TEST_P(LevelOpening, NothingTouchesTheHeroInItsFirstSecondsOfControl) {
    for (const Opening& o : openingsOf(GetParam())) {
        SCOPED_TRACE(nameOf(o));
        playOpening(*game, start(o), o);
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelOpening,
                         ::testing::Values(Chapter{1}, Chapter{2}, Chapter{3}, Chapter{4},
                                           Chapter{5}, Chapter{6}, Chapter{7}),
                         [](const auto& info) {
                             return info.param.number == 7
                                        ? std::string("SideLevels")
                                        : "Chapter" + std::to_string(info.param.number);
                         });

} // namespace
