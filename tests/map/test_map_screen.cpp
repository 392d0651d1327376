/*
 * Tests the level map as the player sees it: the marker, passed pictures, stars, taps on levels,
 * the back key, guide steps and the scrolling of its three views. A test first writes the profile
 * or level list into the store and then calls openMap, because the map takes its state from there
 * when it opens. Each openMap changes to a new scene, so widgets have to be fetched again through
 * map() or levelButton() afterwards. MapScreen covers the opened map and its pop-ups, MapScroll
 * adds finger drags, and the fade of the background pictures is also checked as a plain function.
 */
#include "map/MapLaunch.h"

#include "hangar/PlaneConfigScene.h"
#include "shell/BackKeyRouter.h"
#include "shell/ModalLayer.h"
#include "shell/StringHelper.h"
#include "shop/ItemsBuyLayer.h"
#include "support/LogCapture.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "ui/GUIReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::ui::ScrollView;
using engine::ui::Widget;

constexpr float kViewBottom = 40; // the level view's window on screen
constexpr float kViewTop = kViewBottom + MapSelectScene::kVisibleHeight;

bool insideView(const Vec2& p) {
    return p.x >= 0 && p.x <= 1080 && p.y >= kViewBottom && p.y <= kViewTop;
}

/// The level whose button the marker's particles sit on; 0 when there is no marker.
int markedLevel() {
    // The buttons of a chapter share one parent, so finding the glow there is not enough. Its
    // position must also match the button's; both are in the parent's coordinates, and half a
    // point is allowed for rounding.
    for (int n = 1; n <= MapSelectScene::kLevelCount; ++n) {
        Widget* button = MapLaunch::levelButton(n);
        engine::Node* glow = button ? button->getParent()->getChildByName("levelNotice") : nullptr;
        if (glow && glow->getPosition().distance(button->getPosition()) < 0.5f) {
            return n;
        }
    }
    return 0;
}

// Null when no window is open and also when the top one is of another kind, such as the refusal
// for a locked level.
ItemsBuyLayer* itemShop() {
    return dynamic_cast<ItemsBuyLayer*>(ModalLayer::topModal());
}

class MapScreen : public MapLaunch {};

