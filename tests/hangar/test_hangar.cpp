// The hangar hub as the player meets it: the carousel of the nine planes and its arrows, the
// plane's name, stars and item numbers, the lock panel that hides the launch deck on a locked
// plane, buying planes 6 to 9, the bays' doors, the stamina line and the turntable.
#include "hangar/HangarLaunch.h"

#include "shop/onLineTimer.h"
#include "support/LogCapture.h"
#include "vocabulary/TextKeys.h"

#include "base/RefPtr.h"
#include "core/EventDispatcher.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Vec2;
using engine::ui::Widget;

// Sound files whose plays are counted. The tests compare a count taken just before an action with
// one taken after it, so sounds from opening the screen do not matter.
constexpr const char* kClick = "music/effect_click.mp3";
constexpr const char* kUiChange = "music/effect_ui_change.mp3";
constexpr const char* kUpgrade = "music/effect_upgrade.mp3";

// The tests set the profile first and open the hangar afterwards, then act by taps or by direct
// calls to the handlers. Two shared checks describe a hangar at rest: expectDeck for the deck
// against the lock panel, expectShowing for the carousel. Both look at final positions, so the
// frames of a move or an animation must have run before they are called.
class Hangar : public HangarLaunch {
protected:
    // Null when the hangar is not the running screen or holds no such widget.
    static Widget* widget(const char* name) {
        return hangar() ? engine::ui::Helper::seekWidgetByName(hangar(), name) : nullptr;
    }
    /// Whether the widget and all its parents are shown.
    static bool shown(const Widget* w) {
        // A node's own flag says nothing about its parents, so the walk goes up to the root and
        // one hidden ancestor is enough for false.
        for (const engine::Node* n = w; n; n = n->getParent()) {
            if (!n->isVisible()) {
                return false;
            }
        }
        // A null widget skips the loop and ends here as not shown.
        return w != nullptr;
    }
    /// The launch deck (start and bays) is what the player sees and can reach, not the lock
    /// panel; or the other way round.
    void expectDeck(bool unlockedLook) {
        Widget* deck = widget("Image_kuang01");
        Widget* lock = widget("Image_kuang01_lock");
        ASSERT_NE(deck, nullptr);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(shown(deck), unlockedLook);
        EXPECT_EQ(shown(lock), !unlockedLook);
        // The opacity and the height are checked for the one in front alone; the other has only to
        // be hidden. Height 0 is where the panel comes to rest.
        Widget* inFront = unlockedLook ? deck : lock;
        EXPECT_EQ(inFront->getOpacity(), 255);
        EXPECT_FLOAT_EQ(inFront->getPositionY(), 0);
    }
    /// What the hangar shows for plane `plane`: the name, the stored current plane, its model
    /// in the centre and every other model off the screen on either side.
    void expectShowing(int plane) {
        ASSERT_NE(hangar(), nullptr);
        // Planes count from 1 and the index from 0, so plane 9 has index 8.
        EXPECT_EQ(hangar()->currentIndex(), plane - 1);
        EXPECT_EQ(profile()->gConfig_getCurrHero(), plane);
        EXPECT_EQ(screenprobe::text("Label_planeName"),
                  textOf(numbered(text_key::kPlaneNameFormat, plane)));
        EXPECT_NEAR(modelOnScreen(plane - 1).x, PlaneConfigScene::kCentreX, 0.5f);
        EXPECT_NEAR(modelOnScreen(plane - 1).y, PlaneConfigScene::kModelY, 0.5f);
        for (int i = 0; i < PlaneConfigScene::kPlaneCount; ++i) {
            if (i == plane - 1) {
                continue;
            }
            const float x = modelOnScreen(i).x;
            // Either side will do, since the side a model waits on depends on how the player
            // browsed.
            EXPECT_TRUE(std::abs(x - PlaneConfigScene::kLeftX) < 0.5f ||
                        std::abs(x - PlaneConfigScene::kRightX) < 0.5f)
                << "plane " << i + 1 << " at " << x;
        }
    }
};

