// The battle as the player sees it: where the tilted field lands on the screen, the hero
// dragged to its edges, every plane and boss model drawing where it stands, and the banners
// and warnings drawn over the field. Pictures come from the offscreen renderer through the
// director's projection.
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "effects/BulletExplosion.h"
#include "skills/ZhanShengLayer.h"
#include "storage/LevelManager.h"
#include "support/game/BattleWorld.h"
#include "support/game/ScreenPixels.h"

#include "core/Director.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace battleworld;
using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kFieldHalfWidth = 540;
constexpr float kFieldHalfHeight = 1108.5f;
constexpr float kScreenWidth = 1080;
constexpr float kScreenHeight = 1920;
// The hero has flown in (0.75 s wait and 1.7 s flight) and answers the finger.
constexpr int kFlyInFrames = 150;

bool isRed(Color4B c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}

engine::Sprite* redSquare(float side) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4 * 4; ++i) {
        rgba.insert(rgba.end(), {255, 0, 0, 255});
    }
    engine::Sprite* square = engine::Sprite::createWithTexture(
        engine::Texture2D::createWithPixels(4, 4, std::move(rgba)));
    square->setScale(side / 4);
    return square;
}

class FieldView : public BattleLayer {
protected:
    /// A battle whose only placement never comes in: it stays in its first wave.
    void startQuietBattle(std::function<void()> beforeStart = {}) {
        startLevel({{"1", {Placement{"1", "100000"}}}}, std::move(beforeStart));
    }

    /// Drags the finger from `from` by `by` in 30 moves of one frame each.
    void drag(const Vec2& from, const Vec2& by) {
        game->harness.touchBegan(from);
        step();
        const int moves = 30;
        for (int i = 1; i <= moves; ++i) {
            game->harness.touchMoved(from + by * (static_cast<float>(i) / moves));
            step();
        }
        game->harness.touchEnded(from + by);
        step();
    }
};

// --- Where the field lands -----------------------------------------------------------------

struct LandingCase {
    const char* name;
    Vec2 layerPoint;
    Vec2 screenPoint;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldLanding : public FieldView, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(FieldLanding, LayerPointLandsOnItsScreenPoint) {
    const LandingCase& c = GetParam();
    startQuietBattle();
    step();
    const Vec2 projected = screenpixels::onScreen(layer, c.layerPoint);
    EXPECT_NEAR(projected.x, c.screenPoint.x, 0.5f);
    EXPECT_NEAR(projected.y, c.screenPoint.y, 0.5f);

    // A red square on the field, its corner on the point and the rest towards the centre, is
    // drawn just inside that corner of the screen, and not beyond a square's height of it.
    const float side = 40;
    engine::Sprite* square = redSquare(side);
    square->setAnchorPoint(Vec2(c.layerPoint.x > 0   ? 1.0f
                                : c.layerPoint.x < 0 ? 0.0f
                                                     : 0.5f,
                                c.layerPoint.y > 0   ? 1.0f
                                : c.layerPoint.y < 0 ? 0.0f
                                                     : 0.5f));
    square->setPosition(c.layerPoint);
    layer->addChild(square, 1000);
    const Vec2 inward(c.screenPoint.x > kScreenWidth / 2 ? -1.0f : 1.0f,
                      c.screenPoint.y > kScreenHeight / 2 ? -1.0f : 1.0f);
    screenpixels::Shot shot = screenpixels::take();
    ASSERT_FALSE(shot.empty());
    const Vec2 inside = c.screenPoint + Vec2(inward.x * 6, inward.y * 6);
    const Vec2 beyond = c.screenPoint + Vec2(inward.x * 6, inward.y * (side + 12));
    EXPECT_TRUE(isRed(shot.atDesign(inside.x, inside.y)))
        << "(" << inside.x << ", " << inside.y << ")";
    EXPECT_FALSE(isRed(shot.atDesign(beyond.x, beyond.y)))
        << "(" << beyond.x << ", " << beyond.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    CornersAndCentre, FieldLanding,
    ::testing::Values(
        LandingCase{"LowerLeft", {-kFieldHalfWidth, -kFieldHalfHeight}, {0, 0}},
        LandingCase{"LowerRight", {kFieldHalfWidth, -kFieldHalfHeight}, {kScreenWidth, 0}},
        LandingCase{"UpperLeft", {-kFieldHalfWidth, kFieldHalfHeight}, {0, kScreenHeight}},
        LandingCase{
            "UpperRight", {kFieldHalfWidth, kFieldHalfHeight}, {kScreenWidth, kScreenHeight}},
        LandingCase{"Centre", {0, 0}, {kScreenWidth / 2, kScreenHeight / 2}}),
    [](const auto& info) { return std::string(info.param.name); });

/// Rows of the bottom 10 % of the screen that show hardly anything but the clear colour.
int blackRowsAlongTheBottom(const screenpixels::Shot& shot) {
    int black = 0;
    for (int row = shot.height - shot.height / 10; row < shot.height; ++row) {
        int lit = 0;
        for (int x = 0; x < shot.width; ++x) {
            Color4B c = shot.at(x, row);
            lit += c.r + c.g + c.b > 0 ? 1 : 0;
        }
        black += lit < shot.width / 2 ? 1 : 0;
    }
    return black;
}

TEST_F(FieldView, FirstFrameOfLevelOneHasNoBlackBandAlongTheBottom) {
    startBattle(1, 10);
    step();
    screenpixels::Shot first = screenpixels::take();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(blackRowsAlongTheBottom(first), 0);
}

TEST_F(FieldView, NoBlackBandAlongTheBottomWhenTheFarBackgroundWraps) {
    startQuietBattle(); // level 1's background, and no hit to shake the screen
    engine::Sprite* far = layer->getBackStrip(0);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(stepUntil(40 * kFramesPerSecond, [&] {
        return far->getPositionY() > layer->getBackStrip(1)->getPositionY();
    })) << "the first far strip wrapped above the second";
    EXPECT_EQ(blackRowsAlongTheBottom(screenpixels::take()), 0);
}

// --- The hero at the edges -----------------------------------------------------------------

TEST_F(FieldView, HeroDraggedToTheTopAndBottomEdgesReachesThemAndStaysOnScreen) {
    startQuietBattle();
    step(kFlyInFrames);
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);
    const float heroHalf = 90; // the plane's half size on screen, about