TEST_F(MapScreen, TheMarkerSitsOnTheNextLevelAndTheMapShowsItsChapter) {
    struct Case {
        const char* completed; // as stored
        int marked;            // 0: no marker
        float percent;         // where all three views stand; < 0: where the layout puts them
    };
    // The marker stands on completed + 1, and the map shows the chapter of ten levels it belongs
    // to, 20 percent further up for each chapter: level 10 is still at 100, 11 at 80, 26 at 60 and
    // 60 at 0. Negative text and text that is no number count as nothing completed. From 60 on
    // there is no next level, so there is neither a marker nor a scroll.
    const Case cases[] = {
        {"0", 1, 100}, {"9", 10, 100}, {"10", 11, 80}, {"25", 26, 60},  {"59", 60, 0},
        {"60", 0, -1}, {"-5", 1, 100}, {"99", 0, -1},  {"abc", 1, 100},
    };
    // Where the layout itself leaves the level view.
    engine::RefPtr<Widget> layout =
        engine::ui::GUIReader::getInstance()->widgetFromJsonFile(MapSelectScene::kLayoutFile);
    ASSERT_NE(layout, nullptr);
    // Looks up the view of the same name in an untouched copy of the layout. The -1000 is far from
    // any real percentage, so a view that is not found fails the comparison.
    auto layoutPercent = [layout](ScrollView* view) {
        auto* fresh = dynamic_cast<ScrollView*>(
            engine::ui::Helper::seekWidgetByName(layout.get(), view->getName()));
        return fresh ? percentOf(fresh) : -1000.0f;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("completed ") + c.completed);
        openMap(c.completed);
        MapSelectScene* screen = map();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(markedLevel(), c.marked);
        for (ScrollView* view :
             {screen->levelView(), screen->dustView(), screen->backgroundView()}) {
            ASSERT_NE(view, nullptr);
            // Percentages make the three views comparable whatever the length of their contents.
            const float percent = c.percent < 0 ? layoutPercent(view) : c.percent;
            EXPECT_NEAR(percentOf(view), percent, 0.01f) << view->getName();
        }

        // Every level up to the bound of the completed one shows the passed picture.
        const int bound = c.marked ? c.marked - 1 : MapSelectScene::kLevelCount;
        // For a completed 25 the marker is on 26 and the bound is 25: levels 1 to 25 must show the
        // passed picture and 26 to 60 must not. Without a marker all 60 must show it.
        for (int n = 1; n <= MapSelectScene::kLevelCount; ++n) {
            ASSERT_NE(levelButton(n), nullptr) << n;
            EXPECT_EQ(levelButton(n)->getNormalFile() == MapSelectScene::kPassedPicture, n <= bound)
                << "level " << n;
        }
        if (!c.marked) {
            continue;
        }
        // The player sees the marker on its button, inside the level view.
        const Vec2 button = onScreen(levelButton(c.marked));
        EXPECT_TRUE(insideView(button)) << button.x << ", " << button.y;
        engine::Node* chapter = levelButton(c.marked)->getParent();
        struct Part {
            const char* name;
            Vec2 offset;
            int z;
            float scaleX, scaleY;
        };
        // All three nodes hang on the chapter beside the button, not on the button itself. The
        // glow and the shandian node sit at its centre, the plane 60 points above, and the z-order
        // stacks them in this order.
        for (const Part& part : {Part{"levelNotice", Vec2(0, 0), 2, 2.0f, 1.0f},
                                 Part{"shandian", Vec2(0, 0), 3, 1.0f, 0.5f},
                                 Part{"levelNotice_plane", Vec2(0, 60), 4, 2.0f, 2.0f}}) {
            engine::Node* node = chapter->getChildByName(part.name);
            ASSERT_NE(node, nullptr) << part.name;
            // The node's position is relative to the chapter while the button's centre is in
            // screen coordinates, so it has to be converted before the two are compared.
            const Vec2 at = chapter->convertToWorldSpace(node->getPosition());
            EXPECT_NEAR(at.x, button.x + part.offset.x, 0.5f) << part.name;
            EXPECT_NEAR(at.y, button.y + part.offset.y, 0.5f) << part.name;
            EXPECT_EQ(node->getLocalZOrder(), part.z) << part.name;
            EXPECT_FLOAT_EQ(node->getScaleX(), part.scaleX) << part.name;
            EXPECT_FLOAT_EQ(node->getScaleY(), part.scaleY) << part.name;
        }
    }
}

TEST_F(MapScreen, AFreshMapShowsLevelOneAtTheBottomUnderTheTopBar) {
    openMap(0);
    const Vec2 first = onScreen(levelButton(1));
    // The centre comes out at (395, 380) on the screen. The first guide step below highlights the
    // same spot.
    EXPECT_NEAR(first.x, 395, 0.5f);
    EXPECT_NEAR(first.y, kViewBottom + 340, 0.5f);
    EXPECT_TRUE(insideView(first));
    // The top bar's labels are the profile's, not the layout's.
    LevelManager* profile = LevelManager::sharedLevelManager();
    EXPECT_EQ(screenprobe::text("Label_TiLi"),
              std::to_string(profile->gConfig_returnTiLi()->getValue()));
    EXPECT_EQ(screenprobe::text("Label_coins"),
              std::to_string(profile->gConfig_returnCoin()->getValue()));
    // The constellations start hidden; they come with the scroll.
    for (int k = 1; k <= 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Image_map%02d", k);
        EXPECT_EQ(screenprobe::widget(name)->getOpacity(), 0) << name;
    }
}

