// The transforming body of hero 5 and boss 15 on the built robot model: who wears it, its skin,
// the three steps of the transformation on the clock (unfold, attack, fold back), the boss's
// endless attack, the pause, a transformation started again mid-way, and what the
// transformation skill leaves in the counters and the stored stock.
#include "support/game/BattleWorld.h"

#include "battle/Bosses.h"
#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "skills/ZhanShengLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "support/LogCapture.h"
#include "support/game/EntitiesWorld.h"
#include "support/game/StandIns.h"

#include "actions/Animate3D.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "scene/Layer.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The tests turn seconds into steps of the clock with this, so 1.5 s becomes 90 frames.
constexpr int kFps = 60;
// Slack in seconds for clip times, since float steps rarely land exactly on a segment's boundary.
constexpr float kClipEps = 1e-3f;

/// The entities world with the built robot model, a plain hero 5, every hero skin and a
/// recording audio backend.
class ZhanShengBody : public EntitiesWorld {
protected:
    // The base fixture goes first because it provides the profile and the directory written to
    // here. The models and skins must be in place before a test creates a hero or boss, as a body
    // picks up its files on creation.
    void SetUp() override {
        EntitiesWorld::SetUp();
        audio = std::make_shared<RecordingAudioBackend>();
        AudioEngine::setBackend(audio);
        // The real robot model is copied in because the clock tests depend on the length of its
        // clip; the plain hero model below has no clip.
        write(ZhanShengLayer::kModelFile, testsupport::readFile(std::string(VANTOR_TEST_ASSETS) +
                                                                "/" + ZhanShengLayer::kModelFile));
        write("Planemodel/objhero05.c3b", standins::kModel);
        for (const char* picture :
             {"Planemodel/hero_orange.png", "Planemodel/hero_yellow.png",
              "Planemodel/hero_green.png", "Planemodel/hero_violet.png", "caustics.png"}) {
            write(picture, standins::picture());
        }
        profile->gConfig_setColorType(1);
    }

    void TearDown() override {
        // A test may end while the battle is paused, so the flag is cleared here, and the recorder
        // is detached before the base fixture goes down.
        profile->isPaused = false;
        AudioEngine::setBackend(nullptr);
        EntitiesWorld::TearDown();
    }

    // Counts exact name matches over everything played since SetUp, so the number adds up over
    // several transformations within one test.
    int cues(const std::string& name) const {
        int count = 0;
        for (const std::string& played : audio->playedEffects()) {
            count += played == name ? 1 : 0;
        }
        return count;
    }

    // Looks at direct children only. The robot's own Sprite3D sits one level deeper, inside the
    // body, and so is not counted.
    static int plainModels(Node* node) {
        int count = 0;
        for (Node* child : node->getChildren()) {
            count += dynamic_cast<Sprite3D*>(child) ? 1 : 0;
        }
        return count;
    }

    // The time is measured on the whole clip, not within the segment, which is why the attack
    // reads 3.3 to 5.0. Without a segment the result is -1, below any real clip time.
    static float clipTime(ZhanShengLayer* body) {
        Animate3D* segment = body->getCurrentSegment();
        return segment ? segment->getClipTime() : -1;
    }

    /// Hero 5 on the layer, its fire timer stopped.
    ZhanShengLayer* addHeroBody() {
        // The hero has to hang on the layer for stepFrames to move its body along. The result is
        // null if the hero or its body could not be made, so callers assert on it before use.
        Player* hero = Player::create(5, 1);
        if (!hero) {
            return nullptr;
        }
        hero->stop();
        layer->addChild(hero);
        return hero->getZhanShengBody();
    }

    std::shared_ptr<RecordingAudioBackend> audio;
};

// --- Who wears it ---------------------------------------------------------------------------