    drag(Vec2(540, 300), Vec2(0, 1500));
    EXPECT_FLOAT_EQ(hero->getPositionY(), kFieldHalfHeight);
    Vec2 top = screenpixels::onScreen(hero);
    EXPECT_NEAR(top.y, kScreenHeight, 0.5f) << "the hero's centre is on the top edge";
    EXPECT_GT(screenpixels::pixelsDrawnBy(
                  hero, Rect(top.x - heroHalf, kScreenHeight - heroHalf, 2 * heroHalf, heroHalf)),
              200)
        << "the hero's lower half is seen along the top edge";

    drag(Vec2(540, 1800), Vec2(0, -1600));
    drag(Vec2(540, 1800), Vec2(0, -1600));
    EXPECT_FLOAT_EQ(hero->getPositionY(), -kFieldHalfHeight);
    Vec2 bottom = screenpixels::onScreen(hero);
    EXPECT_NEAR(bottom.y, 0, 0.5f) << "the hero's centre is on the bottom edge";
    EXPECT_GT(
        screenpixels::pixelsDrawnBy(hero, Rect(bottom.x - heroHalf, 0, 2 * heroHalf, heroHalf)),
        200)
        << "the hero's upper half is seen along the bottom edge";
}

// --- Every model draws where it stands ----------------------------------------------------

// How much of the box around an entity its body must cover: the smallest of the models covers
// about a thousand of the box's pixels on the half-size surface, a body drawn elsewhere none.
constexpr float kBodyBoxHalf = 150;
constexpr int kBodyPixels = 400;

class HeroBody : public FieldView, public ::testing::WithParamInterface<int> {};

TEST_P(HeroBody, DrawsWhereTheHeroStands) {
    const int hero = GetParam();
    // The hero is made with the battle: choose it before the battle starts.
    lm()->gConfig_setCurrHero(hero);
    lm()->gConfig_setColorType(1);
    startQuietBattle();
    step(kFlyInFrames);
    Player* player = layer->getPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getModel(), nullptr);
    const Vec2 at = screenpixels::onScreen(player);
    EXPECT_GT(
        screenpixels::pixelsDrawnBy(player->getModel(), screenpixels::around(at, kBodyBoxHalf)),
        kBodyPixels)
        << "hero " << hero << " at (" << at.x << ", " << at.y << ")";
}

TEST_F(FieldView, HeroFiveUnfoldedIntoTheRobotDrawsWhereTheHeroStands) {
    lm()->gConfig_setCurrHero(5);
    lm()->gConfig_setColorType(1);
    startQuietBattle();
    step(kFlyInFrames);
    Player* player = layer->getPlayer();
    ASSERT_NE(player, nullptr);
    ZhanShengLayer* body = player->getZhanShengBody();
    ASSERT_NE(body, nullptr);
    body->planeToRobot();
    step(2 * kFramesPerSecond); // unfolded, twice the size, attacking
    ASSERT_EQ(body->getStage(), ZhanShengLayer::kAttack);
    const Vec2 at = screenpixels::onScreen(player);
    EXPECT_GT(screenpixels::pixelsDrawnBy(body, screenpixels::around(at, 2 * kBodyBoxHalf)),
              4 * kBodyPixels);
}

INSTANTIATE_TEST_SUITE_P(NinePlanes, HeroBody, ::testing::Range(1, 10),
                         [](const auto& info) { return "Hero" + std::to_string(info.param); });

class BossBody : public FieldView, public ::testing::WithParamInterface<int> {};