TEST_F(MapScreen, StarsLightAsTheirRecordSays) {
    struct Case {
        int level;
        const char* star;
        int opacity[3]; // star01, star02, star03
    };
    // A value that is not 0 to 3 leaves the layout's stars (all dark).
    const Case cases[] = {
        {1, "0", {0, 0, 0}},     {2, "1", {0, 255, 0}},
        {3, "2", {255, 0, 255}}, {4, "3", {255, 255, 255}},
        {5, "4", {0, 0, 0}},     {6, "-1", {0, 0, 0}},
        {7, "two", {0, 0, 0}},   {8, "", {0, 0, 0}},
        {9, "2x", {0, 0, 0}},    {10, "99999999999999999999", {0, 0, 0}},
    };
    // The remaining levels keep three stars, so a bad record that affected its neighbours or ended
    // the reading of the list would show at level 60.
    std::vector<level_UIconfig> list = levelList("3");
    for (const Case& c : cases) {
        // Records are found by their place in the list: level n is at index n - 1.
        list[c.level - 1].Star = c.star;
    }
    storeList(writeLevelList(list));
    openMap(60);
    for (const Case& c : cases) {
        for (int s = 0; s < 3; ++s) {
            char name[16];
            std::snprintf(name, sizeof name, "Image_star%02d", s + 1);
            Widget* star = engine::ui::Helper::seekWidgetByName(levelButton(c.level), name);
            ASSERT_NE(star, nullptr);
            // One star lights the middle picture, two light the outer pair and three light all.
            // The whole text must be a number from 0 to 3, so "2x" lights nothing, and neither
            // does a number too long for an integer.
            EXPECT_EQ(star->getOpacity(), c.opacity[s])
                << "level " << c.level << " star " << c.star << " " << name;
        }
    }
    // Past the table the list's three stars show.
    Widget* last = engine::ui::Helper::seekWidgetByName(levelButton(60), "Image_star02");
    EXPECT_EQ(last->getOpacity(), 255);
}