TEST_F(Hangar, NineStepsEitherWayComeBackAndEachStepShowsItsNeighbour) {
    struct Case {
        const char* arrow;
        int start;
        int step; // +1: the next plane comes in
    };
    // The starts cover the wrap at both ends: left from 9 goes to 1 at the first step, and right
    // from 1 goes to 9.
    for (const Case& c : {Case{"Button_left", 1, +1}, Case{"Button_right", 1, -1},
                          Case{"Button_left", 9, +1}, Case{"Button_right", 5, -1}}) {
        SCOPED_TRACE(std::string(c.arrow) + " from plane " + std::to_string(c.start));
        openHangarOn(c.start);
        expectShowing(c.start);
        int plane = c.start;
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(tapHangar(c.arrow));
            // The move has to end before the next tap, because arrows are ignored while it runs.
            stepFrames(kStepFrames);
            // Wraps within 1 to 9: from 9 with +1 it is 18 % 9 + 1 = 1, from 1 with -1 it is 8 % 9
            // + 1 = 9. The added 9 keeps the left side from going negative, where % would give a
            // negative result.
            plane = (plane - 1 + c.step + 9) % 9 + 1;
            SCOPED_TRACE("step " + std::to_string(i + 1));
            expectShowing(plane);
        }
        EXPECT_EQ(plane, c.start);
    }
}

TEST_F(Hangar, TapsDuringAMoveDoNothingUntilItsLockEnds) {
    openHangarOn(1);
    const int clicks = playedCount(kClick);
    ASSERT_TRUE(tapHangar("Button_left"));
    stepFrames(30); // half of the move
    EXPECT_FALSE(hangar()->buttonsEnabled());
    // The models are still under way: the one leaving is between the centre and the left.
    EXPECT_LT(modelOnScreen(0).x, PlaneConfigScene::kCentreX - 1);
    EXPECT_GT(modelOnScreen(0).x, PlaneConfigScene::kLeftX + 1);
    // The start button is among them because it would leave the hangar, which the null check below
    // would show.
    for (const char* name : {"Button_left", "Button_right", "Button_start"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tapHangar(name));
        stepFrames(2);
        ASSERT_NE(hangar(), nullptr) << "the hangar was left";
        // The index names the arriving plane from the start of the move, so it is already 1 while
        // the models are still sliding.
        EXPECT_EQ(hangar()->currentIndex(), 1);
    }
    EXPECT_EQ(playedCount(kClick), clicks + 1) << "only the first arrow clicked";
    stepFrames(40); // 1.1 s after the first tap
    EXPECT_TRUE(hangar()->buttonsEnabled());
    ASSERT_TRUE(tapHangar("Button_left"));
    stepFrames(kStepFrames);
    expectShowing(3);
}

TEST_F(Hangar, BrowsingOntoALockedPlaneSwitchesToTheLockPanelOnce) {
    // The seeded save owns plane 1 only.
    openHangarOn(1);
    // Opening on an owned plane plays the switch to the deck once. The counts further down are
    // totals that include this one.
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToUnlocked), 1);
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToLocked), 0);
    stepFrames(kSettleFrames);
    expectDeck(true);
    screenshot("hangar_unlocked_plane1");
    Widget* start = widget("Button_start");
    ASSERT_NE(start, nullptr);
    // Taken while the deck is in place, because the button will be hidden when this point is
    // tapped later.
    const Vec2 startAt = start->convertToWorldSpace(
        Vec2(start->getContentSize().width / 2, start->getContentSize().height / 2));

    const int changes = playedCount(kUiChange);
    ASSERT_TRUE(tapHangar("Button_left"));
    stepFrames(kStepFrames);
    expectShowing(2);
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToLocked), 1);
    EXPECT_EQ(playedCount(kUiChange), changes + 1);
    expectDeck(false);
    screenshot("hangar_locked_plane2");

    // Between two locked planes the panel stays.
    ASSERT_TRUE(tapHangar("Button_left"));
    stepFrames(kStepFrames);
    expectShowing(3);
    // Both counts stand still from plane 2 to 3: the switch follows a change between owned and
    // locked, not each step.
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToLocked), 1);
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToUnlocked), 1);
    EXPECT_EQ(playedCount(kUiChange), changes + 1);
    expectDeck(false);

    // A finger where the launch button was reaches nothing, and neither does the back key's
    // way of tapping it.
    game->harness.tap(startAt);
    // Time enough for a scene change to begin and finish, had the tap reached the launch button.
    stepFrames(kFadeFrames + 5);
    EXPECT_NE(hangar(), nullptr);
    engine::ui::Widget* zhanji = widget("Button_zhanji");
    // On a deck in reach this button answers with its bay or with a refusal window, so no window
    // may come up here.
    tapWidget(zhanji);
    stepFrames(5);
    EXPECT_EQ(front<WindowsLayer>(), nullptr);

    // Back to plane 1 through 2: the deck comes back.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapHangar("Button_right"));
        stepFrames(kStepFrames);
    }
    expectShowing(1);
    // One from the opening and one from this return. Plane 2 on the way is locked and adds
    // nothing.
    EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToUnlocked), 2);
    expectDeck(true);
}

