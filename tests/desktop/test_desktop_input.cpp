/*
 * Builds SDL events by hand and passes them straight to DesktopInput::handle, so no real window or
 * event queue takes part. The fixture sets up a letter-boxed view and a touch listener, and the
 * results are read from what reaches the listener, the notification centre, the application
 * object, the Director or an InputObserver. DesktopInput remembers state between events, such as a
 * held button or being in the background, so the order of events within a test matters. Observers
 * that point at a test's locals are taken off before the test ends.
 */
#include "DesktopInput.h"

#include "support/EngineFixture.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/InputObserver.h"
#include "core/KeyPress.h"
#include "core/NotificationCenter.h"
#include "core/Touch.h"
#include "platform/Application.h"
#include "platform/GLView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes the background and foreground calls down in order, so a test can check both their
// sequence and that none is repeated.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Leaves the event's held-button field alone: a motion counts as a drag because of the button
// press handled before it.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The two numbers are the new width and height for a size change; the other window events used
// here leave them at 0.
SDL_Event windowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// SDL marks the key-down events it sends while a key is held with a non-zero repeat, which is how
// a held key is told from a new press.
SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class DesktopInputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Director* director = Director::getInstance();
        // A window wider than the design: bars of 75 px left and right.
        director->setOpenGLView(GLView::createWithRect("Vantor", Rect(0, 0, 600, 800)));
        // SHOW_ALL takes the smaller scale, here 800 / 1920 = 0.4167 rather than 600 / 1080. The
        // design is then 450 px wide, which leaves (600 - 450) / 2 = 75 px on each side.
        director->getOpenGLView()->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
        runScene();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            record("began", t);
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
        listener->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
        listener->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    }

    // Adding 0.5 before the cast rounds to the nearest whole number, so a location of 539.9999 is
    // written as 540 and not 539. A line looks like "began #0 540,960".
    void record(const char* phase, Touch* t) {
        touches.push_back(std::string(phase) + " #" + std::to_string(t->getID()) + " " +
                          std::to_string(static_cast<int>(t->getLocation().x + 0.5f)) + "," +
                          std::to_string(static_cast<int>(t->getLocation().y + 0.5f)));
    }

    // Must stay above input, which is built from it: members are constructed in the order they are
    // declared.
    RecordingApp app;
    DesktopInput input{app};
    std::vector<std::string> touches;
};

} // namespace

TEST_F(DesktopInputTest, LeftButtonIsOneFingerInDesignCoordinatesThroughTheLetterBox) {
    input.handle(mouseMotion(10, 10)); // no button down: nothing
    // Design y grows upwards while window y grows downwards. With the 75 px bar and a scale of
    // 0.4167, x is (300 - 75) / 0.4167 = 540 and y is (800 - 400) / 0.4167 = 960.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 400));
    // The right button must neither start a second touch nor disturb the one in progress.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 400, SDL_BUTTON_RIGHT));
    input.handle(mouseMotion(75, 0));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 525, 800));
    // The finger is already up, so neither this motion nor the second release may add a line.
    input.handle(mouseMotion(300, 300));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 525, 800));
    EXPECT_EQ(touches,
              (std::vector<std::string>{"began #0 540,960", "moved #0 0,1920", "ended #0 1080,0"}));
    EXPECT_FALSE(input.isFingerDown());
}

TEST_F(DesktopInputTest, ResizeChangesTheFrameAndTheMappingFollows) {
    // Now the width limits the scale: 1080 / 1080 = 1 against 2340 / 1920 = 1.22. One window pixel
    // is one design unit, and the spare 420 px of height is split in two.
    input.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 2340));
    const Size& frame = Director::getInstance()->getOpenGLView()->getFrameSize();
    EXPECT_FLOAT_EQ(frame.width, 1080);
    EXPECT_FLOAT_EQ(frame.height, 2340);
    // Bars of 210 px top and bottom now.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 210));
    // 2130 is 210 + 1920, the lower edge of the picture, so it maps to design y 0.
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 1080, 2130));
    EXPECT_EQ(touches, (std::vector<std::string>{"began #0 0,1920", "ended #0 1080,0"}));
    input.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0)); // ignored
    EXPECT_FLOAT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize().width, 1080);
}

