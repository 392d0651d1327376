/*
 * Feeds SDL events into the engine. handle() sorts each event by type and passes mouse input on
 * through finger(), which converts window positions to design coordinates and dispatches a touch.
 * Two flags carry state from one event to the next: _fingerDown makes each touch begin once and
 * end or be cancelled once, and _inBackground does the same for leaving and re-entering the
 * foreground. Keys go straight to pressBackKey() or pressKey().
 */
#include "DesktopInput.h"

#include "host/PlatformInfo.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/InputObserver.h"
#include "core/KeyPress.h"
#include "platform/Application.h"
#include "platform/GLView.h"

#include <SDL.h>

using namespace engine;

namespace {

constexpr int kFinger = 0;
enum Phase { BEGAN, MOVED, ENDED, CANCELLED };

/// The name of a key the game may use (KeyPress.h), or null.
const char* keyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_1:
    case SDLK_KP_1:
        return "1";
    case SDLK_2:
    case SDLK_KP_2:
        return "2";
    case SDLK_3:
    case SDLK_KP_3:
        return "3";
    case SDLK_4:
    case SDLK_KP_4:
        return "4";
    case SDLK_5:
    case SDLK_KP_5:
        return "5";
    case SDLK_6:
    case SDLK_KP_6:
        return "6";
    case SDLK_p:
    case SDLK_SPACE:
        return "pause";
    default:
        return nullptr;
    }
}

} // namespace

// `phase` is one of the Phase values, and anything outside the first three is sent as a cancel.
// Without a view there is no way to convert the point, so the touch is dropped; the caller has
// already changed _fingerDown by then.
void DesktopInput::finger(int phase, int x, int y) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        return;
    }
    Vec2 point = view->frameToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
    EventDispatcher* events = director->getEventDispatcher();
    switch (phase) {
    case BEGAN:
        events->dispatchTouchBegan(kFinger, point);
        break;
    case MOVED:
        events->dispatchTouchMoved(kFinger, point);
        break;
    case ENDED:
        events->dispatchTouchEnded(kFinger, point);
        break;
    default:
        events->dispatchTouchCancelled(kFinger, point);
        break;
    }
}

void DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        PlatformInfo::exitGame();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !_fingerDown) {
            _fingerDown = true;
            finger(BEGAN, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (_fingerDown) {
            finger(MOVED, event.motion.x, event.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // The flag is tested too, because the touch may already have been cancelled when the
        // window lost focus. The late release must not end it a second time.
        if (event.button.button == SDL_BUTTON_LEFT && _fingerDown) {
            _fingerDown = false;
            finger(ENDED, event.button.x, event.button.y);
        }
        break;
    case SDL_KEYDOWN:
        // SDL sends further key-down events while a key is held; only the first one counts as a
        // press.
        if (event.key.repeat) {
            break;
        }
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            pressBackKey();
        } else if (const char* name = keyName(event.key.keysym.sym)) {
            pressKey(name);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PlatformInfo::exitGame();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (GLView* view = Director::getInstance()->getOpenGLView()) {
                // A width or height of 0 is not passed on, so the view keeps its last usable frame
                // size.
                if (event.window.data1 > 0 && event.window.data2 > 0) {
                    view->setFrameSize(static_cast<float>(event.window.data1),
                                       static_cast<float>(event.window.data2));
                }
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button may come up outside the window: the finger is lifted off the game.
            if (_fingerDown) {
                _fingerDown = false;
                // A focus event carries no position, so the mouse is asked for its last one.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                finger(CANCELLED, x, y);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both be reported for one change. The flag lets only the
            // first through, so the application is told once.
            if (!_inBackground) {
                _inBackground = true;
                // The observer hears of the change before the application acts on it, and `input`
                // stays alive until the end of this block, past the application's own call.
                engine::ObservedInput input;
                if (engine::InputObserver* observer = input.observer()) {
                    observer->background();
                }
                _app.applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising a window that never left the foreground also arrives here; the flag keeps
            // it from counting as a return.
            if (_inBackground) {
                _inBackground = false;
                engine::ObservedInput input;
                if (engine::InputObserver* observer = input.observer()) {
                    observer->foreground();
                }
                _app.applicationWillEnterForeground();
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}
