/*
 * Sends touches through the dispatcher and checks which menu items fire and how they look
 * meanwhile. In the first fixture two items append their names to a shared call list, so both the
 * choice of item and the number of activations show; a table of gestures is replayed against it.
 * The second fixture writes real PNG files to a temporary folder, counts presses and looks at
 * which picture is visible. Touches are given in world points, so the expected results depend on
 * where the fixtures and tests place their menus.
 */
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemImage.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/Gesture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One menu at the scene's origin with two items side by side:
// "a" covers x 0..200, "b" x 300..500, both y 50..150.
class MenuTest : public EngineFixture {
protected:
    // The base fixture has to bring up the engine before a scene can run in it.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        a = item("a", Vec2(100, 100));
        b = item("b", Vec2(400, 100));
        menu = Menu::create({a, b});
        // With the menu at the origin, item positions double as world points, and the tests pass
        // them to the dispatcher as they are.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }

    // The item is centred on its position, so (100, 100) with size 200 x 100 covers x 0..200, y
    // 50..150. The callback copies the name, since it runs long after this call has returned, but
    // refers to the fixture for the call list.
    MenuItem* item(const std::string& name, const Vec2& position) {
        MenuItem* it = MenuItem::create([this, name](Ref*) { calls.push_back(name); });
        it->setName(name);
        it->setContentSize(Size(200, 100));
        it->setPosition(position);
        return it;
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItem* a = nullptr;
    MenuItem* b = nullptr;
    std::vector<std::string> calls;
};

using testsupport::Gesture;

class MenuGestureTest : public MenuTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(MenuGestureTest, ActsOnlyWhenTheTouchEndsOnTheItem) {
    const Gesture& g = GetParam();
    testsupport::play(dispatcher(), g);
    // The whole list is compared, so firing twice fails as well as firing the wrong item.
    EXPECT_EQ(calls, g.expected) << g.name;
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
}

// The values run from start point through moves to end point, then whether the touch is cancelled,
// then the expected calls. The edge case starts on the corner (0, 50) of "a" and ends on the
// opposite corner (200, 150), so borders count as inside. A touch begun in the gap at x 250 is not
// claimed, and moving onto "a" later does not help. Once claimed, the touch may change items:
// lifting over "b" fires "b". A lift at (100, 400) without a move fires nothing, so the end point
// itself is tested.
INSTANTIATE_TEST_SUITE_P(
    Gestures, MenuGestureTest,
    ::testing::Values(
        Gesture{"tap", {100, 100}, {}, {100, 100}, false, {"a"}},
        Gesture{"tap on the edge", {0, 50}, {}, {200, 150}, false, {"a"}},
        Gesture{"wobble inside", {100, 100}, {{150, 120}, {20, 60}}, {30, 70}, false, {"a"}},
        Gesture{"slide off and lift outside", {100, 100}, {{250, 100}}, {250, 100}, false, {}},
        Gesture{"slide off and back", {100, 100}, {{250, 100}, {120, 90}}, {120, 90}, false, {"a"}},
        Gesture{"slide onto the other item", {100, 100}, {{400, 100}}, {400, 100}, false, {"b"}},
        Gesture{"ends outside without a move", {100, 100}, {}, {100, 400}, false, {}},
        Gesture{"starts outside", {250, 100}, {{100, 100}}, {100, 100}, false, {}},
        Gesture{"cancelled", {100, 100}, {}, {100, 100}, true, {}}),
    [](const ::testing::TestParamInfo<Gesture>& info) {
        // Test names may hold only letters, digits and underscores, so "tap on the edge" becomes
        // "tap_on_the_edge". Gesture names must still differ after this replacement.
        std::string name = info.param.name;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can have.
            if (!isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST_F(MenuTest, SelectsTheItemUnderTheFinger) {
    dispatcher()->dispatchTouchBegan(1, Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), a);
    dispatcher()->dispatchTouchMoved(1, Vec2(400, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // x 250 lies in the gap between the items, so nothing is selected, and lifting there fires
    // nothing although the touch began on "a".
    dispatcher()->dispatchTouchMoved(1, Vec2(250, 100));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    dispatcher()->dispatchTouchEnded(1, Vec2(250, 100));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, DisabledHiddenOrRemovedItemsTakeNoTouch) {
    // What the menu does not claim reaches a listener behind it.
    int behind = 0;
    auto* back = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed; the listener only counts what gets past the
    // menu.
    back->onTouchBegan = [&behind](Touch*, Event*) {
        ++behind;
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(back, 1);
    auto tap = [this](const Vec2& p) {
        dispatcher()->dispatchTouchBegan(1, p);
        dispatcher()->dispatchTouchEnded(1, p);
    };

    // Each obstacle is undone before the next one is set up, so a tap is blocked for one reason at
    // a time.
    a->setEnabled(false);
    tap(Vec2(100, 100));
    a->setEnabled(true);
    b->setVisible(false);
    tap(Vec2(400, 100));
    b->setVisible(true);
    menu->setEnabled(false);
    tap(Vec2(100, 100));
    menu->setEnabled(true);
    scene->setVisible(false);
    tap(Vec2(100, 100));
    scene->setVisible(true);
    EXPECT_TRUE(calls.empty());
    // One for each blocked tap: disabled item, hidden item, disabled menu, hidden scene.
    EXPECT_EQ(behind, 4);

    // With everything restored a tap works again, which shows that the silence above came from the
    // obstacles.
    tap(Vec2(400, 100));
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_EQ(behind, 4) << "a claimed touch is swallowed";
}

TEST_F(MenuTest, ItemDisabledDuringTheTouchIsNotActivated) {
    dispatcher()->dispatchTouchBegan(1, Vec2(100, 100));
    // The touch was claimed while "a" was enabled, so being enabled at the start is not enough to
    // fire at the end.
    a->setEnabled(false);
    dispatcher()->dispatchTouchEnded(1, Vec2(100, 100));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The callback takes away the menu that is still handling the touch. The sender has to outlive
    // that, so its name is read after the removal; this gives the second "a" in the list.
    a->setCallback([this](Ref* sender) {
        calls.push_back(sender == a ? "a" : "?");
        menu->removeFromParent();
        calls.push_back(static_cast<MenuItem*>(sender)->getName());
    });
    dispatcher()->dispatchTouchBegan(1, Vec2(100, 100));
    dispatcher()->dispatchTouchEnded(1, Vec2(100, 100));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
    // After the frame has released the removed menu, its touch listener must be gone too.
    stepFrames(1);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(MenuTest, FollowsTheMenuTransform) {
    menu->setPosition(500, 1000);
    menu->setScale(2.0f);
    // The menu layer scales about its centre, so find where "a" lands through the transform.
    const Vec2 centre = a->convertToWorldSpace(Vec2(100, 50));
    dispatcher()->dispatchTouchBegan(1, centre);
    dispatcher()->dispatchTouchEnded(1, centre);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    calls.clear();
    // "a" covered this point before the menu was moved and scaled, so a hit here would mean the
    // transform is ignored.
    dispatcher()->dispatchTouchBegan(1, Vec2(100, 100));
    dispatcher()->dispatchTouchEnded(1, Vec2(100, 100));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, OnlyMenuItemsAreAdopted) {
    testsupport::LogCapture logs;
    menu->addChild(Node::create());
    // Only the two items from SetUp remain; the plain node is refused with a log line.
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_TRUE(logs.contains("only menu items"));
}

// Pictures written to a temporary folder: "normal.png" 120 x 60, "pressed.png" 130 x 70.
class MenuItemImageTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        writePicture("normal.png", 120, 60);
        writePicture("pressed.png", 130, 70);
    }

    // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function,
    // so SetUp goes on to its next line.
    void writePicture(const std::string& name, int w, int h) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(surface, dir.file(name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    testsupport::TempDir dir;
    Scene* scene = nullptr;
    int presses = 0;
};

TEST_F(MenuItemImageTest, ShowsThePressedPictureAndFiresOnEndedInsideOnly) {
    MenuItemImage* item = MenuItemImage::create(dir.file("normal.png"), dir.file("pressed.png"),
                                                [this](Ref*) { ++presses; });
    ASSERT_NE(item, nullptr);
    // The size comes from the normal picture, not from the 130 x 70 pressed one.
    EXPECT_EQ(item->getContentSize(), Size(120, 60));
    Menu* menu = Menu::create({item});
    menu->setPosition(200, 300); // the item spans x 140..260, y 270..330
    scene->addChild(menu);

    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
    dispatcher()->dispatchTouchBegan(1, Vec2(150, 280));
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    // Another point than the start, but still inside the item, so a press tolerates movement.
    dispatcher()->dispatchTouchEnded(1, Vec2(255, 325));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    dispatcher()->dispatchTouchBegan(1, Vec2(150, 280));
    // x 265 is 5 past the right edge. An item as wide as the pressed picture would reach 200 + 65
    // = 265, so the touch area must stay that of the normal picture even while pressed.
    dispatcher()->dispatchTouchEnded(1, Vec2(265, 325));
    EXPECT_EQ(presses, 1) << "ended outside";
    // x 135 is 5 short of the left edge at 140, so the touch is never claimed and ending inside
    // does not count.
    dispatcher()->dispatchTouchBegan(1, Vec2(135, 280));
    dispatcher()->dispatchTouchEnded(1, Vec2(150, 280));
    EXPECT_EQ(presses, 1) << "began outside";

    item->setEnabled(false);
    dispatcher()->dispatchTouchBegan(1, Vec2(150, 280));
    dispatcher()->dispatchTouchEnded(1, Vec2(150, 280));
    EXPECT_EQ(presses, 1) << "disabled";
    EXPECT_TRUE(item->getNormalImage()->isVisible()) << "no disabled picture: the normal one";
}

TEST_F(MenuItemImageTest, MissingPictures) {
    testsupport::LogCapture logs;
    // The normal picture is required, so without it there is no item; a missing pressed picture
    // below costs only a log line.
    EXPECT_EQ(MenuItemImage::create(dir.file("none.png"), dir.file("pressed.png"), nullptr),
              nullptr);
    EXPECT_TRUE(logs.contains("none.png"));

    // A missing pressed picture leaves the normal one showing while pressed.
    MenuItemImage* item = MenuItemImage::create(dir.file("normal.png"), dir.file("gone.png"),
                                                [this](Ref*) { ++presses; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_TRUE(logs.contains("gone.png"));
    // Selected and activated directly, without a menu or a touch.
    item->selected();
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->activate();
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuItemImageTest, DisabledPictureShowsWhileDisabled) {
    // The third path is the disabled picture; "pressed.png" serves here only as a second file that
    // exists.
    MenuItemImage* item = MenuItemImage::create(dir.file("normal.png"), dir.file("normal.png"),
                                                dir.file("pressed.png"), nullptr);
    ASSERT_NE(item, nullptr);
    item->setEnabled(false);
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getDisabledImage()->isVisible());
}

} // namespace
