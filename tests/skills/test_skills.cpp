// The skill buttons in a headless battle: the cool-down display and its pause, every item use
// with its counts and stored stock, the refusals, the dash's closing bomb, the transformation
// and the desktop keys.
#include "support/game/BattleWorld.h"

#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "skills/SkillButtonBase.h"
#include "skills/ZhanShengLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "core/Director.h"
#include "core/KeyPress.h"
#include "core/NotificationCenter.h"
#include "render/SdlRenderBackend.h"
#include "scene/Label.h"
#include "scene/MenuItem.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace battleworld;

namespace {

constexpr const char* kClick = "music/effect_click.mp3";
constexpr const char* kRefused = "music/effect_item_cannot_use.mp3";
constexpr const char* kBlast = "music/effect_baozha03.mp3";

// Button index, stored kind, counter label and battle use slot of each skill item.
enum Skill { kFirePower, kBomb, kShield, kDash, kMedicine, kTransformation };
// Indexed by Skill, for the first five values only. kTransformation is 5 and would read past the
// end of this table and of kLabelOf.
constexpr int kStockOf[5] = {1, 2, 3, 4, 5};
const char* const kLabelOf[5] = {"Label_JiHuo_Max", "Label_BaoDan", "Label_HuDun", "Label_ChongCi",
                                 "Label_YaoXiang"};

// Base of the parameterised suites below as well as of the plain tests. A test sets the stored
// values, starts the battle, flies in, and then compares what an action did to the battle
// counters, the stored stock and the use counts.
class Skills : public BattleLayer {
protected:
    /// Stored stock of the five kinds before the battle reads them.
    void startWithStock(std::array<int, 5> stock, int guideStage = 10, int heroLevel = 1) {
        // One wave with one enemy placed at 100000, so far off that it holds the wave open and the
        // battle outlasts the test's steps.
        testsupport::writeFile(fixture.file("wav01.json"),
                               levelJson({{"1", {Placement{"1", "100000"}}}}));
        for (int i = 0; i < 5; ++i) {
            setStored(kStockOf[i], stock[i]);
        }
        LevelManager* p = lm();
        EncryptValueInt* level = EncryptValueInt::create();
        level->setValue(heroLevel);
        // The level is written for the hero current at this moment, so a test that wants another
        // hero must select it before calling startWithStock, as the transformation test does.
        p->gConfig_setHeroDengji(level, p->gConfig_getCurrHero());
        startBattle(1, guideStage);
    }

    static void setStored(int kind, int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        lm()->gConfig_setWuPinItems(cell, kind);
    }
    static int stored(int kind) { return lm()->gConfig_returnWuPinItems(kind)->getValue(); }

    /// Battle counters in the order of the stored kinds.
    std::array<int, 5> counts() const {
        return {layer->get_points_jihuo_max(), layer->get_points_baodan(),
                layer->get_points_hudun(), layer->get_points_chongci(),
                layer->get_points_yaoxiang()};
    }
    static std::array<int, 5> storedAll() {
        return {stored(1), stored(2), stored(3), stored(4), stored(5)};
    }
    // Use counts in Skill order, so uses()[kDash] is itemUses[3]. They are separate from the
    // profile's counters read through gConfig_returnItemsUsed, which the case table below numbers
    // from 1.
    static std::array<int, 5> uses() {
        return {lm()->itemUses[0], lm()->itemUses[1], lm()->itemUses[2], lm()->itemUses[3],
                lm()->itemUses[4]};
    }

    /// Steps until the hero has flown in and the buttons are up.
    void flyIn() { step(3 * kFramesPerSecond); }

    SkillButtonBase* button(int i) const { return layer->getSkillButton(i); }
    Player* hero() const { return layer->getPlayer(); }

    /// A tap on skill button `i` as the menu gives it.
    void tap(int i) {
        // A failed ASSERT returns from this helper only, and the calling test goes on with the
        // failure recorded. press() is false for a button that is cooling down but true for one
        // without stock, whose refusal comes afterwards; call press() directly where the tap
        // should be ignored.
        ASSERT_NE(button(i), nullptr);
        ASSERT_TRUE(button(i)->press()) << "button " << i << " did not take the tap";
    }

    // Reaches the battle's handlers without going through a button, so a request can be made
    // whatever state its button is in.
    static void post(const char* name) {
        engine::NotificationCenter::getInstance()->postNotification(name);
    }