TEST_F(ZhanShengBody, HeroFiveWearsTheBodyInPlaceOfItsPlainModel) {
    Player* hero = Player::create(5, 1);
    ASSERT_NE(hero, nullptr);
    ZhanShengLayer* body = hero->getZhanShengBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getParent(), hero);
    EXPECT_EQ(hero->getModel(), body);
    EXPECT_EQ(body->getPosition(), Vec2(0, 0));
    EXPECT_EQ(plainModels(hero), 0);
    EXPECT_EQ(body->getRotation3D(), Vec3(90, 0, 180));
    // It waits for the skill: a plane at its own size, nothing playing, no cue.
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kPlane);
    EXPECT_FLOAT_EQ(body->getModel()->getScale(), 1);
    // Unlike the boss's body, the hero's stays still until planeToRobot is called.
    EXPECT_EQ(body->getModel()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(audio->playedEffects().empty());
    // A white outline and the yellowish sweeping light.
    ASSERT_EQ(body->getModel()->getEffectCount(), 1u);
    auto* outline = dynamic_cast<Sprite3DOutline*>(body->getModel()->getEffect(0));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getOutlineColor(), Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(outline->getOutlineWidth(), 0.02f);
    EXPECT_NE(body->getModel()->getLightTexture(), nullptr);
    EXPECT_EQ(body->getModel()->getLightColor(), Color4F(1, 1, 0.5f, 1));

    // A hero of another number, as the counterexample: it gets no body at all.
    Player* other = Player::create(1, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getZhanShengBody(), nullptr);
}

TEST_F(ZhanShengBody, WithoutTheRobotModelHeroAndBossKeepTheirPlainModels) {
    // SetUp has already written the model, so it is taken away again before anything is created.
    // The log capture also has to start before the two create calls to see the message naming the
    // file.
    std::filesystem::remove(dir.file(ZhanShengLayer::kModelFile));
    testsupport::LogCapture log;
    Player* hero = Player::create(5, 1);
    Bosses* boss = Bosses::create(15, 1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(hero->getZhanShengBody(), nullptr);
    EXPECT_EQ(boss->getZhanShengBody(), nullptr);
    EXPECT_NE(dynamic_cast<Sprite3D*>(hero->getModel()), nullptr);
    EXPECT_NE(dynamic_cast<Sprite3D*>(boss->getModel()), nullptr);
    EXPECT_TRUE(log.contains(ZhanShengLayer::kModelFile));
    layer->addChild(hero);
    layer->addChild(boss);
    // A few frames with both on the layer show that their updates cope with having no body.
    stepFrames(3);
}

TEST_F(ZhanShengBody, ModelWithoutClipStillGrowsAndShrinksOnTheClock) {
    // Overwrites the robot model with one that has no clip, so the stages can be driven by time
    // alone.
    write(ZhanShengLayer::kModelFile, standins::kModel);
    ZhanShengLayer* body = addHeroBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getAnimation(), nullptr);
    body->planeToRobot();
    stepFrames(kFps + 1);
    EXPECT_NEAR(body->getModel()->getScale(), 2, 1e-4f);
    // This reaches frame 361, inside the attack that lasts from about 90 to 390. The next four
    // seconds lead to frame 601, just past the end of the fold at about 590.
    stepFrames(5 * kFps);
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kAttack);
    stepFrames(4 * kFps);
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kPlane);
    EXPECT_FLOAT_EQ(body->getModel()->getScale(), 1);
}

TEST_F(ZhanShengBody, SkinFollowsTheProfileColourAndFallsBackToOrange) {
    // Colour types and the skin each must give. 0, 7 and -2 have no skin of their own and end at
    // orange, covering values on both sides of the range.
    struct Case {
        int colorType;
        const char* skin;
    };
    const std::vector<Case> cases = {
        {1, "Planemodel/hero_blue.png"},   {3, "Planemodel/hero_yellow.png"},
        {4, "Planemodel/hero_green.png"},  {6, "Planemodel/hero_white.png"},
        {0, "Planemodel/hero_orange.png"}, {7, "Planemodel/hero_orange.png"},
        {-2, "Planemodel/hero_orange.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorType);
        // Set before create, because the body chooses its skin from the profile at that moment.
        profile->gConfig_setColorType(c.colorType);
        ZhanShengLayer* body = ZhanShengLayer::create();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getSkinFile(), c.skin);
        EXPECT_NE(body->getModel()->getTexture(), nullptr);
    }
}