TEST_P(BossBody, DrawsWhereTheBossStands) {
    const int model = GetParam();
    startQuietBattle();
    step();
    Bosses* boss = Bosses::create(model, 1);
    ASSERT_NE(boss, nullptr);
    boss->setPosition(0, 500);
    layer->addChild(boss);
    step(kFramesPerSecond);
    const Vec2 at = screenpixels::onScreen(boss);
    EXPECT_GT(screenpixels::pixelsDrawnBy(boss->getModel(), screenpixels::around(at, kBodyBoxHalf)),
              kBodyPixels)
        << "boss model " << model << " at (" << at.x << ", " << at.y << ")";
}

// Every model a level's boss wave names.
INSTANTIATE_TEST_SUITE_P(EveryBoss, BossBody,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21,
                                           22, 23),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

// --- Banners and warnings over the field --------------------------------------------------

struct BannerCase {
    const char* name;
    std::function<void(GameLayer*)> show;
    int frames;  // until it is fully shown
    Vec2 centre; // on screen
    Vec2 local;  // the same point in the banner node
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

engine::Node* bannerNode(GameLayer* layer) {
    for (engine::Node* child : layer->getBannerLayer()->getChildren()) {
        if (dynamic_cast<BulletExplosion*>(child)) {
            return child;
        }
    }
    return layer->getChildByName("UIEffectLayer");
}

class BannerOverField : public FieldView, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerOverField, HeroAndItsBulletsPassUnderIt) {
    const BannerCase& c = GetParam();
    startQuietBattle();
    step(kFlyInFrames + 30); // the hero fires
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);
    c.show(layer);
    step(c.frames);
    engine::Node* banner = bannerNode(layer);
    ASSERT_NE(banner, nullptr);
    // The hero right on the banner, its bullets flying up through it.
    const float cos30 = std::sqrt(3.0f) / 2;
    hero->setPosition(Vec2(0, (c.centre.y - kScreenHeight / 2) / cos30));

    auto showField = [&](bool shown) {
        hero->setVisible(shown);
        for (Bullet* bullet : BulletController::playerBullets) {
            bullet->setVisible(shown);
        }
    };
    showField(false);
    banner->setVisible(false);
    screenpixels::Shot neither = screenpixels::take();
    showField(true);
    screenpixels::Shot fieldOnly = screenpixels::take();
    banner->setVisible(true);
    screenpixels::Shot both = screenpixels::take();
    showField(false);
    screenpixels::Shot bannerOnly = screenpixels::take();
    showField(true);

    // Where the field and the banner both draw: a banner drawn over the field changes those
    // pixels (a see-through one too); a field drawn over the banner leaves them as they were.
    using screenpixels::changedMask;
    screenpixels::Mask covered = changedMask(fieldOnly, neither);
    screenpixels::Mask bannerArea = changedMask(bannerOnly, neither);
    for (std::size_t i = 0; i < covered.size(); ++i) {
        covered[i] = covered[i] && bannerArea[i];
    }
    const Vec2 drawnAt = screenpixels::onScreen(banner, c.local);
    EXPECT_NEAR(drawnAt.x, c.centre.x, 0.5f) << "where the banner is drawn";
    EXPECT_NEAR(drawnAt.y, c.centre.y, 0.5f) << "where the banner is drawn";
    const int coveredCount = screenpixels::countSet(covered);
    ASSERT_GT(coveredCount, 200) << "the hero and bullets lie where the banner is drawn";
    const int onTop = coveredCount - screenpixels::countBoth(covered, changedMask(both, fieldOnly));
    EXPECT_LT(onTop, coveredCount / 10)
        << "of " << coveredCount << " field pixels under the banner, " << onTop
        << " are drawn over it";
}

INSTANTIATE_TEST_SUITE_P(
    Banners, BannerOverField,
    ::testing::Values(BannerCase{"MissionComplete", [](GameLayer* l) { l->GameWinEffect(); }, 30,
                                 Vec2(540, 960), Vec2(0, 0)},
                      BannerCase{"BossWarning", [](GameLayer* l) { l->bossWarning(); }, 14,
                                 Vec2(540, 1100), Vec2(540, 1100)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Touches ---------------------------------------------------------------------------------

TEST_F(FieldView, TapWhereThePauseButtonIsDrawnOpensThePauseWindow) {
    startQuietBattle();
    step(kFlyInFrames);
    engine::ui::Widget* pause = screenprobe::widget("Button_pause");
    ASSERT_NE(pause, nullptr);
    pause->setVisible(false);
    screenprobe::stepFrame(*game);
    screenpixels::Shot without = screenpixels::take();
    pause->setVisible(true);
    screenpixels::Shot with = screenpixels::take();
    Rect drawn = screenpixels::changedBounds(with, without);
    ASSERT_GT(drawn.size.width, 0);
    EXPECT_GT(drawn.getMaxY(), kScreenHeight - 30) << "at the top of the screen";

    game->harness.tap(Vec2(drawn.getMidX(), drawn.getMidY()));
    step(kFramesPerSecond); // the window fades in, then pauses the battle
    EXPECT_TRUE(lm()->isPaused) << "tapped at (" << drawn.getMidX() << ", " << drawn.getMidY()
                                << ")";
}

} // namespace