    int playedCount(const std::string& effect) const {
        int n = 0;
        for (const std::string& e : audio->playedEffects()) {
            n += e == effect;
        }
        return n;
    }
};

// --- The cool-down display -------------------------------------------------------------------

TEST_F(Skills, ShieldCountsDownTenthsForTenSecondsThenTheButtonIsBack) {
    startWithStock({0, 0, 2, 0, 0}); // one left afterwards: the face is bright again
    flyIn();
    SkillButtonBase* shield = button(kShield);
    ASSERT_NE(shield, nullptr);
    ASSERT_TRUE(shield->isVisible());
    ASSERT_FALSE(shield->getCdLabel()->isVisible());

    tap(kShield);
    EXPECT_FALSE(shield->getMenuItem()->isEnabled());
    EXPECT_TRUE(shield->getMask()->isVisible());
    EXPECT_TRUE(shield->getProgress()->isVisible());
    EXPECT_TRUE(shield->getCdLabel()->isVisible());
    EXPECT_FALSE(shield->press()); // a second tap is ignored by the button itself

    // Each new label with the frame it first showed on.
    std::vector<std::pair<int, std::string>> shown;
    // The text shown right after the tap counts as already seen, so the first entry recorded is
    // the first change, 9.9 at frame 6.
    std::string last = shield->getCdLabel()->getString();
    int frame = 0;
    // The limit of 11 seconds ends the loop even if the cool-down never finishes; the frame count
    // checked afterwards then fails.
    while (shield->isCoolingDown() && frame < 11 * kFramesPerSecond) {
        step();
        ++frame;
        // Cooling is asked again because the step may just have ended it, and a label reset at
        // that point is not part of the countdown.
        if (shield->isCoolingDown() && shield->getCdLabel()->getString() != last) {
            last = shield->getCdLabel()->getString();
            shown.emplace_back(frame, last);
        }
        // The hero must stay protected as long as the button cools. On the frame that ends the
        // cool-down either state of the protection is accepted.
        ASSERT_TRUE(hero()->isProtected() || !shield->isCoolingDown()) << "frame " << frame;
    }
    // From 9.9 down to 0.1 there are 99 labels. A further one, such as 0.0, is allowed but not
    // required.
    ASSERT_GE(shown.size(), 99u);
    for (std::size_t i = 0; i < 99; ++i) {
        char expected[8];
        // Entry 0 is 9.9 at frame 6 and entry 98 is 9.9 - 9.8 = 0.1 at frame 594. One label every
        // six frames leaves six more until the cool-down ends at ten seconds.
        std::snprintf(expected, sizeof expected, "%.1f", 9.9 - 0.1 * static_cast<double>(i));
        EXPECT_EQ(shown[i].first, 6 * static_cast<int>(i + 1)) << expected;
        EXPECT_EQ(shown[i].second, expected);
    }
    EXPECT_EQ(frame, 10 * kFramesPerSecond);
    EXPECT_TRUE(shield->getMenuItem()->isEnabled());
    EXPECT_FALSE(shield->getMask()->isVisible());
    EXPECT_FALSE(shield->getProgress()->isVisible());
    EXPECT_FALSE(shield->getCdLabel()->isVisible());
    EXPECT_FLOAT_EQ(shield->getProgress()->getPercentage(), 0);
    // The time left is filled up again for the next use instead of staying at zero.
    EXPECT_FLOAT_EQ(shield->getCdLeft(), 10);
    // The protection gets two frames of grace after the button is back before it must be gone.
    step(2);
    EXPECT_FALSE(hero()->isProtected());
}

TEST_F(Skills, PausedTimeMovesNeitherTheLabelNorTheRing) {
    startWithStock({0, 0, 1, 0, 0});
    flyIn();
    SkillButtonBase* shield = button(kShield);
    tap(kShield);
    step(2 * kFramesPerSecond);
    lm()->setPaused();
    step(6); // the next tick holds the ring
    std::string label = shield->getCdLabel()->getString();
    float ring = shield->getProgress()->getPercentage();
    // Two of the ten seconds were used before the pause, and the six frames stepped since then
    // have not moved the label.
    EXPECT_EQ(label, "8.0");

    // Thirty seconds is longer than the whole cool-down, so a clock still running during the pause
    // would have ended it.
    step(30 * kFramesPerSecond);
    EXPECT_EQ(shield->getCdLabel()->getString(), label);
    EXPECT_FLOAT_EQ(shield->getProgress()->getPercentage(), ring);
    EXPECT_TRUE(shield->isCoolingDown());

    lm()->setResume();
    int frames = 0;
    while (shield->isCoolingDown() && frames < 20 * kFramesPerSecond) {
        step();
        ++frames;
    }
    // 8 s were left; at most one tick of the ring ran on into the pause.
    EXPECT_GE(frames, 8 * kFramesPerSecond - 6);
    EXPECT_LE(frames, 8 * kFramesPerSecond);
}

// --- What the face shows ----------------------------------------------------------------------

/// Mean brightness (0 … 255) of the drawn frame in a 5 x 5 pixel block around `design`.
float brightnessAt(const engine::SdlRenderBackend& frames, const engine::Vec2& design) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(frames.readPixels(rgba, width, height));
    const engine::Rect& area = frames.getViewport();
    // Design space is 1080 by 1920 with y pointing up, while pixel rows run downwards, hence 1920
    // - y. In a viewport 540 wide at origin 0 the scale is 0.5, so the design point (200, 1800) is
    // read around pixel (100, 60).
    const float scale = area.size.width / 1080;
    const int cx = static_cast<int>(area.origin.x + design.x * scale);
    const int cy = static_cast<int>(area.origin.y + (1920 - design.y) * scale);
    float sum = 0;
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            // Pixels outside the frame are left out of the mean. If none remain, the check after
            // the loops fails and 0 is returned instead of dividing by zero.
            if (x < 0 || y < 0 || x >= width || y >= height) {
                continue;
            }
            // Four bytes per pixel; the fourth, alpha, does not count towards the brightness.
            const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0f;
            ++n;
        }
    }
    EXPECT_GT(n, 0) << "outside the frame";
    return n ? sum / static_cast<float>(n) : 0;
}