// --- The transformation on the clock -------------------------------------------------------

TEST_F(ZhanShengBody, UnfoldsAttacksTenTimesAndFoldsBackOnTheClock) {
    ZhanShengLayer* body = addHeroBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->getAnimation(), nullptr);
    // The frame numbers below rest on this length: the fold back plays the clip from 5.0 to 8.33,
    // which is 3.33 s or 200 frames.
    ASSERT_NEAR(body->getAnimation()->getDuration(), 8.33f, kClipEps);
    Sprite3D* model = body->getModel();

    body->planeToRobot();
    // The cue sounds within the call itself, before a single frame has passed.
    EXPECT_EQ(cues("music/effect_robot_01.mp3"), 1);

    struct Change {
        int stage;
        int frame;
    };
    std::vector<Change> changes;
    int stage = body->getStage();
    int attackWraps = 0;
    float lastClip = clipTime(body);
    // 660 frames go well past the expected end at 590, so an unwanted fourth change of stage would
    // be recorded too.
    for (int frame = 1; frame <= 11 * kFps; ++frame) {
        stepFrames(1);
        const float clip = clipTime(body);
        // The frame of a change is only recorded, not range-checked, because its clip time may
        // still lie on either side of the boundary.
        if (body->getStage() != stage) {
            stage = body->getStage();
            changes.push_back({stage, frame});
        } else if (stage == ZhanShengLayer::kAttack) {
            ASSERT_GE(clip, 3.3f - kClipEps) << "frame " << frame;
            ASSERT_LE(clip, 5.0f + kClipEps) << "frame " << frame;
            // A clip time that falls means a new round has begun. Ten rounds have nine such falls
            // between them, since the last one runs on into the fold back.
            attackWraps += clip < lastClip ? 1 : 0;
        }
        lastClip = clip;
        if (frame == kFps / 2) {
            // Half-way through growing; the 3.3-s unfold runs 2.2 times its speed.
            EXPECT_NEAR(model->getScale(), 1.5f, 0.02f);
            EXPECT_NEAR(clip, 1.1f, 0.05f);
        } else if (frame == kFps) {
            EXPECT_NEAR(model->getScale(), 2, 1e-4f);
        } else if (frame == 8 * kFps) {
            // 1.5 s into the way back: half shrunk, the clip at its own speed.
            EXPECT_EQ(body->getStage(), ZhanShengLayer::kToPlane);
            // Shrinking from 2 to 1 takes 3 s, so 1.5 s gives 1.5; it is done a little before the
            // 3.33-s fold ends. The clip stands at 5.0 + 1.5 = 6.5.
            EXPECT_NEAR(model->getScale(), 1.5f, 0.02f);
            EXPECT_NEAR(clip, 6.5f, 0.05f);
        }
    }

    // Unfold 1.5 s, attack 10 x 0.5 s, fold back 3.33 s.
    ASSERT_EQ(changes.size(), 3u);
    // Running totals in frames: 90, then 90 + 300 = 390, then 390 + 200 = 590, each allowed to be
    // one frame off.
    const int expected[3][2] = {{ZhanShengLayer::kAttack, 90},
                                {ZhanShengLayer::kToPlane, 390},
                                {ZhanShengLayer::kPlane, 590}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[static_cast<std::size_t>(i)].stage, expected[i][0]);
        EXPECT_NEAR(changes[static_cast<std::size_t>(i)].frame, expected[i][1], 1);
    }
    EXPECT_EQ(attackWraps, 9);
    EXPECT_FLOAT_EQ(model->getScale(), 1);
    // The finished segment is kept and rests at the clip's end, so this reads 8.33 and not -1.
    EXPECT_NEAR(clipTime(body), 8.33f, kClipEps);
    EXPECT_EQ(model->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(cues("music/effect_robot_01.mp3"), 1);
    EXPECT_EQ(cues("music/effect_robot_02.mp3"), 1);
}