TEST_F(Hangar, TheLockPanelShowsEachPlanesHeadTextAndPrice) {
    struct Case {
        int plane;
        const char* head;
        const char* price; // "": no price, no crystal, no unlock button
    };
    // Planes 2 and 5 stand for those without a price, which share one head; each of 6 to 9 has its
    // own head and price.
    const Case cases[] = {
        {2, "robin_normal.png", ""},   {5, "robin_normal.png", ""},
        {6, "jones_normal.png", "50"}, {7, "blues_normal.png", "100"},
        {8, "jack_normal.png", "300"}, {9, "xxxcaptain_normal.png", "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("plane " + std::to_string(c.plane));
        openHangarOn(c.plane);
        stepFrames(kSettleFrames);
        expectDeck(false);
        if (c.plane == 6) {
            screenshot("hangar_locked_plane6");
        }
        auto* head = dynamic_cast<engine::ui::ImageView*>(widget("Image_icon"));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getTextureFile(), std::string("PlaneConfigUIXLayer/image_head/") + c.head);
        EXPECT_EQ(screenprobe::text("Label_planeInfo"),
                  textOf(numbered(text_key::kPlaneInfoFormat, c.plane)));
        // Rules out a match of two empty strings in the check above, as when the text of a key is
        // lacking.
        EXPECT_FALSE(screenprobe::text("Label_planeInfo").empty());
        const bool priced = *c.price != '\0';
        EXPECT_EQ(shown(widget("Button_unlock")), priced);
        EXPECT_EQ(shown(widget("Image_zuanshi")), priced);
        // The button and the crystal are hidden through visibility but the cost label through its
        // opacity, hence the different check.
        EXPECT_EQ(widget("Label_crystalcost")->getOpacity(), priced ? 255 : 0);
        if (priced) {
            EXPECT_EQ(screenprobe::text("Label_crystalcost"), c.price);
        }
    }
}