TEST_F(Skills, AButtonWithNoneLeftIsDrawnDarkenedLikeACoolingOneAndStillRefusesATap) {
    auto frames = engine::SdlRenderBackend::createOffscreen(540, 960);
    ASSERT_NE(frames, nullptr);
    startWithStock({0, 0, 1, 0, 0});
    flyIn();
    SkillButtonBase* shield = button(kShield);
    // Below the middle of the face: clear of the seconds and not reached by the ring yet.
    const float faceWidth = shield->getMask()->getContentSize().width;
    // The next frame, drawn (only the frames looked at are drawn, for speed).
    auto face = [&] {
        // The renderer is attached for this one step, and the pixels are read afterwards through
        // the pointer the test still holds.
        engine::Director::getInstance()->setRenderBackend(frames);
        step();
        engine::Director::getInstance()->setRenderBackend(nullptr);
        return brightnessAt(*frames,
                            shield->convertToWorldSpace(engine::Vec2(0, -0.3f * faceWidth)));
    };
    // Each call of face() steps a frame and measures the button as it is then, so the calls must
    // stay in this order: one shield left, cooling down, none left.
    const float ready = face();

    tap(kShield);
    const float cooling = face();
    ASSERT_TRUE(stepUntil(11 * kFramesPerSecond, [&] { return !shield->isCoolingDown(); }));
    const float empty = face();
    EXPECT_EQ(layer->get_points_hudun(), 0);
    EXPECT_TRUE(shield->isOutOfStock());
    // Both limits are relative to the bright face. If it measured 200, the cooling face must be
    // below 120 and the empty one within 20 of the cooling one.
    EXPECT_LT(cooling, 0.6f * ready);
    EXPECT_NEAR(empty, cooling, 0.1f * ready);

    // Not disabled: the tap goes through and is refused.
    audio->clear();
    // tap() itself requires press() to succeed, so this shows that an empty button still accepts
    // the press and that the refusal comes from the battle.
    tap(kShield);
    EXPECT_TRUE(played(kRefused));
    EXPECT_FALSE(shield->isCoolingDown());
    EXPECT_EQ(stored(kStockOf[kShield]), 0);

    // A shield picked up brightens it again.
    post(kGameLayerItemsGetEffectHuDun);
    EXPECT_NEAR(face(), ready, 0.1f * ready);
    EXPECT_FALSE(shield->isOutOfStock());
}

// --- Counts and stored stock -----------------------------------------------------------------

struct UseCase {
    const char* name;
    Skill skill;
    const char* cooldownStart; // posted when the use is accepted
    // Whether the use plays the click sound; the shield is the one row without it.
    bool clickCue;
    int profileUse; // the profile's use counter that goes up, 0 for none
};

// GoogleTest finds this function by argument type and uses it to print the parameter, so a failure
// shows the case's name and not its raw bytes.
void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.name;
}

class SkillUse : public Skills, public ::testing::WithParamInterface<UseCase> {};

TEST_P(SkillUse, SpendsOneFromTheBattleAndTheStoreAndCoolsDown) {
    const UseCase& c = GetParam();
    std::array<int, 5> stock = {2, 2, 2, 2, 2};
    startWithStock(stock);
    flyIn();
    // Remembered because the profile may already hold uses. A profileUse of 0 means there is no
    // counter to look up.
    int profileUsed = c.profileUse ? lm()->gConfig_returnItemsUsed(c.profileUse)->getValue() : 0;
    bool cooldownPosted = false;
    engine::NotificationCenter::getInstance()->addObserver(
        this, c.cooldownStart, [&](engine::Ref*) { cooldownPosted = true; });
    // Half health leaves room for the medicine's gain: of a maximum of 1000, 500 becomes 700 and
    // no upper limit cuts the result. For the other items health must stay where it was.
    hero()->hurt(hero()->getMaxHp() / 2);
    float hpBefore = hero()->getHp();
    audio->clear();

    // No frame is stepped between this tap and the checks, so the spending, the storing and the
    // cool-down notification must all happen within the press.
    tap(c.skill);

    // Only the used item drops, from 2 to 1. For the dash the five counts become {2, 3, 2, 1, 2}.
    std::array<int, 5> expected = stock;
    expected[c.skill] = 1;
    if (c.skill == kDash) {
        expected[kBomb] = 3; // the closing bomb, credited
    }
    EXPECT_EQ(counts(), expected);
    EXPECT_EQ(storedAll(), expected);
    EXPECT_EQ(screenprobe::text(kLabelOf[c.skill]), "1");
    std::array<int, 5> expectedUses = {0, 0, 0, 0, 0};
    expectedUses[c.skill] = 1;
    EXPECT_EQ(uses(), expectedUses);
    if (c.profileUse) {
        EXPECT_EQ(lm()->gConfig_returnItemsUsed(c.profileUse)->getValue(), profileUsed + 1);
    }
    EXPECT_TRUE(cooldownPosted);
    EXPECT_TRUE(button(c.skill)->isCoolingDown());
    EXPECT_EQ(played(kClick), c.clickCue);
    EXPECT_FALSE(played(kRefused));
    if (c.skill == kMedicine) {
        EXPECT_FLOAT_EQ(hero()->getHp(), hpBefore + 0.2f * hero()->getMaxHp());
    } else {
        EXPECT_FLOAT_EQ(hero()->getHp(), hpBefore);
    }
}