TEST_F(DesktopInputTest, EscapeIsTheBackKeyOncePerPress) {
    int backs = 0;
    // Only its address is used, as the identity under which the observer is added and later
    // removed.
    int target = 0;
    NotificationCenter::getInstance()->addObserver(&target, kBackKeyNotification,
                                                   [&](Ref*) { ++backs; });
    input.handle(keyDown(SDLK_ESCAPE));
    input.handle(keyDown(SDLK_ESCAPE, true));
    input.handle(keyDown(SDLK_a));
    input.handle(keyDown(SDLK_AC_BACK));
    // Escape and the AC_BACK key count once each; the repeat and the letter add nothing.
    EXPECT_EQ(backs, 2);
    // The callback holds a reference to a local counter and the centre outlives this test, so the
    // observer has to go before the function returns.
    NotificationCenter::getInstance()->removeAllObservers(&target);
}

TEST_F(DesktopInputTest, DigitsAndPauseKeysPostTheirKeyOncePerPress) {
    std::vector<std::string> keys;
    int target = 0;
    for (const char* name : {"1", "2", "3", "4", "5", "6", "pause"}) {
        // Each callback keeps its own copy of the name, since this string ends with the loop
        // round.
        std::string key = name;
        NotificationCenter::getInstance()->addObserver(&target, keyNotification(key),
                                                       [&keys, key](Ref*) { keys.push_back(key); });
    }
    // The keypad digits post the same names as the top row, and P and Space both post "pause". 7
    // and 0 reach none of the observers, so ten keys pressed and held give eight entries.
    for (SDL_Keycode key : {SDLK_1, SDLK_KP_2, SDLK_3, SDLK_4, SDLK_5, SDLK_KP_6, SDLK_p,
                            SDLK_SPACE, SDLK_7, SDLK_0}) {
        input.handle(keyDown(key));
        input.handle(keyDown(key, true)); // held down: no second press
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "pause", "pause"}));
    NotificationCenter::getInstance()->removeAllObservers(&target);
}

TEST_F(DesktopInputTest, ClosingTheWindowAsksTheGameToQuit) {
    struct Case {
        SDL_Event event;
        const char* what;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (const Case& c :
         {Case{quit, "SDL_QUIT"}, Case{windowEvent(SDL_WINDOWEVENT_CLOSE), "window close"}}) {
        // A fresh Director for each round, so the quit request of the first case cannot make the
        // second one pass.
        Director::destroyInstance();
        ASSERT_FALSE(Director::getInstance()->isEndRequested());
        input.handle(c.event);
        EXPECT_TRUE(Director::getInstance()->isEndRequested()) << c.what;
    }
}

TEST_F(DesktopInputTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    // Minimising can arrive as two events, and coming back as several. The five events here must
    // give one background and one foreground call, because only a change of state is passed on.
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    input.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_TRUE(input.isInBackground());
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    input.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DesktopInputTest, EveryWindowInputReachesTheInputObserverOnceInOrder) {
    // Turns each callback into one line of text, so a single comparison checks content, order and
    // count. Touch positions are already in design coordinates when they get here.
    struct Seen : InputObserver {
        std::vector<std::string> lines;
        void touch(EventTouch::EventCode phase, int, const Vec2& at) override {
            lines.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " +
                            std::to_string(static_cast<int>(at.x + 0.5f)) + "," +
                            std::to_string(static_cast<int>(at.y + 0.5f)));
        }
        void key(const std::string& name) override { lines.push_back("key " + name); }
        void backKey() override { lines.push_back("back"); }
        void background() override { lines.push_back("background"); }
        void foreground() override { lines.push_back("foreground"); }
        void frameSize(float w, float h) override {
            lines.push_back("size " + std::to_string(static_cast<int>(w)) + "x" +
                            std::to_string(static_cast<int>(h)));
        }
    } seen;
    setInputObserver(&seen);
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 400));
    input.handle(mouseMotion(75, 0));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 525, 800));
    input.handle(keyDown(SDLK_ESCAPE));
    input.handle(keyDown(SDLK_2));
    input.handle(keyDown(SDLK_2, true));
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    input.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // Comes last so that the touches above are still mapped with the 600x800 window.
    input.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 2340));
    // The observer is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    setInputObserver(nullptr);
    // Ten events give eight lines: the repeated "2" and the hidden event after minimising add
    // none.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"touch 0 540,960", "touch 1 0,1920",
                                                    "touch 2 1080,0", "back", "key 2", "background",
                                                    "foreground", "size 1080x2340"}));
}