TEST_F(MapScreen, ABrokenLevelListShowsWhatItCanAndIsNeverRewritten) {
    // One list ends early and the other has ten records more than the map has levels; the surplus
    // must do no harm.
    std::vector<level_UIconfig> five = levelList("3");
    five.resize(5);
    std::vector<level_UIconfig> seventy = levelList("1");
    for (int n = 61; n <= 70; ++n) {
        seventy.push_back({std::to_string(n), "1", "1"});
    }
    struct Case {
        const char* name;
        std::string text;
        int records; // entries the list holds for levels 1, 2, ...
        int starred; // of those, the first `starred` show
        int stars;   // this many stars
    };
    // In the last case the entries carry no Level, so their place alone decides which level they
    // belong to. A Star given as a plain number is accepted, so level 1 shows two stars; the six
    // entries after it show none but still count as records.
    const Case cases[] = {
        {"short", writeLevelList(five), 5, 5, 3},
        {"long", writeLevelList(seventy), 60, 60, 1},
        {"not JSON", "[{\"Level\":\"1\",\"Star\":", 0, 0, 0},
        {"not an array", "{\"Level\":\"1\",\"Star\":\"3\"}", 0, 0, 0},
        {"empty", "", 0, 0, 0},
        {"numbers and nonsense",
         "[{\"Star\":2},{\"Star\":[3]},{\"Star\":{\"a\":1}},7,null,{\"Star\":true},"
         "{\"Star\":\"1.5\"}]",
         7, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeList(c.text);
        // The progress has its own key, so a damaged list cannot change it: with 8 completed the
        // marker is on 9 in all these cases.
        localStorageSetItem(profile_key::kComplateLevel, "8");
        openMap();
        ASSERT_NE(map(), nullptr);
        for (int n = 1; n <= MapSelectScene::kLevelCount; ++n) {
            // With two or more stars the outer picture is lit, with an odd number the middle one.
            // Stars do not depend on progress: in the long list they show on all 60 levels
            // although just 8 are completed.
            const bool shown = n <= c.starred;
            Widget* outer = engine::ui::Helper::seekWidgetByName(levelButton(n), "Image_star01");
            Widget* middle = engine::ui::Helper::seekWidgetByName(levelButton(n), "Image_star02");
            ASSERT_NE(outer, nullptr);
            ASSERT_NE(middle, nullptr);
            EXPECT_EQ(outer->getOpacity(), shown && c.stars >= 2 ? 255 : 0) << "level " << n;
            EXPECT_EQ(middle->getOpacity(), shown && c.stars % 2 == 1 ? 255 : 0) << "level " << n;
            // A level the list lacks keeps the locked look even when passed.
            EXPECT_EQ(levelButton(n)->getNormalFile() == MapSelectScene::kPassedPicture,
                      n <= 8 && n <= c.records)
                << "level " << n;
        }
        EXPECT_EQ(markedLevel(), 9) << "the progress is the completed level's, not the list's";

        // A locked level is refused, an open one leads on: the list stays as it was.
        tapLevel(10);
        EXPECT_EQ(screenprobe::text("Label_neirong"),
                  StringHelper::getInstance()->getString(text_key::kNotLevel));
        EXPECT_EQ(storedList(), c.text);
        // Starts over with a new map, because the refusal window still lies on top of the old one.
        openMap();
        // Level 9 opens by progress alone, even where the list has no record for it.
        tapLevel(9);
        EXPECT_TRUE(screenprobe::skipDialogue(*game));
        EXPECT_NE(itemShop(), nullptr);
        EXPECT_EQ(LevelManager::sharedLevelManager()->gConfig_getCurrentLevel(), 9);
        EXPECT_EQ(storedList(), c.text);
    }
}

TEST_F(MapScreen, AnOpenLevelLeadsToTheItemShopALockedOneToTheNotLevelWindow) {
    struct Case {
        int level;
        bool open;
    };
    // With 5 completed, levels 1 to 6 are open: those already passed can be played again, and 7 is
    // the first locked one.
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (const Case& c :
         {Case{6, true}, Case{3, true}, Case{1, true}, Case{7, false}, Case{10, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // 42 and 2 are marks that an open level must overwrite with its own number and type 1. A
        // refused tap has to leave both alone.
        profile->gConfig_setCurrentLevel(42);
        profile->gConfig_setLevelType(2);
        openMap(5);
        const std::string list = storedList();
        // Forgets the sounds made while the map opened, so a click found below belongs to the tap.
        audio->clear();
        tapLevel(c.level);
        EXPECT_EQ(profile->gConfig_getCurrentLevel(), c.open ? c.level : 42);
        EXPECT_EQ(profile->gConfig_getLevelType(), c.open ? 1 : 2);
        // The dialogue comes before the shop and must be skipped to reach it; a locked level shows
        // no dialogue, so the call returns false.
        EXPECT_EQ(screenprobe::skipDialogue(*game), c.open);
        EXPECT_EQ(itemShop() != nullptr, c.open);
        EXPECT_EQ(played("music/effect_click.mp3"), c.open);
        if (!c.open) {
            EXPECT_EQ(screenprobe::text("Label_neirong"),
                      StringHelper::getInstance()->getString(text_key::kNotLevel));
        }
        // Gives an unwanted scene change time to happen before the map is looked for.
        stepFrames(40);
        EXPECT_NE(map(), nullptr) << "the map stays under the pop-up";
        EXPECT_EQ(storedList(), list);
    }
}

TEST_F(MapScreen, TheBackKeyClosesThePopUpFirstThenTakesTheMapsBackButton) {
    openMap(0);
    tapLevel(1);
    ASSERT_TRUE(screenprobe::skipDialogue(*game));
    stepFrames(40);
    ASSERT_NE(itemShop(), nullptr);
    // The same call does two different things here: with the shop on top it closes the shop, and
    // with nothing on top it leaves the map. The frames in between let the shop finish closing, so
    // that the second call meets the bare map.
    BackKeyRouter::route();
    stepFrames(40);
    EXPECT_EQ(itemShop(), nullptr);
    ASSERT_NE(map(), nullptr);

    BackKeyRouter::route();
    EXPECT_TRUE(screenprobe::stepUntil(*game, kFadeFrames + 5, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
    // And the hangar's start leads back to the map, a tap on the back button back again.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    ASSERT_TRUE(screenprobe::stepUntil(*game, kFadeFrames + 5, [] { return map() != nullptr; }));
    // Lets the first scroll of the new map finish, as openMap does; this map was opened by a tap
    // and not by openMap.
    stepFrames(3);
    ASSERT_TRUE(screenprobe::tap(*game, "Button_back"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, kFadeFrames + 5, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
}

// A guide step appears only if the stage and the progress fit together. Stage 3 points at level 3,
// which is open after 2 completed levels but not after 1, so the same stage shows step 17 in one
// case and nothing in the other.
TEST_F(MapScreen, GuideStepsPointAtTheNextLevelOnceItIsOpen) {
    struct Case {
        int stage;
        int completed;
        int step; // 0: none
        engine::Rect rect;
        int level; // the level button under it, 0: the back button
    };
    const Case cases[] = {
        {1, 0, 9, engine::Rect(355, 340, 80, 80), 1},
        {2, 1, 16, engine::Rect(565, 450, 80, 80), 2},
        {3, 2, 17, engine::Rect(790, 410, 80, 80), 3},
        {4, 3, 21, engine::Rect(790, 97, 240, 110), 0},
        {3, 1, 0, {}, 0}, // level 3 not open yet
        {4, 2, 0, {}, 0}, // the wingman not to be had yet
        {0, 0, 0, {}, 0},
        {5, 3, 0, {}, 0},
    };
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", completed " +
                     std::to_string(c.completed));
        // Must be set before the map opens, since the step is expected as soon as it has opened.
        profile->gConfig_setNewuserguideType(c.stage);
        openMap(c.completed);
        EXPECT_EQ(screenprobe::guideStepShown(), c.step);
        // Showing a step does not finish it: the stage stays as it was set.
        EXPECT_EQ(profile->gConfig_getNewuserguideType(), c.stage);
        if (c.step == 0) {
            EXPECT_EQ(ModalLayer::topModal(), nullptr);
            continue;
        }
        // The talk has to be played through before the highlight is read.
        ASSERT_TRUE(screenprobe::runGuideTalk(*game));
        const engine::Rect& rect = screenprobe::guideHighlight()->getRect();
        EXPECT_EQ(rect, c.rect);
        engine::ui::Widget* under =
            c.level ? levelButton(c.level) : screenprobe::widget("Button_back");
        ASSERT_NE(under, nullptr);
        // The table alone would still pass if the layout moved a button, so the real button's
        // centre is checked too. Level 1 is at (395, 380), exactly the middle of the rectangle
        // from (355, 340) with sides of 80.
        EXPECT_TRUE(rect.containsPoint(onScreen(under))) << "the highlight misses its button";
    }
}

// The window of picture k starts at 960 * (k - 1). Over the first 500 points the opacity climbs to
// 200, so 250 points in it is 100; over the last 100 points it goes back to 0. Pictures 1 and 2
// drop at once from 200 to 99 and then lose 1 a point, while 3 to 5 lose 2 a point: 198 after the
// first, 100 halfway. Between the windows, for example at 960 for picture 1, the result is 0.
TEST(MapBackground, EachPictureFadesInItsOwnWindowOf600Points) {
    struct Case {
        int k;
        float d;
        int opacity;
    };
    const Case cases[] = {
        {1, -1, 0},     {1, 0, 0},      {1, 250, 100},  {1, 500, 200},  {1, 501, 99},
        {1, 600, 0},    {1, 601, 0},    {2, 959, 0},    {2, 1460, 200}, {2, 1461, 99},
        {3, 2170, 100}, {3, 2420, 200}, {3, 2421, 198}, {3, 2470, 100}, {3, 2520, 0},
        {4, 3380, 200}, {4, 3381, 198}, {5, 3839, 0},   {5, 4340, 200}, {5, 4390, 100},
        {5, 4441, 0},   {1, 960, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapSelectScene::backgroundOpacity(c.k, c.d), c.opacity)
            << "picture " << c.k << " at " << c.d;
    }
}

class MapScroll : public MapLaunch {
protected:
    /// Finger strokes along the right edge of the level view (no button there), each one move
    /// of at most 1400 points: down for `points` > 0 (the content moves down, showing what lies
    /// above), up for `points` < 0.
    void dragContent(float points) {
        // A long way is split into strokes that stay on the screen: 2530 becomes 1400 and 1130,
        // the first running from y 1500 down to 100. A negative distance starts at 100 and goes
        // up. The last stroke equals what is left, so the rest becomes exactly 0 and the loop
        // ends.
        while (std::fabs(points) > 0) {
            const float stroke = std::clamp(points, -1400.0f, 1400.0f);
            const Vec2 from(1060, stroke > 0 ? 1500 : 100);
            const Vec2 to = from - Vec2(0, stroke);
            game->harness.touchBegan(from);
            game->harness.touchMoved(to);
            game->harness.touchEnded(to);
            // Lets the map take in the stroke before the next one starts.
            stepFrames(2);
            points -= stroke;
        }
    }
    // The content's y goes below 0 as the view moves up the map. Turning the sign gives the points
    // scrolled from the bottom.
    static float scrolled() { return -map()->levelView()->getInnerContainerPosition().y; }
    static std::vector<int> opacities() {
        std::vector<int> seen;
        for (int k = 1; k <= 5; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "Image_map%02d", k);
            seen.push_back(screenprobe::widget(name)->getOpacity());
        }
        return seen;
    }
};

TEST_F(MapScroll, TheFollowersTrackTheLevelViewAndStopAtItsTop) {
    openMap(0);
    struct Step {
        float drag;
        float scrolled;
        std::vector<int> opacities;
    };
    // The drags add up: 1170, then 2170, then 4700. At 1170 picture 2 is 210 points into its
    // window and shows 210 * 200 / 500 = 84. At 2170 picture 3 is 250 points in and shows 100. At
    // 4700 the last window is already over.
    const Step steps[] = {
        {1170, 1170, {0, 84, 0, 0, 0}},
        {1000, 2170, {0, 0, 100, 0, 0}},
        {2530, 4700, {0, 0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scrolled);
        dragContent(s.drag);
        ASSERT_NEAR(scrolled(), s.scrolled, 0.01f);
        // The level view can scroll 4800 points, so 1170 leaves it at 75.625 percent, and both
        // followers must stand at the same percentage.
        const float percent = (1 - s.scrolled / 4800) * 100;
        EXPECT_NEAR(percentOf(map()->dustView()), percent, 0.01f);
        EXPECT_NEAR(percentOf(map()->backgroundView()), percent, 0.01f);
        EXPECT_EQ(opacities(), s.opacities);
    }
    // Up to the very top: the followers and the pictures stay as they were.
    const Vec2 dust = map()->dustView()->getInnerContainerPosition();
    const Vec2 background = map()->backgroundView()->getInnerContainerPosition();
    // 4700 + 600 would pass the end, so the view stops at 4800. The followers keep the place they
    // had at 4700, which is why their positions were read before this drag.
    dragContent(600);
    EXPECT_NEAR(scrolled(), 4800, 0.01f);
    EXPECT_EQ(map()->dustView()->getInnerContainerPosition(), dust);
    EXPECT_EQ(map()->backgroundView()->getInnerContainerPosition(), background);
    // Back down a little: they follow again.
    dragContent(-300);
    // 300 points back from the top is 4500, which is 6.25 percent.
    EXPECT_NEAR(percentOf(map()->dustView()), (1 - 4500.0f / 4800) * 100, 0.01f);
}

TEST_F(MapScroll, TheScrollWritesItsDebugLineOnlyToTheDebugLog) {
    openMap(0);
    struct Case {
        bool debug;
        bool logged;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        // The capture below is made without kWithDebug, so this switch alone decides whether the
        // line appears.
        engine::setDebugLogging(c.debug);
        testsupport::LogCapture log;
        dragContent(c.debug ? 100 : 50);
        // The line carries the content's own y, which is negative. The drags add up here too: -50
        // in the first round and -150 in the second.
        const float y = -scrolled();
        char line[96];
        std::snprintf(line, sizeof line, "MapSelectScene::scrollviewUpdate %f ,%f", 6300.0, y);
        EXPECT_EQ(log.contains(line), c.logged) << line;
        // The switch is global and would otherwise stay on for the tests that follow.
        engine::setDebugLogging(false);
    }
}

} // namespace