// The bomb's last value is 0, so its row skips the profile counter. The closing lambda turns the
// case name into part of the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Items, SkillUse,
    ::testing::Values(
        UseCase{"FirePower", kFirePower, kSkillButtonCallbackGamelayerJihuoMax, true, 1},
        UseCase{"Bomb", kBomb, kSkillButtonBaoDanCallbackCooldown, true, 0},
        UseCase{"Shield", kShield, kSkillButtonHuDunCallbackCooldown, false, 2},
        UseCase{"Dash", kDash, kSkillButtonChongCiCallbackCooldown, true, 3},
        UseCase{"Medicine", kMedicine, kSkillButtonYaoXiangCallbackCooldown, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Refusals --------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    // The notification posted in place of a tap, so the refusal tested is the battle's and not the
    // button's.
    const char* request;
    std::array<int, 5> stock;
    bool heroDead;
    bool atMaxFirePower;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SkillRefusal : public Skills, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SkillRefusal, PlaysTheRefusalCueAndChangesNothing) {
    const RefusalCase& c = GetParam();
    startWithStock(c.stock);
    flyIn();
    if (c.atMaxFirePower) {
        post(kGameLayerItemsCostJiHuo); // as a pick-up at the top fire level does
        ASSERT_EQ(hero()->getHeroState(), Player::kjihuo_max);
    }
    if (c.heroDead) {
        // Ten times the maximum leaves no doubt that the hero is dead, and the next line makes
        // sure of it before the request is posted.
        hero()->hurt(hero()->getMaxHp() * 10);
        ASSERT_LE(hero()->getHp(), 0);
    }
    std::array<int, 5> countsBefore = counts();
    std::array<int, 5> storedBefore = storedAll();
    std::array<int, 5> usesBefore = uses();
    // The cool-down states are recorded and not assumed to be off, because the top fire level set
    // up above can have a button cooling already.
    std::vector<bool> cooling;
    for (int i = 0; i < 5; ++i) {
        cooling.push_back(button(i)->isCoolingDown());
    }
    audio->clear();

    post(c.request);

    // The refusal cue must sound within the post itself. The missing click and blast and the unset
    // bombActive show that no part of the use began.
    EXPECT_TRUE(played(kRefused));
    EXPECT_FALSE(played(kClick));
    EXPECT_FALSE(played(kBlast));
    EXPECT_EQ(counts(), countsBefore);
    EXPECT_EQ(storedAll(), storedBefore);
    EXPECT_EQ(uses(), usesBefore);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(button(i)->isCoolingDown(), cooling[i]) << "button " << i;
    }
    EXPECT_FALSE(lm()->bombActive);
}

// Each row leaves one reason for the refusal. The rows for a missing item hold 3 of the other four
// with a living hero; the rows for a dead hero or running fire power hold 3 of everything.
INSTANTIATE_TEST_SUITE_P(
    Requests, SkillRefusal,
    ::testing::Values(
        RefusalCase{"NoFirePower", kGameLayerItemsCostJiHuoMax, {0, 3, 3, 3, 3}, false, false},
        RefusalCase{
            "FirePowerAlreadyRunning", kGameLayerItemsCostJiHuoMax, {3, 3, 3, 3, 3}, false, true},
        RefusalCase{"NoBomb", kGameLayerItemsCostBaoDan, {3, 0, 3, 3, 3}, false, false},
        RefusalCase{"NoShield", kGameLayerItemsCostHuDun, {3, 3, 0, 3, 3}, false, false},
        RefusalCase{"NoDash", kGameLayerItemsCostChongCi, {3, 3, 3, 0, 3}, false, false},
        RefusalCase{"NoMedicine", kGameLayerItemsCostYaoXiang, {3, 3, 3, 3, 0}, false, false},
        RefusalCase{"BombHeroDead", kGameLayerItemsCostBaoDan, {3, 3, 3, 3, 3}, true, false},
        RefusalCase{"MedicineHeroDead", kGameLayerItemsCostYaoXiang, {3, 3, 3, 3, 3}, true, false},
        RefusalCase{
            "TransformationHeroDead", kGameLayerItemsCostZhanSheng, {3, 3, 3, 3, 3}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The dash's closing bomb -----------------------------------------------------------------

struct DashCase {
    const char* name;
    bool spendBombDuringDash;
};

void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.name;
}

class DashBomb : public Skills, public ::testing::WithParamInterface<DashCase> {};

TEST_P(DashBomb, DashCreditsABombThatItsEndSpendsIfStillThere) {
    // With one dash and no bombs at the start, the single bomb seen after the tap can only be the
    // credited one.
    startWithStock({0, 0, 0, 1, 0});
    flyIn();
    tap(kDash);
    EXPECT_EQ(layer->get_points_chongci(), 0);
    EXPECT_EQ(layer->get_points_baodan(), 1);
    EXPECT_EQ(stored(4), 0);
    EXPECT_EQ(stored(2), 1);
    EXPECT_EQ(screenprobe::text("Label_BaoDan"), "1");
    EXPECT_TRUE(lm()->dashActive);

    step(kFramesPerSecond);
    if (GetParam().spendBombDuringDash) {
        // Uses up the credited bomb by hand, so the dash finds none left when it ends.
        tap(kBomb);
        EXPECT_EQ(layer->get_points_baodan(), 0);
        // Waits until the bomb spent by hand is over; otherwise the bombActive check at the end
        // could see that bomb and not the closing one.
        ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return !lm()->bombActive; }));
    }
    // Forgets the sounds so far, so that a blast heard below belongs to the end of the dash and
    // not to the bomb spent by hand.
    audio->clear();
    ASSERT_TRUE(stepUntil(8 * kFramesPerSecond, [&] { return !button(kDash)->isCoolingDown(); }));

    // The dash is over: its closing blast goes off only with the credited bomb still there.
    bool blast = !GetParam().spendBombDuringDash;
    // With the bomb kept, the end of the dash plays the blast and no refusal. With the bomb gone,
    // its request is refused, so the refusal cue sounds in place of the blast.
    EXPECT_EQ(played(kBlast), blast);
    EXPECT_EQ(lm()->bombActive, blast);
    EXPECT_EQ(played(kRefused), !blast);
    EXPECT_EQ(layer->get_points_baodan(), 0);
    EXPECT_EQ(stored(2), 0);
    EXPECT_EQ(screenprobe::text("Label_BaoDan"), "0");
    // One bomb use in both cases, whether the dash's end or the player spent it. The refused
    // closing bomb is not counted.
    EXPECT_EQ(lm()->itemUses[kBomb], 1);
    EXPECT_EQ(lm()->itemUses[kDash], 1);
    // The closing bomb cools its own button down only when it was spent by the dash's end;
    // one spent by hand earlier has cooled down by now (5 s against 7 s).
    EXPECT_EQ(button(kBomb)->isCoolingDown(), blast);
}

