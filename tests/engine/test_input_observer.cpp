/*
 * Checks what an input observer is told about touches, keys, the back key and frame sizes. The
 * observer here turns each call into a line of text, so one list shows both the content and the
 * order across all kinds of input. The tests feed input through the dispatcher, the key helpers
 * and the view, then compare the whole list, which also catches calls that should not have come.
 */
#include "core/BackKey.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/InputObserver.h"
#include "core/KeyPress.h"
#include "core/NotificationCenter.h"
#include "platform/GLView.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Log : public InputObserver {
public:
    std::vector<std::string> lines;
    // The phase is written as its number: in the lists below 0 is the begin of a touch and 2 its
    // end. std::to_string prints floats with six decimals, so 1.5 becomes "1.500000".
    void touch(EventTouch::EventCode phase, int id, const Vec2& at) override {
        lines.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " +
                        std::to_string(id) + " " + std::to_string(at.x) + " " +
                        std::to_string(at.y));
    }
    void key(const std::string& name) override { lines.push_back("key " + name); }
    void backKey() override { lines.push_back("back"); }
    void background() override { lines.push_back("background"); }
    void foreground() override { lines.push_back("foreground"); }
    void frameSize(float w, float h) override {
        lines.push_back("size " + std::to_string(w) + " " + std::to_string(h));
    }
};

class InputObserverTest : public EngineFixture {
protected:
    // The observer is set globally but `log` belongs to the fixture, so it is unset before the
    // fixture goes. Notification observers registered with `this` are removed for the same reason.
    void TearDown() override {
        setInputObserver(nullptr);
        NotificationCenter::getInstance()->removeAllObservers(this);
        EngineFixture::TearDown();
    }
    Log log;
};

} // namespace

TEST_F(InputObserverTest, SeesTouchesKeysAndFrameSizesFromAnySource) {
    runScene();
    // Made before the observer is set, so the 450 by 800 size does not appear in the list.
    Director::getInstance()->setOpenGLView(GLView::createWithRect("t", Rect(0, 0, 450, 800)));
    setInputObserver(&log);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, Vec2(1.5f, 2));
    events->dispatchTouchEnded(0, Vec2(3, 4)); // nobody claimed it: still an input
    events->setEnabled(false);
    events->dispatchTouchBegan(1, Vec2(5, 6)); // refused by the dispatcher, handed all the same
    pressKey("3");
    pressBackKey();
    Director::getInstance()->getOpenGLView()->setFrameSize(900, 1600);
    setInputObserver(nullptr);
    // Comes after the observer was unset, so touch 2 must be missing below.
    events->dispatchTouchBegan(2, Vec2(7, 8));

    const std::vector<std::string> expected = {
        "touch 0 0 1.500000 2.000000",
        "touch 2 0 3.000000 4.000000",
        "touch 0 1 5.000000 6.000000",
        "key 3",
        "back",
        "size 900.000000 1600.000000",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(InputObserverTest, TheTapsAKeyMakesArePartOfTheKey) {
    runScene();
    // As the battle's skill keys and the pop-ups' back key do: the key taps its button.
    auto tapButton = [](Ref*) {
        // kKeyTapId marks the tap as made by a key. The observer has already been told of the key,
        // and reporting the tap too would count one input twice.
        Director::getInstance()->getEventDispatcher()->dispatchTap(EventDispatcher::kKeyTapId,
                                                                   Vec2(10, 10));
    };
    NotificationCenter::getInstance()->addObserver(this, keyNotification("pause"), tapButton);
    NotificationCenter::getInstance()->addObserver(this, kBackKeyNotification, tapButton);
    setInputObserver(&log);
    pressKey("pause");
    pressBackKey();
    // The same kind of tap with the ordinary id 0 is reported, as a begin and an end.
    Director::getInstance()->getEventDispatcher()->dispatchTap(0, Vec2(1, 1));
    const std::vector<std::string> expected = {"key pause", "back", "touch 0 0 1.000000 1.000000",
                                               "touch 2 0 1.000000 1.000000"};
    EXPECT_EQ(log.lines, expected);
}