TEST_F(ZhanShengBody, PausedBattleHoldsTheTransformation) {
    ZhanShengLayer* body = addHeroBody();
    ASSERT_NE(body, nullptr);
    body->planeToRobot();
    stepFrames(3 * kFps); // attacking
    ASSERT_EQ(body->getStage(), ZhanShengLayer::kAttack);

    profile->isPaused = true;
    // One frame lets the pause take hold before the clip time and light offset are noted for
    // comparison.
    stepFrames(1);
    const float clip = clipTime(body);
    const Vec2 light = body->getModel()->getLightOffset();
    // Thirty seconds is longer than the whole transformation, so a body that ignored the pause
    // would be back to a plane by now.
    stepFrames(30 * kFps);
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kAttack);
    EXPECT_FLOAT_EQ(clipTime(body), clip);
    EXPECT_EQ(body->getModel()->getLightOffset(), light);

    // Resumed, what was left of the attack and the way back still take their time.
    profile->isPaused = false;
    int frames = 0;
    // The limit of 20 s keeps the loop from running for ever if the body never returns to the
    // plane stage.
    while (body->getStage() != ZhanShengLayer::kPlane && frames < 20 * kFps) {
        stepFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 590 - 3 * kFps, 3);
}

TEST_F(ZhanShengBody, StartedAgainMidWayGrowsFromThePlaneSizeOnce) {
    ZhanShengLayer* body = addHeroBody();
    ASSERT_NE(body, nullptr);
    Sprite3D* model = body->getModel();
    // Once while attacking, once on the way back: each time the robot reaches twice the
    // plane's size and the fold ends at the plane's size.
    body->planeToRobot();
    stepFrames(2 * kFps);
    body->planeToRobot();
    // The restart must replace the earlier run's action; two running side by side would both work
    // on the scale and the stage.
    EXPECT_EQ(model->getNumberOfRunningActions(), 1u);
    stepFrames(kFps + 1);
    EXPECT_NEAR(model->getScale(), 2, 1e-4f);
    // 421 frames after the second start, about half a second into the fold, with the scale between
    // 1 and 2. Growth relative to that size would miss the 2 expected after the third start.
    stepFrames(6 * kFps);
    ASSERT_EQ(body->getStage(), ZhanShengLayer::kToPlane);
    body->planeToRobot();
    stepFrames(kFps + 1);
    EXPECT_NEAR(model->getScale(), 2, 1e-4f);
    stepFrames(10 * kFps);
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kPlane);
    EXPECT_FLOAT_EQ(model->getScale(), 1);
    EXPECT_EQ(cues("music/effect_robot_01.mp3"), 3);
}

// --- Boss 15 --------------------------------------------------------------------------------

TEST_F(ZhanShengBody, BossFifteenUnfoldsTurnedAndLargerThenAttacksForEver) {
    Bosses* boss = Bosses::create(15, 2);
    ASSERT_NE(boss, nullptr);
    layer->addChild(boss);
    ZhanShengLayer* body = boss->getZhanShengBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(boss->getModel(), body);
    EXPECT_EQ(plainModels(boss), 0);
    EXPECT_EQ(body->getLocalZOrder(), 11);
    EXPECT_EQ(body->getModel()->getRotation3D(), Vec3(0, 180, 0));
    // The boss's body begins to unfold by itself; nothing here calls planeToRobot.
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kToRobot);
    EXPECT_EQ(cues("music/effect_robot_01.mp3"), 1);

    stepFrames(kFps + 1);
    EXPECT_NEAR(body->getModel()->getScale(), 2.4f, 1e-4f);
    // 91 frames in all, one more than the 90 of the unfold.
    stepFrames(kFps / 2);
    ASSERT_EQ(body->getStage(), ZhanShengLayer::kAttack);
    // Both start outside the clip's range, so the first sample replaces them.
    float lowest = 10, highest = 0;
    // A minute holds about 120 rounds of 0.5 s, far beyond the ten after which the hero folds
    // back.
    for (int frame = 0; frame < 60 * kFps; ++frame) {
        stepFrames(1);
        lowest = std::min(lowest, clipTime(body));
        highest = std::max(highest, clipTime(body));
    }
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kAttack);
    EXPECT_GE(lowest, 3.3f - kClipEps);
    EXPECT_LE(highest, 5.0f + kClipEps);
    EXPECT_GT(highest - lowest, 1.5f); // the whole attack plays, round after round
    EXPECT_NEAR(body->getModel()->getScale(), 2.4f, 1e-4f);
    // The hero's full run plays this cue once; the boss never folds back, so it stays unheard.
    EXPECT_EQ(cues("music/effect_robot_02.mp3"), 0);
}