TEST_F(Hangar, PlaneSixIsBoughtOnlyWithItsSideLevelPassedAndItsPrice) {
    struct Case {
        const char* name;
        int sideLevel; // "task_zhixian_01"
        int crystals;
        const char* window; // null: bought
    };
    // The second case fails on both counts and expects the level window, which fixes the order:
    // the side level is tested before the price. The others sit around the price of 50: 49 is
    // refused, 50 leaves 0 and 80 leaves 30.
    const Case cases[] = {
        {"side level not passed, rich", 0, 10000, text_key::kNeedPassLevel},
        {"side level not passed, poor", 0, 0, text_key::kNeedPassLevel},
        {"one crystal short", 1, 49, text_key::kNotCrystal},
        {"exactly the price", 1, 50, nullptr},
        {"more than the price", 1, 80, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Locked again for each case, since an earlier one may have bought the plane.
        profile()->gConfig_setHeroLocked(cellOf(0), 6);
        profile()->gConfig_setZhiXian(1, c.sideLevel);
        profile()->gConfig_setCrystal(cellOf(c.crystals));
        openHangarOn(6);
        stepFrames(kSettleFrames);
        const int upgrades = playedCount(kUpgrade);
        ASSERT_TRUE(tapHangar("Button_unlock"));
        stepFrames(kSettleFrames);
        if (c.window) {
            EXPECT_EQ(frontWindowText(), textOf(c.window));
            EXPECT_FALSE(unlocked(6));
            // A refusal spends nothing.
            EXPECT_EQ(crystals(), c.crystals);
            closeAll();
            expectDeck(false);
            continue;
        }
        EXPECT_EQ(front<WindowsLayer>(), nullptr);
        EXPECT_TRUE(unlocked(6));
        EXPECT_EQ(crystals(), c.crystals - 50);
        // The label must follow the purchase at once, without the hangar being opened again.
        EXPECT_EQ(screenprobe::text("Label_crystal"), std::to_string(c.crystals - 50));
        EXPECT_EQ(playedCount(kUpgrade), upgrades + 1);
        // The hangar opened on a locked plane, so this one play comes from the purchase.
        EXPECT_EQ(hangar()->lockAnimationsPlayed(PlaneConfigScene::kToUnlocked), 1);
        expectDeck(true);
        // A second tap finds the button out of reach and the plane owned: nothing is spent.
        tapWidget(widget("Button_unlock"));
        hangar()->effect_Button_unlock(6, 50);
        stepFrames(kSettleFrames);
        EXPECT_EQ(crystals(), c.crystals - 50);
    }
}

TEST_F(Hangar, AStepDuringTheUnlockLockIgnoresTheUnlockButton) {
    // With this side level set and 1000 crystals in hand, money is no obstacle, as plane 7 costs
    // 100. What has to stop the purchase is the lock of the running step.
    profile()->gConfig_setZhiXian(2, 1);
    profile()->gConfig_setCrystal(cellOf(1000));
    openHangarOn(6);
    ASSERT_TRUE(tapHangar("Button_left")); // to plane 7
    stepFrames(10);
    // Called directly, so the handler itself must refuse, whether or not the button can be reached
    // at this moment.
    hangar()->Button_unlock_Callback();
    stepFrames(kStepFrames);
    EXPECT_FALSE(unlocked(7));
    EXPECT_EQ(crystals(), 1000);
}

TEST_F(Hangar, EachBayButtonOpensItsScreenOrSaysWhatIsMissing) {
    struct Case {
        const char* button;
        int completed;
        const char* refusal; // a window key; null: the bay opens
        const char* bay;
    };
    // The fighter bay and the wingman bay are tried on both sides of their limits: refused after
    // level 1 and open after 2, refused after 2 and open after 3. The remaining buttons must work
    // with no level completed.
    const Case cases[] = {
        {"Button_zhanji", 0, text_key::kNeedPass2, nullptr},
        {"Button_zhanji", 1, text_key::kNeedPass2, nullptr},
        {"Button_zhanji", 2, nullptr, scenes::kFighterBay},
        {"Button_liaoji", 2, text_key::kNeedPass3, nullptr},
        {"Button_liaoji", 3, nullptr, scenes::kWingmanBay},
        {"Button_danmu", 0, nullptr, scenes::kBarrageBay},
        {"Button_hujia", 0, nullptr, scenes::kArmourBay},
        {"Button_zhuangbei", 0, nullptr, scenes::kColours},
        {"Button_start", 0, nullptr, scenes::kMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " after level " + std::to_string(c.completed));
        profile()->gConfig_setComplateLevel(c.completed);
        openHangarOn(1);
        stepFrames(kSettleFrames);
        engine::Scene* before = scene();
        ASSERT_TRUE(tapHangar(c.button));
        if (c.refusal) {
            stepFrames(kSettleFrames);
            EXPECT_EQ(frontWindowText(), textOf(c.refusal));
            // The refusal is a window over the same scene, not a scene change.
            EXPECT_EQ(scene(), before);
            // Closed here so that the window does not stand in front during the next case.
            closeAll();
            continue;
        }
        EXPECT_TRUE(settleOn(c.bay, before));
    }
}

TEST_F(Hangar, OnceLeavingNothingOfTheHangarAnswers) {
    openHangarOn(1);
    // Holds a reference so that the hangar outlives the scene change and its handlers can still be
    // called below.
    engine::RefPtr<PlaneConfigScene> left(hangar());
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    ASSERT_TRUE(tapHangar("Button_back"));
    // Every button and the turntable went off the dispatcher with the scene change: there is
    // nothing of the hangar left to remove, while the title's listeners are in place.
    const size_t listeners = touches->getListenerCount();
    // The true takes in the children as well, so a listener left on a button would lower the
    // count.
    touches->removeEventListenersForTarget(left.get(), true);
    EXPECT_EQ(touches->getListenerCount(), listeners);
    // Without this, an empty dispatcher would satisfy the equality above and prove nothing.
    EXPECT_GT(listeners, 0u);
    // The handlers themselves refuse a second way out.
    left->Button_start_Callback();
    left->Button_left_Callback();
    EXPECT_EQ(left->currentIndex(), 0);
    // The start handler called above would have led to the map, so arriving at the title shows
    // that the first way out held.
    ASSERT_TRUE(settleOn("MainScene"));
    EXPECT_EQ(title(), screenprobe::screen<MainScene>("MainScene"));
}

TEST_F(Hangar, TheBackKeyAndTheBackButtonLeadToTheTitle) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "button");
        // Opened anew for each pass, because the one before ended on the title.
        openHangarOn(1);
        const int clicks = playedCount(kClick);
        if (key) {
            engine::pressBackKey();
            stepFrames(1);
        } else {
            ASSERT_TRUE(tapHangar("Button_back"));
        }
        ASSERT_TRUE(settleOn("MainScene"));
        EXPECT_EQ(playedCount(kClick), clicks + 1);
    }
}