INSTANTIATE_TEST_SUITE_P(Cases, DashBomb,
                         ::testing::Values(DashCase{"BombKept", false},
                                           DashCase{"BombSpentMeanwhile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Fire power ------------------------------------------------------------------------------

TEST_F(Skills, FirePowerPickUpAtTheTopRestartsTheFullPeriodThenTheHeroDropsBack) {
    startWithStock({1, 0, 0, 0, 0});
    flyIn();
    tap(kFirePower);
    EXPECT_EQ(hero()->getHeroState(), Player::kjihuo_max);
    EXPECT_EQ(hero()->getFireLevel(), 4);
    SkillButtonBase* fire = button(kFirePower);
    EXPECT_TRUE(fire->isCoolingDown());

    // Four of the five seconds pass first, so a period that starts again can be told from one that
    // merely runs on.
    step(4 * kFramesPerSecond);
    audio->clear();
    post(kGameLayerItemsCostJiHuo); // a pick-up reaching the top level again
    EXPECT_FALSE(played(kRefused));
    // Without the restart about one second would be left here; the pick-up puts the full five
    // back.
    EXPECT_EQ(fire->getCdLabel()->getString(), "5.0");
    EXPECT_EQ(layer->get_points_jihuo_max(), 0); // a pick-up spends nothing

    // Stops one frame short of the new period, where the top state must still hold. The single
    // step after it must end both the state and the cool-down.
    step(5 * kFramesPerSecond - 1);
    EXPECT_EQ(hero()->getHeroState(), Player::kjihuo_max);
    EXPECT_TRUE(fire->isCoolingDown());
    step(1);
    EXPECT_FALSE(fire->isCoolingDown());
    EXPECT_EQ(hero()->getHeroState(), Player::kalive);
    // The hero falls back one level, from 4 to 3, and not to the lowest.
    EXPECT_EQ(hero()->getFireLevel(), 3);
}

// --- Transformation --------------------------------------------------------------------------

struct TransformCase {
    const char* name;
    bool atMaxFirePower;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class Transformation : public Skills, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transformation, ButtonRunsTheThreeSkillsAndUnfoldsTheRobotBody) {
    // Must come before startWithStock, which writes level 50 for whichever hero is current.
    lm()->gConfig_setCurrHero(5);
    startWithStock({0, 0, 0, 0, 0}, 10, 50);
    flyIn();
    ASSERT_TRUE(button(kTransformation)->isVisible());
    ZhanShengLayer* body = hero()->getZhanShengBody();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getStage(), ZhanShengLayer::kPlane);
    if (GetParam().atMaxFirePower) {
        // Brings the hero to the top fire level beforehand, so the fire power part of the
        // transformation is refused while the shield and the dash still run.
        post(kGameLayerItemsCostJiHuo);
    }
    audio->clear();
    tap(kTransformation);

    // Checked without stepping a frame: the body has left its plane stage and is on the way to the
    // robot, not there yet.
    EXPECT_EQ(body->getStage(), ZhanShengLayer::kToRobot);
    EXPECT_EQ(hero()->getHeroState(), Player::kjihuo_max);
    EXPECT_TRUE(lm()->dashActive);
    EXPECT_TRUE(hero()->isProtected());
    EXPECT_TRUE(button(kTransformation)->isCoolingDown());
    EXPECT_FLOAT_EQ(button(kTransformation)->getCdLeft(), 120);
    EXPECT_TRUE(button(kDash)->isCoolingDown());
    EXPECT_TRUE(button(kShield)->isCoolingDown());
    // Fire power already running refuses its part (and keeps its granted item).
    EXPECT_EQ(played(kRefused), GetParam().atMaxFirePower);
    // The transformation grants the item and then uses it, which leaves 0 from an empty stock.
    // When the use is refused, the granted one remains and the count is 1.
    EXPECT_EQ(layer->get_points_jihuo_max(), GetParam().atMaxFirePower ? 1 : 0);
    // Shield and dash count one use each in both cases. The bomb stays at 0 because the dash has
    // not ended, so its closing bomb has not been asked for.
    EXPECT_EQ(uses(), (std::array<int, 5>{GetParam().atMaxFirePower ? 0 : 1, 0, 1, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Transformation,
                         ::testing::Values(TransformCase{"NoItems", false},
                                           TransformCase{"FirePowerAlreadyRunning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Which buttons show ----------------------------------------------------------------------

struct ShownCase {
    const char* name;
    int guideStage;
    int heroLevel;
    bool firstFive; // after the fly-in
    // Expected both before and after the fly-in, since the sixth button does not wait for it.
    bool transformation;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class SkillsShown : public Skills, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(SkillsShown, FirstFiveAfterTheFlyInOutsideTheFirstGuideAndTheSixthAtLevelFifty) {
    const ShownCase& c = GetParam();
    startWithStock({1, 1, 1, 1, 1}, c.guideStage, c.heroLevel);
    // A single frame leaves the hero still flying in, when the first five buttons must be hidden
    // whatever the guide stage.
    step();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(button(i)->isVisible()) << "button " << i << " before the fly-in";
    }
    EXPECT_EQ(button(kTransformation)->isVisible(), c.transformation);
    flyIn();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(button(i)->isVisible(), c.firstFive) << "button " << i;
    }
    EXPECT_EQ(button(kTransformation)->isVisible(), c.transformation);
    // Buttons sit on their anchors at 2.5 times their size.
    auto* anchor = dynamic_cast<engine::ui::Button*>(screenprobe::widget("Button_skill_hujia"));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(button(kShield)->getPosition(), anchor->getPosition());
    EXPECT_FLOAT_EQ(button(kShield)->getScale(), 2.5f);
}

// Levels 49 and 50 lie on either side of the limit for the sixth button. Guide stages 1 and 2 do
// the same for the first five.
INSTANTIATE_TEST_SUITE_P(Cases, SkillsShown,
                         ::testing::Values(ShownCase{"AfterTheGuide", 10, 1, true, false},
                                           ShownCase{"FirstGuideStage", 1, 1, false, false},
                                           ShownCase{"LaterGuideStage", 2, 1, true, false},
                                           ShownCase{"LevelFifty", 10, 50, true, true},
                                           ShownCase{"LevelFortyNine", 10, 49, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, TheFirstBattleRevealsEachButtonWithTheStepThatPointsAtIt) {
    // Missile-only waves end at once, so waves 1 to 4 begin within the first frames and their
    // steps fall due together, 3 to 5 s in: they open one after the other, each once the one
    // before has been pressed through and the battle runs again. The missiles come down the
    // left edge, away from the hero, and a far enemy holds the last wave, so the battle
    // outlasts the steps.
    std::vector<Wave> waves(5, Wave{"1", {Placement{"99", "0", "0"}}});
    waves.push_back(Wave{"1", {Placement{"1", "100000"}}});
    testsupport::writeFile(fixture.file("wav01.json"), levelJson(waves));
    startBattle(1, 1);
    // The indices of the visible buttons among the first five, as a set that can be compared with
    // the expected one in a single check.
    auto shown = [this] {
        std::set<int> out;
        for (int i = 0; i < 5; ++i) {
            if (button(i)->isVisible()) {
                out.insert(i);
            }
        }
        return out;
    };
    struct Taught {
        // The button the highlight lies on. The set beside it holds all those the step newly
        // reveals, which may be more than this one.
        int pointed;
        std::set<int> buttons;
    };
    // Keyed by guide step. The visible set grows from {0} at step 2 to {0, 2}, then {0, 1, 2}, and
    // step 5 points at the dash and brings the medicine with it, which makes {0, 1, 2, 3, 4}.
    const std::map<int, Taught> taught = {
        {2, {0, {0}}}, {3, {2, {2}}}, {4, {1, {1}}}, {5, {3, {3, 4}}}};
    std::set<int> seen;
    std::set<int> expected;
    // Ends once five different steps have opened, or after at most sixty seconds' worth of passes
    // if one never does; the check on seen then reports which is missing.
    for (int i = 0; i < 60 * kFramesPerSecond && seen.size() < 5; ++i) {
        const int opened = screenprobe::guideStepShown();
        // With no step open, or one already dealt with still on screen, there is nothing to check,
        // so the battle just moves on a frame.
        if (opened == 0 || seen.count(opened)) {
            step();
            continue;
        }
        SCOPED_TRACE("step " + std::to_string(opened));
        seen.insert(opened);
        EXPECT_TRUE(LevelManager::sharedLevelManager()->isPaused);
        ASSERT_TRUE(screenprobe::runGuideTalk(*game));
        if (opened == 1) {
            EXPECT_EQ(shown(), std::set<int>{});
            continue; // the finger ends it after 2 s
        }
        // An unexpected step number fails here with its value, before the lookup with at() could
        // throw.
        ASSERT_EQ(taught.count(opened), 1u);
        const Taught& t = taught.at(opened);
        // The set only grows: a button revealed by an earlier step must still be visible at the
        // later ones.
        expected.insert(t.buttons.begin(), t.buttons.end());
        EXPECT_EQ(shown(), expected);
        const engine::Rect& rect = screenprobe::guideHighlight()->getRect();
        const engine::Vec2 centre = button(t.pointed)->screenCentre();
        EXPECT_TRUE(rect.containsPoint(centre)) << "the highlight misses its button";
        // The tap goes to the button's place while the highlight is up. One frame later the
        // highlight must be gone and the battle running, which is what lets the next step open.
        game->harness.tap(centre);
        step();
        EXPECT_EQ(screenprobe::guideHighlight(), nullptr);
        EXPECT_FALSE(LevelManager::sharedLevelManager()->isPaused);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(shown(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(Skills, AGuideStepDueWhileTheHeroIsDownWaitsForTheReviveAndTheBattleToRunOn) {
    std::vector<Wave> waves(5, Wave{"1", {Placement{"99", "0", "0"}}});
    waves.push_back(Wave{"1", {Placement{"1", "100000"}}});
    testsupport::writeFile(fixture.file("wav01.json"), levelJson(waves));
    startBattle(1, 1);
    // The first step is played through to its end, so the guide is idle and has its next lesson
    // still to come when the hero goes down.
    ASSERT_TRUE(screenprobe::stepUntil(*game, 10 * kFramesPerSecond,
                                       [] { return screenprobe::guideStepShown() == 1; }));
    ASSERT_TRUE(screenprobe::runGuideTalk(*game));
    ASSERT_TRUE(screenprobe::stepUntil(*game, 5 * kFramesPerSecond,
                                       [] { return screenprobe::guideStepShown() == 0; }));
    // Shot down before the next lesson: its time comes while the hero tumbles and the revive
    // window is up, and it waits.
    hero()->boom();
    auto reviveUp = [] {
        return screenprobe::findNamed(engine::Director::getInstance()->getRunningScene(),
                                      "GameLayerFuhuoLayer") != nullptr;
    };
    ASSERT_TRUE(screenprobe::stepUntil(*game, 5 * kFramesPerSecond, reviveUp));
    // Ten seconds is well past the 3 to 5 seconds at which the steps fall due. Checking every
    // frame also catches a step that opens only briefly.
    for (int i = 0; i < 10 * kFramesPerSecond; ++i) {
        step();
        ASSERT_EQ(screenprobe::guideStepShown(), 0) << "frame " << i;
    }
    // In the revive window this button accepts the revive. The pause window has a button of the
    // same name, so the probe presses whichever window is open.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_on"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, 10 * kFramesPerSecond,
                                       [] { return screenprobe::guideStepShown() != 0; }));
    EXPECT_EQ(hero()->getHeroState(), Player::kalive);
    EXPECT_TRUE(LevelManager::sharedLevelManager()->isPaused) << "the step pauses the battle";
}

// --- Plain overlay buttons -------------------------------------------------------------------

TEST_F(Skills, PlainDashButtonUnderAShownSkillButtonTakesNoTouches) {
    // Two dashes, so that a tap wrongly reaching the plain button would have a second one to
    // spend.
    startWithStock({0, 0, 0, 2, 0});
    flyIn();
    auto* plain = dynamic_cast<engine::ui::Button*>(screenprobe::widget("Button_skill_chongci"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isTouchEnabled());
    tap(kDash);
    // While the dash cools down a tap at its place reaches nothing that spends a second dash.
    screenprobe::tap(*game, "Button_skill_chongci");
    EXPECT_EQ(layer->get_points_chongci(), 1);
    // Called directly, it runs the dash like the skill button.
    layer->Button_skill_chongci_Callback(plain, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(layer->get_points_chongci(), 0);
    layer->Button_skill_chongci_Callback(plain, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(layer->get_points_chongci(), 0);
}

// A hidden skill button's place on screen takes no tap: not during the fly-in, not before the
// guide reveals it, and the transformation's place never below level 50.
struct HiddenPlaceCase {
    const char* name;
    int guideStage;
    int frames; // stepped before the taps
};

void PrintTo(const HiddenPlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class HiddenPlace : public Skills, public ::testing::WithParamInterface<HiddenPlaceCase> {};

TEST_P(HiddenPlace, TapsOnTheSixPlacesSpendNothing) {
    const HiddenPlaceCase& c = GetParam();
    startWithStock({1, 1, 1, 1, 1}, c.guideStage, 1);
    step(c.frames);
    const std::array<int, 5> countsBefore = counts();
    const std::array<int, 5> storedBefore = storedAll();
    audio->clear();
    // In Skill order with the transformation last, so places[i] is the spot belonging to
    // button(i).
    const char* const places[6] = {
        "Button_skill_huoliquankai", "Button_skill_daodan",   "Button_skill_hujia",
        "Button_skill_chongci",      "Button_skill_yaoxiang", "Button_skill_leitingzhansheng",
    };
    for (int i = 0; i < 6; ++i) {
        ASSERT_FALSE(button(i)->isVisible()) << "button " << i;
        // Three taps with a frame after each give a delayed reaction, or one that needs repeated
        // taps, the chance to show.
        for (int tap = 0; tap < 3; ++tap) {
            ASSERT_TRUE(screenprobe::tap(*game, places[i]));
            step();
        }
    }
    EXPECT_EQ(counts(), countsBefore);
    EXPECT_EQ(storedAll(), storedBefore);
    EXPECT_EQ(uses(), (std::array<int, 5>{0, 0, 0, 0, 0}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(button(i)->isCoolingDown()) << "button " << i;
    }
    // The transformation needs no stock, so the counters would not reveal it. Its effects would:
    // top fire power, protection and a running dash.
    EXPECT_NE(hero()->getHeroState(), Player::kjihuo_max);
    EXPECT_FALSE(hero()->isProtected());
    EXPECT_FALSE(lm()->dashActive);
    EXPECT_FALSE(played(kClick));
}

// Thirty frames end in the middle of the fly-in, with the guide long past. The second case runs
// the whole fly-in at guide stage 1, so there only the guide keeps the buttons hidden.
INSTANTIATE_TEST_SUITE_P(Cases, HiddenPlace,
                         ::testing::Values(HiddenPlaceCase{"DuringTheFlyIn", 10, 30},
                                           HiddenPlaceCase{"BeforeTheGuideRevealsThem", 1,
                                                           3 * kFramesPerSecond}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, TheSixthPlaceBelowLevelFiftyTakesNoTapAndAShownButtonTakesItsPlace) {
    // Level 49 is the highest at which the sixth button stays hidden, and the fly-in is completed
    // so that nothing else hides it.
    startWithStock({0, 0, 1, 0, 0}, 10, 49);
    flyIn();
    ASSERT_FALSE(button(kTransformation)->isVisible());
    audio->clear();
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(screenprobe::tap(*game, "Button_skill_leitingzhansheng"));
        step();
    }
    EXPECT_EQ(counts(), (std::array<int, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(storedAll(), (std::array<int, 5>{0, 0, 1, 0, 0}));
    EXPECT_FALSE(lm()->dashActive);
    EXPECT_FALSE(played(kClick));
    // The shield's place, with its button shown, takes the tap.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_skill_hujia"));
    EXPECT_TRUE(button(kShield)->isCoolingDown());
    EXPECT_EQ(stored(kStockOf[kShield]), 0);
}

// --- Desktop keys ----------------------------------------------------------------------------

TEST_F(Skills, DigitKeysPressTheSkillButtonsOnlyWhileTheyAreShown) {
    startWithStock({1, 1, 1, 1, 1});
    step();
    engine::pressKey("3"); // hidden until the fly-in: nothing
    EXPECT_EQ(layer->get_points_hudun(), 1);
    flyIn();
    struct Key {
        const char* name;
        Skill skill;
    };
    // The order decides the final counts. Key 2 spends the only bomb, and key 4 then credits a new
    // one, so the battle ends up with {0, 1, 0, 0, 0}.
    for (Key key : {Key{"1", kFirePower}, Key{"2", kBomb}, Key{"3", kShield}, Key{"4", kDash},
                    Key{"5", kMedicine}}) {
        engine::pressKey(key.name);
        EXPECT_TRUE(button(key.skill)->isCoolingDown()) << "key " << key.name;
    }
    EXPECT_EQ(counts(), (std::array<int, 5>{0, 1, 0, 0, 0})); // the dash's credited bomb
    engine::pressKey("4");                                    // cooling down: ignored
    EXPECT_EQ(lm()->itemUses[kDash], 1);
    // The press is sent after the fly-in, so only the hero's level keeps this button from
    // reacting.
    engine::pressKey("6"); // the transformation button is hidden below level 50
    EXPECT_FALSE(button(kTransformation)->isCoolingDown());
}

struct PauseKeyCase {
    const char* name;
    int guideStage;
    // The click sound stands for the pause button having taken the key.
    bool clicks;
};

void PrintTo(const PauseKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseKey : public Skills, public ::testing::WithParamInterface<PauseKeyCase> {};

TEST_P(PauseKey, PressesThePauseButtonWhenItIsShown) {
    startWithStock({0, 0, 0, 0, 0}, GetParam().guideStage);
    flyIn();
    audio->clear();
    engine::pressKey("pause");
    EXPECT_EQ(played(kClick), GetParam().clicks);
}

// The same key is sent in both cases. At guide stage 4 the pause button is hidden and the key must
// do nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PauseKey,
                         ::testing::Values(PauseKeyCase{"Shown", 10, true},
                                           PauseKeyCase{"HiddenByTheGuide", 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys and the pause window: a key is a tap on its button, so the window in front takes it.

int pauseWindows() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int n = 0;
    for (engine::Node* child : scene->getChildren()) {
        n += child->getName() == "GameLayerPauseLayer";
    }
    return n;
}

TEST_F(Skills, UnderThePauseWindowTheKeysSpendNothing) {
    startWithStock({1, 1, 1, 1, 1});
    flyIn();
    engine::pressKey("pause");
    ASSERT_EQ(pauseWindows(), 1);
    const std::array<int, 5> before = counts();
    // During the window's fade-in (the battle not yet paused), then once paused.
    for (int moment = 0; moment < 2; ++moment) {
        for (const char* key : {"1", "2", "3", "4", "5", "6"}) {
            engine::pressKey(key);
        }
        ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));
    }
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(storedAll(), before);
    EXPECT_EQ(uses(), (std::array<int, 5>{0, 0, 0, 0, 0}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(button(i)->isCoolingDown()) << "button " << i;
    }
    EXPECT_FALSE(lm()->bombActive);
    // None of the keys may close the window or open another one.
    EXPECT_EQ(pauseWindows(), 1);
}

struct TwoPausesCase {
    const char* name;
    bool firstIsKey;
    bool secondIsKey;
    bool twoFingers; // both fingers down on the button before either lifts
};

void PrintTo(const TwoPausesCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoPauses : public Skills, public ::testing::WithParamInterface<TwoPausesCase> {};

TEST_P(TwoPauses, FiftyMillisecondsApartOpenOneWindowAndContinueLeavesNone) {
    const TwoPausesCase& c = GetParam();
    startWithStock({0, 0, 0, 0, 0});
    flyIn();
    auto* pause = screenprobe::widget("Button_pause");
    ASSERT_NE(pause, nullptr);
    const engine::Size& size = pause->getContentSize();
    // The middle of the button in world coordinates, which is where the harness puts its touches.
    const engine::Vec2 at =
        pause->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    if (c.twoFingers) {
        game->harness.touchBegan(at, 0);
        // The second finger is already down on the button when the first one lifts and opens the
        // window, so its later release must not open a second.
        game->harness.touchBegan(at, 1);
        game->harness.touchEnded(at, 0);
        step(3);
        game->harness.touchEnded(at, 1);
    } else {
        // Takes true for the pause key and false for a tap on the button, so the four cases
        // without two fingers share one path.
        auto press = [&](bool key) {
            if (key) {
                engine::pressKey("pause");
            } else {
                game->harness.tap(at);
            }
        };
        press(c.firstIsKey);
        // Three frames are the fifty milliseconds of the test's name, short enough for the second
        // press to come before the battle is paused.
        step(3);
        press(c.secondIsKey);
    }
    EXPECT_EQ(pauseWindows(), 1);
    // The battle pauses a few frames after the window appears, so continuing is tried only once
    // the pause has really set in.
    ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));

    ASSERT_TRUE(screenprobe::tap(*game, "Button_on"));
    // One second gives the window time to close and the battle time to resume before both are
    // checked.
    step(kFramesPerSecond);
    EXPECT_EQ(pauseWindows(), 0);
    EXPECT_FALSE(lm()->isPaused);
    // And the next pause opens one again.
    engine::pressKey("pause");
    EXPECT_EQ(pauseWindows(), 1);
}

// Key and tap are tried in both orders, because they reach the pause button by different routes
// and either may come first.
INSTANTIATE_TEST_SUITE_P(Cases, TwoPauses,
                         ::testing::Values(TwoPausesCase{"TwoKeys", true, true, false},
                                           TwoPausesCase{"TwoTaps", false, false, false},
                                           TwoPausesCase{"TapThenKey", false, true, false},
                                           TwoPausesCase{"KeyThenTap", true, false, false},
                                           TwoPausesCase{"TwoFingers", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