// --- The skill's net effect -----------------------------------------------------------------

struct NetCase {
    const char* name;
    bool firePowerRunning; // maximum fire power already on when the skill is used
    int firePowerLeft;     // counter and stored stock afterwards
};

// GoogleTest finds this by its signature and prints the case's name instead of its raw bytes.
void PrintTo(const NetCase& c, std::ostream* os) {
    *os << c.name;
}

class ZhanShengSkill : public battleworld::BattleLayer,
                       public ::testing::WithParamInterface<NetCase> {};

TEST_P(ZhanShengSkill, LeavesCountsAndStockAsBeforeApartFromTheDashBomb) {
    const NetCase& c = GetParam();
    // Hero 5 with none of the battle items in stock.
    lm()->gConfig_setCurrHero(5);
    // Each kind gets a cell of its own, so a change to one stock cannot show up in another. This
    // comes before the level starts, so the battle begins with empty stocks.
    for (int kind = 1; kind <= 5; ++kind) {
        EncryptValueInt* none = EncryptValueInt::create();
        none->setValue(0);
        lm()->gConfig_setWuPinItems(none, kind);
    }
    startLevel({{"1", {battleworld::Placement{"1", "100000"}}}});
    step(3 * battleworld::kFramesPerSecond); // the fly-in is over
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getZhanShengBody(), nullptr);
    // Both cases end in the same hero state after the skill; only the count and stock of fire
    // power, 0 or 1, tell them apart.
    if (c.firePowerRunning) {
        layer->Items_cost_JiHuo(nullptr);
        ASSERT_EQ(hero->getHeroState(), Player::kjihuo_max);
    }

    // Reads the stored stock afresh on each call, with -1 for an absent cell so that it cannot
    // pass for an empty stock. In the checks below, kind 1 goes with jihuo_max, 2 with baodan, 3
    // with hudun and 4 with chongci.
    auto stock = [](int kind) {
        EncryptValueInt* cell = lm()->gConfig_returnWuPinItems(kind);
        return cell ? cell->getValue() : -1;
    };
    layer->Items_cost_ZhanSheng(nullptr);
    EXPECT_EQ(hero->getHeroState(), Player::kjihuo_max);
    EXPECT_TRUE(hero->isProtected());
    EXPECT_TRUE(hero->isDashing());
    EXPECT_EQ(layer->get_points_jihuo_max(), c.firePowerLeft);
    EXPECT_EQ(stock(1), c.firePowerLeft);
    EXPECT_EQ(layer->get_points_hudun(), 0);
    EXPECT_EQ(stock(3), 0);
    EXPECT_EQ(layer->get_points_chongci(), 0);
    EXPECT_EQ(stock(4), 0);
    // The bomb the dash's end will spend.
    EXPECT_EQ(layer->get_points_baodan(), 1);
    EXPECT_EQ(stock(2), 1);

    // The dash ends after 8 s with its bomb.
    step(8 * battleworld::kFramesPerSecond + 10);
    EXPECT_FALSE(hero->isDashing());
    EXPECT_EQ(layer->get_points_baodan(), 0);
    EXPECT_EQ(stock(2), 0);
    EXPECT_EQ(layer->get_points_jihuo_max(), c.firePowerLeft);
    EXPECT_EQ(stock(1), c.firePowerLeft);
    EXPECT_EQ(stock(5), 0);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ZhanShengSkill,
                         ::testing::Values(NetCase{"NothingInStock", false, 0},
                                           NetCase{"FirePowerAlreadyAtMaximum", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