TEST_F(Hangar, PlaneInfoShowsTheItemNumbersTheStarsAndTheStaminaLine) {
    // Each number shown is used divided by base, rounded down: 25 / 10 gives 2, 9 / 10 gives 0 and
    // 100 / 7 gives 14.
    const int used[4] = {25, 9, 0, 100};
    const int base[4] = {10, 10, 0, 7}; // a divisor of 0 shows 0
    for (int k = 1; k <= 4; ++k) {
        profile()->gConfig_setItemsUsed(cellOf(used[k - 1]), k);
        profile()->gConfig_setItemsBased(cellOf(base[k - 1]), k);
    }
    // Set on plane 4, the one opened next, as stars are stored for each plane.
    profile()->gConfig_setHeroXingji(cellOf(3), 4);
    openHangarOn(4);
    const char* expected[4] = {"2", "0", "0", "14"};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(screenprobe::text(numbered("Label_p%d", k)), expected[k - 1]) << k;
    }
    for (int s = 1; s <= 5; ++s) {
        // Unlit stars are made transparent, so the opacity tells them apart.
        EXPECT_EQ(widget(numbered("Image_s%d", s).c_str())->getOpacity(), s <= 3 ? 255 : 0) << s;
    }
    // A little more than a second, so the stamina line has been refreshed at least once.
    stepFrames(65);
    const unsigned int seconds = onLineTimer::getExistingInstance()->get_online_timer();
    // Read with no frame run since the timer, so the two can be at most one refresh apart. The
    // second before is written as + 59 because the value is unsigned: at 120 the line may say 0 or
    // 179 % 60 = 59, with no step below zero.
    const std::string line = screenprobe::text("Label_tili_info");
    // Refreshed once a second: the timer's reading of this second or of the one before.
    EXPECT_TRUE(line == "+2 / " + std::to_string(seconds % 60) + " s " ||
                line == "+2 / " + std::to_string((seconds + 59) % 60) + " s ")
        << line << " at " << seconds;
    // The stamina heart beats beside it.
    ASSERT_NE(hangar()->root()->getChildByName("Tiliheart"), nullptr);
    EXPECT_EQ(hangar()->root()->getChildByName("Tiliheart")->getLocalZOrder(), 2);
}

TEST_F(Hangar, BadStoredValuesShowTheNearestValidState) {
    struct Case {
        const char* name;
        int hero;
        int colour;
        int stars; // of plane 1
        int shownPlane;
        int shownColour;
        int litStars;
    };
    // Each value is moved to the nearer end of its range: planes to 1 to 9, colours to 1 to 6,
    // stars to 0 to 5. So plane 10 shows 9, colour 99 shows 6 and -2 stars show none.
    const Case cases[] = {
        {"plane 0", 0, 1, 0, 1, 1, 0},    {"plane 10", 10, 1, 0, 9, 1, 0},
        {"plane -7", -7, 1, 0, 1, 1, 0},  {"colour 0", 1, 0, 0, 1, 1, 0},
        {"colour 99", 1, 99, 0, 1, 6, 0}, {"stars -2", 1, 1, -2, 1, 1, 0},
        {"stars 9", 1, 1, 9, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile()->gConfig_setColorType(c.colour);
        profile()->gConfig_setHeroXingji(cellOf(c.stars), 1);
        // Made before the hangar opens, as the values are read and reported during the opening.
        testsupport::LogCapture logs;
        openHangarOn(c.hero);
        EXPECT_FALSE(logs.lines.empty()) << "the bad value is logged";
        // This also compares the stored current plane, so the profile must hold the valid number
        // too, not just the screen.
        expectShowing(c.shownPlane);
        for (int i = 0; i < PlaneConfigScene::kPlaneCount; ++i) {
            ASSERT_NE(hangar()->model(i), nullptr) << i;
            EXPECT_EQ(hangar()->model(i)->getColorType(), c.shownColour);
        }
        // The stars were set on plane 1, so they say nothing when another plane is shown.
        if (c.shownPlane == 1) {
            for (int s = 1; s <= 5; ++s) {
                EXPECT_EQ(widget(numbered("Image_s%d", s).c_str())->getOpacity(),
                          s <= c.litStars ? 255 : 0);
            }
        }
        profile()->gConfig_setHeroXingji(cellOf(0), 1);
    }
}

TEST_F(Hangar, TheTurntableTurnsTheCentredPlaneOnlyWhileItStands) {
    openHangarOn(1);
    Plane* plane = hangar()->model(0);
    ASSERT_NE(plane, nullptr);
    const engine::Vec3 before = plane->getRotation3D();
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    // The touches go through the dispatcher, as a finger's would, so the turntable's own listener
    // is tested. The drag of 50 for 10 degrees makes 0.2 degrees a unit.
    touches->dispatchTouchBegan(1, Vec2(540, 700));
    touches->dispatchTouchMoved(1, Vec2(590, 750)); // +50, +50: 10 degrees of each
    touches->dispatchTouchEnded(1, Vec2(590, 750));
    stepFrames(1);
    const engine::Vec3 turned = plane->getRotation3D();
    EXPECT_NEAR(turned.x, before.x + 10, 0.01f);
    EXPECT_NEAR(turned.y, before.y + 10, 0.01f);

    ASSERT_TRUE(tapHangar("Button_left"));
    // Ten frames in, the carousel is still moving and the turntable must not answer.
    stepFrames(10);
    Plane* arriving = hangar()->model(1);
    const engine::Vec3 moving = arriving->getRotation3D();
    touches->dispatchTouchBegan(1, Vec2(540, 700));
    touches->dispatchTouchMoved(1, Vec2(600, 760));
    touches->dispatchTouchEnded(1, Vec2(600, 760));
    // Compared exactly, which works because no frame is run between the two readings: nothing but
    // the touches could have turned the model.
    EXPECT_EQ(arriving->getRotation3D(), moving);
    // The plane leaving keeps the angle it was given before the step.
    EXPECT_EQ(plane->getRotation3D(), turned);
}

TEST_F(Hangar, GuideStepsPointAtTheStartAndTheWingmanBayWhenTheyCanBePressed) {
    struct Case {
        const char* what;
        int stage;
        int completed;
        int plane;
        int step; // 0: none
        engine::Rect rect;
    };
    // Both steps depend on what can be pressed: the start needs an owned plane, so plane 4 gets
    // none, and the wingman bay needs level 3, so level 2 gets none. Stage 2 and stage 5 have no
    // step in the hangar.
    const Case cases[] = {
        {"stage 1: the way to the map", 1, 0, 1, 8, engine::Rect(330, 90, 420, 140)},
        {"stage 4: the wingman bay", 4, 3, 1, 22, engine::Rect(340, 280, 180, 180)},
        {"stage 4 before the wingman can be had", 4, 2, 1, 0, {}},
        {"stage 1 on a plane not owned", 1, 0, 4, 0, {}},
        {"stage 2", 2, 1, 1, 0, {}},
        {"guide over", 5, 3, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a step reached in the case before does not carry over into this one.
        profile()->guideStep = 0;
        profile()->gConfig_setNewuserguideType(c.stage);
        profile()->gConfig_setComplateLevel(c.completed);
        openHangarOn(c.plane);
        EXPECT_EQ(screenprobe::guideStepShown(), c.step);
        if (c.step == 0) {
            // With no step due, nothing modal may cover the hangar, not even an empty guide layer.
            EXPECT_EQ(ModalLayer::topModal(), nullptr);
            continue;
        }
        // The talk has to be run through first; the highlight is read after it.
        ASSERT_TRUE(screenprobe::runGuideTalk(*game));
        EXPECT_EQ(screenprobe::guideHighlight()->getRect(), c.rect);
        // The next scene change takes the screen, its highlight and all.
    }
}

} // namespace
